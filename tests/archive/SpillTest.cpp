// The temporary folders of nested tars: a tar of 128 MiB stays in memory, one byte more spills to
// "inner.tar" in "<temp>\Lorva\arch_<pid>_<n>" until the archive is closed; folders of processes that
// no longer run are swept by the next search for 7z.dll.
#include "archive/PluginScenario.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lorva::test;

namespace {

std::wstring TempBase()
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // GetTempPathW returns the path with a trailing backslash, so none is added.
    return std::wstring(temp) + L"Lorva";
}

std::vector<std::wstring> OwnSpillFolders()
{
    std::vector<std::wstring> folders;
    // The process id in the pattern keeps folders of other processes out of the count. If the base
    // folder does not exist yet, the search fails and the list is empty.
    const std::wstring pattern = TempBase() + L"\\arch_" + std::to_wstring(GetCurrentProcessId()) + L"_*";
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(pattern.c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            folders.push_back(TempBase() + L"\\" + found.cFileName);
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    return folders;
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A process of our own that is held suspended, so that its id belongs to a running process.
struct SuspendedProcess {
    PROCESS_INFORMATION info = {};
    SuspendedProcess()
    {
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        // CreateProcessW may write into the command line, so it needs a modifiable string. The
        // quotes keep a program path with spaces in one piece.
        std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_list_tests";
        EXPECT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                                   nullptr, &startup, &info));
    }
    ~SuspendedProcess()
    {
        TerminateProcess(info.hProcess, 0);
        // TerminateProcess returns before the process is gone, so the wait is needed before its id
        // can count as ended.
        WaitForSingleObject(info.hProcess, 5000);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
};

// The id of a process that has already ended.
DWORD EndedProcessId()
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_list_tests";
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &startup,
                        &info)) {
        return 0;
    }
    TerminateProcess(info.hProcess, 0);
    WaitForSingleObject(info.hProcess, 5000);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    // With both handles closed, nothing here keeps the process object alive, so the id no longer
    // leads to a process. 0 is returned above when the start fails.
    return info.dwProcessId;
}

} // namespace

TEST(ArchiveSpill, NestedTarAtTheLimitStaysInMemoryOneByteMoreSpillsUntilClose)
{
    PluginScenario scenario(L"spill", Beside::RealSevenZip);
    const ArchivePluginApi* api = scenario.Api();
    ASSERT_NE(api, nullptr);
    ASSERT_EQ(api->Initialize(), 0);
    // Taken as a baseline instead of expecting 0, since this process may already own spill
    // folders.
    const size_t before = OwnSpillFolders().size();

    {
        ArchiveHandle* handle = nullptr;
        ArchiveInfo info = {};
        info.cbSize = sizeof(info);
        ASSERT_EQ(api->OpenArchive(FixturePath(L"at-limit.tar.gz").c_str(), nullptr, nullptr, &handle, &info), 0);
        EXPECT_STREQ(info.formatName, L"tar+gzip");
        EXPECT_EQ(info.nestedTar, 1u);
        // Checked while the archive is still open: afterwards a spilled tar would have been
        // removed and could not be told from one kept in memory.
        EXPECT_EQ(OwnSpillFolders().size(), before);
        api->CloseArchive(handle);
    }

    ArchiveHandle* handle = nullptr;
    ArchiveInfo info = {};
    info.cbSize = sizeof(info);
    ASSERT_EQ(api->OpenArchive(FixturePath(L"over-limit.tar.gz").c_str(), nullptr, nullptr, &handle, &info), 0);
    EXPECT_STREQ(info.formatName, L"tar+gzip");
    EXPECT_EQ(info.nestedTar, 1u);
    const auto folders = OwnSpillFolders();
    ASSERT_EQ(folders.size(), before + 1);
    std::wstring spill;
    for (const std::wstring& folder : folders) {
        // The list does not tell which folder is new, so it is found by its inner.tar.
        if (Exists(folder + L"\\inner.tar")) {
            spill = folder;
        }
    }
    ASSERT_FALSE(spill.empty());
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    ASSERT_TRUE(GetFileAttributesExW((spill + L"\\inner.tar").c_str(), GetFileExInfoStandard, &data));
    // 128 * 1048576 + 1: one byte over the limit, and the whole tar is in the file, not only the
    // part past the limit.
    EXPECT_EQ((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow, 134217729u);
    int32_t count = 0;
    EXPECT_EQ(api->GetEntryCount(handle, &count), 0);
    EXPECT_EQ(count, 1);
    api->CloseArchive(handle);
    // The folder goes when the archive is closed, while the plug-in is still loaded; it does not
    // wait for Shutdown.
    EXPECT_FALSE(Exists(spill));
    EXPECT_EQ(OwnSpillFolders().size(), before);
}

TEST(ArchiveSpill, SweepRemovesOnlyFoldersOfEndedProcesses)
{
    const std::wstring base = TempBase();
    CreateDirectoryW(base.c_str(), nullptr);
    // Started before the other process ends, so it cannot be given the id that is freed there,
    // which would make both folders belong to a running process.
    SuspendedProcess running;
    const DWORD ended = EndedProcessId();
    ASSERT_NE(ended, 0u);
    const std::wstring endedFolder = base + L"\\arch_" + std::to_wstring(ended) + L"_7";
    const std::wstring runningFolder = base + L"\\arch_" + std::to_wstring(running.info.dwProcessId) + L"_7";
    const std::wstring ownFolder = base + L"\\arch_" + std::to_wstring(GetCurrentProcessId()) + L"_999";
    const std::wstring zeroFolder = base + L"\\arch_0_1";
    const std::wstring noDigitFolder = base + L"\\arch_x1_1";
    for (const std::wstring* folder : {&endedFolder, &runningFolder, &ownFolder, &zeroFolder, &noDigitFolder}) {
        CreateDirectoryW(folder->c_str(), nullptr);
        CreateDirectoryW((*folder + L"\\sub").c_str(), nullptr);
        // The file sits one level down, so removing the ended process's folder takes a recursive
        // delete.
        WriteBytes(*folder + L"\\sub\\inner.tar", "data");
    }

    {
        // The inner scope shuts the plug-in down and unloads it before the checks, so they cover
        // Shutdown as well as the sweep.
        PluginScenario scenario(L"sweep", Beside::Nothing);
        ASSERT_NE(scenario.Api(), nullptr);
        EXPECT_EQ(scenario.Api()->Initialize(), 5); // the search runs the sweep even when it finds nothing
    }
    EXPECT_FALSE(Exists(endedFolder));
    // Checking the innermost file shows that the folder was left whole, not merely that its name
    // remains. The four kept cases are a running process, this process itself, id 0 and a name
    // whose id is not a number.
    EXPECT_TRUE(Exists(runningFolder + L"\\sub\\inner.tar"));
    EXPECT_TRUE(Exists(ownFolder + L"\\sub\\inner.tar"));
    EXPECT_TRUE(Exists(zeroFolder + L"\\sub\\inner.tar"));
    EXPECT_TRUE(Exists(noDigitFolder + L"\\sub\\inner.tar"));
    for (const std::wstring* folder : {&runningFolder, &ownFolder, &zeroFolder, &noDigitFolder}) {
        // The sweep leaves these folders alone by design, so the test has to remove them itself.
        RemoveTree(*folder);
    }
}
