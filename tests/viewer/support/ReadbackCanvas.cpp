#include "viewer/support/ReadbackCanvas.h"

#include <cstdlib>

#include "support/Artifacts.h"

namespace lorva::test {

ReadbackCanvas::ReadbackCanvas(int width, int height, COLORREF fill) : canvas_(nullptr, width, height)
{
    Fill(RECT{0, 0, width, height}, fill);
}

uint32_t ReadbackCanvas::Pixel(int x, int y) const
{
    GdiFlush();
    if (!canvas_ || x < 0 || y < 0 || x >= Width() || y >= Height()) {
        return 0xFF000000u;
    }
    const BYTE* p = canvas_.Bits() + (static_cast<size_t>(y) * Width() + x) * 4;
    return (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
}

void ReadbackCanvas::Fill(const RECT& rect, COLORREF colour)
{
    BrushHolder brush(CreateSolidBrush(colour));
    FillRect(Dc(), &rect, brush.Get());
}

bool ReadbackCanvas::SavePng(const std::wstring& path) const
{
    GdiFlush();
    return canvas_ && SaveBgrxAsPng(path, canvas_.Bits(), Width(), Height(), Width() * 4);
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
        result |= ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
    }
    return result;
}

int ChannelDistance(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int d = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        most = d > most ? d : most;
    }
    return most;
}

}  // namespace lorva::test
