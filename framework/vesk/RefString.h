// The window library's string: one pointer to the characters, preceded in the same heap block by
// {refs, length, capacity}. Copies share the block until one of them writes (copy on write).
// Header-only so that every deliverable carries its own copy; CRefStringA is the 8-bit variant with
// the same layout, filled from UTF-16.
#pragma once

#include <windows.h>

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "framework/vesk/WideFormat.h"

namespace Vesk {

struct RefStringHeader {
    int32_t refs;     // negative: never shared, counted, changed or freed (the shared empty block)
    int32_t length;   // characters in use; the character at index length is NUL
    int32_t capacity; // characters the block holds, without the terminator
};
static_assert(sizeof(RefStringHeader) == 12, "the header is three 32-bit integers");

template <typename Ch>
struct RefStringEmptyBlock {
    RefStringHeader header;
    Ch nul;
};

template <typename Ch>
class CRefStringT {
public:
    CRefStringT() : data_(EmptyData()) {}

    CRefStringT(const Ch* text) : data_(EmptyData())
    {
        if constexpr (sizeof(Ch) == sizeof(wchar_t)) {
            if (text != nullptr && reinterpret_cast<uintptr_t>(text) <= 0xFFFF) {
                LoadFromResource(static_cast<UINT>(reinterpret_cast<uintptr_t>(text)), nullptr);
                return;
            }
        }
        Assign(TextLength(text), text);
    }

    CRefStringT(const CRefStringT& other) : data_(EmptyData())
    {
        if (other.Header()->refs < 0) {
            Assign(TextLength(other.data_), other.data_);
        } else {
            InterlockedIncrement(reinterpret_cast<volatile LONG*>(&other.Header()->refs));
            data_ = other.data_;
        }
    }

    ~CRefStringT() { Release(); }

    CRefStringT& operator=(const CRefStringT& other)
    {
        if (this == &other || data_ == other.data_) {
            return *this;
        }
        const bool targetPinned = Header()->refs < 0 && !IsSharedEmpty();
        if (targetPinned || other.Header()->refs < 0) {
            Assign(other.GetLength(), other.data_);
            return *this;
        }
        InterlockedIncrement(reinterpret_cast<volatile LONG*>(&other.Header()->refs));
        Release();
        data_ = other.data_;
        return *this;
    }

    CRefStringT& operator=(const Ch* text)
    {
        Assign(TextLength(text), text);
        return *this;
    }

    const Ch* GetString() const { return data_; }
    operator const Ch*() const { return data_; }
    int GetLength() const { return Header()->length; }
    int GetCapacity() const { return Header()->capacity; }
    bool IsEmpty() const { return Header()->length == 0; }
    bool IsSharedEmpty() const { return data_ == EmptyData(); }
    int GetRefCount() const { return Header()->refs; }

    // Replaces the text by n characters; n = 0 or a null pointer empties the string.
    bool Assign(int n, const Ch* chars)
    {
        if (n <= 0 || chars == nullptr) {
            Empty();
            return true;
        }
        RefStringHeader* header = Header();
        if (header->refs > 1 || header->capacity < n || IsSharedEmpty()) {
            // The old block is released only after the copy: the characters may lie inside it.
            Ch* fresh = AllocateBlock(n);
            if (fresh == nullptr) {
                return false;
            }
            std::memcpy(fresh, chars, sizeof(Ch) * static_cast<size_t>(n));
            SetBlockLength(fresh, n);
            Release();
            data_ = fresh;
            return true;
        }
        std::memmove(data_, chars, sizeof(Ch) * static_cast<size_t>(n));
        SetBlockLength(data_, n);
        return true;
    }

    void Empty()
    {
        if (Header()->length == 0) {
            return;
        }
        Release();
        data_ = EmptyData();
    }

    // Drops this string's reference: frees the block when it was the last one.
    void Release()
    {
        if (IsSharedEmpty()) {
            return;
        }
        RefStringHeader* header = Header();
        if (header->refs < 0) {
            return;
        }
        if (InterlockedDecrement(reinterpret_cast<volatile LONG*>(&header->refs)) <= 0) {
            std::free(header);
        }
        data_ = EmptyData();
    }

