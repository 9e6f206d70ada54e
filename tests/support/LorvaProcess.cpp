/*
 * Starts the viewer as a child process and works with it from outside: finding its windows,
 * sending or posting messages, and waiting for windows, titles or its end. The free functions do
 * the window and message work for any process, and LorvaProcess narrows them to the child held in
 * info_. Start fills info_, the queries depend on its process handle, and Terminate closes the
 * handles and clears it.
 */
#include "support/LorvaProcess.h"

#include <shlwapi.h>

#include "support/Polling.h"

namespace lorva::test {

namespace {

struct FindRequest {
    const wchar_t* className;
    DWORD pid;
    std::vector<HWND>* found;
};

// Returns TRUE even after a match, because FALSE would end the enumeration with later windows
// unseen. A requested pid of 0 matches windows of every process.
BOOL CALLBACK CollectWindow(HWND window, LPARAM parameter)
{
    auto* request = reinterpret_cast<FindRequest*>(parameter);
    if (WindowClass(window) != request->className) {
        return TRUE;
    }
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (request->pid == 0 || pid == request->pid) {
        request->found->push_back(window);
    }
    return TRUE;
}

} // namespace

std::wstring TestsFolder()
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    PathRemoveFileSpecW(self);
    return std::wstring(self) + L"\\";
}

// Runs a command that exits at once and waits for it, giving an id that did belong to a process.
// With the handles closed the system may reuse the id later, so use it soon. Returns 0 when the
// process could not start.
DWORD EndedProcessId()
{
    // An array rather than a literal, since CreateProcessW may write to its command line.
    wchar_t command[] = L"cmd.exe /c exit 0";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &info)) {
        return 0;
    }
    WaitForSingleObject(info.hProcess, INFINITE);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return info.dwProcessId;
}

LRESULT SendHandOver(HWND window, const std::wstring& path)
{
    std::vector<wchar_t> data(path.begin(), path.end());
    data.push_back(L'\0');
    COPYDATASTRUCT record = {};
    record.dwData = 1;
    // The size is in bytes and includes the terminator: a path of 2 characters gives 6.
    record.cbData = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    record.lpData = data.data();
    // WM_COPYDATA has to be sent, not posted: the buffer need only live until the receiver
    // returns. The call blocks for that long.
    return SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
}

std::wstring LorvaExePath()
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    PathRemoveFileSpecW(self); // build/tests
    PathRemoveFileSpecW(self); // build
    return std::wstring(self) + L"\\bin\\Lorva.exe";
}

std::vector<HWND> FindTopLevelWindows(const wchar_t* className, DWORD pid)
{
    std::vector<HWND> found;
    FindRequest request = {className, pid, &found};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&request));
    return found;
}

std::wstring WindowTitle(HWND window)
{
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

std::wstring WindowClass(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

std::vector<HWND> ChildWindows(HWND parent)
{
    std::vector<HWND> children;
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    return children;
}

// Empties the whole queue, which WaitPumpingMessages relies on: its wait does not wake again for
// messages that an earlier peek has already seen. WM_QUIT is removed but not dispatched.
void DispatchPendingMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message != WM_QUIT) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

// GetFocus reports only the calling thread's focus, so the owning thread is asked through
// GetGUIThreadInfo, which also works across processes.
HWND FocusOnThreadOf(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) {
        return nullptr;
    }
    return info.hwndFocus;
}

// Builds the lParam a real key press would carry: repeat count 1 in the low bits and the scan code
// from bit 16. The release also sets bits 30 and 31, for a key that was down and is now going up.
void PostTypedKey(HWND target, WPARAM key)
{
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC)) << 16;
    PostMessageW(target, WM_KEYDOWN, key, 1 | scan);
    PostMessageW(target, WM_KEYUP, key, static_cast<LPARAM>(1 | scan | (3LL << 30)));
}

// Waits for the handle while this thread's windows keep answering, so a process that sends them a
// message is not left blocked. The remaining time is worked out anew after each batch of messages,
// so a busy queue does not extend the deadline.
bool WaitPumpingMessages(HANDLE handle, DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) {
            // One last look, so a handle signalled while messages were dispatched still counts.
            return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
        }
        const DWORD result =
            MsgWaitForMultipleObjects(1, &handle, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
        if (result == WAIT_OBJECT_0) {
            return true;
        }
        // WAIT_OBJECT_0 + 1 means that messages arrived; a timeout or an error ends the wait.
        if (result != WAIT_OBJECT_0 + 1) {
            return false;
        }
        DispatchPendingMessages();
    }
}

LorvaProcess::~LorvaProcess()
{
    Terminate();
}

