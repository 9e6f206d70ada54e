// Scoped owners of GDI handles: a GDI object (deleted with DeleteObject), a memory DC, a window DC, an
// object selected into a DC (put back on scope exit), a saved DC state, an icon or cursor, and a 32-bit
// top-down DIB section with its pixels. Each releases what it holds in its destructor, so early returns
// leak nothing; Release() gives the handle away.
#pragma once

#include <windows.h>

#include <cstdint>
#include <utility>

namespace lorva::gdi {

template <class Handle>
class Object {
public:
    Object() = default;
    explicit Object(Handle handle) : handle_(handle) {}
    ~Object() { Reset(); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    Object(Object&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Object& operator=(Object&& other) noexcept
    {
        if (this != &other) {
            Reset(std::exchange(other.handle_, nullptr));
        }
        return *this;
    }

    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    void Reset(Handle handle = nullptr)
    {
        if (handle_ != nullptr) {
            DeleteObject(handle_);
        }
        handle_ = handle;
    }
    Handle Release() { return std::exchange(handle_, nullptr); }

private:
    Handle handle_ = nullptr;
};

using Bitmap = Object<HBITMAP>;
using Brush = Object<HBRUSH>;
using Pen = Object<HPEN>;
using Font = Object<HFONT>;
using Region = Object<HRGN>;

// A memory DC compatible with `compatible` (the screen when null).
class MemoryDc {
public:
    MemoryDc() = default;
    explicit MemoryDc(HDC compatible) : dc_(CreateCompatibleDC(compatible)) {}
    ~MemoryDc() { Reset(); }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    MemoryDc(MemoryDc&& other) noexcept : dc_(std::exchange(other.dc_, nullptr)) {}
    MemoryDc& operator=(MemoryDc&& other) noexcept
    {
        if (this != &other) {
            Reset();
            dc_ = std::exchange(other.dc_, nullptr);
        }
        return *this;
    }

    HDC Get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }
    void Reset()
    {
        if (dc_ != nullptr) {
            DeleteDC(dc_);
            dc_ = nullptr;
        }
    }

private:
    HDC dc_ = nullptr;
};

// GetDC / ReleaseDC of a window (the screen for a null window).
class WindowDc {
public:
    explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDc()
    {
        if (dc_ != nullptr) {
            ReleaseDC(window_, dc_);
        }
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;

    HDC Get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HWND window_;
    HDC dc_;
};

// Selects an object into a DC and puts the previous one back on scope exit.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(dc != nullptr && object != nullptr ? SelectObject(dc, object) : nullptr) {}
    ~Selection() { Restore(); }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

    // Puts the previous object back now (the selected one is free to be deleted or selected elsewhere).
    void Restore()
    {
        if (previous_ != nullptr && previous_ != HGDI_ERROR) {
            SelectObject(dc_, previous_);
        }
        previous_ = nullptr;
    }
    bool Ok() const { return previous_ != nullptr && previous_ != HGDI_ERROR; }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// SaveDC on construction, RestoreDC on scope exit.
class SavedState {
public:
    explicit SavedState(HDC dc) : dc_(dc), id_(SaveDC(dc)) {}
    ~SavedState()
    {
        if (id_ != 0) {
            RestoreDC(dc_, id_);
        }
    }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

private:
    HDC dc_;
    int id_;
};

// An icon or cursor made by CreateIconIndirect (never a shared system cursor).
class Icon {
public:
    Icon() = default;
    explicit Icon(HICON icon) : icon_(icon) {}
    ~Icon() { Reset(); }
    Icon(const Icon&) = delete;
    Icon& operator=(const Icon&) = delete;
    Icon(Icon&& other) noexcept : icon_(std::exchange(other.icon_, nullptr)) {}
    Icon& operator=(Icon&& other) noexcept
    {
        if (this != &other) {
            Reset(std::exchange(other.icon_, nullptr));
        }
        return *this;
    }

    HICON Get() const { return icon_; }
    void Reset(HICON icon = nullptr)
    {
        if (icon_ != nullptr) {
            DestroyIcon(icon_);
        }
        icon_ = icon;
    }

private:
    HICON icon_ = nullptr;
};

// A 32-bit top-down DIB section of width × height with its pixel pointer (B, G, R, A rows, 4 × width
// bytes each). Empty when creation failed.
class Dib {
public:
    Dib() = default;
    Dib(int32_t width, int32_t height) { Create(width, height); }
    Dib(Dib&& other) noexcept
        : bitmap_(std::move(other.bitmap_)),
          bits_(std::exchange(other.bits_, nullptr)),
          width_(std::exchange(other.width_, 0)),
          height_(std::exchange(other.height_, 0))
    {
    }
    Dib& operator=(Dib&& other) noexcept
    {
        if (this != &other) {
            bitmap_ = std::move(other.bitmap_);
            bits_ = std::exchange(other.bits_, nullptr);
            width_ = std::exchange(other.width_, 0);
            height_ = std::exchange(other.height_, 0);
        }
        return *this;
    }

    bool Create(int32_t width, int32_t height)
    {
        Reset();
        if (width <= 0 || height <= 0) {
            return false;
        }
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bitmap == nullptr || bits == nullptr) {
            if (bitmap != nullptr) {
                DeleteObject(bitmap);
            }
            return false;
        }
        bitmap_.Reset(bitmap);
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

    HBITMAP Get() const { return bitmap_.Get(); }
    uint8_t* Bits() const { return bits_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    size_t Stride() const { return static_cast<size_t>(width_) * 4; }
    uint8_t* Row(int32_t y) const { return bits_ + Stride() * static_cast<size_t>(y); }
    explicit operator bool() const { return bits_ != nullptr; }

private:
    Bitmap bitmap_;
    uint8_t* bits_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
};

}  // namespace lorva::gdi
