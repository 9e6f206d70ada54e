// Test access to the SVG exports of build/bin/image.dll.
#pragma once
#include <windows.h>
#include <wincodec.h>

#include <cstdint>

namespace SvgTest {

struct SvgSizeRecord {
    float width, height;
};

struct SvgApi {
    void* (*file)(const wchar_t*, SvgSizeRecord*) = nullptr;
    void* (*memory)(const char*, uint32_t, SvgSizeRecord*) = nullptr;
    void (*render)(IWICBitmap*, void*, float) = nullptr;
    void (*close)(void*) = nullptr;
};

const SvgApi& Api();

}  // namespace SvgTest
