// Test access to the codec library: image.dll loaded by full path from the build tree, its entry
// points, a WIC factory for the test thread, fixture files and pixel read-back.
#pragma once
#include <windows.h>
#include <wincodec.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace CodecTest {

struct Library {
    HMODULE module = nullptr;
    void (*init)() = nullptr;
    void (*deinit)() = nullptr;
    IWICBitmap* (*load)(const wchar_t*, IWICImagingFactory*) = nullptr;
    IWICBitmap* (*loadMemory)(const uint8_t*, uint32_t, const wchar_t*, IWICImagingFactory*) = nullptr;
    int (*save)(const wchar_t*, IWICBitmapSource*, IWICImagingFactory*) = nullptr;
    IWICBitmap* (*stbLoadMemory)(const uint8_t*, int32_t, IWICImagingFactory*) = nullptr;
    IWICBitmap* (*heifFile)(const wchar_t*, IWICImagingFactory*) = nullptr;
    IWICBitmap* (*heifMemory)(const uint8_t*, uint32_t, IWICImagingFactory*) = nullptr;
    uint8_t* (*webpToMemory)(IWICBitmap*, float, int32_t*) = nullptr;
    void (*webpFree)(void*) = nullptr;
};

// The library, loaded once for the test program (and initialised).
const Library& Codec();

// One of the library's exports by name; null when the library or the export is missing.
template <class F>
F Export(const char* name, HMODULE module = Codec().module)
{
    return module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// The test thread's WIC factory.
IWICImagingFactory* Factory();

// A whole file; empty when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::wstring& path);
// Files made by make-fixtures.sh.
std::wstring FixturePath(const char* name);
// A fixture's bytes; a missing fixture fails the test.
std::vector<uint8_t> ReadFixture(const char* name);
// A scratch file path in the test folder.
std::wstring ScratchPath(const wchar_t* name);

struct Pixels {
    UINT width = 0;
    UINT height = 0;
    WICPixelFormatGUID format{};
    std::vector<uint8_t> bytes;  // packed rows, 4 bytes per pixel

    const uint8_t* At(UINT x, UINT y) const { return &bytes[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Copies a 32-bit bitmap's pixels and releases the bitmap; an empty result for null.
Pixels TakePixels(IWICBitmapSource* bitmap);

// A new 32bppBGRA bitmap of the factory filled from packed B,G,R,A rows.
IWICBitmap* MakeBgraBitmap(UINT width, UINT height, const std::vector<uint8_t>& bgra);

// Expects the pixel's four bytes (in the bitmap's byte order) within a tolerance.
void ExpectPixel(const Pixels& p, UINT x, UINT y, int c0, int c1, int c2, int c3, int tolerance = 0);

}  // namespace CodecTest
