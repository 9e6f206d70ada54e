// Helpers of the menu tests: snapshots of whole menu trees (to show that a menu comes back exactly
// as it was), a plain test window with a message hook, a script of steps run on a thread timer
// while a menu loop is open, and pixel counting.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace lorva::testing {

struct ItemSnapshot {
    UINT type = 0;
    UINT state = 0;
    UINT id = 0;
    std::wstring text;
    ULONG_PTR data = 0;
    HMENU submenu = nullptr;
    HBITMAP itemBitmap = nullptr;
    HBITMAP checked = nullptr;
    HBITMAP unchecked = nullptr;
};

struct MenuSnapshot {
    HMENU menu = nullptr;
    HBRUSH background = nullptr;
    std::vector<ItemSnapshot> items;
    std::vector<MenuSnapshot> submenus;  // in item order, one per item with a submenu
};

MenuSnapshot Snapshot(HMENU menu);
// Empty when equal, else where the first difference is.
std::string FirstDifference(const MenuSnapshot& before, const MenuSnapshot& after);

// A visible top-level window whose messages go to `handler` first (true: handled with result).
class TestWindow {
public:
    using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)>;
    TestWindow(DWORD style, HMENU menu, const RECT& rect, Handler handler = nullptr);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND Handle() const { return hwnd_; }
    void SetHandler(Handler handler) { handler_ = std::move(handler); }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND hwnd_ = nullptr;
    Handler handler_;
};

// Dispatches this thread's messages for about `milliseconds`.
void PumpMessages(DWORD milliseconds);

// Runs the steps one per tick of a thread timer (they run inside menu loops too); a step that
// returns false is tried again on the next tick, up to `patience` ticks, then the script gives up
// and ends every menu (EndMenu). Create it before opening the menu.
class MenuLoopScript {
public:
    explicit MenuLoopScript(std::vector<std::function<bool()>> steps, UINT interval = 60, int patience = 60);
    ~MenuLoopScript();
    MenuLoopScript(const MenuLoopScript&) = delete;
    MenuLoopScript& operator=(const MenuLoopScript&) = delete;

    bool Finished() const { return next_ >= steps_.size(); }
    bool GaveUp() const { return gaveUp_; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD);
    void Step();

    std::vector<std::function<bool()>> steps_;
    size_t next_ = 0;
    int waited_ = 0;
    int patience_;
    bool gaveUp_ = false;
    UINT_PTR timer_ = 0;
};

// The visible menu window ("#32768") of this thread that shows `menu`, or null.
HWND FindMenuWindow(HMENU menu);

// Number of pixels of a B, G, R, X buffer (alpha ignored) that equal the colour, or lie within
// `tolerance` of it in every channel.
int CountPixels(const std::vector<BYTE>& pixels, COLORREF color, int tolerance = 0);
// The colour of one pixel of such a buffer.
COLORREF PixelAt(const std::vector<BYTE>& pixels, int width, int x, int y);
// The pixels of a DIB canvas as a vector (for CountPixels).
std::vector<BYTE> CopyPixels(const BYTE* bits, int width, int height);

// Writes pixels as build/tests/artifacts/<name>.png; true when written.
bool SaveArtifact(const wchar_t* name, const std::vector<BYTE>& pixels, int width, int height);

} // namespace lorva::testing
