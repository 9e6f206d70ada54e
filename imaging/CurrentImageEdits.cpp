// Edits of the current image's still (rotate, crop, resize, enhance), its undo snapshots and saving.
// Every edit builds its result in a new bitmap and its display bitmap beside the old ones, and only
// then puts both on display, so a failed allocation, draw or lock leaves the picture as it was.
#include "imaging/CurrentImage.h"

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <exception>
#include <memory>
#include <vector>

#include "framework/platform/AtomicFileWrite.h"
#include "framework/text/CaseInsensitive.h"
#include "imaging/EnhanceKernel.h"
#include "imaging/GdiplusBitmaps.h"
#include "imaging/PixelMath.h"

namespace lorva {

namespace {

constexpr size_t kMaxUndoSnapshots = 20;

// EncoderQuality, declared here so that no GUID library is needed.
constexpr GUID kEncoderQuality = {0x1D5BE4B5, 0xFA4A, 0x452D, {0x9C, 0xDD, 0x5D, 0xB3, 0x51, 0x05, 0xE7, 0xEB}};

using OwnedBitmap = std::unique_ptr<Gdiplus::Bitmap>;

OwnedBitmap NewBitmap(int64_t width, int64_t height)
{
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX)
        return nullptr;
    return OwnedBitmap(NewArgbBitmap(static_cast<uint32_t>(width), static_cast<uint32_t>(height)));
}

// A copy of a rectangle of the source in PixelFormat32bppARGB.
OwnedBitmap CloneArea(Gdiplus::Bitmap* source, INT left, INT top, INT width, INT height)
{
    OwnedBitmap area(source->Clone(left, top, width, height, PixelFormat32bppARGB));
    if (!area || area->GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    return area;
}

} // namespace

bool CurrentImage::PrepareEdit(bool* made)
{
    *made = bitmap_ == nullptr;
    return EnsureBitmap(false);
}

void CurrentImage::AbandonEdit(bool made)
{
    // A still made from the frame on display, or from the display bitmap, only for this edit goes again:
    // the pixels it was made from stay in charge.
    if (made && bitmap_ && (!frames_.empty() || stream_ || stillInDib_)) {
        delete bitmap_;
        bitmap_ = nullptr;
    }
}

bool CurrentImage::TurnStill(bool clockwise, DibSection& turned)
{
    auto turn = [&](const uint8_t* pixels, size_t stride, int32_t width, int32_t height) {
        if (!turned.Create(height, width))
            return false;
        TurnQuarter(pixels, stride, width, height, clockwise, turned.Bits());
        return true;
    };
    if (bitmap_) {
        LockedArgbBits pixels(bitmap_, Gdiplus::ImageLockModeRead);
        return pixels.Ok() && pixels.Stride() > 0 &&
               turn(pixels.Row(0), static_cast<size_t>(pixels.Stride()), pixels.Width(), pixels.Height());
    }
    if (const ImageFrame* frame = FrameOnDisplay())
        return turn(frame->pixels.data(), static_cast<size_t>(frame->width) * 4, frame->width, frame->height);
    if (stillInDib_ && dibBits_)
        return turn(static_cast<const uint8_t*>(dibBits_), static_cast<size_t>(dibWidth_) * 4, dibWidth_,
                    dibHeight_);
    return false;
}

bool CurrentImage::Rotate90(bool clockwise)
{
    // Turned straight into the new display bitmap, which is the still as well when no pixel is
    // translucent (as for a decoded still); a translucent one gets its straight copy in a GDI+ bitmap.
    {
        DibSection turned;
        if (TurnStill(clockwise, turned))
            return ShowDecodedDib(turned);
    }
    // A still whose pixels GDI+ does not lock, or no memory for the turn: GDI+ turns a copy.
    bool made = false;
    if (!PrepareEdit(&made))
        return false;
    OwnedBitmap rotated = CloneArea(bitmap_, 0, 0, static_cast<INT>(bitmap_->GetWidth()),
                                    static_cast<INT>(bitmap_->GetHeight()));
    if (!rotated ||
        rotated->RotateFlip(clockwise ? Gdiplus::Rotate90FlipNone : Gdiplus::Rotate270FlipNone) != Gdiplus::Ok ||
        !ReplaceStill(rotated.get())) {
        AbandonEdit(made);
        return false;
    }
    rotated.release();
    return true;
}

bool CurrentImage::PushUndoAndRotate90(bool clockwise)
{
    // The display bitmap alone holds the still: the turn writes a new one, so the old one becomes the
    // undo step as it is, where PushUndo would copy it into a GDI+ bitmap.
    if (!bitmap_ && stillInDib_ && dib_ && dibBits_ && !FrameOnDisplay()) {
        DibSection turned;
        bool placed = false;
        if (TurnStill(clockwise, turned)) {
            try {
                undo_.emplace_back();
                placed = true;
            } catch (const std::exception&) {
            }
        }
        if (placed) {
            DibSection& old = undo_.back().pixels;
            old.Adopt(dib_, static_cast<uint8_t*>(dibBits_), dibWidth_, dibHeight_);
            dib_ = nullptr;  // given to the undo step: showing the turned picture must not delete it
            dibBits_ = nullptr;
            if (ShowDecodedDib(turned)) {
                TrimUndo();
                return true;
            }
            dibBits_ = old.Bits();
            dib_ = old.Release();
            undo_.pop_back();
        }
    }
    PushUndo();
    return Rotate90(clockwise);
}

bool CurrentImage::Crop(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (static_cast<int64_t>(right) - left <= 0 || static_cast<int64_t>(bottom) - top <= 0)
        return false;
    bool made = false;
    if (!PrepareEdit(&made))
        return false;
    const int64_t imageWidth = bitmap_->GetWidth(), imageHeight = bitmap_->GetHeight();
    const int64_t l = left < 0 ? 0 : left, t = top < 0 ? 0 : top;
    const int64_t r = right > imageWidth ? imageWidth : right, b = bottom > imageHeight ? imageHeight : bottom;
    OwnedBitmap area;
    if (r > l && b > t)
        area = CloneArea(bitmap_, static_cast<INT>(l), static_cast<INT>(t), static_cast<INT>(r - l),
                         static_cast<INT>(b - t));
    if (!area || !ReplaceStill(area.get())) {
        AbandonEdit(made);
        return false;
    }
    area.release();
    return true;
}

bool CurrentImage::Resize(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
        return false;
    bool made = false;
    if (!PrepareEdit(&made))
        return false;
    OwnedBitmap resized = NewBitmap(width, height);
    bool drawn = false;
    if (resized) {
        Gdiplus::Graphics graphics(resized.get());
        // Mirrored edges give the filter real pixels to read beyond the border, so the edges of an
        // opaque picture stay opaque.
        Gdiplus::ImageAttributes attributes;
        drawn = graphics.GetLastStatus() == Gdiplus::Ok && attributes.GetLastStatus() == Gdiplus::Ok &&
                attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY) == Gdiplus::Ok &&
                graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic) == Gdiplus::Ok &&
                graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHighQuality) == Gdiplus::Ok &&
                graphics.DrawImage(bitmap_, Gdiplus::Rect(0, 0, width, height), 0, 0,
                                   static_cast<INT>(bitmap_->GetWidth()), static_cast<INT>(bitmap_->GetHeight()),
                                   Gdiplus::UnitPixel, &attributes) == Gdiplus::Ok;
    }
    if (!drawn || !ReplaceStill(resized.get())) {
        AbandonEdit(made);
        return false;
    }
    resized.release();
    return true;
}

