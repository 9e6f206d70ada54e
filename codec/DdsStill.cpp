// DirectDraw Surface stills through the library's own DDS reader.
#include "codec/FileBuffer.h"
#include "codec/StillDecoders.h"
#include "codec/WicBitmaps.h"
#include "codec/parsers/DdsFile.h"

namespace ImgCodec {

IWICBitmap* LoadDdsFromMemory(const uint8_t* data, size_t size, IWICImagingFactory* factory)
{
    if (!data || size == 0 || !factory) {
        return nullptr;
    }
    DdsPicture picture;
    if (!DecodeDds(data, size, &picture)) {
        return nullptr;
    }
    return CreateBitmapFromBgra(picture.width, picture.height, picture.bgra.data(), factory);
}

IWICBitmap* LoadDdsFromFile(const wchar_t* path, IWICImagingFactory* factory)
{
    if (!path || !*path || !factory) {
        return nullptr;
    }
    const std::vector<uint8_t> bytes = ReadFileToBuffer(path);
    return LoadDdsFromMemory(bytes.data(), bytes.size(), factory);
}

}  // namespace ImgCodec
