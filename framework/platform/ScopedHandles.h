// Scoped owners of the plain Win32 handles that the program's own code creates: a GDI object (bitmap,
// brush, pen, font), a memory device context with what was selected into it, and a kernel handle
// (event, file). Each releases what it holds on every path out of the scope; Release() gives it away.
// COM references have their own holder (ComPtr.h).
//
//   GdiObject<HBITMAP> bitmap(CreateDIBSection(...));
//   MemoryDc memory(screenDc);
//   SelectedObject keep(memory.Get(), bitmap.Get());   // selected back out at scope exit
#pragma once

#include <windows.h>

namespace lorva {

template <class T>
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(T object) : object_(object) {}
    ~GdiObject() { Reset(); }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    GdiObject(GdiObject&& other) noexcept : object_(other.Release()) {}
    GdiObject& operator=(GdiObject&& other) noexcept
    {
        if (this != &other) {
            Reset(other.Release());
        }
        return *this;
    }

    T Get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // Deletes what is held and takes `object` instead.
    void Reset(T object = nullptr)
    {
        if (object_ != nullptr && object_ != object) {
            DeleteObject(object_);
        }
        object_ = object;
    }
    // Gives the object away; it is no longer deleted here.
    T Release()
    {
        T object = object_;
        object_ = nullptr;
        return object;
    }

private:
    T object_ = nullptr;
};

// A memory DC compatible with `dc` (null: the screen), deleted at scope exit.
class MemoryDc {
public:
    explicit MemoryDc(HDC dc) : dc_(CreateCompatibleDC(dc)) {}
    ~MemoryDc()
    {
        if (dc_ != nullptr) {
            DeleteDC(dc_);
        }
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;

    HDC Get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }

private:
    HDC dc_;
};

// Selects `object` into `dc` and selects the previous object back at scope exit, so that the object
// can be deleted afterwards.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(dc != nullptr && object != nullptr ? SelectObject(dc, object) : nullptr) {}
    ~SelectedObject()
    {
        if (old_ != nullptr && old_ != HGDI_ERROR) {
            SelectObject(dc_, old_);
        }
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// A kernel handle (event, thread, file); null and INVALID_HANDLE_VALUE both mean none.
class KernelHandle {
public:
    KernelHandle() = default;
    explicit KernelHandle(HANDLE handle) : handle_(handle) {}
    ~KernelHandle() { Reset(); }
    KernelHandle(const KernelHandle&) = delete;
    KernelHandle& operator=(const KernelHandle&) = delete;

    HANDLE Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    void Reset(HANDLE handle = nullptr)
    {
        if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE && handle_ != handle) {
            CloseHandle(handle_);
        }
        handle_ = handle;
    }

private:
    HANDLE handle_ = nullptr;
};

}  // namespace lorva
