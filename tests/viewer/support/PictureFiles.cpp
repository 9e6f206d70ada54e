/*
 * Makes test pictures in memory and moves them to and from disk through WIC. The noisy generators
 * work from the position and a seeded xorshift sequence, so the order in which numbers are drawn
 * is part of the result: reordering a loop changes the picture. PlasmaPicture builds on Fractal,
 * one grid per colour channel. WritePng goes through WritePicture, and ReadPicture brings a file
 * back in the same pixel layout, so the two can be compared directly.
 */
#include "viewer/support/PictureFiles.h"

#include <wincodec.h>

#include "framework/platform/ComPtr.h"
#include "support/TempFolder.h"
#include "support/WicEncoder.h"

namespace lorva::test {

TestPicture SolidPicture(std::uint32_t width, std::uint32_t height, std::uint32_t argb)
{
    TestPicture p;
    p.width = width;
    p.height = height;
    p.bgra.assign(static_cast<size_t>(width) * height, argb);
    return p;
}

namespace {

// Shifts the channel by -12..12 and clamps it, so that a value never spills into its neighbour
// when the pixel is packed: 250 with noise 24 gives 262, stored as 255.
std::uint32_t AddNoise(std::uint32_t channel, std::uint32_t noise)
{
    const int value = static_cast<int>(channel) + static_cast<int>(noise % 25) - 12;
    return static_cast<std::uint32_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

}  // namespace

TestPicture PhotoLikePicture(std::uint32_t width, std::uint32_t height, std::uint32_t seed, bool alpha)
{
    TestPicture p;
    p.width = width;
    p.height = height;
    p.bgra.resize(static_cast<size_t>(width) * height);
    std::uint32_t state = 0x9E3779B9u ^ seed;  // xorshift32: the same noise in every run
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // One random number serves all the channels through different shifts. Red varies
            // across and green down, while blue is a diagonal ramp that wraps about every 37
            // pixels.
            const std::uint32_t r = AddNoise(((x * 255 / width) ^ seed) & 0xFF, state);
            const std::uint32_t g = AddNoise(y * 255 / height, state >> 8);
            const std::uint32_t b = AddNoise(((x + y + seed) * 7) & 0xFF, state >> 16);
            const std::uint32_t a = alpha ? AddNoise(x * 255 / width, state >> 24) : 255u;
            p.bgra[static_cast<size_t>(y) * width + x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    return p;
}

namespace {

// xorshift32: the same numbers in every run.
struct Random {
    // Must not start at 0: xorshift maps 0 to 0 and would repeat it for ever.
    std::uint32_t state;
    std::uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // -1..1
    float Signed() { return static_cast<float>(Next() >> 8) / 8388608.0f - 1.0f; }
};

// Diamond-square on a (2^k + 1)-square grid: each step halves the cell and the displacement.
std::vector<float> Fractal(std::uint32_t edge, Random& random)
{
    // `edge` must be a power of two, so that `step` halves evenly down to 1. The four corners are
    // never written and keep 0.5.
    const std::uint32_t n = edge + 1;
    std::vector<float> grid(static_cast<size_t>(n) * n, 0.5f);
    auto at = [&](std::uint32_t x, std::uint32_t y) -> float& { return grid[static_cast<size_t>(y) * n + x]; };
    float amplitude = 0.5f;
    // The displacement shrinks to 0.62 of itself each step (0.5, 0.31, 0.19), slower than the cell
    // does, so small shapes stay visible.
    for (std::uint32_t step = edge; step > 1; step /= 2, amplitude *= 0.62f) {
        const std::uint32_t half = step / 2;
        for (std::uint32_t y = half; y < n; y += step) {
            for (std::uint32_t x = half; x < n; x += step) {
                at(x, y) = (at(x - half, y - half) + at(x + half, y - half) + at(x - half, y + half) +
                            at(x + half, y + half)) / 4 + amplitude * random.Signed();
            }
        }
        // Needs the cell centres of the pass above, which it averages with the cell corners.
        // Points on the border have three neighbours instead of four, hence the count.
        for (std::uint32_t y = 0; y < n; y += half) {
            // The start alternates so that only edge midpoints are hit: with step 4, row 0 takes x
            // = 2, 6, ... and row 2 takes 0, 4, ...
            for (std::uint32_t x = (y / half) % 2 == 0 ? half : 0; x < n; x += step) {
                float sum = 0;
                int count = 0;
                if (x >= half) { sum += at(x - half, y); ++count; }
                if (x + half < n) { sum += at(x + half, y); ++count; }
                if (y >= half) { sum += at(x, y - half); ++count; }
                if (y + half < n) { sum += at(x, y + half); ++count; }
                at(x, y) = sum / static_cast<float>(count) + amplitude * random.Signed();
            }
        }
    }
    return grid;
}

}  // namespace

TestPicture PlasmaPicture(std::uint32_t width, std::uint32_t height, std::uint32_t seed)
{
    TestPicture p;
    p.width = width;
    p.height = height;
    p.bgra.resize(static_cast<size_t>(width) * height);
    Random random{0x6C8E9CF5u ^ (seed * 0x9E3779B9u) ^ 1u};
    // The fractal at half the size, sampled between its points: the noise gives the finest grain.
    const std::uint32_t longer = width > height ? width : height;
    std::uint32_t edge = 2;
    // Keeps g[n + 1] below inside the grid: for 1000 pixels the last x0 is 499 and its right
    // neighbour 500, and edge becomes 512.
    while (edge < (longer + 1) / 2) {
        edge *= 2;
    }
    std::vector<float> channels[3];
    for (std::vector<float>& channel : channels) {
        channel = Fractal(edge, random);
    }
    const std::uint32_t n = edge + 1;
    for (std::uint32_t y = 0; y < height; ++y) {
        const float gy = static_cast<float>(y) / 2.0f;
        const std::uint32_t y0 = static_cast<std::uint32_t>(gy);
        const float fy = gy - static_cast<float>(y0);
        for (std::uint32_t x = 0; x < width; ++x) {
            const float gx = static_cast<float>(x) / 2.0f;
            const std::uint32_t x0 = static_cast<std::uint32_t>(gx);
            const float fx = gx - static_cast<float>(x0);
            std::uint32_t pixel = 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                const float* g = channels[c].data() + static_cast<size_t>(y0) * n + x0;
                // Bilinear between four grid points; g[n] is one row down. Pixel x = 5 has gx 2.5,
                // so it takes half each of columns 2 and 3.
                const float value = (g[0] * (1 - fx) + g[1] * fx) * (1 - fy) + (g[n] * (1 - fx) + g[n + 1] * fx) * fy;
                const float noise = (random.Signed() + random.Signed()) * 12.0f;
                const float level = value * 255.0f + noise;
                // Displacement can push the fractal outside 0..1, and converting a negative float
                // to unsigned is undefined, so the clamp comes first.
                const std::uint32_t byte = level < 0 ? 0 : (level > 255 ? 255 : static_cast<std::uint32_t>(level));
                pixel |= byte << (16 - 8 * c);
            }
            p.bgra[static_cast<size_t>(y) * width + x] = pixel;
        }
    }
    return p;
}

bool WritePng(const std::wstring& path, const TestPicture& picture)
{
    return WritePicture(path, picture, GUID_ContainerFormatPng);
}

bool WritePicture(const std::wstring& path, const TestPicture& picture, const GUID& container)
{
    // On little-endian Windows a 0xAARRGGBB value lies in memory as B, G, R, A. An empty result is
    // taken as failure, and no file is written.
    const std::vector<uint8_t> bytes =
        EncodeWic(container, {{picture.width, picture.height, reinterpret_cast<const uint8_t*>(picture.bgra.data())}});
    return !bytes.empty() && WriteFileBytes(path, bytes);
}

std::optional<ReadBackPicture> ReadPicture(const std::wstring& path)
{
    lorva::ComPtr<IWICImagingFactory> factory;
    // COM must already be initialised on the calling thread, or this fails and nothing is
    // returned.
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(factory.Put())))) {
        return std::nullopt;
    }
    lorva::ComPtr<IWICBitmapDecoder> decoder;
    lorva::ComPtr<IWICBitmapFrameDecode> frame;
    lorva::ComPtr<IWICFormatConverter> converter;
    ReadBackPicture read;
    // The chain stops at the first failure, so each object exists before the next call uses it.
    // The container format comes from the decoder, not from the file's extension.
    if (FAILED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                  decoder.Put())) ||
        FAILED(decoder->GetContainerFormat(&read.container)) || FAILED(decoder->GetFrame(0, frame.Put())) ||
        FAILED(factory->CreateFormatConverter(converter.Put())) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                     WICBitmapPaletteTypeCustom))) {
        return std::nullopt;
    }
    UINT width = 0;
    UINT height = 0;
    if (FAILED(converter->GetSize(&width, &height))) {
        return std::nullopt;
    }
    read.picture.width = width;
    read.picture.height = height;
    read.picture.bgra.resize(static_cast<size_t>(width) * height);
    // WIC converters produce pixels on demand, so a damaged file may fail only here.
    if (FAILED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(read.picture.bgra.size() * 4),
                                     reinterpret_cast<BYTE*>(read.picture.bgra.data())))) {
        return std::nullopt;
    }
    return read;
}

}  // namespace lorva::test
