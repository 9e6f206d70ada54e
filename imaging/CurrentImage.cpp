/*
 * Turns a file, a memory block or decoded frames into the picture on show, held as frames or a
 * stream, as a GDI+ bitmap, or straight in the display DIB. A load tries the multi-frame decoders
 * first, then icons, the codec library, WIC and GDI+; the first result that can be used goes to
 * AdoptFrames, ShowDecodedDib or FinishBitmap. An edited still passes through AcquireDibTarget and
 * CommitStill instead, so that the old picture survives a failure. Whatever puts new pixels on
 * display raises generation_. StartGdiplus has to succeed before a GDI+ bitmap is made.
 */
#include "imaging/CurrentImage.h"

#include <cstring>
#include <exception>
#include <shlwapi.h>

#include "framework/platform/GdiHolders.h"
#include "imaging/AnimStreamSession.h"
#include "framework/platform/ComPtr.h"
#include "imaging/ExtensionPredicates.h"
#include "imaging/GdiplusBitmaps.h"
#include "imaging/ImageLibBitmaps.h"
#include "imaging/ImageLibrary.h"
#include "imaging/MultiFrameDecoders.h"
#include "imaging/PixelMath.h"
#include "imaging/WicDecode.h"
#include "imaging/WicDecodeWorker.h"