bool LorvaProcess::Start(const std::wstring& arguments, const std::wstring& workingFolder,
                         std::optional<WORD> showCommand)
{
    // One object holds one process, so a child still running from an earlier Start is ended before
    // info_ is filled again.
    Terminate();
    const std::wstring exe = program_.empty() ? LorvaExePath() : program_;
    // The quotes keep a program path with spaces together as the first argument.
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!arguments.empty()) {
        commandLine += L" " + arguments;
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    if (showCommand) {
        // Without this flag the new process ignores wShowWindow.
        startup.dwFlags |= STARTF_USESHOWWINDOW;
        startup.wShowWindow = *showCommand;
    }
    std::vector<wchar_t> mutableLine(commandLine.begin(), commandLine.end());
    mutableLine.push_back(L'\0');
    return CreateProcessW(exe.c_str(), mutableLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &info_) != FALSE;
}

bool LorvaProcess::Running() const
{
    // A zero timeout only asks for the state: the handle stays unsignalled, and the wait times
    // out, as long as the process lives.
    return info_.hProcess != nullptr && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

std::vector<HWND> LorvaProcess::Windows(const wchar_t* className) const
{
    // Without a process the id would be 0, which FindTopLevelWindows takes as any process.
    if (info_.hProcess == nullptr) {
        return {};
    }
    return FindTopLevelWindows(className, info_.dwProcessId);
}

HWND LorvaProcess::WaitForModal(HWND owner, const wchar_t* className, DWORD timeoutMs) const
{
    HWND found = nullptr;
    const bool open = PollUntil(
        [&] {
            const std::vector<HWND> all = Windows(className);
            found = all.empty() ? nullptr : all.front();
            HWND focus = FocusOnThreadOf(owner);
            // Being visible is not enough: the dialog is ready only once it or one of its children
            // has the focus and its owner is disabled. Input sent earlier could go to the wrong
            // window.
            return found && IsWindowVisible(found) && focus && (focus == found || IsChild(found, focus)) &&
                   !IsWindowEnabled(owner);
        },
        timeoutMs);
    return open ? found : nullptr;
}

HWND LorvaProcess::WaitForWindow(const wchar_t* className, DWORD timeoutMs, bool shown) const
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    // The check comes before the clock, so a timeout of 0 still gets one look.
    do {
        for (HWND window : Windows(className)) {
            if (!shown || IsWindowVisible(window)) {
                return window;
            }
        }
        // A child that has ended will show no window, so the wait stops early instead of using up
        // its time.
        if (!Running()) {
            return nullptr;
        }
        Sleep(20);
    } while (GetTickCount64() < deadline);
    return nullptr;
}

bool LorvaProcess::WaitForTitle(HWND window, const std::wstring& title, DWORD timeoutMs) const
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    do {
        if (WindowTitle(window) == title) {
            return true;
        }
        Sleep(20);
    } while (GetTickCount64() < deadline);
    return false;
}

// The timeout keeps a window that does not answer from blocking the test for good. A result of 0
// can mean either a reply of 0 or no reply.
LRESULT LorvaProcess::Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const
{
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, kDefaultWaitMs, &result);
    return static_cast<LRESULT>(result);
}

bool LorvaProcess::Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const
{
    return PostMessageW(window, message, wParam, lParam) != FALSE;
}

// Looks for hidden windows too. The timeout covers only finding the window; true means that
// WM_CLOSE was posted, and WaitForExit tells when the process has ended.
bool LorvaProcess::Close(DWORD timeoutMs) const
{
    HWND window = WaitForWindow(kViewerClass, timeoutMs, false);
    return window != nullptr && Post(window, WM_CLOSE);
}

// Gives no value when nothing was started, time ran out or the code could not be read. The handle
// stays open, so a caller can wait again after a timeout. Use `pump` when the child may send
// messages to windows of this thread.
std::optional<DWORD> LorvaProcess::WaitForExit(DWORD timeoutMs, bool pump) const
{
    if (info_.hProcess == nullptr) {
        return std::nullopt;
    }
    const bool ended =
        pump ? WaitPumpingMessages(info_.hProcess, timeoutMs) : WaitForSingleObject(info_.hProcess, timeoutMs) == WAIT_OBJECT_0;
    if (!ended) {
        return std::nullopt;
    }
    DWORD code = 0;
    if (!GetExitCodeProcess(info_.hProcess, &code)) {
        return std::nullopt;
    }
    return code;
}

void LorvaProcess::Terminate()
{
    if (info_.hProcess != nullptr) {
        if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(info_.hProcess, 0xDEAD);
            // TerminateProcess only begins the ending, so this waits up to 5 seconds for it to
            // finish before the handle is closed.
            WaitForSingleObject(info_.hProcess, 5000);
        }
        CloseHandle(info_.hProcess);
    }
    if (info_.hThread != nullptr) {
        CloseHandle(info_.hThread);
    }
    // Cleared handles make a second call harmless, as when the destructor follows an explicit
    // Terminate.
    info_ = {};
}

} // namespace lorva::test
