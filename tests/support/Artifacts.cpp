#include "support/Artifacts.h"

#include <windows.h>

#include <cstdlib>

namespace lorva::test {

std::wstring ArtifactsFolder()
{
    const char* build = std::getenv("LORVA_BUILD_DIR");
    std::wstring folder = L".";
    if (build != nullptr && *build != '\0') {
        const int length = MultiByteToWideChar(CP_UTF8, 0, build, -1, nullptr, 0);
        if (length > 1) {
            folder.assign(static_cast<size_t>(length), L'\0');
            MultiByteToWideChar(CP_UTF8, 0, build, -1, folder.data(), length);
            folder.resize(static_cast<size_t>(length) - 1);
        }
    }
    for (wchar_t& c : folder) {
        if (c == L'/') {
            c = L'\\';
        }
    }
    if (!folder.empty() && folder[0] == L'\\') {
        folder = L"Z:" + folder;  // a Unix path seen through Wine's drive for the root
    }
    folder += L"\\tests";
    CreateDirectoryW(folder.c_str(), nullptr);
    folder += L"\\artifacts";
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder + L"\\";
}

}  // namespace lorva::test