namespace lorva {

namespace {

// Zero while GDI+ is not running. Nothing locks it, so start and shutdown belong on one thread.
ULONG_PTR g_gdiplusToken = 0;

// A stream is judged by its size alone and frames by the first one; a later invalid frame passes
// here and is refused by FrameToDib.
bool IsUsable(const DecodedImage& image)
{
    if (image.stream)
        return image.stream->Width() > 0 && image.stream->Height() > 0;
    return !image.frames.empty() && image.frames[0].IsValid();
}

// Reads and resets the bitmap's last status.
bool StatusOk(Gdiplus::Bitmap* bitmap)
{
    return bitmap && bitmap->GetLastStatus() == Gdiplus::Ok;
}

// A top-down 32-bit DIB section on the screen's DC, or null.
HBITMAP NewDisplayDibSection(int32_t width, int32_t height, void** bits)
{
    uint64_t bytes = 0;
    *bits = nullptr;
    // A size that FrameByteCount refuses ends here with *bits already null, so callers never see a
    // stale pointer.
    if (!FrameByteCount(width, height, bytes))
        return nullptr;
    WindowDc screen(nullptr);
    return CreateTopDownDib(screen.Get(), width, height, bits);
}

// The straight pixels premultiplied as every frame is: the same levels GDI+ would draw, at a fraction of
// its cost. True when some pixel has alpha below 255.
bool PremultiplyLocked(const LockedArgbBits& pixels, uint8_t* target)
{
    const INT width = pixels.Width(), height = pixels.Height();
    // Packed rows are one run of width x height pixels. Otherwise each source row is taken at its
    // own address and written without padding: at width 100, row 2 starts at byte 800 of the
    // target.
    if (pixels.Packed())
        return PremultiplyPixels(pixels.Pixels(), target, static_cast<size_t>(width) * static_cast<size_t>(height));
    bool alpha = false;
    // The |= calls PremultiplyPixels for each row even after alpha is true; a short-circuiting ||
    // would leave the remaining rows unwritten.
    for (INT y = 0; y < height; ++y)
        alpha |= PremultiplyPixels(pixels.Row(y), target + static_cast<size_t>(y) * width * 4, static_cast<size_t>(width));
    return alpha;
}

} // namespace

CurrentImage::~CurrentImage()
{
    Clear();
}

// Empties the image, undo steps included. generation_ stays as it is, so the empty state shows in
// a null Dib() and not in the counter.
void CurrentImage::Clear()
{
    FreeDib();
    ClearKeepingDib();
}

// hasAlpha_ and stillInDib_ keep describing the old picture, so a caller must go on to FrameToDib
// or Clear, which set both anew.
void CurrentImage::ClearKeepingDib()
{
    delete bitmap_;
    bitmap_ = nullptr;
    width_ = height_ = 0;
    DropFrames();
    undo_.clear();
}

void CurrentImage::DropFrames()
{
    // The swap gives the memory back at once; clear() would keep the vector's capacity.
    std::vector<ImageFrame>().swap(frames_);
    // The session is shared, so reset only drops this reference and another holder may keep it
    // alive. Stop therefore has to be called while the pointer is still here.
    if (stream_) {
        stream_->Stop();
        stream_.reset();
    }
    streamFrame_ = ImageFrame{};
    currentFrame_ = 0;
    animated_ = false;
    loopCount_ = 0;
}

// Works on `out` alone and changes no image on show. False means no multi-frame decoder took the
// file, and the callers then try it as a still; running out of memory counts as the same.
bool CurrentImage::DecodeFileMultiFrame(const std::wstring& path, DecodedImage& out)
{
    if (path.empty())
        return false;
    try {
        if (OpenAnimationFile(path, out, true))
            return true;
        // Fetched only after the animation opener has declined, so a missing WIC factory does not
        // keep animations from opening.
        IWICImagingFactory* factory = SharedWicFactory();
        if (!factory)
            return false;
        if (IsIcoExtension(path) && DecodeIcoFramesWic(path, factory, out))
            return true;
        if (IsTiffExtension(path) && DecodeTiffFileWic(path, factory, out))
            return true;
        if (IsGifExtension(path) && DecodeGifFileWic(path, factory, out))
            return true;
    } catch (const std::exception&) {
        out.Clear();
    }
    return false;
}

// The name hint is used for its extension, which chooses among the WIC decoders; without a name
// nothing is tried.
bool CurrentImage::DecodeMemoryMultiFrame(const uint8_t* data, size_t size, const std::wstring& nameHint,
                                          DecodedImage& out)
{
    if (!data || size == 0 || nameHint.empty())
        return false;
    try {
        if (OpenAnimationMemory(data, size, nameHint, out))
            return true;
        IWICImagingFactory* factory = SharedWicFactory();
        if (!factory)
            return false;
        // Each attempt gets a decoder of its own, released when the lambda returns, so `decode`
        // has to finish its work with it inside the call.
        auto withDecoder = [&](auto decode) {
            ComPtr<IWICBitmapDecoder> decoder;
            return CreateWicDecoderFromMemory(factory, data, size, decoder.Put()) && decode(decoder.Get());
        };
        if (IsIcoExtension(nameHint) &&
            withDecoder([&](IWICBitmapDecoder* d) { return DecodeIcoFramesFromDecoder(d, factory, out); }))
            return true;
        if (IsTiffExtension(nameHint) &&
            withDecoder([&](IWICBitmapDecoder* d) { return DecodeTiffPagesWic(d, factory, out); }))
            return true;
        if (IsGifExtension(nameHint) &&
            withDecoder([&](IWICBitmapDecoder* d) { return DecodeGifFramesWic(d, factory, out); }))
            return true;
    } catch (const std::exception&) {
        out.Clear();
    }
    return false;
}

// Takes the bitmap in every case and deletes a failed one. bitmap_ is overwritten without a
// delete, so the image must have been cleared before. True means that the still was taken, even if
// no display bitmap could be made for it.
bool CurrentImage::FinishBitmap(Gdiplus::Bitmap* bitmap)
{
    if (!StatusOk(bitmap)) {
        delete bitmap;
        return false;
    }
    bitmap_ = bitmap;
    BuildDib();
    return true;
}

// The old picture is given up before decoding starts, so a failed load, or an empty path, leaves
// the image empty.
bool CurrentImage::LoadFile(const std::wstring& path)
{
    // The display bitmap shown so far waits beside the decoders: a next picture of its size is written
    // into it (memory already in use has no page faults to take), any other frees it when it is shown.
    DibSection spare = TakeReusableDib();
    // Has to follow TakeReusableDib, since Clear deletes whatever DIB the image still owns.
    Clear();
    {
        DecodedImage decoded;
        if (DecodeFileMultiFrame(path, decoded) && IsUsable(decoded)) {
            // AdoptFrames keeps the image's DIB while it clears the rest, so the spare must be
            // back in place before the call.
            KeepDib(spare);
            return AdoptFrames(decoded);
        }
    }
    if (path.empty())
        return false;
    Gdiplus::Bitmap* bitmap = LoadIcoBitmapFile(path);
    if (!bitmap) {
        DibSection still;
        // The spare is given away here whether or not the decode succeeds; the ways below get a
        // new DIB from BuildDib. Once this decoder succeeds its result is final, and no other is
        // tried.
        if (DecodeFileStillViaImageLib(path, std::move(spare), still))
            return ShowDecodedDib(still);
    }
    if (!bitmap && !IsMetafileExtension(path))
        bitmap = DecodeFileBitmapWic(path);
    if (!bitmap) {
        bitmap = Gdiplus::Bitmap::FromFile(path.c_str());
        if (!bitmap)
            return false;
        // FromFile returns an object even for a file it cannot read, so only the status tells
        // success.
        if (bitmap->GetLastStatus() != Gdiplus::Ok) {
            delete bitmap;
            return false;
        }
        // GDI+ delivers the pixels as stored and does not apply the EXIF orientation itself.
        ApplyExifOrientation(bitmap);
    }
    return FinishBitmap(bitmap);
}

bool CurrentImage::LoadMemory(const uint8_t* data, size_t size, const std::wstring& nameHint)
{
    DibSection spare = TakeReusableDib();
    Clear();
    if (!data || size == 0 || nameHint.empty())
        return false;
    {
        DecodedImage decoded;
        if (DecodeMemoryMultiFrame(data, size, nameHint, decoded) && IsUsable(decoded)) {
            KeepDib(spare);
            return AdoptFrames(decoded);
        }
    }
    Gdiplus::Bitmap* bitmap = LoadIcoBitmapMemory(data, size, nameHint);
    if (!bitmap) {
        DibSection still;
        if (DecodeMemoryStillViaImageLib(data, size, nameHint, std::move(spare), still))
            return ShowDecodedDib(still);
    }
    if (!bitmap && !IsMetafileExtension(nameHint))
        bitmap = DecodeMemoryBitmapWic(data, size);
    // SHCreateMemStream takes its size as a UINT, so a block above kMaxMemoryBlock is not tried
    // here and the load fails.
    if (!bitmap && size <= kMaxMemoryBlock) {
        // The stream holds its own copy of the block and GDI+ keeps a reference to the stream, so
        // the bitmap outlives both `data` and this pointer.
        ComPtr<IStream> stream(SHCreateMemStream(data, static_cast<UINT>(size)));
        if (stream) {
            bitmap = Gdiplus::Bitmap::FromStream(stream.Get());
            if (bitmap && bitmap->GetLastStatus() != Gdiplus::Ok) {
                delete bitmap;
                bitmap = nullptr;
            }
            if (bitmap)
                ApplyExifOrientation(bitmap);
        }
    }
    if (!bitmap)
        return false;
    return FinishBitmap(bitmap);
}

// Moves the frames or the stream out of `image`. An unusable image is refused with nothing
// changed; a failure after that leaves the current image empty, because the old picture is already
// gone.
bool CurrentImage::AdoptFrames(DecodedImage& image)
{
    if (!IsUsable(image))
        return false;
    // The display bitmap stays for FrameToDib to reuse when the new picture has the same size (stepping
    // through photos of one camera): premultiplying into memory already touched saves its page faults.
    ClearKeepingDib();
    const ImageFrame* source = nullptr;
    if (image.stream) {
        stream_ = std::move(image.stream);
        animated_ = true;
        loopCount_ = image.loopCount;
        currentFrame_ = static_cast<size_t>(stream_->CurrentIndex());
        bool copied = false;
        try {
            // The copy may run out of memory; the exception then counts as a frame that was not
            // copied.
            copied = stream_->CopyCurrentFrame(streamFrame_);
        } catch (const std::exception&) {
        }
        if (!copied) {
            Clear();
            return false;
        }
        source = &streamFrame_;
    } else {
        frames_ = std::move(image.frames);
        // A single frame is shown as a still even when the decoder marked it animated.
        animated_ = image.animated && frames_.size() > 1;
        loopCount_ = image.loopCount;
        // A primary frame outside the list falls back to the first: with 3 frames, index 5 shows
        // frame 0. IsUsable has made sure that there is one.
        currentFrame_ = image.primaryFrame < frames_.size() ? image.primaryFrame : 0;
        source = &frames_[currentFrame_];
    }
    if (!FrameToDib(*source)) {
        Clear();
        return false;
    }
    return true;
}

// The caller's image keeps its frames, which are copied, but a stream is shared between both and
// not duplicated.
bool CurrentImage::AdoptDecodedImage(const DecodedImage& image)
{
    if (!IsUsable(image))
        return false;
    // The copy goes into the frame buffers of the picture shown now where a frame has the same size:
    // copying into memory already touched saves the page faults of fresh buffers (a preloaded photo is
    // shown without them). Other buffers are released first, so that none keeps more than it holds.
    std::vector<ImageFrame> frames = std::move(frames_);
    DecodedImage copy;
    try {
        // Surplus old frames are destroyed here and missing ones start empty, so going from 5
        // frames to 2 keeps two buffers at most.
        frames.resize(image.frames.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            if (frames[i].pixels.size() != image.frames[i].pixels.size())
                std::vector<uint8_t>().swap(frames[i].pixels);
            frames[i] = image.frames[i];
        }
        copy.frames = std::move(frames);
        copy.stream = image.stream;
        copy.animated = image.animated;
        copy.loopCount = image.loopCount;
        copy.primaryFrame = image.primaryFrame;
    } catch (const std::exception&) {
        Clear();  // its frames are gone: nothing half-shown remains
        return false;
    }
    // The reused buffers now belong to `copy`, so the clearing inside AdoptFrames does not reach
    // them.
    return AdoptFrames(copy);
}

// An opaque still without a GDI+ bitmap lives only in this DIB and is lost with it; a caller that
// needs it must copy it or hand it over first.
void CurrentImage::FreeDib()
{
    if (dib_)
        DeleteObject(dib_);
    dib_ = nullptr;
    dibBits_ = nullptr;
    dibWidth_ = dibHeight_ = 0;
    hasAlpha_ = false;
    stillInDib_ = false;
}

DibSection CurrentImage::TakeReusableDib()
{
    DibSection dib;
    // A bitmap that GDI+ made has no bits to decode into, so it is freed below instead of handed
    // on.
    if (dib_ && dibBits_) {
        dib.Adopt(dib_, static_cast<uint8_t*>(dibBits_), dibWidth_, dibHeight_);
        // Ownership has moved to `dib`; without this, FreeDib would delete the handle that is
        // being returned.
        dib_ = nullptr;
    }
    FreeDib();
    return dib;
}

void CurrentImage::KeepDib(DibSection& dib)
{
    FreeDib();
    if (!dib)
        return;
    // Bits and size are read while the section still owns the bitmap; Release then passes the
    // handle to the image.
    dibBits_ = dib.Bits();
    dibWidth_ = dib.Width();
    dibHeight_ = dib.Height();
    dib_ = dib.Release();
}

bool CurrentImage::ShowDecodedDib(DibSection& dib)
{
    const int32_t width = dib.Width(), height = dib.Height();
    if (!dib)
        return false;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    Gdiplus::Bitmap* still = nullptr;
    const bool translucent = AnyTranslucentPixel(dib.Bits(), count);
    if (translucent) {
        // The straight copy must be made before the DIB is premultiplied in place, which loses
        // levels: at alpha 128 a red of 200 becomes 100, and dividing back gives 199. It is also
        // the last step that can fail, so nothing on show has been touched yet.
        still = BitmapFromBgra(static_cast<uint32_t>(width), static_cast<uint32_t>(height), dib.Bits());
        if (!still)
            return false;
        PremultiplyPixels(dib.Bits(), dib.Bits(), count);
    }
    DropFrames();
    delete bitmap_;
    bitmap_ = still;
    FreeDib();
    dibBits_ = dib.Bits();
    dib_ = dib.Release();
    dibWidth_ = width_ = width;
    dibHeight_ = height_ = height;
    hasAlpha_ = translucent;
    stillInDib_ = !translucent;
    ++generation_;
    return true;
}

// A stream takes precedence over the frame list. The pointer refers to the image's own frame and
// is good only until that frame is replaced or dropped.
const ImageFrame* CurrentImage::FrameOnDisplay() const
{
    if (stream_)
        return streamFrame_.IsValid() ? &streamFrame_ : nullptr;
    if (currentFrame_ < frames_.size() && frames_[currentFrame_].IsValid())
        return &frames_[currentFrame_];
    return nullptr;
}

// Frames hold straight pixels and are used first. The DIB is premultiplied, so it can serve only
// while stillInDib_ says that both forms are the same bytes. The caller owns the result.
Gdiplus::Bitmap* CurrentImage::StillFromPixels() const
{
    if (const ImageFrame* frame = FrameOnDisplay())
        return BitmapFromBgra(static_cast<uint32_t>(frame->width), static_cast<uint32_t>(frame->height),
                              frame->pixels.data());
    if (stillInDib_ && dibBits_)
        return BitmapFromBgra(static_cast<uint32_t>(dibWidth_), static_cast<uint32_t>(dibHeight_),
                              static_cast<const uint8_t*>(dibBits_));
    return nullptr;
}

// Has to accept the same cases as StillFromPixels, since EnsureBitmap asks here before it makes
// the bitmap.
bool CurrentImage::HasStill() const
{
    if (bitmap_ || (stillInDib_ && dibBits_))
        return true;
    if (stream_)
        return streamFrame_.IsValid();
    return currentFrame_ < frames_.size() && frames_[currentFrame_].IsValid();
}

// Overwrites dib_ without deleting it, so FreeDib has to run first.
bool CurrentImage::CreateDib(int32_t width, int32_t height)
{
    void* bits = nullptr;
    HBITMAP dib = NewDisplayDibSection(width, height, &bits);
    if (!dib)
        return false;
    dib_ = dib;
    dibBits_ = bits;
    dibWidth_ = width;
    dibHeight_ = height;
    return true;
}

bool CurrentImage::FrameToDib(const ImageFrame& frame)
{
    if (!frame.IsValid())
        return false;
    // With an equal size the handle stays the same and only the pixels change, so a reader has to
    // compare generation_, not Dib(), to notice the new frame.
    if (!(dib_ && dibBits_ && dibWidth_ == frame.width && dibHeight_ == frame.height)) {
        FreeDib();
        if (!CreateDib(frame.width, frame.height)) {
            FreeDib();
            return false;
        }
    }
    hasAlpha_ = PremultiplyPixels(frame.pixels.data(), static_cast<uint8_t*>(dibBits_),
                                  static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height));
    stillInDib_ = false;
    ++generation_;
    width_ = frame.width;
    height_ = frame.height;
    return true;
}

