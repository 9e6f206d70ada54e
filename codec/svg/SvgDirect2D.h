// The Direct2D path for SVG documents: a WIC bitmap render target over the caller's bitmap and the
// device context's SVG document support (Windows 10 1703 and later). Where the context lacks SVG
// support nothing is drawn.
#pragma once
#include <windows.h>
#include <wincodec.h>

namespace Svg
{
// Rewinds the stream, then draws the document into the target scaled by `scale` about the origin.
void RenderSvgWithD2D(IWICBitmap* target, IStream* stream, float scale);
} // namespace Svg
