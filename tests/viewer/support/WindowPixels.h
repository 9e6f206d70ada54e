// The painted client area of another process's window, copied from its window DC, and the mouse moved
// over it: what the suites that read Lorva.exe's pixels share.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace lorva::test {

// The client area of a window as 0x00RRGGBB pixels.
class ClientPixels {
public:
    explicit ClientPixels(HWND window);
    // 0xFF000000 outside: never equal to a real pixel.
    std::uint32_t At(int x, int y) const;
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

// Copies the client area until `painted` holds for it or 20 s pass, and returns the last copy. The
// viewer paints on its own thread after the title changes, and a loaded machine may take seconds.
ClientPixels WaitForPixels(HWND window, const std::function<bool(const ClientPixels&)>& painted);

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