// The caller owns out.dib and has to show or delete it. Nothing of the current image is touched.
bool CurrentImage::RenderDisplayDib(Gdiplus::Bitmap* bitmap, DisplayDib& out)
{
    out = DisplayDib{};
    const int32_t width = bitmap ? static_cast<int32_t>(bitmap->GetWidth()) : 0;
    const int32_t height = bitmap ? static_cast<int32_t>(bitmap->GetHeight()) : 0;
    if (!bitmap || width <= 0 || height <= 0)
        return false;
    void* bits = nullptr;
    if (HBITMAP dib = NewDisplayDibSection(width, height, &bits)) {
        out.dib = dib;
        out.bits = bits;
        out.width = width;
        out.height = height;
        const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
        const bool formatHasAlpha = (bitmap->GetPixelFormat() & (PixelFormatAlpha | PixelFormatPAlpha)) != 0;
        LockedArgbBits pixels(bitmap, Gdiplus::ImageLockModeRead);
        if (pixels.Ok()) {
            out.hasAlpha = formatHasAlpha && PremultiplyLocked(pixels, static_cast<uint8_t*>(bits));
        } else {
            // The bitmap could not be locked, so GDI+ draws it into the DIB's memory through a
            // wrapper bitmap that owns no pixels.
            std::memset(bits, 0, count * 4);
            {
                Gdiplus::Bitmap wrapper(width, height, width * 4, PixelFormat32bppPARGB, static_cast<BYTE*>(bits));
                Gdiplus::Graphics graphics(&wrapper);
                // SourceCopy writes colour and alpha as they are instead of blending them with
                // what the target holds.
                graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
                graphics.SetInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
                // The explicit size keeps GDI+ from scaling the picture by its stored resolution.
                graphics.DrawImage(bitmap, 0, 0, width, height);
            }
            if (formatHasAlpha) {
                const uint8_t* p = static_cast<const uint8_t*>(bits);
                // Alpha is the fourth byte of each pixel, at 3, 7, 11 and so on; the first one
                // below 255 settles the answer.
                for (size_t i = 3; i < count * 4; i += 4)
                    if (p[i] != 255) {
                        out.hasAlpha = true;
                        break;
                    }
            }
        }
        // Reading the status resets it, so a lock that failed here is not taken later for a broken
        // bitmap.
        bitmap->GetLastStatus();
        return true;
    }
    // Without a DIB section of our own GDI+ makes the bitmap: transparent pixels come out on dark grey.
    HBITMAP fallback = nullptr;
    // out.bits stays null on this way, which keeps the bitmap from being reused as a target or
    // read as a still.
    if (bitmap->GetHBITMAP(Gdiplus::Color(0xFF202020), &fallback) == Gdiplus::Ok && fallback) {
        out.dib = fallback;
        out.width = width;
        out.height = height;
    }
    bitmap->GetLastStatus();
    return out.dib != nullptr;
}

