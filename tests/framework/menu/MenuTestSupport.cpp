/*
 * Supports tests that open real menus and compare or drive them. A menu is read into a tree of
 * plain values before and after the code under test, and two such trees are compared depth first
 * until something differs. Windows made here pass messages to a test's handler before the default
 * procedure. While a menu's modal loop holds the thread, timer ticks still arrive through that
 * loop and advance a script, found through one global pointer. The pixel helpers work on tightly
 * packed buffers of four bytes per pixel.
 */
#include "tests/framework/menu/MenuTestSupport.h"

#include <cstdlib>
#include <sstream>

#include "framework/menu/MenuInfo.h"
#include "support/Artifacts.h"

namespace lorva::testing {
namespace {

constexpr wchar_t kTestWindowClass[] = L"LorvaMenuTestWindow";

// Used for messages alone. Two texts that differ just in non-ASCII letters print alike here,
// though the comparison itself is made on the wide strings.
std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

// Returns at the first mismatch, so order matters: the item counts are compared before the loop
// indexes both lists with the same i. Handles are compared by identity, so a rebuilt menu with
// equal content still counts as different.
std::string Difference(const MenuSnapshot& a, const MenuSnapshot& b, const std::string& path)
{
    const auto changed = [](const std::string& where, const char* what, auto before, auto after) {
        std::ostringstream line;
        // Values print in hex without a prefix: an item that became a separator (MFT_SEPARATOR,
        // 0x800) reads "type 0, now 800".
        line << where << ": " << what << " " << std::hex << before << ", now " << after;
        return line.str();
    };
    if (a.menu != b.menu) return path + ": another menu handle";
    if (a.background != b.background) {
        return changed(path, "background brush", static_cast<void*>(a.background), static_cast<void*>(b.background));
    }
    if (a.items.size() != b.items.size()) return path + ": item count";
    for (size_t i = 0; i < a.items.size(); ++i) {
        const ItemSnapshot& x = a.items[i];
        const ItemSnapshot& y = b.items[i];
        const std::string where = path + "/" + std::to_string(i) + " \"" + Narrow(x.text) + "\"";
        if (x.type != y.type) return changed(where, "type", x.type, y.type);
        if (x.state != y.state) return changed(where, "state", x.state, y.state);
        if (x.id != y.id) return where + ": id";
        if (x.text != y.text) return where + ": text now \"" + Narrow(y.text) + "\"";
        if (x.data != y.data) return changed(where, "data", x.data, y.data);
        if (x.submenu != y.submenu) return where + ": submenu";
        if (x.itemBitmap != y.itemBitmap || x.checked != y.checked || x.unchecked != y.unchecked) {
            return where + ": bitmaps";
        }
    }
    if (a.submenus.size() != b.submenus.size()) return path + ": submenu count";
    for (size_t i = 0; i < a.submenus.size(); ++i) {
        // The number counts submenus, not items: if items 0 and 3 have submenus, the one under
        // item 3 is reported as "menu/sub1".
        const std::string d = Difference(a.submenus[i], b.submenus[i], path + "/sub" + std::to_string(i));
        if (!d.empty()) return d;
    }
    return {};
}

} // namespace

MenuSnapshot Snapshot(HMENU menu)
{
    MenuSnapshot snapshot;
    snapshot.menu = menu;
    snapshot.background = GetMenuBackground(menu);
    // For an invalid handle the count is -1, the loop does not run and the snapshot has no items.
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        // The call writes the text length back into cch, so the structure is set up afresh for
        // each item.
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING | MIIM_DATA | MIIM_SUBMENU | MIIM_BITMAP |
                     MIIM_CHECKMARKS;
        wchar_t text[512] = {};
        info.dwTypeData = text;
        info.cch = 511;
        ItemSnapshot item;
        if (GetMenuItemInfoW(menu, i, TRUE, &info)) {
            item.type = info.fType;
            // The menu loop leaves the last selected item highlighted; that is the system's, not ours.
            item.state = info.fState & ~static_cast<UINT>(MFS_HILITE);
            item.id = info.wID;
            item.text = text;
            item.data = info.dwItemData;
            item.submenu = info.hSubMenu;
            item.itemBitmap = info.hbmpItem;
            item.checked = info.hbmpChecked;
            item.unchecked = info.hbmpUnchecked;
        }
        // An item that could not be read is still added, with default values, so that list indexes
        // stay equal to menu positions.
        snapshot.items.push_back(item);
        if (item.submenu) snapshot.submenus.push_back(Snapshot(item.submenu));
    }
    return snapshot;
}

std::string FirstDifference(const MenuSnapshot& before, const MenuSnapshot& after)
{
    return Difference(before, after, "menu");
}

