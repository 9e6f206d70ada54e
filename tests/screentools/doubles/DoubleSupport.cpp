/*
 * Gives each double its settings, its log and its delayed callbacks. SetDoubleName has to run
 * before anything else, because the name it stores forms the paths of both the settings file and
 * the log; until then they would be built on "double". BehaviourInt goes through BehaviourText,
 * which parses the file anew, so a test can edit it between two calls. RunLater parks a callback
 * in a map under its timer id, and TimerFired takes it out again on the same thread. The log and
 * the timer map have a mutex each.
 */
#include "DoubleSupport.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace doubles {
namespace {

std::string& Name()
{
    static std::string name = "double";
    return name;
}

std::mutex& LogLock()
{
    static std::mutex lock;
    return lock;
}

// Widens byte by byte and decodes nothing, so a UTF-8 sequence becomes several characters. The
// step through unsigned char stops sign extension: byte 0xE9 gives 0x00E9, not 0xFFE9.
std::wstring Wide(const std::string& text)
{
    std::wstring wide;
    for (char c : text) {
        wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    }
    return wide;
}

std::map<std::string, std::string> ReadBehaviour()
{
    std::map<std::string, std::string> values;
    const std::wstring path = LibraryFolder() + Wide(Name()) + L".behaviour";
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (file == nullptr) {
        return values;
    }
    char line[1024];
    // A line over 1023 characters arrives in pieces, each parsed as a line of its own.
    while (std::fgets(line, sizeof(line), file) != nullptr) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c". Spaces are kept, and
        // a repeated key takes its last value.
        const size_t equals = text.find('=');
        if (equals != std::string::npos) {
            values[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    std::fclose(file);
    return values;
}

struct Pending {
    void (*callback)(void*);
    void* argument;
};

std::mutex& PendingLock()
{
    static std::mutex lock;
    return lock;
}

std::map<UINT_PTR, Pending>& PendingTimers()
{
    static std::map<UINT_PTR, Pending> timers;
    return timers;
}

void CALLBACK TimerFired(HWND, UINT, UINT_PTR id, DWORD)
{
    // Windows timers repeat, so this one is killed first to make the callback run once.
    KillTimer(nullptr, id);
    Pending pending = {};
    {
        std::lock_guard<std::mutex> guard(PendingLock());
        auto found = PendingTimers().find(id);
        if (found == PendingTimers().end()) {
            return;
        }
        pending = found->second;
        PendingTimers().erase(found);
    }
    // Called after the lock is released: the callback may call RunLater, which takes the same
    // non-recursive mutex.
    pending.callback(pending.argument);
}

}  // namespace

void SetDoubleName(const char* name)
{
    Name() = name;
}

std::wstring LibraryFolder()
{
    HMODULE self = nullptr;
    // The address of this function finds the module that contains it rather than the host's
    // executable. The reference count stays as it was, so there is nothing to free.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&LibraryFolder), &self);
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
    std::wstring folder(path, length);
    const size_t slash = folder.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash + 1);
}

std::string BehaviourText(const char* key, const char* fallback)
{
    const auto values = ReadBehaviour();
    const auto found = values.find(key);
    return found == values.end() ? std::string(fallback) : found->second;
}

long long BehaviourInt(const char* key, long long fallback)
{
    const std::string text = BehaviourText(key, "");
    if (text.empty()) {
        return fallback;
    }
    // Base 0 accepts "0x10" as 16 and reads "010" as octal 8. Text that is no number gives 0, not
    // the fallback.
    return std::strtoll(text.c_str(), nullptr, 0);
}

void Log(const char* format, ...)
{
    char text[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    // Room for a text cut at 4095 characters plus the ids, which need at most 35 more.
    char line[4200];
    std::snprintf(line, sizeof(line), "pid=%lu thread=%lu %s\r\n", GetCurrentProcessId(), GetCurrentThreadId(), text);
    std::lock_guard<std::mutex> guard(LogLock());
    const std::wstring path = LibraryFolder() + Wide(Name()) + L".log";
    // Append access alone puts each write at the end of the file, also when several processes log.
    // Sharing for delete lets a test remove the log at any time.
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    WriteFile(file, line, static_cast<DWORD>(std::strlen(line)), &written, nullptr);
    CloseHandle(file);
}

std::string Narrow(const wchar_t* text)
{
    if (text == nullptr) {
        return "(null)";
    }
    // The length counts the terminator, since -1 is passed: "AB" gives 3, and the resize below
    // cuts it back to 2. A failed conversion gives 0 and ends as an empty string.
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(length > 0 ? static_cast<size_t>(length) : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
    narrow.resize(std::strlen(narrow.c_str()));
    return narrow;
}

void RunLater(unsigned delayMs, void (*callback)(void*), void* argument)
{
    std::lock_guard<std::mutex> guard(PendingLock());
    // Without a window the system picks the id, so the entry can only be stored afterwards. That
    // is early enough, because the timer fires from this thread's message loop. If no timer can be
    // made, the callback is dropped.
    const UINT_PTR id = SetTimer(nullptr, 0, delayMs, TimerFired);
    if (id != 0) {
        PendingTimers()[id] = Pending{callback, argument};
    }
}

}  // namespace doubles
