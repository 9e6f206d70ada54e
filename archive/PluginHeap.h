// The plug-in's own allocations (handles, stream and callback objects) come from the process heap; a
// failed allocation yields null, which every caller tests. ComPtr holds one reference of a COM object.
#pragma once

#include <windows.h>

#include "archive/SevenZipApi.h"

#include <new>
#include <utility>

namespace lorva::arch {

inline void* PluginAlloc(size_t size)
{
    return HeapAlloc(GetProcessHeap(), 0, size == 0 ? 1 : size);
}

inline void PluginFree(void* block)
{
    if (block != nullptr) {
        HeapFree(GetProcessHeap(), 0, block);
    }
}

template <typename T, typename... Args>
T* PluginNew(Args&&... args)
{
    void* block = PluginAlloc(sizeof(T));
    if (block == nullptr) {
        return nullptr;
    }
    return ::new (block) T(std::forward<Args>(args)...);
}

template <typename T>
void PluginDelete(T* object)
{
    if (object != nullptr) {
        object->~T();
        PluginFree(object);
    }
}

template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { Reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;

    // Takes over a reference the caller already holds.
    void Attach(T* object)
    {
        Reset();
        object_ = object;
    }
    T* Detach()
    {
        T* object = object_;
        object_ = nullptr;
        return object;
    }
    void Reset()
    {
        if (object_ != nullptr) {
            object_->Release();
            object_ = nullptr;
        }
    }
    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    void** OutVoid()
    {
        Reset();
        return reinterpret_cast<void**>(&object_);
    }

private:
    T* object_ = nullptr;
};

// Interlocked reference count for the plug-in's COM objects; the object frees itself at 0.
#define LORVA_ARCH_REFCOUNT(Class)                                                                  \
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }             \
    ULONG STDMETHODCALLTYPE Release() override                                                     \
    {                                                                                              \
        const LONG left = InterlockedDecrement(&refs_);                                            \
        if (left == 0) {                                                                           \
            PluginDelete(this);                                                                    \
        }                                                                                          \
        return static_cast<ULONG>(left);                                                           \
    }

// QueryInterface of an extraction callback that also answers password questions: IUnknown,
// IProgress and IArchiveExtractCallback give the callback, ICryptoGetTextPassword the password side.
template <typename Callback>
HRESULT QueryExtractCallbackInterface(Callback* self, REFIID iid, void** out)
{
    if (out == nullptr) {
        return E_POINTER;
    }
    if (SameGuid(iid, kIidUnknown) || SameGuid(iid, kIidArchiveExtractCallback) || SameGuid(iid, kIidProgress)) {
        *out = static_cast<IArchiveExtractCallback*>(self);
    } else if (SameGuid(iid, kIidCryptoGetTextPassword)) {
        *out = static_cast<ICryptoGetTextPassword*>(self);
    } else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    self->AddRef();
    return S_OK;
}

} // namespace lorva::arch
