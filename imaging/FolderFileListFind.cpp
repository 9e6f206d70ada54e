// The system's folder search behind FolderFileList: the program's one folder search (FileNameFind),
// one entry at a time to the visitor.
#include "imaging/FolderFileList.h"

#include "framework/vesk/FileNameFind.h"

namespace lorva {

void EnumerateFolderEntries(const std::wstring& pattern, const FolderEntryVisitor& visit) {
    if (pattern.empty() || !visit) {
        return;
    }
    FileNameFind find;
    bool more = find.FindFile(pattern.c_str());
    while (more) {
        more = find.FindNextFile();
        if (const wchar_t* name = find.GetFileName()) {
            visit(name, find.MatchesMask(FILE_ATTRIBUTE_DIRECTORY));
        }
    }
}

}  // namespace lorva
