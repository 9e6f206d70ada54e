/*
 * Wraps WIC decoding so that a file or memory block ends up as an upright, colour-managed BGRA
 * buffer. A decoder is opened first, and one of its frames then passes through orientation
 * reading, colour conversion and an optional turn. These stages only build a chain of WIC sources;
 * the pixels are computed when CopySourcePixels pulls them through at the end. Failures are
 * reported as false, or as orientation 1, and optional steps such as the colour transform or the
 * turn fall back to a simpler result. No state is kept between calls, and interfaces handed out
 * belong to the caller.
 */
#include "imaging/WicDecode.h"

#include <windows.h>
#include <wincodecsdk.h>

#include "framework/platform/ComPtr.h"
#include "imaging/PixelMath.h"

namespace lorva {

namespace {

// Reads one PROPVARIANT that counts as an orientation or integer value.
bool CountedValue(const PROPVARIANT& v, uint32_t& value)
{
    // The accepted integer types are widened to 32 bits. Negative signed values are refused, since
    // the cast would turn -1 into 4294967295. `value` is written only when true is returned.
    switch (v.vt) {
    case VT_UI1: value = v.bVal; return true;
    case VT_UI2: value = v.uiVal; return true;
    case VT_UI4: value = v.ulVal; return true;
    case VT_I2:
        if (v.iVal < 0)
            return false;
        value = static_cast<uint32_t>(v.iVal);
        return true;
    case VT_I4:
        if (v.lVal < 0)
            return false;
        value = static_cast<uint32_t>(v.lVal);
        return true;
    default:
        return false;
    }
}

bool PixelFormatOf(IWICBitmapSource* source, GUID& format)
{
    return source && SUCCEEDED(source->GetPixelFormat(&format));
}

// The first context of the frame that carries an ICC profile, or null.
bool EmbeddedProfile(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, ComPtr<IWICColorContext>& profile)
{
    // The first call asks only for the number of contexts. Zero or more than 64 counts as having
    // no profile.
    UINT count = 0;
    if (FAILED(frame->GetColorContexts(0, nullptr, &count)) || count == 0 || count > 64)
        return false;
    // The holders own the contexts; the frame fills them through the plain array.
    std::vector<ComPtr<IWICColorContext>> owned(count);
    std::vector<IWICColorContext*> contexts(count, nullptr);
    // GetColorContexts fills existing objects instead of creating them, so every slot needs a
    // context before the second call.
    for (UINT i = 0; i < count; ++i) {
        if (FAILED(factory->CreateColorContext(owned[i].Put())) || !owned[i])
            return false;
        contexts[i] = owned[i].Get();
    }
    UINT actual = 0;
    if (FAILED(frame->GetColorContexts(count, contexts.data(), &actual)))
        return false;
    for (UINT i = 0; i < actual && i < count; ++i) {
        WICColorContextType type = WICColorContextUninitialized;
        // A context may instead hold just an EXIF colour space number; those are passed over, as
        // only a profile is wanted here.
        if (SUCCEEDED(contexts[i]->GetType(&type)) && type == WICColorContextProfile) {
            // The array releases its contexts on return, so the result must hold a reference of
            // its own.
            profile.Share(contexts[i]);
            return true;
        }
    }
    return false;
}

bool CmykFallbackProfile(IWICImagingFactory* factory, ComPtr<IWICColorContext>& profile)
{
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    // GetSystemDirectoryW returns 0 on failure and the required length when the buffer is too
    // small. Both cases become an empty folder, for which the path function returns an empty path.
    const std::wstring path = CmykFallbackProfilePath(std::wstring(folder, length < MAX_PATH ? length : 0));
    if (path.empty() || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return false;
    ComPtr<IWICColorContext> context;
    if (FAILED(factory->CreateColorContext(context.Put())) || !context ||
        FAILED(context->InitializeFromFilename(path.c_str())))
        return false;
    profile = std::move(context);
    return true;
}

bool PlainConverter(IWICImagingFactory* factory, IWICBitmapSource* source, const GUID& target,
                    IWICBitmapSource** out)
{
    ComPtr<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(converter.Put())) || !converter)
        return false;
    // This conversion takes no colour profile, so the channel values are converted without regard
    // to the picture's own colour space.
    if (FAILED(converter->Initialize(source, target, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeMedianCut)))
        return false;
    *out = converter.Detach();
    return true;
}

} // namespace

bool ReadMetadataUInt(IWICMetadataQueryReader* reader, const wchar_t* name, uint32_t& value)
{
    if (!reader)
        return false;
    PROPVARIANT v;
    PropVariantInit(&v);
    bool ok = false;
    if (SUCCEEDED(reader->GetMetadataByName(name, &v)))
        ok = CountedValue(v, value);
    // Runs after a failed or refused query as well, because a value of another type, such as a
    // string, can own memory.
    PropVariantClear(&v);
    return ok;
}

