// DirectDraw Surface stills through the library's own DDS reader.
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

}  // namespace ImgCodec
