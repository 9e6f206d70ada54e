// Drives Lorva.exe from a test: starts it (arguments, working folder, show command), finds the windows
// of its process by class, reads titles, sends and posts messages, closes it and reads its exit code.
// The process is ended when the object goes, so a failing test never leaves a viewer behind.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace lorva::test {

inline constexpr const wchar_t* kViewerClass = L"LorvaViewer";
inline constexpr DWORD kDefaultWaitMs = 15000;

// The folder of the test programs (build/tests), with its trailing backslash.
std::wstring TestsFolder();
// build/bin/Lorva.exe, found beside the test program's own folder (build/tests).
std::wstring LorvaExePath();

// The id of a process that ran and has ended (a child started and waited for); 0 when none could start.
DWORD EndedProcessId();

// Hands a path to a viewer window as a second start does (WM_COPYDATA, dwData 1, the path with its NUL).
LRESULT SendHandOver(HWND window, const std::wstring& path);

// Top-level windows of a class, of one process (pid 0: of any process).
std::vector<HWND> FindTopLevelWindows(const wchar_t* className, DWORD pid = 0);
std::wstring WindowTitle(HWND window);
std::wstring WindowClass(HWND window);
// Every descendant of a window, in the order EnumChildWindows gives them (creation order).
std::vector<HWND> ChildWindows(HWND parent);

// Dispatches this thread's messages until none is waiting (a WM_QUIT among them is dropped).
void DispatchPendingMessages();
// Waits for a handle while dispatching this thread's messages (for tests that own windows).
bool WaitPumpingMessages(HANDLE handle, DWORD timeoutMs);

// The window with the keyboard focus on the thread of `window` (of any process): where typed keys go.
HWND FocusOnThreadOf(HWND window);
// A key typed into a window as the keyboard delivers it: WM_KEYDOWN and WM_KEYUP posted with the key's
// scan code, repeat count 1 and the key-up's transition bits.
void PostTypedKey(HWND target, WPARAM key);

class LorvaProcess {
public:
    LorvaProcess() = default;
    ~LorvaProcess();
    LorvaProcess(const LorvaProcess&) = delete;
    LorvaProcess& operator=(const LorvaProcess&) = delete;

    // Starts another copy of the program from now on (empty: build/bin/Lorva.exe).
    void UseProgram(const std::wstring& exe) { program_ = exe; }
    // Starts Lorva.exe with the given argument text (appended after the quoted program path as is).
    bool Start(const std::wstring& arguments = std::wstring(), const std::wstring& workingFolder = std::wstring(),
               std::optional<WORD> showCommand = std::nullopt);

    DWORD Pid() const { return info_.dwProcessId; }
    HANDLE Handle() const { return info_.hProcess; }
    bool Running() const;

    // The first top-level window of the class owned by this process, waiting for it to appear; by default
    // for it to be shown as well (the viewer shows its window once start-up is done).
    HWND WaitForWindow(const wchar_t* className = kViewerClass, DWORD timeoutMs = kDefaultWaitMs,
                       bool shown = true) const;
    // Waits until the window's title equals the text.
    bool WaitForTitle(HWND window, const std::wstring& title, DWORD timeoutMs = kDefaultWaitMs) const;
    std::vector<HWND> Windows(const wchar_t* className = kViewerClass) const;
    // The process's first top-level window of the class once it is shown, holds the keyboard focus (or a
    // child of it does) and has disabled `owner`, as a modal dialog of the owner does; null at timeout.
    HWND WaitForModal(HWND owner, const wchar_t* className, DWORD timeoutMs = kDefaultWaitMs) const;

    LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    bool Post(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // Posts WM_CLOSE to the process's viewer window.
    bool Close(DWORD timeoutMs = kDefaultWaitMs) const;

    // The exit code once the process ended within the time, else nothing. With pump set, this thread's
    // messages are dispatched meanwhile.
    std::optional<DWORD> WaitForExit(DWORD timeoutMs = kDefaultWaitMs, bool pump = false) const;
    void Terminate();

private:
    PROCESS_INFORMATION info_ = {};
    std::wstring program_;
};

} // namespace lorva::test
