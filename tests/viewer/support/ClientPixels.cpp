#include "viewer/support/ClientPixels.h"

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
    if (!copy) {
        return;
    }
    BitBlt(copy.Dc(), 0, 0, width_, height_, screen.Get(), 0, 0, SRCCOPY);
    GdiFlush();
    const auto* p = reinterpret_cast<const std::uint32_t*>(copy.Bits());
    pixels_.assign(p, p + static_cast<size_t>(width_) * height_);
}

std::uint32_t ClientPixels::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) {
        return 0xFF000000u;
    }
    return pixels_[static_cast<size_t>(y) * width_ + x] & 0x00FFFFFFu;
}

ClientPixels WaitForPixels(HWND window, const std::function<bool(const ClientPixels&)>& painted)
{
    const ULONGLONG deadline = GetTickCount64() + 20000;
    for (;;) {
        ClientPixels pixels(window);
        if (painted(pixels) || GetTickCount64() > deadline) {
            return pixels;
        }
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE);
        Sleep(100);
    }
}

}  // namespace lorva::test
