/*
 * Builds the surroundings in which a test meets the plug-in, on disk and in the registry, and
 * takes them away again. A scenario empties its folder, copies the plug-in in, puts the chosen
 * 7z.dll beside it, and only then loads the module and asks it for its function table. Teardown
 * goes the other way: Shutdown through that table, then FreeLibrary, then the folder, because
 * Windows does not delete a DLL that is still mapped. Relative paths are resolved against the
 * current directory, so the tests have to start in the test folder.
 */
#include "archive/PluginScenario.h"

#include <gtest/gtest.h>

namespace lorva::test {

std::wstring FullPath(const std::wstring& relative)
{
    wchar_t buffer[1024] = {};
    GetFullPathNameW(relative.c_str(), 1024, buffer, nullptr);
    return buffer;
}

std::wstring FixturePath(const std::wstring& name)
{
    return FullPath(L"archive-fixtures\\" + name);
}

void WriteBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // ASSERT_NE leaves only this function: the failure is recorded, but the calling test goes on.
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
    CloseHandle(file);
}

void RemoveTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
    // A folder that does not exist ends up here with an invalid handle and is passed over, which
    // the constructors rely on in a first run.
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") {
                continue;
            }
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(folder + L"\\" + name);
            } else {
                DeleteFileW((folder + L"\\" + name).c_str());
            }
        } while (FindNextFileW(find, &found));
        // The search handle has to be closed before RemoveDirectoryW, since an open one keeps the
        // folder from going away.
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

namespace {

void PlaceSevenZip(const std::wstring& folder, Beside beside, const std::string& handlers)
{
    const std::wstring target = folder + L"\\7z.dll";
    switch (beside) {
    case Beside::Nothing:
        break;
    case Beside::RealSevenZip:
        ASSERT_TRUE(CopyFileW(FullPath(L"archive-7z\\7z.dll").c_str(), target.c_str(), FALSE));
        break;
    case Beside::Double:
        ASSERT_TRUE(CopyFileW(FullPath(L"archive-double\\sevenzip_double.dll").c_str(), target.c_str(), FALSE));
        WriteBytes(folder + L"\\handlers.txt", handlers);
        break;
    case Beside::Pe32: {
        // "MZ", header offset 64, "PE\0\0", machine 0x014C (x86).
        std::string image(256, '\0');
        image[0] = 'M';
        image[1] = 'Z';
        // The offset field at byte 60 is little-endian, so 64 in its lowest byte is enough; the
        // machine bytes 4C 01 read as 0x014C in the same way.
        image[60] = 64;
        image[64] = 'P';
        image[65] = 'E';
        image[68] = '\x4C';
        image[69] = '\x01';
        WriteBytes(target, image);
        break;
    }
    }
}

} // namespace

PluginScenario::PluginScenario(const std::wstring& name, Beside beside, const std::string& handlers)
{
    CreateDirectoryW(FullPath(L"archive-scenarios").c_str(), nullptr);
    folder_ = FullPath(L"archive-scenarios\\" + name);
    // Clears what an aborted earlier run with the same name may have left.
    RemoveTree(folder_);
    CreateDirectoryW(folder_.c_str(), nullptr);
    const std::wstring plugin = folder_ + L"\\archive.dll";
    EXPECT_TRUE(CopyFileW(FullPath(L"..\\bin\\plugins\\archive.dll").c_str(), plugin.c_str(), FALSE));
    PlaceSevenZip(folder_, beside, handlers);
    module_ = LoadLibraryW(plugin.c_str());
    EXPECT_NE(module_, nullptr);
    // ASSERT_ macros cannot be used in a constructor, so a failed load returns with api_ still
    // null; tests check Api() for null before using it.
    if (module_ == nullptr) {
        return;
    }
    auto query = reinterpret_cast<LorvaQueryArchivePluginFn>(
        reinterpret_cast<void*>(GetProcAddress(module_, "Lorva_QueryArchivePlugin")));
    EXPECT_NE(query, nullptr);
    if (query != nullptr) {
        EXPECT_EQ(query(1, &api_), 1);
    }
}

PluginScenario::~PluginScenario()
{
    if (api_ != nullptr) {
        api_->Shutdown();
    }
    if (module_ != nullptr) {
        FreeLibrary(module_);
    }
    RemoveTree(folder_);
}

void PluginScenario::PlaceDouble(const std::string& handlers)
{
    PlaceSevenZip(folder_, Beside::Double, handlers);
}

DoubleFolder::DoubleFolder(const std::wstring& name, const std::string& handlers)
{
    CreateDirectoryW(FullPath(L"archive-scenarios").c_str(), nullptr);
    folder_ = FullPath(L"archive-scenarios\\" + name);
    RemoveTree(folder_);
    CreateDirectoryW(folder_.c_str(), nullptr);
    PlaceSevenZip(folder_, Beside::Double, handlers);
}

DoubleFolder::~DoubleFolder()
{
    RemoveTree(folder_);
}

SevenZipRegistryValue::SevenZipRegistryValue(const wchar_t* value, const std::wstring& text)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\7-Zip", 0, nullptr, 0, KEY_WRITE | KEY_WOW64_64KEY,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (key != nullptr) {
        // The size is in bytes and includes the terminating zero: a text of 3 characters gives (3
        // + 1) * 2 = 8.
        RegSetValueExW(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
}

SevenZipRegistryValue::~SevenZipRegistryValue()
{
    // The view flag must match the one used at creation, or a 32-bit build would address another
    // key.
    RegDeleteKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\7-Zip", KEY_WOW64_64KEY, 0);
}

} // namespace lorva::test
