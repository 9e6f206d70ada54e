/*
 * Turns client points into mouse messages sent with SendMessageW, which returns only once the
 * window has handled each one, so a move, press and release keep their order.
 */
#include "viewer/support/PointerMoves.h"

namespace lorva::test {

namespace {

LPARAM ClientLParam(POINT p)
{
    // Going through short keeps the low 16 bits with their sign, so -5 travels as 0xFFFB and a
    // point left of or above the client area survives.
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
    // WM_MOUSEWHEEL carries screen coordinates, unlike the move sent just before.
    POINT screen = client;
    ClientToScreen(window, &screen);
    SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))),
                 MAKELPARAM(static_cast<WORD>(static_cast<short>(screen.x)), static_cast<WORD>(static_cast<short>(screen.y))));
}

}  // namespace lorva::test