// Takes the handle and empties `dib`. width_ and height_ are left to the caller, and stillInDib_
// ends up false because the still is in bitmap_.
void CurrentImage::ShowDisplayDib(DisplayDib& dib)
{
    FreeDib();
    dib_ = dib.dib;
    dibBits_ = dib.bits;
    dibWidth_ = dib.width;
    dibHeight_ = dib.height;
    hasAlpha_ = dib.hasAlpha;
    dib = DisplayDib{};
    ++generation_;
}

// CommitStill sets `fresh` to null when it takes the bitmap, so only a target that was never shown
// is deleted.
CurrentImage::DibTarget::~DibTarget()
{
    if (fresh)
        DeleteObject(fresh);
}

// A reused target is the very memory on display. The caller must have read what it needs from it,
// and be past whatever can fail, before it writes there; a null `fresh` marks this case.
bool CurrentImage::AcquireDibTarget(int32_t width, int32_t height, DibTarget& target)
{
    if (dib_ && dibBits_ && dibWidth_ == width && dibHeight_ == height) {
        target.bits = static_cast<uint8_t*>(dibBits_);
        return true;
    }
    void* bits = nullptr;
    target.fresh = NewDisplayDibSection(width, height, &bits);
    target.bits = static_cast<uint8_t*>(bits);
    return target.fresh != nullptr;
}

