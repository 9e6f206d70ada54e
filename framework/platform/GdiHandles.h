// Scoped owners of GDI resources: a GDI object (brush, pen, bitmap, font, region), a selection into a
// device context, a window DC, a paint session and a memory DC with its bitmap. Each releases what it
// holds when it goes, so early returns never leak a handle.
#pragma once

#include <windows.h>

namespace lorva {

// Owns one GDI object and deletes it (DeleteObject) when it goes or is reset.
template <class H>
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(H handle) : handle_(handle) {}
    ~GdiObject() { Reset(); }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    GdiObject(GdiObject&& other) noexcept : handle_(other.Release()) {}
    GdiObject& operator=(GdiObject&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }

    H Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    void Reset(H handle = nullptr)
    {
        if (handle_ != nullptr && handle_ != handle)
            DeleteObject(handle_);
        handle_ = handle;
    }
    H Release()
    {
        H handle = handle_;
        handle_ = nullptr;
        return handle;
    }

private:
    H handle_ = nullptr;
};

using GdiBrush = GdiObject<HBRUSH>;
using GdiPen = GdiObject<HPEN>;
using GdiBitmap = GdiObject<HBITMAP>;
using GdiFont = GdiObject<HFONT>;

// Selects an object into a DC and puts the previous one back when it goes.
class SelectInDc {
public:
    SelectInDc(HDC dc, HGDIOBJ object) : dc_(dc), previous_(dc && object ? SelectObject(dc, object) : nullptr) {}
    ~SelectInDc()
    {
        if (dc_ && previous_)
            SelectObject(dc_, previous_);
    }
    SelectInDc(const SelectInDc&) = delete;
    SelectInDc& operator=(const SelectInDc&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// GetDC / ReleaseDC (null window: the screen), or GetWindowDC with whole set.
class WindowDc {
public:
    explicit WindowDc(HWND window, bool whole = false)
        : window_(window), dc_(whole ? GetWindowDC(window) : GetDC(window)) {}
    ~WindowDc()
    {
        if (dc_)
            ReleaseDC(window_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC Get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// BeginPaint / EndPaint.
class PaintSession {
public:
    explicit PaintSession(HWND window) : window_(window) { dc_ = BeginPaint(window, &paint_); }
    ~PaintSession() { EndPaint(window_, &paint_); }
    PaintSession(const PaintSession&) = delete;
    PaintSession& operator=(const PaintSession&) = delete;
    HDC Get() const { return dc_; }
    const PAINTSTRUCT& Info() const { return paint_; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_ = nullptr;
};

// An off-screen DC with a compatible bitmap of the given size selected into it. Valid() is false when
// GDI could not make either; callers then draw straight into the target.
class MemoryDc {
public:
    MemoryDc(HDC target, int width, int height)
    {
        if (width <= 0 || height <= 0)
            return;
        dc_ = CreateCompatibleDC(target);
        if (!dc_)
            return;
        bitmap_.Reset(CreateCompatibleBitmap(target, width, height));
        if (bitmap_)
            previous_ = SelectObject(dc_, bitmap_.Get());
    }
    ~MemoryDc()
    {
        if (dc_ && previous_)
            SelectObject(dc_, previous_);
        bitmap_.Reset();
        if (dc_)
            DeleteDC(dc_);
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    bool Valid() const { return dc_ && bitmap_ && previous_; }
    HDC Get() const { return dc_; }

private:
    HDC dc_ = nullptr;
    GdiBitmap bitmap_;
    HGDIOBJ previous_ = nullptr;
};

} // namespace lorva
