// Scoped owner of a kernel handle (an event, a volume opened for a query, a file), closed on every
// path out of the scope. GDI objects and device contexts have their own holders (GdiHolders.h),
// COM references theirs (ComPtr.h).
#pragma once

#include <windows.h>

namespace lorva {

// Null and INVALID_HANDLE_VALUE both mean none.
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
