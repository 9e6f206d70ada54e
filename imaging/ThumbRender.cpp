// Making one thumbnail (see ThumbRender.h).
#include "imaging/ThumbRender.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/platform/ComPtr.h"
#include "imaging/DecodedImage.h"
#include "imaging/FrameChains.h"
#include "imaging/PixelMath.h"
#include "imaging/WicDecode.h"

namespace lorva {

namespace {

// Thumbnails are small squares; a larger request is a fault of the caller, not a picture to make.
constexpr int32_t kMaxThumbSize = 4096;

// A very thin picture keeps at least one row or column: 3000 × 10 at size 96 has a scale of 0.032,
// so its height comes to 0.32, floors to 0 after adding 0.5, and is returned as 1.
int32_t RoundedSide(double value, int32_t size)
{
    const double rounded = std::floor(value + 0.5);
    // The negated comparison also catches NaN, which fails every ordered comparison, so the cast
    // below never sees one.
    if (!(rounded >= 1.0)) {
        return 1;
    }
    // The limit is tested while the value is still a double, because converting one beyond the
    // int32 range would be undefined.
    return rounded > size ? size : static_cast<int32_t>(rounded);
}

// The premultiplied value of one straight channel.
uint8_t Premultiply(uint8_t channel, uint8_t alpha)
{
    // Adding 127 makes the integer division round to nearest: 200 at alpha 128 gives (25600 + 127)
    // / 255 = 100. The result never exceeds alpha (channel 255 yields exactly alpha), which is
    // what keeps the later sum with the background within a byte.
    return static_cast<uint8_t>((static_cast<uint32_t>(channel) * alpha + 127) / 255);
}

// Scales `source` (32bppBGRA) with the Fant mode to the content size, converts the result to
// premultiplied BGRA and composes the square.
ThumbImage ScaleAndCompose(IWICImagingFactory* factory, IWICBitmapSource* source, int32_t size, COLORREF background)
{
    UINT width = 0, height = 0;
    if (FAILED(source->GetSize(&width, &height))) {
        return {};
    }
    // The size is taken from the source as it arrives, so for a quarter turn the rotator already
    // reports swapped sides and the content is fitted to the upright picture.
    const ThumbContent content = ThumbContentSize(width, height, size);
    if (content.width < 1 || content.height < 1) {
        return {};
    }
    ComPtr<IWICBitmapScaler> scaler;
    if (FAILED(factory->CreateBitmapScaler(scaler.Put())) || !scaler ||
        FAILED(scaler->Initialize(source, static_cast<UINT>(content.width), static_cast<UINT>(content.height),
                                  WICBitmapInterpolationModeFant))) {
        return {};
    }
    ComPtr<IWICFormatConverter> premultiplied;
    if (FAILED(factory->CreateFormatConverter(premultiplied.Put())) || !premultiplied ||
        FAILED(premultiplied->Initialize(scaler.Get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr,
                                         0.0, WICBitmapPaletteTypeCustom))) {
        return {};
    }
    uint32_t copiedWidth = 0, copiedHeight = 0;
    std::vector<uint8_t> pixels;
    // WIC stages compute pixels only when asked, so decoding, turning, scaling and conversion run
    // inside this copy, and a fault in an earlier stage can first appear here. The size comparison
    // matters because the composing step reads the buffer by the content size, not by the copied
    // one.
    if (!CopySourcePixels(premultiplied.Get(), copiedWidth, copiedHeight, pixels) ||
        copiedWidth != static_cast<uint32_t>(content.width) || copiedHeight != static_cast<uint32_t>(content.height)) {
        return {};
    }
    ThumbImage image = ComposeThumbBitmap(pixels.data(), content.width, content.height,
                                          static_cast<size_t>(content.width) * 4, size, background);
    return image;
}

// The primary frame of a frame-list decode (the first when the index is out of range), when the image
// is well formed.
ThumbImage RenderDecodedImage(const DecodedImage& image, int32_t size, COLORREF background)
{
    // The front frame has to be valid even when another one is primary; the chosen frame is then
    // checked again on its own account.
    if (image.frames.empty() || !image.frames.front().IsValid()) {
        return {};
    }
    const size_t index = image.primaryFrame < image.frames.size() ? image.primaryFrame : 0;
    const ImageFrame& frame = image.frames[index];
    if (!frame.IsValid()) {
        return {};
    }
    // These pixels are tightly packed and carry straight alpha, hence the width × 4 stride and the
    // false flag, which makes the sampler premultiply them.
    return RenderThumbnailFromPixels(frame.pixels.data(), frame.width, frame.height,
                                     static_cast<size_t>(frame.width) * 4, false, size, background);
}

}  // namespace

ThumbContent ThumbContentSize(uint32_t width, uint32_t height, int32_t size)
{
    // Keeps zero out of the divisions below. The zero content size returned here is what callers
    // test for with "below 1".
    if (width == 0 || height == 0 || size < 1) {
        return {};
    }
    // The smaller ratio makes both sides fit: 4000 × 3000 at 160 gives min(0.04, 0.0533) and so
    // 160 × 120, while 40 × 20 is enlarged by 4 to 160 × 80.
    const double scale = std::min(static_cast<double>(size) / width, static_cast<double>(size) / height);
    return ThumbContent{RoundedSide(width * scale, size), RoundedSide(height * scale, size)};
}

bool UseEmbeddedThumbnail(uint32_t frameWidth, uint32_t frameHeight, uint32_t thumbWidth, uint32_t thumbHeight,
                          int32_t size)
{
    if (frameWidth == 0 || frameHeight == 0 || thumbWidth == 0 || thumbHeight == 0 || size < 1) {
        return false;
    }
    // At size 160 the limit is 120, so a 160 × 120 thumbnail is large enough and a 100 × 75 one is
    // not. The 64-bit type keeps size × 3 from overflowing.
    const int64_t longer = std::max(thumbWidth, thumbHeight);
    if (longer < static_cast<int64_t>(size) * 3 / 4) {
        return false;
    }
    const double a = static_cast<double>(thumbWidth) / thumbHeight;
    const double b = static_cast<double>(frameWidth) / frameHeight;
    // Dividing by the larger ratio makes the test symmetric. A 160 × 120 thumbnail (1.333) of a
    // 6000 × 4000 frame (1.5) differs by 0.111 and is refused, while for a 4000 × 3000 frame the
    // difference is 0.
    return std::fabs(a - b) / std::max(a, b) <= 0.08;
}

void ComposeThumbPixels(const uint8_t* premultiplied, int32_t contentWidth, int32_t contentHeight, size_t stride,
                        int32_t size, COLORREF background, uint8_t* target)
{
    if (target == nullptr || size < 1) {
        return;
    }
    const uint8_t backB = GetBValue(background);
    const uint8_t backG = GetGValue(background);
    const uint8_t backR = GetRValue(background);
    const size_t count = static_cast<size_t>(size) * static_cast<size_t>(size);
    // The whole square is filled first, so the borders around the picture and its fully
    // transparent pixels need no further work.
    for (size_t i = 0; i < count; ++i) {
        uint8_t* p = target + i * 4;
        p[0] = backB;
        p[1] = backG;
        p[2] = backR;
        p[3] = 255;
    }
    // Without a picture the target still leaves here as a complete, opaque square of background.
    if (premultiplied == nullptr || contentWidth < 1 || contentHeight < 1) {
        return;
    }
    // An odd remainder goes to the right and bottom: a width of 75 in a square of 100 leaves 12
    // columns on the left and 13 on the right. A picture larger than the square gives a negative
    // offset, and the range tests in the loops then cut it on both sides.
    const int32_t left = (size - contentWidth) / 2;
    const int32_t top = (size - contentHeight) / 2;
    const int32_t back[3] = {backB, backG, backR};
    for (int32_t y = 0; y < contentHeight; ++y) {
        const int32_t ty = top + y;
        if (ty < 0 || ty >= size) {
            continue;
        }
        const uint8_t* row = premultiplied + static_cast<size_t>(y) * stride;
        for (int32_t x = 0; x < contentWidth; ++x) {
            const int32_t tx = left + x;
            if (tx < 0 || tx >= size) {
                continue;
            }
            const uint8_t* s = row + static_cast<size_t>(x) * 4;
            uint8_t* d = target + (static_cast<size_t>(ty) * size + tx) * 4;
            const uint32_t alpha = s[3];
            if (alpha == 0) {
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                if (alpha == 255) {
                    d[c] = s[c];
                } else {
                    // The source channel already contains its alpha, so only the background is
                    // weighted: background 200 under a source of 100 at alpha 128 gives (200 × 127
                    // + 127) / 255 + 100 = 200. The cap takes effect only for input whose channel
                    // exceeds its alpha, where the byte would otherwise wrap round to a dark
                    // value.
                    const uint32_t value = (back[c] * (255 - alpha) + 127) / 255 + s[c];
                    d[c] = static_cast<uint8_t>(value > 255 ? 255 : value);
                }
            }
            d[3] = 255;
        }
    }
}

ThumbImage ComposeThumbBitmap(const uint8_t* premultiplied, int32_t contentWidth, int32_t contentHeight, size_t stride,
                              int32_t size, COLORREF background)
{
    // The size limit holds the bitmap to 4096 × 4096 × 4 bytes, or 64 MiB, and the stride test
    // ensures that reading one row never runs into the next.
    if (premultiplied == nullptr || contentWidth < 1 || contentHeight < 1 || size < 1 || size > kMaxThumbSize ||
        stride < static_cast<size_t>(contentWidth) * 4) {
        return {};
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size;
    info.bmiHeader.biHeight = -size;  // top-down
    info.bmiHeader.biPlanes = 1;
    // Rows of 32-bit pixels need no padding, so the section has exactly the size × 4 row length
    // that ComposeThumbPixels assumes.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    ThumbImage image;
    // The pixel memory belongs to the bitmap and lives as long as it does, so `bits` is never
    // freed separately. No device context is needed, because the colours are given as RGB rather
    // than palette indexes.
    image.bitmap.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!image.bitmap || bits == nullptr) {
        return {};
    }
    ComposeThumbPixels(premultiplied, contentWidth, contentHeight, stride, size, background, static_cast<uint8_t*>(bits));
    // GDI batches calls per thread; flushing completes any still pending before the directly
    // written bits are handed on with the bitmap.
    GdiFlush();
    // A picture that was clipped reports its visible size, so a frame drawn from these values
    // stays inside the square.
    image.contentWidth = std::min(contentWidth, size);
    image.contentHeight = std::min(contentHeight, size);
    return image;
}

ThumbImage RenderThumbnailFromPixels(const uint8_t* bgra, int32_t width, int32_t height, size_t stride,
                                     bool premultiplied, int32_t size, COLORREF background)
{
    if (bgra == nullptr || width < 1 || height < 1 || size < 1 || size > kMaxThumbSize ||
        stride < static_cast<size_t>(width) * 4) {
        return {};
    }
    const ThumbContent content = ThumbContentSize(static_cast<uint32_t>(width), static_cast<uint32_t>(height), size);
    // The checks above guarantee that both content sides are at least 1, so the buffer is not
    // empty and the divisors in the loops are never zero.
    std::vector<uint8_t> scaled(static_cast<size_t>(content.width) * content.height * 4);
    // Ten source rows reduced to four take rows 1, 3, 6 and 8; two rows enlarged to four take 0,
    // 0, 1 and 1. The formula already stays below the height, so the min is only a backstop, and
    // the 64-bit arithmetic is needed because the product can pass 32 bits for tall pictures.
    for (int32_t i = 0; i < content.height; ++i) {
        // floor((i + 0.5) × height / contentHeight), exactly, in integers.
        const int64_t row = std::min<int64_t>(height - 1, (2 * static_cast<int64_t>(i) + 1) * height / (2 * content.height));
        const uint8_t* sourceRow = bgra + static_cast<size_t>(row) * stride;
        uint8_t* out = scaled.data() + static_cast<size_t>(i) * content.width * 4;
        for (int32_t j = 0; j < content.width; ++j) {
            const int64_t column =
                std::min<int64_t>(width - 1, (2 * static_cast<int64_t>(j) + 1) * width / (2 * content.width));
            const uint8_t* s = sourceRow + static_cast<size_t>(column) * 4;
            uint8_t* d = out + static_cast<size_t>(j) * 4;
            const uint8_t alpha = s[3];
            // At alpha 255 the straight and premultiplied values are equal, so opaque pixels take
            // the plain copy whichever kind the input is.
            if (!premultiplied && alpha < 255) {
                d[0] = Premultiply(s[0], alpha);
                d[1] = Premultiply(s[1], alpha);
                d[2] = Premultiply(s[2], alpha);
            } else {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            }
            d[3] = alpha;
        }
    }
    return ComposeThumbBitmap(scaled.data(), content.width, content.height, static_cast<size_t>(content.width) * 4,
                              size, background);
}

ThumbImage RenderThumbnailWic(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, IWICBitmapSource* source,
                              uint32_t orientation, int32_t size, COLORREF background)
{
    if (factory == nullptr || source == nullptr || size < 1 || size > kMaxThumbSize) {
        return {};
    }
    ComPtr<IWICBitmapSource> converted;
    // The frame is passed beside the source because the colour profile is looked up on the frame,
    // even when the source is its embedded thumbnail. A null frame is accepted and merely means
    // that no embedded profile is found.
    if (!ConvertWicColorManaged(factory, frame, source, GUID_WICPixelFormat32bppBGRA, converted.Put())) {
        return {};
    }
    if (orientation >= 2 && orientation <= 8) {
        ComPtr<IWICBitmapFlipRotator> rotator;
        if (SUCCEEDED(factory->CreateBitmapFlipRotator(rotator.Put())) && rotator &&
            SUCCEEDED(rotator->Initialize(converted.Get(),
                                          static_cast<WICBitmapTransformOptions>(OrientationToWicTransform(orientation))))) {
            // The full rendering is tried here, not just the rotator's setup, because only pulling
            // the pixels shows whether the turn works.
            ThumbImage turned = ScaleAndCompose(factory, rotator.Get(), size, background);
            if (turned) {
                return turned;
            }
            // A rotator that accepted the turn may still fail to deliver its pixels (some WIC
            // implementations turn only some ways): the picture is shown unturned rather than not at all.
        }
    }
    return ScaleAndCompose(factory, converted.Get(), size, background);
}

ThumbImage RenderWicFrameThumbnail(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, int32_t size,
                                   COLORREF background)
{
    if (factory == nullptr || frame == nullptr) {
        return {};
    }
    // Read once from the frame and applied to whichever source is rendered, so the embedded
    // thumbnail and the whole frame are turned alike.
    const uint32_t orientation = ReadOrientation(frame);
    UINT frameWidth = 0, frameHeight = 0;
    if (SUCCEEDED(frame->GetSize(&frameWidth, &frameHeight)) && frameWidth > 0 && frameHeight > 0) {
        ComPtr<IWICBitmapSource> thumbnail;
        UINT thumbWidth = 0, thumbHeight = 0;
        // Both sizes are compared as stored, before any turn, so the proportions match for rotated
        // pictures too. A missing, unsuitable or unrenderable thumbnail leads on to the whole
        // frame below.
        if (SUCCEEDED(frame->GetThumbnail(thumbnail.Put())) && thumbnail &&
            SUCCEEDED(thumbnail->GetSize(&thumbWidth, &thumbHeight)) &&
            UseEmbeddedThumbnail(frameWidth, frameHeight, thumbWidth, thumbHeight, size)) {
            ThumbImage image = RenderThumbnailWic(factory, frame, thumbnail.Get(), orientation, size, background);
            if (image) {
                return image;
            }
        }
    }
    return RenderThumbnailWic(factory, frame, frame, orientation, size, background);
}

ThumbImage RenderFileThumbnail(const std::wstring& path, IWICImagingFactory* factory, int32_t size,
                               COLORREF background)
{
    if (path.empty() || size < 1 || size > kMaxThumbSize) {
        return {};
    }
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    // Opening the file is not enough to settle on WIC: if the frame then yields no bitmap, control
    // still reaches the frame-list chain.
    if (CreateWicDecoderFromFile(factory, path, decoder.Put(), WICDecodeMetadataCacheOnDemand) &&
        SUCCEEDED(decoder->GetFrame(0, frame.Put())) && frame) {
        ThumbImage image = RenderWicFrameThumbnail(factory, frame.Get(), size, background);
        if (image) {
            return image;
        }
    }
    DecodedImage decoded;
    if (!DecodeFileFrames(path, factory, decoded)) {
        return {};
    }
    return RenderDecodedImage(decoded, size, background);
}

ThumbImage RenderMemoryThumbnail(const uint8_t* data, size_t byteCount, const std::wstring& nameHint,
                                 IWICImagingFactory* factory, int32_t size, COLORREF background)
{
    if (data == nullptr || byteCount == 0 || size < 1 || size > kMaxThumbSize) {
        return {};
    }
    if (byteCount <= kMaxMemoryBlock) {
        // The decoder reads from the caller's bytes without copying them, so `data` must stay
        // valid while these holders live. They end with this block, before the fallback starts
        // decoding.
        ComPtr<IWICBitmapDecoder> decoder;
        ComPtr<IWICBitmapFrameDecode> frame;
        if (CreateWicDecoderFromMemory(factory, data, byteCount, decoder.Put()) &&
            SUCCEEDED(decoder->GetFrame(0, frame.Put())) && frame) {
            ThumbImage image = RenderWicFrameThumbnail(factory, frame.Get(), size, background);
            if (image) {
                return image;
            }
        }
    }
    DecodedImage decoded;
    if (!DecodeMemoryFrames(data, byteCount, nameHint, factory, decoded)) {
        return {};
    }
    return RenderDecodedImage(decoded, size, background);
}

}  // namespace lorva
