/*
 * Rebinds the image library to bin\image.dll beside the executable's folder, unloading the current
 * one first.
 */
#include "viewer/support/BuiltImageLibrary.h"

#include <windows.h>

#include <string>

#include "imaging/ImageLibrary.h"

namespace lorva::test {

bool BindBuiltImageLibrary(const wchar_t* plainName)
{
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring folder = exe;
    // The last backslash stays, so the relative path can follow directly.
    folder.resize(folder.find_last_of(L'\\') + 1);
    UnloadImageLibrary();
    return LoadImageLibraryFrom(folder + L"..\\bin\\image.dll", plainName);
}

}  // namespace lorva::test