// Takes `still`, which may be bitmap_ itself after an edit in place and is then not deleted. A
// null still means that the DIB holds it, and the caller has to set stillInDib_ afterwards, since
// it is cleared here.
void CurrentImage::CommitStill(Gdiplus::Bitmap* still, DibTarget& target, int32_t width, int32_t height, bool hasAlpha)
{
    DropFrames();
    if (still != bitmap_) {
        delete bitmap_;
        bitmap_ = still;
    }
    if (target.fresh) {
        FreeDib();
        dib_ = target.fresh;
        dibBits_ = target.bits;
        dibWidth_ = width;
        dibHeight_ = height;
        target.fresh = nullptr;
    }
    hasAlpha_ = hasAlpha;
    stillInDib_ = false;
    width_ = width;
    height_ = height;
    ++generation_;
}

bool CurrentImage::ReplaceStill(Gdiplus::Bitmap* still)
{
    if (!still)
        return false;
    const bool formatHasAlpha = (still->GetPixelFormat() & (PixelFormatAlpha | PixelFormatPAlpha)) != 0;
    DibTarget target;
    bool alpha = false;
    int32_t width = 0, height = 0;
    {
        // The inner scope ends the lock before the still goes on display, because GDI+ refuses to
        // draw or lock a bitmap that is already locked.
        LockedArgbBits pixels(still, Gdiplus::ImageLockModeRead);
        if (!pixels.Ok()) {
            // GDI+ draws or makes the display bitmap itself.
            DisplayDib made;
            // Rendered before anything is dropped, so on failure the old picture stays and the
            // caller still owns `still`.
            if (!RenderDisplayDib(still, made))
                return false;
            DropFrames();
            if (still != bitmap_) {
                delete bitmap_;
                bitmap_ = still;
            }
            width_ = made.width;
            height_ = made.height;
            ShowDisplayDib(made);
            return true;
        }
        width = pixels.Width();
        height = pixels.Height();
        // The last step that can fail; from here on the pixels on display may be overwritten.
        if (!AcquireDibTarget(width, height, target))
            return false;
        alpha = PremultiplyLocked(pixels, target.bits);
    }
    CommitStill(still, target, width, height, formatHasAlpha && alpha);
    return true;
}

