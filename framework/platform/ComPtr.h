// lorva::ComPtr: the program's one scoped owner of a COM reference (WIC, Direct2D, the Windows Runtime
// objects of the framework), so that no early return leaks a reference and nothing is released by hand.
// Put() hands out the address for an out-parameter after releasing what was held; Detach() gives the
// reference away; Share() takes an extra one. The codec library and the archive plug-in keep small
// holders of their own: they share nothing with the program but binary interfaces.
#pragma once

#include <objbase.h>

namespace lorva {

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    explicit ComPtr(T* adopt) : p_(adopt) {}
    ~ComPtr() { Reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
    ComPtr& operator=(ComPtr&& other) noexcept
    {
        if (this != &other) {
            Reset();
            p_ = other.p_;
            other.p_ = nullptr;
        }
        return *this;
    }

    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    T** Put() { Reset(); return &p_; }
    void Reset()
    {
        if (p_) {
            T* p = p_;
            p_ = nullptr;
            p->Release();
        }
    }
    T* Detach() { T* p = p_; p_ = nullptr; return p; }
    // Takes an extra reference to `p`.
    void Share(T* p)
    {
        if (p)
            p->AddRef();
        Reset();
        p_ = p;
    }
    template <class U>
    HRESULT As(ComPtr<U>& out) const
    {
        if (!p_)
            return E_POINTER;
        return p_->QueryInterface(__uuidof(U), reinterpret_cast<void**>(out.Put()));
    }

private:
    T* p_ = nullptr;
};

} // namespace lorva
