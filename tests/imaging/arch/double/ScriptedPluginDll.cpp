// A stand-in for plugins\archive.dll, for the tests of how the program finds and binds its plug-in.
// It reads what to do from "<its own path>.script" (lines "key=value": init, the result of Initialize;
// size, the table's cbSize; query, the export's result; filter, the filter list) and appends the
// operations the host calls ("Initialize", "Shutdown", "IsSupportedFile <path>") to "<its own path>.log".
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "archive/ArchiveApi.h"

namespace {

HMODULE g_module = nullptr;
ArchivePluginApi g_table;
int32_t g_init = 0;
int32_t g_query = 1;
std::wstring g_filter = L"*.zip";

std::wstring OwnPath()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(g_module, path, MAX_PATH);
    return path;
}

void Log(const std::wstring& line)
{
    HANDLE file = CreateFileW((OwnPath() + L".log").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    std::string text(line.begin(), line.end());  // the logged texts are ASCII
    text += '\n';
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

int32_t Initialize()
{
    Log(L"Initialize");
    return g_init;
}
void Shutdown()
{
    Log(L"Shutdown");
}
int32_t GetBackendInfo(ArchiveBackendInfo*)
{
    return 0;
}
int32_t IsSupportedFile(const wchar_t* path)
{
    Log(std::wstring(L"IsSupportedFile ") + path);
    const size_t length = wcslen(path);
    return length >= 4 && _wcsicmp(path + length - 4, L".txt") == 0 ? 1 : 0;
}
const wchar_t* GetFilterList()
{
    return g_filter.c_str();
}

void ReadScript()
{
    g_table = ArchivePluginApi{};
    g_table.cbSize = sizeof(ArchivePluginApi);
    g_table.Initialize = Initialize;
    g_table.Shutdown = Shutdown;
    g_table.GetBackendInfo = GetBackendInfo;
    g_table.IsSupportedFile = IsSupportedFile;
    g_table.GetFilterList = GetFilterList;
    FILE* file = _wfopen((OwnPath() + L".script").c_str(), L"r, ccs=UTF-8");
    if (file == nullptr) {
        return;
    }
    wchar_t line[512];
    while (fgetws(line, 512, file) != nullptr) {
        std::wstring text(line);
        while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) {
            text.pop_back();
        }
        const size_t equals = text.find(L'=');
        if (equals == std::wstring::npos) {
            continue;
        }
        const std::wstring key = text.substr(0, equals), value = text.substr(equals + 1);
        if (key == L"init") {
            g_init = _wtoi(value.c_str());
        } else if (key == L"size") {
            g_table.cbSize = static_cast<uint32_t>(_wtoi(value.c_str()));
        } else if (key == L"query") {
            g_query = _wtoi(value.c_str());
        } else if (key == L"filter") {
            g_filter = value;
        }
    }
    fclose(file);
}

} // namespace

extern "C" __declspec(dllexport) int32_t Lorva_QueryArchivePlugin(uint32_t version, const ArchivePluginApi** out)
{
    if (version != 1 || out == nullptr) {
        return 0;
    }
    ReadScript();
    *out = &g_table;
    return g_query;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
    }
    return TRUE;
}
