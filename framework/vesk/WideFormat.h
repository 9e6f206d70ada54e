// The one bounded wide-character formatter. MinGW's swprintf reads "%s" as a narrow string and
// _vsnwprintf leaves no terminator when it truncates; these always terminate and never overrun.
// Header-only so that each deliverable carries its own copy.
//
// The call goes to msvcrt, which on Windows reads the pointer-size modifiers "I" and "I64" but not
// every C99 length modifier, while the program's texts (and the language files) carry "%zu". So the
// formatter reads "z", "j" and "t" itself: they are rewritten to msvcrt's forms before the call
// (RewriteLengthModifiers). "hh" is left as written.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cwchar>
#include <new>

namespace Vesk {

// Rewrites the C99 length modifiers of `format` to the forms msvcrt reads: "z" (size_t) and "t"
// (ptrdiff_t) to "I", "j" (intmax_t) to "I64". Only a modifier in its place in a conversion counts
// (after the flags, width and precision); "%%" and every other conversion, and all other text, are
// copied unchanged. Returns the length of the rewritten format without the terminator. It is written,
// terminated, when it fits into out[0..count); otherwise out holds the empty text (when count > 0).
inline size_t RewriteLengthModifiers(const wchar_t* format, wchar_t* out, size_t count)
{
    size_t length = 0;
    auto put = [&](wchar_t c) {
        if (length + 1 < count) {
            out[length] = c;
        }
        ++length;
    };
    auto isFlag = [](wchar_t c) { return c == L'-' || c == L'+' || c == L' ' || c == L'#' || c == L'0'; };
    auto isDigit = [](wchar_t c) { return c >= L'0' && c <= L'9'; };
    const wchar_t* p = format ? format : L"";
    while (*p) {
        if (*p != L'%') {
            put(*p++);
            continue;
        }
        put(*p++);
        if (*p == L'%') {
            put(*p++);
            continue;
        }
        // A width or a precision: "*" or digits.
        auto copyCount = [&] {
            if (*p == L'*') {
                put(*p++);
                return;
            }
            while (isDigit(*p)) {
                put(*p++);
            }
        };
        while (isFlag(*p)) {
            put(*p++);
        }
        copyCount();
        if (*p == L'.') {
            put(*p++);
            copyCount();
        }
        if (*p == L'z' || *p == L't') {
            put(L'I');
            ++p;
        } else if (*p == L'j') {
            put(L'I');
            put(L'6');
            put(L'4');
            ++p;
        }
        // The conversion character and what follows are copied by the loop.
    }
    if (count > 0) {
        out[length < count ? length : 0] = L'\0';
    }
    return length;
}

namespace FormatDetail {

// The format as msvcrt is given it: the caller's own when it holds no "z", "j" or "t" at all, else the
// rewritten copy, on the stack or (for a long format) on the heap. Get() is null when the heap failed.
class MsvcrtFormat {
public:
    explicit MsvcrtFormat(const wchar_t* format) : format_(format)
    {
        if (format == nullptr || std::wcspbrk(format, L"zjt") == nullptr) {
            return;
        }
        const size_t needed = RewriteLengthModifiers(format, stack_, kStackCount) + 1;
        if (needed <= kStackCount) {
            format_ = stack_;
            return;
        }
        heap_ = new (std::nothrow) wchar_t[needed];
        format_ = heap_;
        if (heap_) {
            RewriteLengthModifiers(format, heap_, needed);
        }
    }
    ~MsvcrtFormat() { delete[] heap_; }
    MsvcrtFormat(const MsvcrtFormat&) = delete;
    MsvcrtFormat& operator=(const MsvcrtFormat&) = delete;

    const wchar_t* Get() const { return format_; }

private:
    static constexpr size_t kStackCount = 256;
    const wchar_t* format_;
    wchar_t* heap_ = nullptr;
    wchar_t stack_[kStackCount];
};

} // namespace FormatDetail

// Formats into buffer[0..count); returns the characters written (without the terminator), or -1 when
// the text was cut to fit (or a long format found no memory for its rewritten copy). The buffer always
// ends with a NUL when count > 0.
inline int VFormatW(wchar_t* buffer, size_t count, const wchar_t* format, va_list args)
{
    if (buffer == nullptr || count == 0) {
        return -1;
    }
    if (format == nullptr) {
        buffer[0] = L'\0';
        return 0;
    }
    const FormatDetail::MsvcrtFormat msvcrt(format);
    if (msvcrt.Get() == nullptr) {
        buffer[0] = L'\0';
        return -1;
    }
    va_list copy;
    va_copy(copy, args);
    int written = _vsnwprintf(buffer, count - 1, msvcrt.Get(), copy);
    va_end(copy);
    if (written < 0 || static_cast<size_t>(written) > count - 1) {
        buffer[count - 1] = L'\0';
        return -1;
    }
    buffer[written] = L'\0';
    return written;
}

inline int FormatW(wchar_t* buffer, size_t count, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    int written = VFormatW(buffer, count, format, args);
    va_end(args);
    return written;
}

template <size_t N>
inline int FormatW(wchar_t (&buffer)[N], const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    int written = VFormatW(buffer, N, format, args);
    va_end(args);
    return written;
}

// Characters the formatted text needs, without the terminator; negative on a format error.
inline int CountFormatW(const wchar_t* format, va_list args)
{
    const FormatDetail::MsvcrtFormat msvcrt(format);
    if (format == nullptr || msvcrt.Get() == nullptr) {
        return -1;
    }
    va_list copy;
    va_copy(copy, args);
    int needed = _vscwprintf(msvcrt.Get(), copy);
    va_end(copy);
    return needed;
}

} // namespace Vesk
