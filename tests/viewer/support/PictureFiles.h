// Small pictures written as PNG files through the WIC encoder, for the tests that open them in Lorva.exe,
// and pictures read back through WIC from the files the program wrote.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lorva::test {

struct TestPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> bgra;  // 0xAARRGGBB, straight alpha, top-down
};

TestPicture SolidPicture(std::uint32_t width, std::uint32_t height, std::uint32_t argb);

// A picture that compresses like a photograph: gradients with fine structure and sensor-like noise,
// the same for the same seed. With `alpha` its opacity varies too (from transparent at the left edge).
TestPicture PhotoLikePicture(std::uint32_t width, std::uint32_t height, std::uint32_t seed, bool alpha = false);

// A photo-like plasma: soft shapes at every scale in each channel (a midpoint-displacement fractal,
// like a landscape's light and colour) under sensor-like noise, so that JPEG and PNG files of it
// compress and decode like photographs; the same for the same seed.
TestPicture PlasmaPicture(std::uint32_t width, std::uint32_t height, std::uint32_t seed);

// Writes `picture` as a PNG file; false when WIC could not encode it.
bool WritePng(const std::wstring& path, const TestPicture& picture);
// The same with another WIC container (GUID_ContainerFormatJpeg, ...).
bool WritePicture(const std::wstring& path, const TestPicture& picture, const GUID& container);

// The first frame of a picture file as 32-bit B, G, R, A (straight alpha), with its container format;
// nothing when WIC cannot decode it.
struct ReadBackPicture {
    TestPicture picture;
    GUID container = {};
};
std::optional<ReadBackPicture> ReadPicture(const std::wstring& path);

}  // namespace lorva::test