bool OpenFrameQueryReader(IWICBitmapFrameDecode* frame, IWICMetadataQueryReader** reader)
{
    *reader = nullptr;
    if (!frame)
        return false;
    // A frame of a damaged file can list a metadata block that has no reader; some WIC implementations
    // then fault inside every path query. Such metadata is treated as absent.
    ComPtr<IWICMetadataBlockReader> blocks;
    // A frame that does not offer this interface skips the probe and goes straight to the query
    // reader.
    if (SUCCEEDED(frame->QueryInterface(__uuidof(IWICMetadataBlockReader), reinterpret_cast<void**>(blocks.Put()))) &&
        blocks) {
        UINT count = 0;
        if (FAILED(blocks->GetCount(&count)))
            return false;
        for (UINT i = 0; i < count; ++i) {
            ComPtr<IWICMetadataReader> block;
            if (FAILED(blocks->GetReaderByIndex(i, block.Put())) || !block)
                return false;
        }
    }
    return SUCCEEDED(frame->GetMetadataQueryReader(reader)) && *reader;
}

uint32_t ReadOrientation(IWICBitmapFrameDecode* frame)
{
    ComPtr<IWICMetadataQueryReader> reader;
    if (!OpenFrameQueryReader(frame, reader.Put()))
        return 1;
    // Tag 274 is the orientation tag; the paths cover its place in JPEG and in TIFF, followed by
    // the general Windows property name. A value outside 1..8 does not end the search, so the next
    // query still gets its chance.
    static const wchar_t* const kQueries[] = {L"/app1/ifd/{ushort=274}", L"/ifd/{ushort=274}",
                                              L"System.Photo.Orientation"};
    for (const wchar_t* query : kQueries) {
        uint32_t value = 0;
        if (ReadMetadataUInt(reader.Get(), query, value) && value >= 1 && value <= 8)
            return value;
    }
    return 1;
}

uint32_t OrientationToWicTransform(uint32_t orientation)
{
    // Indexed by EXIF orientation, with WICBitmapTransformOptions as values: 1, 2 and 3 are
    // clockwise quarter turns, 8 mirrors horizontally and 16 vertically. Orientation 6 gives 1, a
    // 90° turn, and orientation 7 gives 11, which is 8 + 3, a mirror combined with 270°. Slot 0 is
    // no valid orientation and maps to no change.
    static const uint32_t kTable[9] = {0, 0, 8, 2, 16, 9, 1, 11, 3};
    return orientation <= 8 ? kTable[orientation] : 0;
}

uint32_t OrientationToRotateFlip(uint32_t orientation)
{
    // The same orientations in the GDI+ RotateFlipType numbering, where 4 adds a horizontal mirror
    // to the quarter turns. Orientation 4 becomes 6, a half turn plus that mirror, which equals a
    // vertical flip. The two tables are not interchangeable.
    static const uint32_t kTable[9] = {0, 0, 4, 2, 6, 5, 1, 7, 3};
    return orientation <= 8 ? kTable[orientation] : 0;
}

bool IsCmykPixelFormat(const GUID& format)
{
    return IsEqualGUID(format, GUID_WICPixelFormat32bppCMYK) || IsEqualGUID(format, GUID_WICPixelFormat40bppCMYKAlpha) ||
           IsEqualGUID(format, GUID_WICPixelFormat64bppCMYK) || IsEqualGUID(format, GUID_WICPixelFormat80bppCMYKAlpha);
}

std::wstring CmykFallbackProfilePath(const std::wstring& systemFolder)
{
    // An empty folder would otherwise produce a path starting at the root of the current drive.
    // 259 characters is the most a MAX_PATH buffer holds beside its terminator.
    if (systemFolder.empty() || systemFolder.size() > 259)
        return {};
    return systemFolder + L"\\spool\\drivers\\color\\RSWOP.icm";
}

bool ConvertWicColorManaged(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, IWICBitmapSource* source,
                            const GUID& targetFormat, IWICBitmapSource** out)
{
    if (!out)
        return false;
    // Whatever the caller's pointer holds is released here, so it must be null or a live interface
    // on entry, never uninitialised.
    if (*out) {
        (*out)->Release();
        *out = nullptr;
    }
    if (!factory || !source)
        return false;

    GUID format{};
    bool cmyk = PixelFormatOf(source, format) && IsCmykPixelFormat(format);
    // The source may be an embedded thumbnail in another format than its frame, so a CMYK frame
    // also counts when the source itself is not CMYK.
    if (!cmyk && frame && PixelFormatOf(frame, format))
        cmyk = IsCmykPixelFormat(format);

    ComPtr<IWICColorContext> profile;
    // The embedded profile takes precedence. The system's CMYK profile is tried only for CMYK
    // pictures without one, and other pictures without a profile go to the plain conversion.
    bool haveProfile = frame && EmbeddedProfile(factory, frame, profile);
    if (!haveProfile && cmyk)
        haveProfile = CmykFallbackProfile(factory, profile);

    if (haveProfile) {
        ComPtr<IWICColorContext> srgb;
        ComPtr<IWICColorTransform> transform;
        // EXIF colour space 1 is sRGB, the destination of the transform. If any link in this chain
        // fails, the picture is still converted below, only without its profile.
        if (SUCCEEDED(factory->CreateColorContext(srgb.Put())) && srgb &&
            SUCCEEDED(srgb->InitializeFromExifColorSpace(1)) &&
            SUCCEEDED(factory->CreateColorTransformer(transform.Put())) && transform &&
            SUCCEEDED(transform->Initialize(source, profile.Get(), srgb.Get(), targetFormat))) {
            *out = transform.Detach();
            return true;
        }
    }
    return PlainConverter(factory, source, targetFormat, out);
}