bool CurrentImage::ApplyEnhance(const EnhanceResult& e)
{
    bool made = false;
    if (!PrepareEdit(&made))
        return false;
    if (IsNoEnhancement(e)) {
        if (ReplaceStill(bitmap_))
            return true;
        AbandonEdit(made);
        return false;
    }
    // In place, once everything that can fail has succeeded: the lock, the display bitmap and the
    // filters' row buffers.
    const bool formatHasAlpha = (bitmap_->GetPixelFormat() & (PixelFormatAlpha | PixelFormatPAlpha)) != 0;
    DibTarget target;
    bool alpha = false, done = false;
    int32_t width = 0, height = 0;
    {
        LockedArgbBits pixels(bitmap_, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite);
        width = pixels.Width();
        height = pixels.Height();
        if (pixels.Packed() && AcquireDibTarget(width, height, target)) {
            const EnhanceMatrix matrix = MakeEnhanceMatrix(e.brightness, e.colorful);
            const bool adjust = e.brightness != 0 || e.colorful != 0;
            try {
                EnhancePixels(pixels.Pixels(), pixels.Pixels(), width, height, static_cast<size_t>(width) * 4,
                              adjust ? &matrix : nullptr, e.sharpen, e.softGlow);
                alpha = PremultiplyPixels(pixels.Pixels(), target.bits,
                                          static_cast<size_t>(width) * static_cast<size_t>(height));
                done = true;
            } catch (const std::exception&) {
            }
        }
    }
    if (!done) {
        AbandonEdit(made);
        return false;
    }
    CommitStill(bitmap_, target, width, height, formatHasAlpha && alpha);
    return true;
}

bool CurrentImage::PushUndo()
{
    // Copied from where the still's pixels are; without a GDI+ bitmap none is made only to be copied.
    OwnedBitmap copy(bitmap_ ? CopyBitmapArgb(bitmap_) : StillFromPixels());
    if (!copy)
        return false;
    try {
        undo_.emplace_back();
    } catch (const std::exception&) {
        return false;
    }
    undo_.back().bitmap = std::move(copy);
    TrimUndo();
    return true;
}