// bitmap_ has to hold the still already, because the DIB is freed first and cannot serve as its
// source. A bitmap without a size sets width and height to 0; if only the DIB cannot be made, the
// size stays known.
void CurrentImage::BuildDib()
{
    FreeDib();
    const int32_t width = bitmap_ ? static_cast<int32_t>(bitmap_->GetWidth()) : 0;
    const int32_t height = bitmap_ ? static_cast<int32_t>(bitmap_->GetHeight()) : 0;
    if (!bitmap_ || width <= 0 || height <= 0) {
        width_ = height_ = 0;
        return;
    }
    width_ = width;
    height_ = height;
    DisplayDib made;
    if (RenderDisplayDib(bitmap_, made))
        ShowDisplayDib(made);
}

bool CurrentImage::EnsureBitmap(bool dropFrames)
{
    // The bitmap is made before the frames go, since it is copied from the frame on display; when
    // that fails, the frames are kept.
    if (!bitmap_ && HasStill()) {
        bitmap_ = StillFromPixels();
        if (!bitmap_)
            return false;
    }
    if (dropFrames && (!frames_.empty() || stream_))
        DropFrames();
    return bitmap_ != nullptr;
}

bool CurrentImage::IsMultiFrame() const
{
    if (stream_)
        return stream_->IsMultiFrame();
    return frames_.size() > 1;
}