bool ConvertToBgra(IWICImagingFactory* factory, IWICBitmapSource* source, IWICBitmapSource** out)
{
    *out = nullptr;
    if (!factory || !source)
        return false;
    // No profile is consulted on this path, unlike in ConvertWicColorManaged. The caller's pointer
    // was overwritten without a release, so it should arrive empty.
    return PlainConverter(factory, source, GUID_WICPixelFormat32bppBGRA, out);
}

bool CopySourcePixels(IWICBitmapSource* source, uint32_t& width, uint32_t& height, std::vector<uint8_t>& pixels,
                      uint64_t byteLimit)
{
    width = height = 0;
    UINT w = 0, h = 0;
    if (!source || FAILED(source->GetSize(&w, &h)) || w == 0 || h == 0)
        return false;
    uint64_t bytes = 0;
    // The frame's sides are stored as int32, and CopyPixels takes a 32-bit stride and buffer size.
    if (w > 0x7FFFFFFFu || h > 0x7FFFFFFFu || !FrameByteCount(w, h, bytes, byteLimit < 0xFFFFFFFFull ? byteLimit : 0xFFFFFFFFull))
        return false;
    std::vector<uint8_t> buffer;
    if (!TryAllocatePixels(buffer, bytes))
        return false;
    WICRect rect{0, 0, static_cast<INT>(w), static_cast<INT>(h)};
    // The source must already deliver four bytes per pixel, as the stride is fixed at w × 4. The
    // copy goes into a local buffer, so a failure leaves the caller's `pixels` untouched and its
    // width and height at zero.
    if (FAILED(source->CopyPixels(&rect, w * 4, static_cast<UINT>(bytes), buffer.data())))
        return false;
    width = w;
    height = h;
    pixels = std::move(buffer);
    return true;
}

bool DecodeOrientedFrame(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, ImageFrame& out)
{
    if (!factory || !frame)
        return false;
    const uint32_t orientation = ReadOrientation(frame);
    ComPtr<IWICBitmapSource> converted;
    if (!ConvertWicColorManaged(factory, frame, frame, GUID_WICPixelFormat32bppBGRA, converted.Put()))
        return false;

    ComPtr<IWICBitmapSource> upright;
    // The unturned picture is the starting value and is replaced only once a rotator has accepted
    // the turn.
    upright.Share(converted.Get());
    if (orientation >= 2 && orientation <= 8) {
        ComPtr<IWICBitmapFlipRotator> rotator;
        if (SUCCEEDED(factory->CreateBitmapFlipRotator(rotator.Put())) && rotator &&
            SUCCEEDED(rotator->Initialize(converted.Get(),
                                          static_cast<WICBitmapTransformOptions>(OrientationToWicTransform(orientation)))))
            upright.Share(rotator.Get());
    }

    uint32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
    if (!CopySourcePixels(upright.Get(), width, height, pixels))
        return false;
    // The sides are those after the turn: a 4000 × 3000 frame with orientation 6 is stored as 3000
    // × 4000. The casts cannot overflow, because CopySourcePixels refuses larger sides, and `out`
    // is changed only after everything has succeeded.
    out.width = static_cast<int32_t>(width);
    out.height = static_cast<int32_t>(height);
    out.delayMs = 0;
    out.pixels = std::move(pixels);
    return true;
}

bool CreateWicDecoderFromMemory(IWICImagingFactory* factory, const uint8_t* data, size_t size,
                                IWICBitmapDecoder** decoder, const GUID* preferredVendor)
{
    *decoder = nullptr;
    if (!factory || !data || size == 0 || size > kMaxMemoryBlock)
        return false;
    // The stream refers to the caller's bytes without copying them, so they must outlive the
    // decoder and its frames. The stream itself may be released here, since the decoder keeps its
    // own reference.
    ComPtr<IWICStream> stream;
    if (FAILED(factory->CreateStream(stream.Put())) || !stream ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(data), static_cast<DWORD>(size))))
        return false;
    return SUCCEEDED(factory->CreateDecoderFromStream(stream.Get(), preferredVendor,
                                                      WICDecodeMetadataCacheOnLoad, decoder)) &&
           *decoder;
}

bool CreateWicDecoderFromFile(IWICImagingFactory* factory, const std::wstring& path, IWICBitmapDecoder** decoder,
                              WICDecodeOptions metadata)
{
    *decoder = nullptr;
    if (!factory || path.empty())
        return false;
    // No vendor preference is given, and `metadata` decides whether metadata is read at opening or
    // only when queried; with on-demand reading the file stays in use for later queries.
    return SUCCEEDED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ, metadata, decoder)) &&
           *decoder;
}

} // namespace lorva
