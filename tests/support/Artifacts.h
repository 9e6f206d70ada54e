// Pictures the tests leave for a person to look at: build/tests/artifacts/ of the build tree the
// test command runs in.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace lorva::test {

// The folder, created when missing, with a trailing backslash.
std::wstring ArtifactsFolder();

// Writes top-down 32-bit B, G, R, X pixels as an opaque PNG (through WIC). True when written.
bool SaveBgrxAsPng(const std::wstring& path, const BYTE* pixels, int width, int height, int stride);

// Copies a rectangle of the screen (what the display shows there now) as top-down B, G, R, X
// pixels, rows packed; empty when that fails.
std::vector<BYTE> CaptureScreenRect(const RECT& rect);

} // namespace lorva::test
