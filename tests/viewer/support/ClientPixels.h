// The painted client area of a window (of this process or another), copied from its window DC, and
// polling for a painted state: the viewer paints on its own thread after its title changes, and a
// loaded machine may take seconds.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lorva::test {

// The client area as 0x00RRGGBB pixels.
class ClientPixels {
public:
    explicit ClientPixels(HWND window);
    // The pixel, or 0xFF000000 outside (never equal to a real pixel).
    std::uint32_t At(int x, int y) const;
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

// Paints the client area into a canvas of its size with WM_PRINTCLIENT and drops the picture: for a
// window that may be hidden, so that what a paint asks for (the filmstrip's thumbnails) is asked.
void PrintClient(HWND window);

// Writes the pixels as a PNG named `name` under build/tests/artifacts, for a person to look at.
bool SaveAsArtifact(const ClientPixels& pixels, const std::wstring& name);

// Copies the client area until `painted` holds for it or 20 s pass, and returns the last copy.
ClientPixels WaitForPixels(HWND window, const std::function<bool(const ClientPixels&)>& painted);

}  // namespace lorva::test
