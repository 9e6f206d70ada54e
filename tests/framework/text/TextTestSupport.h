// Helpers of the text tests: Windows paths of the build and source trees, a scratch program folder
// and writing ini files in the encoding the program reads (UTF-16 with a byte-order mark).
#pragma once

#include <windows.h>

#include <cstdlib>
#include <string>

#include "framework/text/BuiltinStrings.h"
#include "support/TempFolder.h"

namespace lorva::test {

// The Windows form of the Unix path in an environment variable (Wine maps "/" to drive Z:).
inline std::wstring WindowsPathFromEnv(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] == '\0') {
        return std::wstring();
    }
    std::wstring path = WideFromUtf8(value);
    for (wchar_t& c : path) {
        if (c == L'/') {
            c = L'\\';
        }
    }
    if (!path.empty() && path[0] == L'\\') {
        path = L"Z:" + path;
    }
    if (path.back() != L'\\') {
        path.push_back(L'\\');
    }
    return path;
}

// A fresh folder under the temporary folder (the tests' one TempFolder), removed with everything in it
// at the end; its path ends in a backslash, as the program's folder does.
class ScratchFolder {
public:
    const std::wstring& Path() const { return path_; }

    // Creates the sub-folders of relative ("language\\wendaro\\") as needed.
    void MakeFolder(const std::wstring& relative) const
    {
        std::wstring current = path_;
        size_t start = 0;
        while (start < relative.size()) {
            size_t end = relative.find(L'\\', start);
            if (end == std::wstring::npos) {
                end = relative.size();
            }
            current += relative.substr(start, end - start) + L"\\";
            CreateDirectoryW(current.c_str(), nullptr);
            start = end + 1;
        }
    }

    // Writes text as UTF-16LE with a byte-order mark to relative (its folder must exist).
    void WriteIni(const std::wstring& relative, const std::wstring& text) const { WriteUtf16File(path_ + relative, text); }

    static bool WriteUtf16File(const std::wstring& path, const std::wstring& text)
    {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            return false;
        }
        const wchar_t bom = 0xFEFF;
        DWORD written = 0;
        bool ok = WriteFile(file, &bom, sizeof(bom), &written, nullptr) &&
                  WriteFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written, nullptr);
        CloseHandle(file);
        return ok;
    }

private:
    TempFolder folder_;
    std::wstring path_ = folder_.Path() + L"\\";
};

}  // namespace lorva::test
