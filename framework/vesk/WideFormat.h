// The one bounded wide-character formatter. MinGW's swprintf reads "%s" as a narrow string and
// _vsnwprintf leaves no terminator when it truncates; these always terminate and never overrun.
// Header-only so that each deliverable carries its own copy.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cwchar>

namespace Vesk {

// Formats into buffer[0..count); returns the characters written (without the terminator), or -1 when
// the text was cut to fit. The buffer always ends with a NUL when count > 0.
inline int VFormatW(wchar_t* buffer, size_t count, const wchar_t* format, va_list args)
{
    if (buffer == nullptr || count == 0) {
        return -1;
    }
    if (format == nullptr) {
        buffer[0] = L'\0';
        return 0;
    }
    va_list copy;
    va_copy(copy, args);
    int written = _vsnwprintf(buffer, count - 1, format, copy);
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
    va_list copy;
    va_copy(copy, args);
    int needed = _vscwprintf(format, copy);
    va_end(copy);
    return needed;
}

} // namespace Vesk
