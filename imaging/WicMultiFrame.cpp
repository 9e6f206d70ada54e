// GIF compositing, icon frames and TIFF pages through WIC.
#include <exception>

#include "framework/platform/ComPtr.h"
#include "imaging/ExtensionPredicates.h"
#include "imaging/MultiFrameDecoders.h"
#include "imaging/WicDecode.h"

namespace lorva {

namespace {

uint32_t MetadataOr(IWICMetadataQueryReader* reader, const wchar_t* name, uint32_t fallback)
{
    uint32_t value = 0;
    return ReadMetadataUInt(reader, name, value) ? value : fallback;
}

// Succeeds when there are at least `minimum` frames. GIF and TIFF ask for 2, so a single-picture
// file is refused there; icons ask for 1.
bool FrameCountOver(IWICBitmapDecoder* decoder, UINT minimum, UINT& count)
{
    count = 0;
    return SUCCEEDED(decoder->GetFrameCount(&count)) && count >= minimum;
}

// A GIF frame may cover only part of the picture, so each is drawn onto one canvas kept through
// the loop, and the canvas is copied out as a full-size frame. A frame that fails or a limit
// reached ends the loop, since later frames build on earlier ones; the frames composed so far
// still count as success.
bool GifFramesBody(IWICBitmapDecoder* decoder, IWICImagingFactory* factory, DecodedImage& out,
                   const MultiFrameLimits& limits)
{
    UINT count = 0;
    if (!decoder || !factory || !FrameCountOver(decoder, 2, count))
        return false;

    uint32_t canvasWidth = 0, canvasHeight = 0;
    {
        ComPtr<IWICMetadataQueryReader> reader;
        if (SUCCEEDED(decoder->GetMetadataQueryReader(reader.Put())) && reader) {
            canvasWidth = MetadataOr(reader.Get(), L"/logscrdesc/Width", 0);
            canvasHeight = MetadataOr(reader.Get(), L"/logscrdesc/Height", 0);
        }
        // Without a usable logical screen size the first frame's size becomes the canvas; one
        // missing side replaces both.
        if (canvasWidth == 0 || canvasHeight == 0) {
            ComPtr<IWICBitmapFrameDecode> first;
            UINT w = 0, h = 0;
            if (FAILED(decoder->GetFrame(0, first.Put())) || !first || FAILED(first->GetSize(&w, &h)))
                return false;
            canvasWidth = w;
            canvasHeight = h;
        }
    }
    uint64_t canvasBytes = 0;
    if (canvasWidth < 1 || canvasHeight < 1 || canvasWidth > kMaxAnimationSide || canvasHeight > kMaxAnimationSide ||
        !FrameByteCount(canvasWidth, canvasHeight, canvasBytes, limits.byteBudget))
        return false;

    out.Clear();
    std::vector<uint8_t> canvas, saved;
    if (!TryAllocatePixels(canvas, canvasBytes))
        return false;
    uint64_t budget = 0;
    struct Previous {
        int64_t left = 0, top = 0, width = 0, height = 0;
        uint32_t disposal = 0;
    } previous;

    for (UINT i = 0; i < count; ++i) {
        // Tested before decoding, so the composed frames stay within the budget: a 1000 x 1000
        // canvas costs 4,000,000 bytes, and a budget of 10,000,000 takes two frames and stops at
        // the third.
        if (out.frames.size() >= limits.maxFrames || budget + canvasBytes > limits.byteBudget)
            break;
        budget += canvasBytes;
        // A frame's disposal is applied only when the next one arrives, because its own picture
        // has to be shown first. Value 2 clears the rectangle it covered, 3 brings back the canvas
        // saved before it was drawn, and other values leave the canvas as it is.
        if (i > 0) {
            if (previous.disposal == 2)
                ClearCanvasRect(canvas, canvasWidth, canvasHeight, previous.left, previous.top, previous.width,
                                previous.height);
            else if (previous.disposal == 3 && saved.size() == canvas.size())
                canvas = saved;
        }
        ComPtr<IWICBitmapFrameDecode> frame;
        if (FAILED(decoder->GetFrame(i, frame.Put())) || !frame)
            break;
        uint32_t left = 0, top = 0, delay = 10, disposal = 0;
        {
            ComPtr<IWICMetadataQueryReader> reader;
            if (OpenFrameQueryReader(frame.Get(), reader.Put())) {
                left = MetadataOr(reader.Get(), L"/imgdesc/Left", 0);
                top = MetadataOr(reader.Get(), L"/imgdesc/Top", 0);
                delay = MetadataOr(reader.Get(), L"/grctlext/Delay", 10);
                disposal = MetadataOr(reader.Get(), L"/grctlext/Disposal", 0);
            }
        }
        // Has to come after the previous frame's disposal and before this frame is drawn, or a
        // later restore would bring back the wrong picture.
        if (disposal == 3)
            saved = canvas;
        ComPtr<IWICBitmapSource> bgra;
        uint32_t width = 0, height = 0;
        std::vector<uint8_t> pixels;
        if (!ConvertToBgra(factory, frame.Get(), bgra.Put()) || !CopySourcePixels(bgra.Get(), width, height, pixels))
            break;
        CompositeOntoCanvas(canvas, canvasWidth, canvasHeight, pixels.data(), width, height, left, top);
        previous = Previous{left, top, width, height, disposal};

        ImageFrame composed;
        composed.width = static_cast<int32_t>(canvasWidth);
        composed.height = static_cast<int32_t>(canvasHeight);
        // GIF delays count hundredths of a second, so 10 becomes 100 ms. The clamp to 214748364
        // keeps the product at 2147483640, inside int32_t.
        composed.delayMs = static_cast<int32_t>(delay > 0x7FFFFFFF / 10 ? 0x7FFFFFFF / 10 : delay) * 10;
        // A refused allocation ends the loop and keeps the earlier frames; an exception would lose
        // them all, as Guarded clears the result.
        if (!TryAllocatePixels(composed.pixels, canvasBytes))
            break;
        composed.pixels = canvas;
        out.frames.push_back(std::move(composed));
    }
    if (out.frames.empty())
        return false;
    out.animated = out.frames.size() > 1;
    out.loopCount = 0;
    out.primaryFrame = 0;
    return true;
}

// Keeps the readable images of the icon as frames and marks the largest as primary. The images do
// not depend on each other, so an unreadable one is skipped instead of ending the loop.
bool IcoFramesBody(IWICBitmapDecoder* decoder, IWICImagingFactory* factory, DecodedImage& out,
                   const MultiFrameLimits& limits)
{
    UINT count = 0;
    if (!decoder || !factory || !FrameCountOver(decoder, 1, count))
        return false;
    out.Clear();
    uint64_t total = 0, bestArea = 0;
    size_t best = 0;
    for (UINT i = 0; i < count && out.frames.size() < limits.maxFrames; ++i) {
        ComPtr<IWICBitmapFrameDecode> frame;
        if (FAILED(decoder->GetFrame(i, frame.Put())) || !frame)
            continue;
        ComPtr<IWICBitmapSource> bgra;
        uint32_t width = 0, height = 0;
        std::vector<uint8_t> pixels;
        if (!ConvertToBgra(factory, frame.Get(), bgra.Put()) ||
            !CopySourcePixels(bgra.Get(), width, height, pixels))
            continue;
        total += pixels.size();
        // The budget binds the first image too: if that alone exceeds it, no frame is kept and the
        // decode fails.
        if (total > limits.byteBudget)
            break;
        const uint64_t area = static_cast<uint64_t>(width) * height;
        // The strict comparison keeps the first of equal areas. `best` counts kept frames, not
        // `i`, which runs ahead after a skip: if image 0 is unreadable, image 1 becomes frame 0.
        if (area > bestArea) {
            bestArea = area;
            best = out.frames.size();
        }
        ImageFrame f;
        f.width = static_cast<int32_t>(width);
        f.height = static_cast<int32_t>(height);
        f.pixels = std::move(pixels);
        out.frames.push_back(std::move(f));
    }
    if (out.frames.empty())
        return false;
    out.animated = false;
    out.primaryFrame = best;
    return true;
}

// Pages are independent, so a failed one is skipped. Each goes through DecodeOrientedFrame and so
// comes out upright and colour-managed, unlike the plain conversion used for GIF and icon frames.
bool TiffPagesBody(IWICBitmapDecoder* decoder, IWICImagingFactory* factory, DecodedImage& out,
                   const MultiFrameLimits& limits)
{
    UINT count = 0;
    if (!decoder || !factory || !FrameCountOver(decoder, 2, count))
        return false;
    out.Clear();
    uint64_t total = 0;
    for (UINT i = 0; i < count && out.frames.size() < limits.maxFrames; ++i) {
        ComPtr<IWICBitmapFrameDecode> frame;
        if (FAILED(decoder->GetFrame(i, frame.Put())) || !frame)
            continue;
        ImageFrame page;
        if (!DecodeOrientedFrame(factory, frame.Get(), page))
            continue;
        total += page.pixels.size();
        // The first page is kept even when it alone exceeds the budget: with a budget of 100 and
        // pages of 120 and 50, only the first stays.
        if (!out.frames.empty() && total > limits.byteBudget)
            break;
        out.frames.push_back(std::move(page));
    }
    if (out.frames.empty())
        return false;
    out.animated = false;
    out.primaryFrame = 0;
    return true;
}

// No exception leaves a decoder: memory exhaustion inside one gives a clean failure.
template <class Body>
bool Guarded(DecodedImage& out, Body body)
{
    try {
        if (body())
            return true;
    } catch (const std::exception&) {
    }
    // Reached after a false result as well as after an exception, so a failed decode leaves no
    // partly filled frames.
    out.Clear();
    return false;
}

} // namespace

bool DecodeGifFramesWic(IWICBitmapDecoder* decoder, IWICImagingFactory* factory, DecodedImage& out,
                        const MultiFrameLimits& limits)
{
    // Null arguments return before Guarded and leave `out` as it was, while a failure inside
    // Guarded clears it.
    if (!decoder || !factory)
        return false;
    return Guarded(out, [&] { return GifFramesBody(decoder, factory, out, limits); });
}

bool DecodeGifFileWic(const std::wstring& path, IWICImagingFactory* factory, DecodedImage& out)
{
    if (!IsGifExtension(path) || !factory)
        return false;
    ComPtr<IWICBitmapDecoder> decoder;
    return CreateWicDecoderFromFile(factory, path, decoder.Put()) && DecodeGifFramesWic(decoder.Get(), factory, out);
}

bool DecodeIcoFramesFromDecoder(IWICBitmapDecoder* decoder, IWICImagingFactory* factory, DecodedImage& out,
                                const MultiFrameLimits& limits)
{
    if (!decoder || !factory)
        return false;
    return Guarded(out, [&] { return IcoFramesBody(decoder, factory, out, limits); });
}

bool DecodeIcoFramesWic(const std::wstring& path, IWICImagingFactory* factory, DecodedImage& out)
{
    if (!factory || !IsIcoExtension(path))
        return false;
    ComPtr<IWICBitmapDecoder> decoder;
    return CreateWicDecoderFromFile(factory, path, decoder.Put()) &&
           DecodeIcoFramesFromDecoder(decoder.Get(), factory, out);
}

bool DecodeTiffPagesWic(IWICBitmapDecoder* decoder, IWICImagingFactory* factory, DecodedImage& out,
                        const MultiFrameLimits& limits)
{
    if (!decoder || !factory)
        return false;
    return Guarded(out, [&] { return TiffPagesBody(decoder, factory, out, limits); });
}

bool DecodeTiffFileWic(const std::wstring& path, IWICImagingFactory* factory, DecodedImage& out)
{
    if (!factory)
        return false;
    ComPtr<IWICBitmapDecoder> decoder;
    return CreateWicDecoderFromFile(factory, path, decoder.Put()) && DecodeTiffPagesWic(decoder.Get(), factory, out);
}

} // namespace lorva
