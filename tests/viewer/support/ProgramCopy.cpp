/*
 * Builds a runnable folder from the bin folder beside the tests folder and works out the paths the
 * archive tests need. The constructor does all the copying, and its result is kept for Complete().
 */
#include "viewer/support/ProgramCopy.h"

#include "support/LorvaProcess.h"

#include <windows.h>
#include <shlwapi.h>

namespace lorva::test {

ProgramCopy::ProgramCopy(bool withArchivePlugin)
{
    const std::wstring bin = TestsFolder() + L"..\\bin\\";
    const std::wstring to = Folder();
    // CopyFileW does not create folders, so each subfolder has to exist before its files are
    // copied.
    CreateDirectoryW((to + L"languages").c_str(), nullptr);
    // The chain stops at the first copy that fails, and the plug-in copies below are then skipped
    // too.
    complete_ = CopyFileW((bin + L"Lorva.exe").c_str(), (to + L"Lorva.exe").c_str(), FALSE) &&
                CopyFileW((bin + L"image.dll").c_str(), (to + L"image.dll").c_str(), FALSE) &&
                CopyFileW((bin + L"languages\\en.ini").c_str(), (to + L"languages\\en.ini").c_str(), FALSE);
    if (withArchivePlugin) {
        CreateDirectoryW((to + L"plugins").c_str(), nullptr);
        complete_ = complete_ &&
                    CopyFileW((bin + L"plugins\\archive.dll").c_str(), (to + L"plugins\\archive.dll").c_str(), FALSE) &&
                    CopyFileW((TestsFolder() + L"viewer-archive-7z\\7z.dll").c_str(), (to + L"plugins\\7z.dll").c_str(),
                              FALSE);
    }
}

std::wstring ArchiveFixture(const std::wstring& name)
{
    return TestsFolder() + L"viewer-archive-fixtures\\" + name;
}

std::wstring LorvaTempPath()
{
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    std::wstring path(temp);
    // The separator is added only when missing, so the name is joined with exactly one backslash.
    if (!path.empty() && path.back() != L'\\') {
        path.push_back(L'\\');
    }
    return path + L"Lorva";
}

}  // namespace lorva::test
