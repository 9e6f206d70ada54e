/*
 * Reads back what a window shows, so that a test can judge it pixel by pixel. Constructing a
 * ClientPixels takes one snapshot through the window's DC; WaitForPixels takes a new one each
 * round until the condition accepts it, and SaveAsArtifact writes one out through At. PrintClient
 * stands apart: it makes the window paint elsewhere and keeps nothing.
 */
#include "viewer/support/ClientPixels.h"

#include "framework/platform/GdiHolders.h"
#include "support/Artifacts.h"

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
    // GDI may batch the BitBlt; the flush completes it before the bits are read straight from
    // memory.
    GdiFlush();
    const auto* p = reinterpret_cast<const std::uint32_t*>(copy.Bits());
    pixels_.assign(p, p + static_cast<size_t>(width_) * height_);
}

void PrintClient(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    WindowDc screen(nullptr);
    DibCanvas canvas(screen.Get(), client.right, client.bottom);
    if (canvas) {
        SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.Dc()), PRF_CLIENT);
    }
}

std::uint32_t ClientPixels::At(int x, int y) const
{
    // After a failed copy the size is set but pixels_ is empty, hence the last test.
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
        // The deadline is looked at only after a copy, so at least one is made. A timed-out result
        // may not satisfy `painted`; the caller has to check it.
        if (painted(pixels) || GetTickCount64() > deadline) {
            return pixels;
        }
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE);
        Sleep(100);
    }
}

bool SaveAsArtifact(const ClientPixels& pixels, const std::wstring& name)
{
    std::vector<BYTE> bytes(static_cast<size_t>(pixels.Width()) * pixels.Height() * 4);
    for (int y = 0; y < pixels.Height(); ++y) {
        for (int x = 0; x < pixels.Width(); ++x) {
            const std::uint32_t p = pixels.At(x, y);
            BYTE* out = &bytes[(static_cast<size_t>(y) * pixels.Width() + x) * 4];
            // Blue goes first: 0x00112233 becomes 33 22 11 FF.
            out[0] = static_cast<BYTE>(p);
            out[1] = static_cast<BYTE>(p >> 8);
            out[2] = static_cast<BYTE>(p >> 16);
            out[3] = 255;
        }
    }
    return SaveBgrxAsPng(ArtifactsFolder() + name, bytes.data(), pixels.Width(), pixels.Height(), pixels.Width() * 4);
}

}  // namespace lorva::test
