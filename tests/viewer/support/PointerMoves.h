// The mouse over another process's window, for the suites that read Lorva.exe's pixels: the real
// cursor parked inside it, then moves, clicks and wheel turns sent to it in order.
#pragma once

#include <windows.h>


namespace lorva::test {

// Puts the real cursor over the client point and waits for the system's own move to arrive. Hover
// tracking asks whether the cursor is over the window (else it reports the mouse as gone at once), so
// a test parks the cursor inside first and then sends its moves, which arrive in order.
void ParkCursor(HWND window, POINT client);
// Sends the window a move to the client point (the real cursor stays where it was parked).
void MoveMouseTo(HWND window, POINT client);
// A left click (button down and up) at a client point.
void ClickAt(HWND window, POINT client);
// One wheel turn of `delta` (120 per notch, negative towards the user) at a client point.
void WheelAt(HWND window, POINT client, int delta);

}  // namespace lorva::test
