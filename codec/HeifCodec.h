// Still-image codec objects of the library: a decoder that holds a parsed file and makes one bitmap.
#pragma once
#include <windows.h>
#include <wincodec.h>

#include <libheif/heif.h>

namespace ImgCodec {

class CCodecBase {
public:
    virtual ~CCodecBase() = default;
    virtual IWICBitmap* DecodeToBitmap(IWICImagingFactory* factory) = 0;
};

// The primary image of a HEIF/HEIC file read from the caller's bytes (not copied: they must stay
// valid while the codec lives). Made on the stack for one call.
class CLibHeifCodec : public CCodecBase {
public:
    CLibHeifCodec() = default;
    CLibHeifCodec(const CLibHeifCodec&) = delete;
    CLibHeifCodec& operator=(const CLibHeifCodec&) = delete;
    ~CLibHeifCodec() override;

    // Parses the file and takes its primary image; false on any error or a zero width.
    bool Open(const uint8_t* data, size_t size);
    IWICBitmap* DecodeToBitmap(IWICImagingFactory* factory) override;

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    heif_context* context_ = nullptr;
    heif_image_handle* handle_ = nullptr;
};

}  // namespace ImgCodec
