/*
 * Gives tests a drawing surface whose pixels lie in ordinary memory. The constructor ties a DIB
 * section to a memory DC, so what GDI draws through Dc() lands in bits_, which Pixel and SavePng
 * read directly after a GdiFlush. The free functions work on 0x00RRGGBB values like those Pixel
 * returns, to compute an expected colour and measure how far a painted one is from it.
 */
#include "viewer/support/DibCanvas.h"

#include <cstdlib>
#include <vector>

#include "viewer/support/PictureFiles.h"

namespace lorva::test {

DibCanvas::DibCanvas(int width, int height, COLORREF fill) : width_(width), height_(height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height puts row 0 at the top; rows of 32-bit pixels have no padding, so (x, y) is
    // at y * width + x.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<uint32_t*>(bits);
    old_ = SelectObject(dc_, bitmap_);
    Fill(RECT{0, 0, width, height}, fill);
}

DibCanvas::~DibCanvas()
{
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
}

uint32_t DibCanvas::Pixel(int x, int y) const
{
    GdiFlush();
    if (bits_ == nullptr || x < 0 || y < 0 || x >= width_ || y >= height_) {
        return 0xFF000000u;
    }
    return bits_[static_cast<size_t>(y) * width_ + x] & 0x00FFFFFFu;
}

void DibCanvas::Fill(const RECT& rect, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc_, &rect, brush);
    DeleteObject(brush);
}

bool DibCanvas::SavePng(const std::wstring& path) const
{
    GdiFlush();
    TestPicture picture;
    picture.width = static_cast<uint32_t>(width_);
    picture.height = static_cast<uint32_t>(height_);
    picture.bgra.resize(static_cast<size_t>(width_) * height_);
    for (size_t i = 0; i < picture.bgra.size(); ++i) {
        picture.bgra[i] = bits_[i] | 0xFF000000u;
    }
    return WritePng(path, picture);
}

uint32_t RgbOf(COLORREF colour)
{
    return (static_cast<uint32_t>(GetRValue(colour)) << 16) | (static_cast<uint32_t>(GetGValue(colour)) << 8) |
           GetBValue(colour);
}

uint32_t Blend(uint32_t over, uint32_t alpha, uint32_t under)
{
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t a = (over >> shift) & 0xFF;
        const uint32_t b = (under >> shift) & 0xFF;
        // Adding 127 before the division rounds to the nearest: 3 at alpha 128 over 0 is (384 +
        // 127) / 255 = 2, where plain division gives 1.
        result |= ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
    }
    return result;
}

int ChannelDistance(uint32_t a, uint32_t b)
{
    int most = 0;
    // The top byte is not compared, so Pixel's 0xFF000000 for outside counts as black here.
    for (int shift = 0; shift <= 16; shift += 8) {
        const int d = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        most = d > most ? d : most;
    }
    return most;
}

}  // namespace lorva::test
