// lorva::ComObject: the reference count and QueryInterface of the COM objects the program implements
// itself (a WIC factory and its bitmaps, a Windows Runtime event handler). A class derives from
// ComObject<Interface>, answers QueryInterface with Answer(iid, out, {its IIDs}) and is made with new;
// the last Release deletes it. Counting is atomic: such objects may be released on any thread.
#pragma once

#include <windows.h>

#include <initializer_list>

namespace lorva {

template <class Interface>
class ComObject : public Interface {
public:
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = ::InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

protected:
    ComObject() = default;
    virtual ~ComObject() = default;

    // QueryInterface for the interfaces named (IUnknown and those `Interface` derives from among them):
    // all are this object as `Interface`.
    HRESULT Answer(REFIID iid, void** out, std::initializer_list<const IID*> iids)
    {
        if (!out) return E_POINTER;
        for (const IID* known : iids) {
            if (IsEqualIID(iid, *known)) {
                *out = static_cast<Interface*>(this);
                AddRef();
                return S_OK;
            }
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    LONG References() const { return references_; }

private:
    LONG references_ = 1;
};

}  // namespace lorva
