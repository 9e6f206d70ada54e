// lorva::FileNameFind: the one folder search of the program and the plug-in: the folder list, the
// language list, the SVG folder conversion and the sweeps of temporary folders. Unlike VeskEx::CFileFind
// it keeps no root, so patterns are not limited to MAX_PATH and GetFilePath gives the bare file name;
// it asks for the basic information level with large fetches (no short names), which lists folders of
// many files faster. Header-only (see FileFind.h).
//
//   lorva::FileNameFind find;
//   bool more = find.FindFile(L"D:\\Pictures\\*");
//   while (more) {
//       more = find.FindNextFile();
//       ... find.GetFileName (), find.MatchesMask (FILE_ATTRIBUTE_DIRECTORY) ...
//   }
#pragma once

#include "framework/vesk/FileFind.h"

namespace lorva {

class FileNameFind : public VeskEx::CFileFind {
public:
    bool FindFile(const wchar_t* pattern) override { return StartSearch(pattern, true); }
};

} // namespace lorva
