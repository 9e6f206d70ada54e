// The tests' one WIC encoder: pictures written as PNG, JPEG, BMP, TIFF or GIF bytes through the
// platform's own encoders, so that every such fixture is made by the tests.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace lorva::test {

// One page: `width` × `height` pixels of B, G, R, A bytes, straight alpha, rows top-down and packed.
struct BgraPage {
    uint32_t width = 0;
    uint32_t height = 0;
    const uint8_t* bgra = nullptr;
};

// Encodes the pages (several only where the container has pages, as TIFF and GIF do) with the WIC
// encoder of `container` (GUID_ContainerFormatPng, ...); empty on any failure.
std::vector<uint8_t> EncodeWic(const GUID& container, const std::vector<BgraPage>& pages);

}  // namespace lorva::test
