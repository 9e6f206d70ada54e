// Colour arithmetic and ink finding for the tests that read painted pixels back (a bitmap painted in
// this process or another process's window): 0x00RRGGBB values, blending, the distance of two
// colours, rows of text in a colour, and UI metrics at a given DPI.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "framework/dpi/UiMetrics.h"

namespace lorva::test {

// 0x00RRGGBB of a COLORREF.
uint32_t RgbOf(COLORREF colour);
// Colour `over` at `alpha` (0..255) composited over `under` (both 0x00RRGGBB), each channel rounded.
uint32_t Blend(uint32_t over, uint32_t alpha, uint32_t under);
// The largest difference of one channel between two 0x00RRGGBB colours.
int ChannelDistance(uint32_t a, uint32_t b);

// The metrics of a window at `dpi` with text scale 1 (what ScaleMetric reads).
UiMetrics MetricsAtDpi(UINT dpi);

// A run of consecutive rows holding a pixel within the tolerance of a colour, with the leftmost and
// rightmost such pixel: one line of text in that colour.
struct InkBand {
    int top = 0, bottom = 0, left = 0, right = 0;
};

// The bands of `pixels` (anything with Width(), Height() and At(x, y) giving 0x00RRGGBB).
template <class Pixels>
std::vector<InkBand> FindInkBands(const Pixels& pixels, uint32_t colour, int tolerance)
{
    std::vector<InkBand> bands;
    bool inBand = false;
    for (int y = 0; y < pixels.Height(); ++y) {
        int left = -1, right = -1;
        for (int x = 0; x < pixels.Width(); ++x) {
            if (ChannelDistance(pixels.At(x, y), colour) <= tolerance) {
                if (left < 0) {
                    left = x;
                }
                right = x;
            }
        }
        if (left < 0) {
            inBand = false;
            continue;
        }
        if (!inBand) {
            bands.push_back(InkBand{y, y, left, right});
            inBand = true;
        }
        InkBand& band = bands.back();
        band.bottom = y;
        band.left = std::min(band.left, left);
        band.right = std::max(band.right, right);
    }
    return bands;
}

}  // namespace lorva::test