    // A new private block of n characters (contents undefined, NUL at n); n = 0 gives the empty string.
    bool AllocBuffer(int n)
    {
        if (n == 0) {
            Release();
            data_ = EmptyData();
            return true;
        }
        Ch* fresh = AllocateBlock(n);
        if (fresh == nullptr) {
            return false;
        }
        SetBlockLength(fresh, n);
        Release();
        data_ = fresh;
        return true;
    }

    // Replaces the text by the two runs one after the other.
    bool ConcatInto(int lengthA, const Ch* a, int lengthB, const Ch* b)
    {
        if (lengthA < 0 || lengthB < 0 || lengthA > INT_MAX - lengthB) {
            return false;
        }
        const int total = lengthA + lengthB;
        if (total == 0) {
            return true;
        }
        Ch* fresh = AllocateBlock(total);
        if (fresh == nullptr) {
            return false;
        }
        if (lengthA > 0) {
            std::memcpy(fresh, a, sizeof(Ch) * static_cast<size_t>(lengthA));
        }
        if (lengthB > 0) {
            std::memcpy(fresh + lengthA, b, sizeof(Ch) * static_cast<size_t>(lengthB));
        }
        SetBlockLength(fresh, total);
        Release();
        data_ = fresh;
        return true;
    }

    bool Append(int n, const Ch* chars)
    {
        if (n <= 0 || chars == nullptr) {
            return true;
        }
        RefStringHeader* header = Header();
        if (header->length > INT_MAX - n) {
            return false;
        }
        if (header->refs == 1 && header->capacity >= header->length + n) {
            std::memmove(data_ + header->length, chars, sizeof(Ch) * static_cast<size_t>(n));
            SetBlockLength(data_, header->length + n);
            return true;
        }
        return ConcatInto(header->length, data_, n, chars);
    }

    bool Append(const Ch* text) { return Append(TextLength(text), text); }
    bool Append(const CRefStringT& other) { return Append(other.GetLength(), other.data_); }

    // Gives this string a private copy of a shared block.
    bool MakeUnique()
    {
        if (Header()->refs < 2) {
            return true;
        }
        const int length = Header()->length;
        Ch* fresh = AllocateBlock(length);
        if (fresh == nullptr) {
            return false;
        }
        std::memcpy(fresh, data_, sizeof(Ch) * static_cast<size_t>(length));
        SetBlockLength(fresh, length);
        Release();
        data_ = fresh;
        return true;
    }

    // A private buffer of at least n characters holding the current text; null on allocation failure.
    // Write the characters, then call SetLength.
    Ch* ReserveUnique(int n)
    {
        RefStringHeader* header = Header();
        if (header->refs == 1 && header->capacity >= n) {
            return data_;
        }
        const int length = header->length;
        const int capacity = n > length ? n : length;
        if (capacity == 0) {
            return data_; // the shared empty block: nothing may be written into it
        }
        Ch* fresh = AllocateBlock(capacity);
        if (fresh == nullptr) {
            return nullptr;
        }
        std::memcpy(fresh, data_, sizeof(Ch) * static_cast<size_t>(length));
        SetBlockLength(fresh, length);
        Release();
        data_ = fresh;
        return data_;
    }

    // Sets the length of a private buffer obtained from ReserveUnique and terminates it.
    void SetLength(int n)
    {
        if (IsSharedEmpty() || n < 0 || n > Header()->capacity) {
            return;
        }
        SetBlockLength(data_, n);
    }

    // The characters from first to the end; a negative first counts as 0.
    CRefStringT Mid(int first) const
    {
        if (first < 0) {
            first = 0;
        }
        CRefStringT result;
        const int length = GetLength();
        if (first < length) {
            result.Assign(length - first, data_ + first);
        }
        return result;
    }

    // Loads a string resource of any length from the module (null: the program's own).
    bool LoadFromResource(UINT id, HINSTANCE instance)
        requires(sizeof(Ch) == sizeof(wchar_t))
    {
        if (instance == nullptr) {
            instance = GetModuleHandleW(nullptr);
        }
        wchar_t local[256];
        int loaded = LoadStringW(instance, id, local, 256);
        if (loaded <= 0) {
            Empty();
            return false;
        }
        if (256 - loaded >= 3) {
            Assign(loaded, reinterpret_cast<const Ch*>(local));
            return true;
        }
        int size = 256;
        Ch* buffer = nullptr;
        do {
            buffer = ReserveUnique(size + 255);
            if (buffer == nullptr) {
                return false;
            }
            size += 256;
            loaded = LoadStringW(instance, id, reinterpret_cast<wchar_t*>(buffer), size);
        } while (size - loaded <= 2);
        if (loaded <= 0) {
            Empty();
            return false;
        }
        MakeUnique();
        SetLength(lstrlenW(reinterpret_cast<const wchar_t*>(data_)));
        return true;
    }

