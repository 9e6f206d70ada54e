// What the dialog tests share: an owner window, scripts that run inside a dialog's own message loop (one
// step per tick of a thread timer, so every step sees what the previous one caused), keys posted to the
// focused control as typing delivers them, and lookups of the thread's dialog windows.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/LorvaProcess.h"

namespace lorva::test {

// A visible top-level window that owns the dialogs under test; it records the messages it is sent.
class OwnerWindow {
public:
    explicit OwnerWindow(const wchar_t* title = L"Dialog owner", int x = 200, int y = 150, int width = 700,
                         int height = 500);
    ~OwnerWindow();
    OwnerWindow(const OwnerWindow&) = delete;
    OwnerWindow& operator=(const OwnerWindow&) = delete;
    HWND Handle() const { return window_; }
    // Messages seen (message, wParam) in order, and whether a dialog window of the thread existed then.
    struct Seen {
        UINT message;
        WPARAM wParam;
        bool dialogOpen;
    };
    std::vector<Seen> seen;
    bool Saw(UINT message) const;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND window_ = nullptr;
};

// Steps run one per timer tick while some loop of this thread dispatches messages. Start before
// entering the loop; the script stops itself after its last step. Only one script runs at a time.
class UiScript {
public:
    UiScript() = default;
    ~UiScript();
    UiScript(const UiScript&) = delete;
    UiScript& operator=(const UiScript&) = delete;

    UiScript& Then(std::function<void()> step);
    // Waits (ticks) until the condition holds, at most timeoutMs; a timeout records a failure.
    UiScript& WaitFor(std::function<bool()> condition, const char* what, DWORD timeoutMs = 5000);
    // Waits until a top-level window of the class exists and the keyboard focus is in it (keys typed
    // before that would go elsewhere).
    UiScript& WaitForFocusIn(const wchar_t* className, DWORD timeoutMs = 5000);
    // Key down, then key up on the next step, each posted to the window that has the focus then.
    UiScript& Type(WPARAM key);
    void Start(UINT intervalMs = 15);
    bool Finished() const { return next_ >= steps_.size(); }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    void RunNext();
    std::vector<std::function<bool()>> steps_;  // true: done, go on
    size_t next_ = 0;
    UINT_PTR timer_ = 0;
    bool inStep_ = false;  // a step that pumps messages must not run the next one inside itself
};

// Posts WM_KEYDOWN / WM_KEYUP to a window with the lParam a real key stroke has.
void PostKeyDown(HWND target, WPARAM key);
void PostKeyUp(HWND target, WPARAM key);
HWND FocusedWindow();

// Top-level windows of a class belonging to this thread.
std::vector<HWND> ThreadWindows(const wchar_t* className);
HWND ThreadWindow(const wchar_t* className);
// A child with the given control id whose class is className (the first in creation order).
HWND ChildWithId(HWND parent, int id, const wchar_t* className = nullptr);
RECT ClientRectOf(HWND window);
// A child's rectangle in its parent's client coordinates.
RECT ChildRect(HWND child);

// Pumps this thread's messages for the given time.
void PumpFor(DWORD ms);
// Pumps until the condition holds or the time is up; returns the condition.
bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs = 5000);

// A click at client coordinates of a window, as the mouse sends it (down and up posted).
void PostClick(HWND window, int x, int y);

// The notifications (WM_COMMAND: id, code) an owner window received, in order.
std::vector<std::pair<int, int>> Commands(const OwnerWindow& owner);

// The pixels of a window's client area as the screen shows them (B, G, R, A rows), read from its DC.
struct Capture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    COLORREF Colour(int x, int y) const;
};
Capture CaptureClient(HWND window);
// The whole window (frame included) from the screen.
Capture CaptureWindowRect(HWND window);
// A rectangle of the screen.
Capture CaptureScreenRect(const RECT& rect);
// Writes a capture as PNG under build/tests/artifacts; returns the path (empty on failure).
std::wstring SaveCapture(const Capture& capture, const std::wstring& name);

// Restores the dark-UI flag and the text scale after a test.
class UiStateGuard {
public:
    UiStateGuard();
    ~UiStateGuard();

private:
    bool dark_;
    double textScale_;
};

} // namespace lorva::test
