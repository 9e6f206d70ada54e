/*
 * Decodes the primary image of a HEIF file held in memory into a B,G,R,A bitmap.
 * LoadHeifFromMemory makes a codec on the stack, Open parses the bytes and stores the context and
 * image handle, and DecodeToBitmap asks libheif for interleaved R,G,B,A and copies the rows. The
 * caller's bytes must stay valid throughout, because libheif reads them without a copy.
 */
#include "codec/HeifCodec.h"

#include "codec/StillDecoders.h"
#include "codec/WicBitmaps.h"

namespace ImgCodec {

namespace {

// Releases libheif's decoded image on every return, after its rows have been copied.
struct DecodedImage {
    heif_image* image = nullptr;
    ~DecodedImage()
    {
        if (image) heif_image_release(image);
    }
};

// A new packed B,G,R,A bitmap of the R,G,B,A plane's rows; null on failure.
IWICBitmap* CopyRgbaPlaneToBitmap(const uint8_t* plane, int planeStride, UINT width, UINT height,
                                  IWICImagingFactory* factory)
{
    const uint64_t stride = static_cast<uint64_t>(width) * 4;
    // libheif may pad its rows, so its stride can exceed width * 4, though a smaller one would
    // make the copy read past the row. The 64-bit product cannot overflow.
    if (!plane || planeStride < 0 || static_cast<uint64_t>(planeStride) < stride) {
        return nullptr;
    }
    NewBitmap bitmap(width, height, GUID_WICPixelFormat32bppBGRA, factory);
    uint8_t* dst = bitmap.Pixels();
    if (!dst) {
        return nullptr;
    }
    for (UINT y = 0; y < height; ++y, dst += stride, plane += planeStride) {
        CopyRgbaAsBgra(dst, plane, width);
    }
    return bitmap.Finish();
}

}  // namespace

CLibHeifCodec::~CLibHeifCodec()
{
    // Either pointer may be null when Open stopped halfway. The handle goes before the context it
    // came from.
    if (handle_) heif_image_handle_release(handle_);
    if (context_) heif_context_free(context_);
}

// Call it once per object, since it stores a new context without releasing an earlier one.
bool CLibHeifCodec::Open(const uint8_t* data, size_t size)
{
    context_ = heif_context_alloc();
    if (!context_ || !data || size == 0) {
        return false;
    }
    // Every core: a grid's tiles are decoded side by side on this many threads, and a picture coded in
    // one piece gets as many libde265 worker threads (our libheif patch in deps/patches).
    SYSTEM_INFO info{};
    GetNativeSystemInfo(&info);
    heif_context_set_max_decoding_threads(context_, static_cast<int>(info.dwNumberOfProcessors));
    if (heif_context_read_from_memory_without_copy(context_, data, size, nullptr).code != heif_error_Ok) {
        return false;
    }
    if (heif_context_get_primary_image_handle(context_, &handle_).code != heif_error_Ok) {
        // Keeps the null that DecodeToBitmap and the destructor take to mean "no image".
        handle_ = nullptr;
        return false;
    }
    width_ = heif_image_handle_get_width(handle_);
    height_ = heif_image_handle_get_height(handle_);
    return width_ > 0;
}

IWICBitmap* CLibHeifCodec::DecodeToBitmap(IWICImagingFactory* factory)
{
    if (!handle_ || !factory) {
        return nullptr;
    }
    DecodedImage decoded;
    if (heif_decode_image(handle_, &decoded.image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code !=
            heif_error_Ok ||
        !decoded.image) {
        return nullptr;
    }
    // The sizes come from the decoded image instead of width_ and height_, because they must match
    // the plane being copied.
    const int width = heif_image_get_width(decoded.image, heif_channel_interleaved);
    const int height = heif_image_get_height(decoded.image, heif_channel_interleaved);
    int planeStride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(decoded.image, heif_channel_interleaved, &planeStride);
    if (width <= 0 || height <= 0 || !plane) {
        return nullptr;
    }
    return CopyRgbaPlaneToBitmap(plane, planeStride, width, height, factory);
}

IWICBitmap* LoadHeifFromMemory(const uint8_t* data, size_t size, IWICImagingFactory* factory)
{
    if (!data || size == 0 || !factory) {
        return nullptr;
    }
    CLibHeifCodec codec;
    if (!codec.Open(data, size)) {
        return nullptr;
    }
    return codec.DecodeToBitmap(factory);
}

}  // namespace ImgCodec