    // printf-style formatting into the string; a format error leaves it unchanged.
    bool Format(const Ch* format, ...)
        requires(sizeof(Ch) == sizeof(wchar_t))
    {
        va_list args;
        va_start(args, format);
        bool ok = FormatV(format, args);
        va_end(args);
        return ok;
    }

    bool FormatV(const Ch* format, va_list args)
        requires(sizeof(Ch) == sizeof(wchar_t))
    {
        const wchar_t* wideFormat = reinterpret_cast<const wchar_t*>(format);
        if (wideFormat == nullptr) {
            return false;
        }
        const int count = CountFormatW(wideFormat, args);
        if (count < 0) {
            return false;
        }
        if (count == 0) {
            Empty();
            return true;
        }
        Ch* buffer = ReserveUnique(count);
        if (buffer == nullptr) {
            return false;
        }
        VFormatW(reinterpret_cast<wchar_t*>(buffer), static_cast<size_t>(count) + 1, wideFormat, args);
        MakeUnique();
        SetLength(count);
        return true;
    }

    // 8-bit variant: the text converted from UTF-16 in the given code page (CP_UTF8 for paths).
    static CRefStringT FromUtf16(const wchar_t* text, UINT codePage)
        requires(sizeof(Ch) == 1)
    {
        CRefStringT result;
        if (text == nullptr) {
            return result;
        }
        const int bytes = WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
        if (bytes <= 1) {
            return result;
        }
        Ch* buffer = result.ReserveUnique(bytes);
        if (buffer == nullptr) {
            return result;
        }
        if (WideCharToMultiByte(codePage, 0, text, -1, reinterpret_cast<char*>(buffer), bytes, nullptr,
                                nullptr) <= 0) {
            result.Empty();
            return result;
        }
        result.SetLength(bytes - 1);
        return result;
    }

    static int TextLength(const Ch* text)
    {
        if (text == nullptr) {
            return 0;
        }
        size_t n = 0;
        while (text[n] != 0) {
            ++n;
        }
        return n > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(n);
    }

private:
    static Ch* EmptyData()
    {
        static RefStringEmptyBlock<Ch> block = {{-1, 0, 0}, 0};
        return &block.nul;
    }

    RefStringHeader* Header() const
    {
        return reinterpret_cast<RefStringHeader*>(reinterpret_cast<char*>(data_) - sizeof(RefStringHeader));
    }

    static RefStringHeader* HeaderOf(Ch* data)
    {
        return reinterpret_cast<RefStringHeader*>(reinterpret_cast<char*>(data) - sizeof(RefStringHeader));
    }

    // A block with refs 1, length 0 and room for capacity characters plus the terminator.
    static Ch* AllocateBlock(int capacity)
    {
        if (capacity <= 0) {
            return nullptr;
        }
        const uint64_t bytes = sizeof(RefStringHeader) + sizeof(Ch) * (static_cast<uint64_t>(capacity) + 1);
        if (bytes > static_cast<uint64_t>(INT_MAX)) {
            return nullptr;
        }
        auto* header = static_cast<RefStringHeader*>(std::malloc(static_cast<size_t>(bytes)));
        if (header == nullptr) {
            return nullptr;
        }
        header->refs = 1;
        header->length = 0;
        header->capacity = capacity;
        Ch* data = reinterpret_cast<Ch*>(reinterpret_cast<char*>(header) + sizeof(RefStringHeader));
        data[0] = 0;
        return data;
    }

    static void SetBlockLength(Ch* data, int length)
    {
        HeaderOf(data)->length = length;
        data[length] = 0;
    }

    Ch* data_;
};

using CRefString = CRefStringT<wchar_t>;
using CRefStringA = CRefStringT<char>;

static_assert(sizeof(CRefString) == sizeof(void*), "the string object is one pointer");

} // namespace Vesk
