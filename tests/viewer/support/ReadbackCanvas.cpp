/*
 * Paints through GDI and reads the bitmap's memory directly, so both readers flush GDI's batched
 * drawing first; otherwise they could miss the latest painting.
 */
#include "viewer/support/ReadbackCanvas.h"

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
    // Four bytes per pixel, stored blue, green, red, with row 0 first and no padding between rows.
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

}  // namespace lorva::test
