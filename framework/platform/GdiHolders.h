// Scoped owners of GDI objects and device contexts: each releases what it holds in its destructor,
// so that early returns in painting code leak nothing. Move-only; a null holder releases nothing.
// Also here: a saved DC state, an icon or cursor, and a 32-bit top-down DIB section with its pixels
// (with or without a DC of its own).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <utility>

namespace lorva {

// The header of a 32-bit top-down bitmap of width × height (B, G, R, A rows, 4 × width bytes each).
inline BITMAPINFO TopDownBitmapInfo(int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// An owned HBRUSH, HFONT, HBITMAP, HPEN or HRGN, deleted with DeleteObject.
template <class Handle>
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(Handle handle) : handle_(handle) {}
    ~GdiObject() { Reset(); }
    GdiObject(GdiObject&& other) noexcept : handle_(other.Release()) {}
    GdiObject& operator=(GdiObject&& other) noexcept
    {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    Handle Release() { return std::exchange(handle_, nullptr); }
    void Reset(Handle handle = nullptr)
    {
        if (handle_ && handle_ != handle) ::DeleteObject(handle_);
        handle_ = handle;
    }

private:
    Handle handle_ = nullptr;
};

using BrushHolder = GdiObject<HBRUSH>;
using FontHolder = GdiObject<HFONT>;
using BitmapHolder = GdiObject<HBITMAP>;
using PenHolder = GdiObject<HPEN>;
using RegionHolder = GdiObject<HRGN>;

// A memory DC made with CreateCompatibleDC (the screen's for null), deleted with DeleteDC. A
// default-made holder holds none until one is moved in.
class MemoryDc {
public:
    MemoryDc() = default;
    explicit MemoryDc(HDC compatibleWith) : dc_(::CreateCompatibleDC(compatibleWith)) {}
    ~MemoryDc() { Reset(); }
    MemoryDc(MemoryDc&& other) noexcept : dc_(std::exchange(other.dc_, nullptr)) {}
    MemoryDc& operator=(MemoryDc&& other) noexcept
    {
        if (this != &other) {
            Reset();
            dc_ = std::exchange(other.dc_, nullptr);
        }
        return *this;
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;

    HDC Get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }
    void Reset()
    {
        if (dc_) ::DeleteDC(dc_);
        dc_ = nullptr;
    }

private:
    HDC dc_ = nullptr;
};

// A DC from GetDC or GetWindowDC, given back with ReleaseDC.
class WindowDc {
public:
    enum Area { kClient, kWholeWindow };
    explicit WindowDc(HWND window, Area area = kClient)
        : window_(window), dc_(area == kWholeWindow ? ::GetWindowDC(window) : ::GetDC(window))
    {
    }
    ~WindowDc()
    {
        if (dc_) ::ReleaseDC(window_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;

    HDC Get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
};

// Selects an object into a DC for the holder's lifetime and selects the previous one back.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(dc && object ? ::SelectObject(dc, object) : nullptr)
    {
    }
    ~SelectedObject() { Restore(); }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

    // Selects the previous object back now (the object is then free to go or to be selected elsewhere).
    void Restore()
    {
        if (dc_ && previous_ && previous_ != HGDI_ERROR) ::SelectObject(dc_, previous_);
        previous_ = nullptr;
    }
    // Whether the object was selected (a bitmap already selected into another DC is refused).
    bool Ok() const { return previous_ != nullptr && previous_ != HGDI_ERROR; }

private:
    HDC dc_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

// SaveDC on construction, RestoreDC on scope exit: mapping, clipping, colours and selections.
class SavedDcState {
public:
    explicit SavedDcState(HDC dc) : dc_(dc), id_(dc ? ::SaveDC(dc) : 0) {}
    ~SavedDcState()
    {
        if (id_ != 0) ::RestoreDC(dc_, id_);
    }
    SavedDcState(const SavedDcState&) = delete;
    SavedDcState& operator=(const SavedDcState&) = delete;

private:
    HDC dc_ = nullptr;
    int id_ = 0;
};

// An icon or cursor made by CreateIconIndirect, destroyed with DestroyIcon (never a shared one).
class IconHolder {
public:
    IconHolder() = default;
    explicit IconHolder(HICON icon) : icon_(icon) {}
    ~IconHolder() { Reset(); }
    IconHolder(IconHolder&& other) noexcept : icon_(std::exchange(other.icon_, nullptr)) {}
    IconHolder& operator=(IconHolder&& other) noexcept
    {
        if (this != &other) Reset(std::exchange(other.icon_, nullptr));
        return *this;
    }
    IconHolder(const IconHolder&) = delete;
    IconHolder& operator=(const IconHolder&) = delete;

    HICON Get() const { return icon_; }
    void Reset(HICON icon = nullptr)
    {
        if (icon_ && icon_ != icon) ::DestroyIcon(icon_);
        icon_ = icon;
    }

private:
    HICON icon_ = nullptr;
};

// A 32-bit top-down DIB section of width × height without a DC of its own, for bitmaps that are
// kept, handed on or selected into different DCs: B, G, R, A rows of 4 × width bytes.
class DibSection {
public:
    DibSection() = default;
    DibSection(int width, int height) { Create(width, height); }
    DibSection(DibSection&& other) noexcept
        : bitmap_(std::move(other.bitmap_)),
          bits_(std::exchange(other.bits_, nullptr)),
          width_(std::exchange(other.width_, 0)),
          height_(std::exchange(other.height_, 0))
    {
    }
    DibSection& operator=(DibSection&& other) noexcept
    {
        if (this != &other) {
            bitmap_ = std::move(other.bitmap_);
            bits_ = std::exchange(other.bits_, nullptr);
            width_ = std::exchange(other.width_, 0);
            height_ = std::exchange(other.height_, 0);
        }
        return *this;
    }
    DibSection(const DibSection&) = delete;
    DibSection& operator=(const DibSection&) = delete;

    // Replaces what it held; false (and empty) when the section cannot be made.
    bool Create(int width, int height)
    {
        Reset();
        if (width <= 0 || height <= 0) return false;
        const BITMAPINFO info = TopDownBitmapInfo(width, height);
        void* bits = nullptr;
        bitmap_.Reset(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (!bitmap_ || bits == nullptr) {
            bitmap_.Reset();
            return false;
        }
        bits_ = static_cast<uint8_t*>(bits);
        width_ = width;
        height_ = height;
        return true;
    }
    void Reset()
    {
        bitmap_.Reset();
        bits_ = nullptr;
        width_ = 0;
        height_ = 0;
    }
    // Takes over a 32-bit top-down section of width × height made elsewhere, with its pixel pointer.
    void Adopt(HBITMAP bitmap, uint8_t* bits, int width, int height)
    {
        Reset();
        if (!bitmap) return;
        bitmap_.Reset(bitmap);
        bits_ = bits;
        width_ = width;
        height_ = height;
    }
    // Gives the section up (the caller deletes it); the holder is empty afterwards.
    HBITMAP Release()
    {
        bits_ = nullptr;
        width_ = 0;
        height_ = 0;
        return bitmap_.Release();
    }

    explicit operator bool() const { return bits_ != nullptr; }
    HBITMAP Get() const { return bitmap_.Get(); }
    uint8_t* Bits() const { return bits_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    size_t Stride() const { return static_cast<size_t>(width_) * 4; }
    uint8_t* Row(int y) const { return bits_ + Stride() * static_cast<size_t>(y); }

private:
    BitmapHolder bitmap_;
    uint8_t* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};
// BeginPaint on construction, EndPaint on destruction.
class PaintSession {
public:
    explicit PaintSession(HWND window) : window_(window) { dc_ = ::BeginPaint(window, &paint_); }
    ~PaintSession() { ::EndPaint(window_, &paint_); }
    PaintSession(const PaintSession&) = delete;
    PaintSession& operator=(const PaintSession&) = delete;

    HDC Get() const { return dc_; }
    const PAINTSTRUCT& Info() const { return paint_; }

private:
    HWND window_ = nullptr;
    PAINTSTRUCT paint_{};
    HDC dc_ = nullptr;
};

// A 32-bit top-down DIB section (B, G, R, A bytes, rows packed) for a DC (null: the screen's); null, with
// *bits null, when GDI cannot make it. The caller owns the bitmap.
inline HBITMAP CreateTopDownDib(HDC dc, int width, int height, void** bits)
{
    *bits = nullptr;
    if (width <= 0 || height <= 0) return nullptr;
    const BITMAPINFO info = TopDownBitmapInfo(width, height);
    HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
    if (bitmap && !*bits) {
        ::DeleteObject(bitmap);
        bitmap = nullptr;
    }
    return bitmap;
}

// A 32-bit top-down DIB section selected into its own memory DC: the pixels are B, G, R, A bytes,
// rows packed, reachable through Bits().
class DibCanvas {
public:
    DibCanvas(HDC compatibleWith, int width, int height) : dc_(compatibleWith)
    {
        if (width <= 0 || height <= 0 || !dc_) return;
        void* bits = nullptr;
        bitmap_.Reset(CreateTopDownDib(dc_.Get(), width, height, &bits));
        if (!bitmap_) return;
        bits_ = static_cast<BYTE*>(bits);
        previous_ = ::SelectObject(dc_.Get(), bitmap_.Get());
        width_ = width;
        height_ = height;
    }
    ~DibCanvas()
    {
        if (previous_) ::SelectObject(dc_.Get(), previous_);
    }
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;

    explicit operator bool() const { return bits_ != nullptr; }
    HDC Dc() const { return dc_.Get(); }
    HBITMAP Bitmap() const { return bitmap_.Get(); }
    BYTE* Bits() const { return bits_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    MemoryDc dc_;
    BitmapHolder bitmap_;
    HGDIOBJ previous_ = nullptr;
    BYTE* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

} // namespace lorva