int CurrentImage::ReplacePixels(const ImageDescriptor* d)
{
    // The descriptor states its own size, and one that claims fewer than 32 bytes is refused
    // before its other fields are read. The upper limits let width and height fit int32_t below.
    if (!d || d->size < 32 || !d->pixels || d->width == 0 || d->height == 0 || d->width > 0x7FFFFFFFu ||
        d->height > 0x7FFFFFFFu)
        return 0;
    const uint64_t rowBytes = static_cast<uint64_t>(d->width) * 4;
    // Computed in 64 bits, with the last row counted at full stride: width 100 needs a stride of
    // at least 400, and 50 rows at stride 416 need 20800 bytes.
    if (d->stride < rowBytes || d->byteCount < static_cast<uint64_t>(d->height) * d->stride)
        return 0;
    // Pixels are replaced only at the size on show and only for a single frame; any other size is
    // rejected, not scaled.
    if (static_cast<int64_t>(d->width) != width_ || static_cast<int64_t>(d->height) != height_ || IsMultiFrame())
        return 0;
    uint64_t bytes = 0;
    if (!FrameByteCount(d->width, d->height, bytes))
        return 0;
    const int32_t width = static_cast<int32_t>(d->width), height = static_cast<int32_t>(d->height);
    auto row = [d](int32_t y) { return d->pixels + static_cast<uint64_t>(y) * d->stride; };
    try {
        // Unchanged when the new pixels, premultiplied, are the display bitmap's: compared row by row
        // (most results differ in their first rows), nothing made.
        if (dibBits_ && dibWidth_ == width && dibHeight_ == height) {
            std::vector<uint8_t> premultiplied(static_cast<size_t>(rowBytes));
            bool same = true;
            for (int32_t y = 0; y < height && same; ++y) {
                PremultiplyPixels(row(y), premultiplied.data(), static_cast<size_t>(width));
                // The DIB's rows are exactly width x 4 bytes apart, as 32-bit rows need no
                // padding, while the incoming rows follow their own stride.
                same = std::memcmp(premultiplied.data(), static_cast<const uint8_t*>(dibBits_) + y * rowBytes,
                                   static_cast<size_t>(rowBytes)) == 0;
            }
            if (same)
                return 1;
        }
        // The new still: its straight pixels in a GDI+ bitmap when some are translucent; else the display
        // bitmap holds them.
        bool translucent = false;
        for (int32_t y = 0; y < height && !translucent; ++y)
            translucent = AnyTranslucentPixel(row(y), static_cast<size_t>(width));
        // Owned here so that a refused target, a failed undo step or an exception deletes it;
        // release() hands it over only at the commit.
        std::unique_ptr<Gdiplus::Bitmap> still;
        if (translucent) {
            still.reset(BitmapFromBgra(d->width, d->height, d->pixels, d->stride));
            if (!still)
                return 0;
        }
        // The display bitmap on show is written over (it has the size); the old still goes to the undo stack.
        DibTarget target;
        // The undo step must be taken before the loop below writes, because an opaque old still
        // may exist only in the DIB that is about to be overwritten. If it fails, a new target is
        // deleted and the picture stays.
        if (!AcquireDibTarget(width, height, target) || !PushUndo())
            return 0;
        for (int32_t y = 0; y < height; ++y)
            PremultiplyPixels(row(y), target.bits + y * rowBytes, static_cast<size_t>(width));
        CommitStill(still.release(), target, width, height, translucent);
        // Has to follow CommitStill, which clears the flag.
        stillInDib_ = !translucent;
    } catch (const std::exception&) {
        return 0;
    }
    return 2;
}

// A second call does nothing and succeeds. After a failure the token stays 0, so a later call
// tries again.
bool CurrentImage::StartGdiplus()
{
    if (g_gdiplusToken)
        return true;
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok)
        return false;
    g_gdiplusToken = token;
    return true;
}

// GDI+ objects must be gone before this, so an image that holds a bitmap or undo steps has to be
// cleared first. Without a successful start it does nothing.
void CurrentImage::ShutdownGdiplus()
{
    if (g_gdiplusToken)
        Gdiplus::GdiplusShutdown(g_gdiplusToken);
    g_gdiplusToken = 0;
}

} // namespace lorva