void CurrentImage::TrimUndo()
{
    while (undo_.size() > kMaxUndoSnapshots)
        undo_.pop_front();
}

bool CurrentImage::Undo()
{
    if (undo_.empty() || !HasStill())
        return false;
    UndoSnapshot& snapshot = undo_.back();
    if (snapshot.bitmap) {
        if (!ReplaceStill(snapshot.bitmap.get()))
            return false;
        snapshot.bitmap.release();  // the still now
    } else if (!ShowDecodedDib(snapshot.pixels)) {
        return false;
    }
    undo_.pop_back();
    return true;
}

bool CurrentImage::RevertToSnapshot()
{
    if (undo_.empty())
        return false;
    const UndoSnapshot& snapshot = undo_.back();
    OwnedBitmap copy(snapshot.bitmap ? CopyBitmapArgb(snapshot.bitmap.get())
                                     : BitmapFromBgra(static_cast<uint32_t>(snapshot.pixels.Width()),
                                                      static_cast<uint32_t>(snapshot.pixels.Height()),
                                                      snapshot.pixels.Bits()));
    if (!copy || !ReplaceStill(copy.get()))
        return false;
    copy.release();
    return true;
}

bool CurrentImage::Save(const std::wstring& path, int32_t jpegQuality, const std::wstring& formatPath)
{
    if (path.empty())
        return false;
    const wchar_t* mime = EncoderMimeTypeForPath(formatPath.empty() ? path : formatPath);
    CLSID encoder{};
    if (GetEncoderClsid(mime, &encoder) < 0)
        return false;
    Gdiplus::EncoderParameters params{};
    ULONG quality = 0;
    const bool withParams = BuildEncoderParameters(mime, jpegQuality, &params, &quality);
    auto write = [&](Gdiplus::Bitmap* still) {
        return WriteFileAtomically(path, [&](const std::wstring& temporary) {
            return still->Save(temporary.c_str(), &encoder, withParams ? &params : nullptr) == Gdiplus::Ok;
        });
    };
    // An opaque still that only the display bitmap holds is encoded from its pixels where they are: the
    // same pixels in the same format as the GDI+ bitmap that would be made from them.
    if (!bitmap_ && stillInDib_ && dibBits_ && !FrameOnDisplay()) {
        Gdiplus::Bitmap view(dibWidth_, dibHeight_, dibWidth_ * 4, PixelFormat32bppARGB, static_cast<BYTE*>(dibBits_));
        if (view.GetLastStatus() == Gdiplus::Ok)
            return write(&view);
    }
    if (!EnsureBitmap(false))
        return false;
    return write(bitmap_);
}

const wchar_t* EncoderMimeTypeForPath(const std::wstring& path)
{
    const size_t dot = path.rfind(L'.');
    const std::wstring extension = dot == std::wstring::npos ? path : path.substr(dot + 1);
    if (EqualsIgnoringCase(extension.c_str(), L"png"))
        return L"image/png";
    if (EqualsIgnoringCase(extension.c_str(), L"bmp"))
        return L"image/bmp";
    if (EqualsIgnoringCase(extension.c_str(), L"tif") || EqualsIgnoringCase(extension.c_str(), L"tiff"))
        return L"image/tiff";
    return L"image/jpeg";
}

int32_t ClampJpegQuality(int32_t quality)
{
    return quality < 0 ? 0 : (quality > 100 ? 100 : quality);
}

bool BuildEncoderParameters(const wchar_t* mimeType, int32_t quality, Gdiplus::EncoderParameters* params,
                            ULONG* storage)
{
    if (!mimeType || std::wcscmp(mimeType, L"image/jpeg") != 0)
        return false;
    *storage = static_cast<ULONG>(ClampJpegQuality(quality));
    params->Count = 1;
    params->Parameter[0].Guid = kEncoderQuality;
    params->Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong;
    params->Parameter[0].NumberOfValues = 1;
    params->Parameter[0].Value = storage;
    return true;
}

int GetEncoderClsid(const wchar_t* mimeType, CLSID* out)
{
    if (!mimeType)
        return -1;
    UINT count = 0, bytes = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || count == 0 || bytes == 0)
        return -1;
    std::vector<uint8_t> buffer;
    try {
        buffer.resize(bytes);
    } catch (const std::exception&) {
        return -1;
    }
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, bytes, encoders) != Gdiplus::Ok)
        return -1;
    for (UINT i = 0; i < count; ++i) {
        if (encoders[i].MimeType && std::wcscmp(encoders[i].MimeType, mimeType) == 0) {
            if (out)
                *out = encoders[i].Clsid;
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace lorva
