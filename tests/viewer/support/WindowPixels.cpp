/*
 * Takes a snapshot of a window's client area once, in the constructor, and answers pixel reads
 * from that copy. WaitForPixels keeps taking new snapshots until the caller's test accepts one,
 * and the mouse functions send input whose effect can then be read back.
 */
#include "viewer/support/WindowPixels.h"

#include "framework/platform/GdiHolders.h"

namespace lorva::test {

ClientPixels::ClientPixels(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    width_ = client.right;
    height_ = client.bottom;
    WindowDc screen(window);
    DibCanvas copy(screen.Get(), width_, height_);
    // On failure the size stays set but there are no pixels, which is why At also checks for an
    // empty vector.
    if (!copy || !screen) {
        return;
    }
    BitBlt(copy.Dc(), 0, 0, width_, height_, screen.Get(), 0, 0, SRCCOPY);
    // Finishes the batched copy before the bitmap's memory is read directly.
    GdiFlush();
    const auto* p = reinterpret_cast<const std::uint32_t*>(copy.Bits());
    pixels_.assign(p, p + static_cast<size_t>(width_) * height_);
}

std::uint32_t ClientPixels::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) {
        return 0xFF000000u;
    }
    // Drops the unused fourth byte, so values compare directly with 0x00RRGGBB colours.
    return pixels_[static_cast<size_t>(y) * width_ + x] & 0x00FFFFFFu;
}

// A time-out also returns a copy, one that painted has refused, so callers must check the result
// themselves. At least one copy is taken and tested.
ClientPixels WaitForPixels(HWND window, const std::function<bool(const ClientPixels&)>& painted)
{
    const ULONGLONG deadline = GetTickCount64() + 20000;
    for (;;) {
        ClientPixels pixels(window);
        if (painted(pixels) || GetTickCount64() > deadline) {
            return pixels;
        }
        // This only marks the window for repainting; its own thread paints later, and the sleep
        // leaves it time before the next copy.
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE);
        Sleep(100);
    }
}

namespace {

LPARAM ClientLParam(POINT p)
{
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(p.x)), static_cast<WORD>(static_cast<short>(p.y)));
}

}  // namespace

void ParkCursor(HWND window, POINT client)
{
    POINT screen = client;
    ClientToScreen(window, &screen);
    SetCursorPos(screen.x, screen.y);
    Sleep(300);  // the system's move reaches the window asynchronously
    SendMessageW(window, WM_MOUSEMOVE, 0, ClientLParam(client));
}

void MoveMouseTo(HWND window, POINT client)
{
    SendMessageW(window, WM_MOUSEMOVE, 0, ClientLParam(client));
}

void ClickAt(HWND window, POINT client)
{
    MoveMouseTo(window, client);
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, ClientLParam(client));
    SendMessageW(window, WM_LBUTTONUP, 0, ClientLParam(client));
}

void WheelAt(HWND window, POINT client, int delta)
{
    MoveMouseTo(window, client);
    // The wheel message needs screen coordinates, while the move above takes client ones.
    POINT screen = client;
    ClientToScreen(window, &screen);
    SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))),
                 MAKELPARAM(static_cast<WORD>(static_cast<short>(screen.x)), static_cast<WORD>(static_cast<short>(screen.y))));
}

}  // namespace lorva::test
