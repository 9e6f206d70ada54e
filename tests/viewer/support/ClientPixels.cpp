#include "viewer/support/ClientPixels.h"

namespace lorva::test {

ClientPixels::ClientPixels(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    width_ = client.right;
    height_ = client.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(window);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width_, height_, screen, 0, 0, SRCCOPY);
    GdiFlush();
    if (bits != nullptr) {
        const auto* p = static_cast<const std::uint32_t*>(bits);
        pixels_.assign(p, p + static_cast<size_t>(width_) * height_);
    }
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    ReleaseDC(window, screen);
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
