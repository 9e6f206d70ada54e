// GDI painting of the viewer's client area, used when GPU acceleration is off and whenever Direct2D
// fails: the GDI objects the window keeps (background and filmstrip brushes, the two checker brushes,
// the selection pen, a back buffer that follows the client size) and the scene drawn with them.
#pragma once

#include <windows.h>

#include <cstdint>

#include "viewer/render/RenderScene.h"

namespace lorva {

struct GdiColours {
    COLORREF background = RGB(0, 0, 0);
    COLORREF filmstrip = RGB(0, 0, 0);
    COLORREF checkerA = RGB(255, 255, 255);
    COLORREF checkerB = RGB(204, 204, 204);
};

constexpr COLORREF kSelectionPenColour = 0x00F0A000;

class GdiRenderResources {
public:
    GdiRenderResources() = default;
    ~GdiRenderResources() { Release(); }
    GdiRenderResources(const GdiRenderResources&) = delete;
    GdiRenderResources& operator=(const GdiRenderResources&) = delete;

    // New colours drop the brushes so that the next Ensure makes them again.
    void SetColours(const GdiColours& colours);
    const GdiColours& Colours() const { return colours_; }

    // Makes each missing brush and the pen, and a back buffer of width × height compatible with `dc`
    // (none for an empty size or when GDI cannot make one).
    void Ensure(HDC dc, std::int32_t width, std::int32_t height);
    void Release();

    HBRUSH BackgroundBrush() const { return background_; }
    HBRUSH FilmstripBrush() const { return filmstrip_; }
    HBRUSH CheckerBrushA() const { return checkerA_; }
    HBRUSH CheckerBrushB() const { return checkerB_; }
    HPEN SelectionPen() const { return selectionPen_; }
    HDC BackBuffer() const { return backDc_; }
    std::int32_t BackBufferWidth() const { return backWidth_; }
    std::int32_t BackBufferHeight() const { return backHeight_; }

private:
    void DropBrushes();
    void FreeBackBuffer();

    GdiColours colours_;
    HBRUSH background_ = nullptr;
    HBRUSH filmstrip_ = nullptr;
    HBRUSH checkerA_ = nullptr;
    HBRUSH checkerB_ = nullptr;
    HPEN selectionPen_ = nullptr;
    HDC backDc_ = nullptr;
    HBITMAP backBitmap_ = nullptr;
    HGDIOBJ backOld_ = nullptr;
    std::int32_t backWidth_ = 0;
    std::int32_t backHeight_ = 0;
};

// What GDI needs beyond the shared scene: the display bitmap itself, whether it has alpha (then it
// is blended, premultiplied), and the stretch mode.
struct GdiScene {
    RenderScene scene;
    HBITMAP dib = nullptr;
    bool hasAlpha = false;
    int stretchMode = 4;
};

// Fills `client` with the background, draws the checkerboard and the picture, then the overlays
// (always, in this path).
void PaintSceneGdi(HDC dc, const RECT& client, const GdiRenderResources& resources, const GdiScene& gdi);

// The checkerboard under `destination`: 12-pixel squares from its corner, the last row and column cut.
void PaintCheckerboardGdi(HDC dc, const RECT& destination, HBRUSH a, HBRUSH b);

}  // namespace lorva
