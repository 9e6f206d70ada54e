/*
 * Reads the executable's path in one call, with a fixed heap buffer and no retry loop.
 */
#include "framework/platform/ModulePath.h"

#include <windows.h>

#include <vector>

namespace lorva {

std::wstring GetModuleFilePath()
{
    constexpr DWORD kBufferSize = 32768;
    std::vector<wchar_t> buffer(kBufferSize, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), kBufferSize);
    // A cut path returns the buffer size itself, so equality counts as failure.
    if (length == 0 || length >= kBufferSize) {
        return std::wstring();
    }
    return std::wstring(buffer.data(), length);
}

} // namespace lorva