TestWindow::TestWindow(DWORD style, HMENU menu, const RECT& rect, Handler handler) : handler_(std::move(handler))
{
    // The class is registered once, when the first window is made; later windows reuse it.
    static const ATOM atom = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = kTestWindowClass;
        return RegisterClassExW(&wc);
    }();
    (void)atom;
    // Messages arrive before this call returns, while hwnd_ is still null. A handler must
    // therefore use the window it is given, not Handle(), during creation.
    hwnd_ = CreateWindowExW(0, kTestWindowClass, L"menu test", style, rect.left, rect.top, rect.right - rect.left,
                            rect.bottom - rect.top, nullptr, menu, GetModuleHandleW(nullptr), this);
    if (hwnd_) {
        ShowWindow(hwnd_, SW_SHOW);
        SetForegroundWindow(hwnd_);
        UpdateWindow(hwnd_);
    }
}

TestWindow::~TestWindow()
{
    // A test may have destroyed the window already, for instance by closing it.
    if (hwnd_ && IsWindow(hwnd_)) {
        SetMenu(hwnd_, nullptr);  // the tests own their menus
        DestroyWindow(hwnd_);
    }
}

LRESULT CALLBACK TestWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // Messages sent before WM_NCCREATE find no object here and go to the default procedure.
    auto* self = reinterpret_cast<TestWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && self->handler_) {
        LRESULT result = 0;
        if (self->handler_(window, message, wParam, lParam, result)) return result;
    }
    if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return DefWindowProcW(window, message, wParam, lParam);
}

void PumpMessages(DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // At least one round runs, even for 0 milliseconds. The unsigned subtraction below
        // survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32.
        Sleep(5);
    } while (GetTickCount() - start < milliseconds);
}

namespace {
// A timer callback gets no user pointer, so Tick finds its script here. One script is active at a
// time; a newer one takes the place of the older.
MenuLoopScript* g_script = nullptr;
} // namespace

MenuLoopScript::MenuLoopScript(std::vector<std::function<bool()>> steps, UINT interval, int patience)
    : steps_(std::move(steps)), patience_(patience)
{
    g_script = this;
    // Without a window the system picks the timer id, and KillTimer needs that returned value.
    timer_ = SetTimer(nullptr, 0, interval, Tick);
}

MenuLoopScript::~MenuLoopScript()
{
    if (timer_) KillTimer(nullptr, timer_);
    if (g_script == this) g_script = nullptr;
}

void CALLBACK MenuLoopScript::Tick(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_script) g_script->Step();
}

void MenuLoopScript::Step()
{
    if (Finished() || gaveUp_) return;
    // next_ moves on after the step returns, so a step that pumps messages could be entered again
    // by a tick.
    if (steps_[next_]()) {
        ++next_;
        waited_ = 0;
        return;
    }
    // The count restarts for each step. With a patience of 2, the third failed try gives up (3 >
    // 2). Ending the menu lets the blocked test continue and check GaveUp().
    if (++waited_ > patience_) {
        gaveUp_ = true;
        EndMenu();
    }
}

namespace {
struct MenuWindowSearch {
    HMENU menu;
    HWND found;
};
BOOL CALLBACK FindShowing(HWND window, LPARAM lParam)
{
    auto* search = reinterpret_cast<MenuWindowSearch*>(lParam);
    if (IsWindowVisible(window) && HasWindowClass(window, kMenuWindowClass) &&
        MenuOfMenuWindow(window) == search->menu) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}
} // namespace

HWND FindMenuWindow(HMENU menu)
{
    MenuWindowSearch search{menu, nullptr};
    // The enumeration finishes before the call returns, so it can safely point to the local
    // search.
    EnumThreadWindows(GetCurrentThreadId(), FindShowing, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

int CountPixels(const std::vector<BYTE>& pixels, COLORREF color, int tolerance)
{
    int count = 0;
    const int b = GetBValue(color), g = GetGValue(color), r = GetRValue(color);
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        // Bytes are promoted to int, so 10 - 250 gives -240 and the absolute value is right.
        if (std::abs(pixels[i] - b) <= tolerance && std::abs(pixels[i + 1] - g) <= tolerance &&
            std::abs(pixels[i + 2] - r) <= tolerance) {
            ++count;
        }
    }
    return count;
}

COLORREF PixelAt(const std::vector<BYTE>& pixels, int width, int x, int y)
{
    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
    // Just the end of the buffer is checked, so x must stay below width: with a width of 10, x =
    // 10 in row 0 reads the first pixel of row 1.
    if (i + 3 >= pixels.size()) return CLR_INVALID;
    return RGB(pixels[i + 2], pixels[i + 1], pixels[i]);
}

std::vector<BYTE> CopyPixels(const BYTE* bits, int width, int height)
{
    // GDI may batch drawing calls; without the flush the bits could lack the latest drawing.
    GdiFlush();
    return std::vector<BYTE>(bits, bits + static_cast<size_t>(width) * height * 4);
}

bool SaveArtifact(const wchar_t* name, const std::vector<BYTE>& pixels, int width, int height)
{
    const std::wstring path = test::ArtifactsFolder() + name + L".png";
    return test::SaveBgrxAsPng(path, pixels.data(), width, height, width * 4);
}

} // namespace lorva::testing
