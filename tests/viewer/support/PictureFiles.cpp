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
            const std::uint32_t r = AddNoise(((x * 255 / width) ^ seed) & 0xFF, state);
            const std::uint32_t g = AddNoise(y * 255 / height, state >> 8);
            const std::uint32_t b = AddNoise(((x + y + seed) * 7) & 0xFF, state >> 16);
            const std::uint32_t a = alpha ? AddNoise(x * 255 / width, state >> 24) : 255u;
            p.bgra[static_cast<size_t>(y) * width + x] = (a << 24) | (r << 16) | (g << 8) | b;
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
    const std::vector<uint8_t> bytes =
        EncodeWic(container, {{picture.width, picture.height, reinterpret_cast<const uint8_t*>(picture.bgra.data())}});
    return !bytes.empty() && WriteFileBytes(path, bytes);
}

std::optional<ReadBackPicture> ReadPicture(const std::wstring& path)
{
    lorva::ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(factory.Put())))) {
        return std::nullopt;
    }
    lorva::ComPtr<IWICBitmapDecoder> decoder;
    lorva::ComPtr<IWICBitmapFrameDecode> frame;
    lorva::ComPtr<IWICFormatConverter> converter;
    ReadBackPicture read;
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
    if (FAILED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(read.picture.bgra.size() * 4),
                                     reinterpret_cast<BYTE*>(read.picture.bgra.data())))) {
        return std::nullopt;
    }
    return read;
}

}  // namespace lorva::test
