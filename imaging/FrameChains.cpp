/*
 * Turns an image file or a memory block into the frames of a DecodedImage by trying decoders in a
 * fixed order until one succeeds. The two public functions check their arguments, run their chain
 * and clear the output when it fails or throws. A chain tries the animation opener first, then SVG
 * and HEIF by extension, then the codec library's general loader and last WIC. Bitmaps from the
 * codec library pass through CopyWicSourceToFrame, while the last resort takes a WIC decoder's
 * frame 0 with its orientation applied.
 */
#include "imaging/FrameChains.h"

#include <exception>

#include "framework/platform/ComPtr.h"
#include "imaging/ExtensionPredicates.h"
#include "imaging/ImageLibBitmaps.h"
#include "imaging/ImageLibrary.h"
#include "imaging/LibraryHandle.h"
#include "imaging/MultiFrameDecoders.h"
#include "imaging/WicDecode.h"

namespace lorva {

namespace {

// The rendered bitmap is premultiplied; the BGRA conversion in CopyWicSourceToFrame makes it
// straight alpha. The handle stays the caller's to close.
bool SvgToFrame(IWICImagingFactory* factory, SvgHandle* handle, const SvgSize& size, DecodedImage& out)
{
    ComPtr<IWICBitmap> bitmap(RenderSvgToWicBitmap(factory, handle, size));
    return bitmap && CopyWicSourceToFrame(bitmap.Get(), factory, out);
}

// Takes over the reference the library returned, so callers can pass a load call's result
// directly. A null bitmap counts as a failed step and the chain goes on.
bool LibraryBitmapToFrame(IWICImagingFactory* factory, IWICBitmap* bitmap, DecodedImage& out)
{
    ComPtr<IWICBitmap> owned(bitmap);
    return owned && CopyWicSourceToFrame(owned.Get(), factory, out);
}

bool WicFrameZero(IWICBitmapDecoder* decoder, IWICImagingFactory* factory, DecodedImage& out)
{
    ComPtr<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.Put())) || !frame)
        return false;
    // The frame is decoded into a local first and added only when complete, so a failure here
    // leaves `out` empty and not with a partial frame.
    out.Clear();
    ImageFrame decoded;
    if (!DecodeOrientedFrame(factory, frame.Get(), decoded))
        return false;
    out.frames.push_back(std::move(decoded));
    return true;
}

bool FileChain(const std::wstring& path, IWICImagingFactory* factory, DecodedImage& out)
{
    const ImageLibraryApi& api = ImageLib();
    if (OpenAnimationFile(path, out, false))
        return true;
    if (IsSvgExtension(path) && api.HasSvgFile()) {
        SvgSize size{};
        // The owner closes the handle at the end of this block, after the drawing is done. The
        // load call fills `size`, which SvgToFrame needs for the bitmap's sides.
        SvgHandleOwner svg(api.img_svg_load_file(path.c_str(), &size), api.img_svg_close);
        if (svg && SvgToFrame(factory, svg.Get(), size, out))
            return true;
    }
    if (IsHeifExtension(path) && api.img_load_heif_file &&
        LibraryBitmapToFrame(factory, api.img_load_heif_file(path.c_str(), factory), out))
        return true;
    if (api.img_3rd_load && LibraryBitmapToFrame(factory, api.img_3rd_load(path.c_str(), factory), out))
        return true;
    // A failed multi-frame decode does not end the chain: a damaged TIFF, for example, still gets
    // a try at its first frame below.
    if (IsIcoExtension(path)) {
        if (DecodeIcoFramesWic(path, factory, out))
            return true;
    } else if (IsTiffExtension(path)) {
        if (DecodeTiffFileWic(path, factory, out))
            return true;
    } else if (IsGifExtension(path)) {
        if (DecodeGifFileWic(path, factory, out))
            return true;
    }
    ComPtr<IWICBitmapDecoder> decoder;
    return CreateWicDecoderFromFile(factory, path, decoder.Put()) && WicFrameZero(decoder.Get(), factory, out);
}

bool MemoryChain(const uint8_t* data, size_t size, const std::wstring& hint, IWICImagingFactory* factory,
                 DecodedImage& out)
{
    const ImageLibraryApi& api = ImageLib();
    const uint32_t size32 = static_cast<uint32_t>(size);
    // The size limit applies to the animation opener alone; a larger block skips it and goes on
    // with the still decoders.
    if (size <= kFrameListAnimationFileLimit && OpenAnimationMemory(data, size, hint, out))
        return true;
    if (IsSvgExtension(hint) && api.HasSvgMemory()) {
        SvgSize svgSize{};
        SvgHandleOwner svg(api.img_svg_load_memory(reinterpret_cast<const char*>(data), size32, &svgSize),
                           api.img_svg_close);
        if (svg && SvgToFrame(factory, svg.Get(), svgSize, out))
            return true;
    }
    if (IsHeifExtension(hint) && api.img_load_heif_memory &&
        LibraryBitmapToFrame(factory, api.img_load_heif_memory(data, size32, factory), out))
        return true;
    if (api.img_3rd_load_memory &&
        LibraryBitmapToFrame(factory, api.img_3rd_load_memory(data, size32, hint.c_str(), factory), out))
        return true;
    // One decoder serves the icon, TIFF and GIF steps and the frame 0 fallback, so the chain ends
    // here if WIC cannot open the block. The file chain's steps each take the path instead.
    ComPtr<IWICBitmapDecoder> decoder;
    if (!CreateWicDecoderFromMemory(factory, data, size, decoder.Put()))
        return false;
    if (IsIcoExtension(hint) && DecodeIcoFramesFromDecoder(decoder.Get(), factory, out))
        return true;
    if (IsTiffExtension(hint) && DecodeTiffPagesWic(decoder.Get(), factory, out))
        return true;
    if (IsGifExtension(hint) && DecodeGifFramesWic(decoder.Get(), factory, out))
        return true;
    return WicFrameZero(decoder.Get(), factory, out);
}

} // namespace

bool CopyWicSourceToFrame(IWICBitmapSource* source, IWICImagingFactory* factory, DecodedImage& out)
{
    out.Clear();
    ComPtr<IWICBitmapSource> bgra;
    if (!source || !ConvertToBgra(factory, source, bgra.Put()))
        return false;
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
    if (!CopySourcePixels(bgra.Get(), width, height, pixels))
        return false;
    out.SetSingleFrame(static_cast<int32_t>(width), static_cast<int32_t>(height), std::move(pixels));
    return true;
}

bool DecodeFileFrames(const std::wstring& path, IWICImagingFactory* factory, DecodedImage& out)
{
    // These early returns leave `out` as it was; it is cleared only once a chain has run.
    if (path.empty() || !factory)
        return false;
    try {
        // A standard exception, such as a failed allocation, counts as a failed decode; the Clear
        // below then drops whatever a step had stored.
        if (FileChain(path, factory, out))
            return true;
    } catch (const std::exception&) {
    }
    out.Clear();
    return false;
}

bool DecodeMemoryFrames(const uint8_t* data, size_t size, const std::wstring& nameHint, IWICImagingFactory* factory,
                        DecodedImage& out)
{
    // The upper bound must be checked before MemoryChain narrows the size to 32 bits for the
    // library's calls.
    if (!data || size == 0 || size > kMaxMemoryBlock || nameHint.empty() || !factory)
        return false;
    try {
        if (MemoryChain(data, size, nameHint, factory, out))
            return true;
    } catch (const std::exception&) {
    }
    out.Clear();
    return false;
}

} // namespace lorva
