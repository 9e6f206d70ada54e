#include "screentools/plugins/PluginLoader.h"

#include <mutex>

#include "framework/platform/ModulePath.h"

namespace lorva {
namespace {

// Set by tests before any plug-in loads; read by the text-recognition threads too.
std::mutex& OverrideLock()
{
    static std::mutex lock;
    return lock;
}

std::wstring& OverrideFolder()
{
    static std::wstring folder;
    return folder;
}

// The plug-in's own folder first (for the libraries it brings), then the system's: never the current
// directory or PATH.
constexpr DWORD kPluginSearch = LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS;

// Suppresses the system's error boxes for this thread while the library loads, then restores the mode.
class ThreadErrorMode {
public:
    ThreadErrorMode()
    {
        DWORD current = GetThreadErrorMode();
        restore_ = SetThreadErrorMode(current | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previous_) != FALSE;
    }
    ~ThreadErrorMode()
    {
        if (restore_) {
            SetThreadErrorMode(previous_, nullptr);
        }
    }
    ThreadErrorMode(const ThreadErrorMode&) = delete;
    ThreadErrorMode& operator=(const ThreadErrorMode&) = delete;

private:
    DWORD previous_ = 0;
    bool restore_ = false;
};

}  // namespace

std::wstring PluginBaseFolder()
{
    {
        std::lock_guard<std::mutex> guard(OverrideLock());
        if (!OverrideFolder().empty()) {
            return OverrideFolder();
        }
    }
    const std::wstring program = GetModuleFilePath();
    const size_t slash = program.find_last_of(L'\\');
    if (program.empty() || slash == std::wstring::npos) {
        return std::wstring();
    }
    return program.substr(0, slash + 1);
}

void SetPluginBaseFolderForTests(const std::wstring& folder)
{
    std::lock_guard<std::mutex> guard(OverrideLock());
    OverrideFolder() = folder;
}

HMODULE LoadPluginFromExeFolder(const wchar_t* relativePath)
{
    if (relativePath == nullptr || *relativePath == L'\0') {
        return nullptr;
    }
    const std::wstring folder = PluginBaseFolder();
    if (folder.empty()) {
        return nullptr;
    }
    const std::wstring path = folder + relativePath;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return nullptr;
    }
    ThreadErrorMode quiet;
    return LoadLibraryExW(path.c_str(), nullptr, kPluginSearch);
}

}  // namespace lorva
