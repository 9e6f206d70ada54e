// The window library's growable array {data, count, capacity}: storage from malloc, capacity doubling
// from 1, elements relocated one by one (copy-construct at the destination, destroy at the source).
#pragma once

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

namespace Vesk {

template <typename T>
class CGrowArray {
public:
    CGrowArray() = default;
    ~CGrowArray() { RemoveAll(); }

    CGrowArray(const CGrowArray&) = delete;
    CGrowArray& operator=(const CGrowArray&) = delete;

    int GetCount() const { return count_; }
    int GetCapacity() const { return capacity_; }
    T* GetData() { return data_; }
    const T* GetData() const { return data_; }
    T& operator[](int index) { return data_[index]; }
    const T& operator[](int index) const { return data_[index]; }
    T* begin() { return data_; }
    T* end() { return data_ + count_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + count_; }

    // Inserts a copy of element before index (index == count appends); false when index is out of
    // range or the storage cannot grow, with the array unchanged.
    bool InsertAt(int index, const T& element)
    {
        if (index < 0 || index > count_) {
            return false;
        }
        if (count_ == capacity_) {
            // The element may live inside this array: the storage it is in is about to move.
            if (&element >= data_ && &element < data_ + count_) {
                T copy(element);
                return InsertAt(index, copy);
            }
            if (!Grow()) {
                return false;
            }
        }
        if (&element >= data_ + index && &element < data_ + count_) {
            T copy(element);
            MoveElements(data_ + index + 1, data_ + index, count_ - index);
            ::new (static_cast<void*>(data_ + index)) T(copy);
        } else {
            MoveElements(data_ + index + 1, data_ + index, count_ - index);
            ::new (static_cast<void*>(data_ + index)) T(element);
        }
        ++count_;
        return true;
    }

    bool Add(const T& element)
    {
        if (count_ < 0) {
            return false;
        }
        return InsertAt(count_, element);
    }

    // Relocates n elements between possibly overlapping ranges; the destination slots are raw memory
    // once their previous element has been relocated.
    static void MoveElements(T* destination, T* source, int n)
    {
        if (n <= 0 || destination == source) {
            return;
        }
        if (destination > source && destination < source + n) {
            for (int i = n - 1; i >= 0; --i) {
                ::new (static_cast<void*>(destination + i)) T(source[i]);
                source[i].~T();
            }
        } else {
            for (int i = 0; i < n; ++i) {
                ::new (static_cast<void*>(destination + i)) T(source[i]);
                source[i].~T();
            }
        }
    }

    void RemoveAll()
    {
        for (int i = 0; i < count_; ++i) {
            data_[i].~T();
        }
        std::free(data_);
        data_ = nullptr;
        count_ = 0;
        capacity_ = 0;
    }

private:
    bool Grow()
    {
        if (count_ > INT_MAX / 2) {
            return false;
        }
        const int newCapacity = capacity_ == 0 ? 1 : count_ * 2;
        const uint64_t bytes = static_cast<uint64_t>(newCapacity) * sizeof(T);
        if (bytes > SIZE_MAX) {
            return false;
        }
        T* fresh = static_cast<T*>(std::malloc(static_cast<size_t>(bytes)));
        if (fresh == nullptr) {
            return false;
        }
        MoveElements(fresh, data_, count_);
        std::free(data_);
        data_ = fresh;
        capacity_ = newCapacity;
        return true;
    }

    T* data_ = nullptr;
    int count_ = 0;
    int capacity_ = 0;
};

} // namespace Vesk
