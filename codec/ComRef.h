// Owning pointer for one COM reference: released when it goes out of scope.
#pragma once
#include <unknwn.h>

namespace ImgCodec {

template <class T>
class ComRef {
public:
    ComRef() = default;
    // Takes over a reference the caller owns (null allowed).
    explicit ComRef(T* adopt) : ptr_(adopt) {}
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() { Reset(); }

    T* Get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    // Address for an out parameter; releases what was held first.
    T** Put()
    {
        Reset();
        return &ptr_;
    }
    void Reset()
    {
        if (ptr_) {
            ptr_->Release();
            ptr_ = nullptr;
        }
    }
    // Hands the reference to the caller.
    T* Detach()
    {
        T* p = ptr_;
        ptr_ = nullptr;
        return p;
    }
    void Attach(T* p)
    {
        Reset();
        ptr_ = p;
    }

private:
    T* ptr_ = nullptr;
};

}  // namespace ImgCodec
