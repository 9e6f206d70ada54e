// lorva::TaskMemory: the scoped owner of a block that a COM or shell call hands out from the task
// allocator (a path text, an item id list), freed with CoTaskMemFree when the owner goes, so that no
// early return leaks it.
#pragma once

#include <objbase.h>

namespace lorva {

template <class T>
class TaskMemory {
public:
    TaskMemory() = default;
    explicit TaskMemory(T* adopt) : block_(adopt) {}
    ~TaskMemory() { CoTaskMemFree(block_); }
    TaskMemory(const TaskMemory&) = delete;
    TaskMemory& operator=(const TaskMemory&) = delete;

    T* Get() const { return block_; }
    explicit operator bool() const { return block_ != nullptr; }
    // The address for an out-parameter, after freeing what was held.
    T** Put()
    {
        CoTaskMemFree(block_);
        block_ = nullptr;
        return &block_;
    }

private:
    T* block_ = nullptr;
};

}  // namespace lorva
