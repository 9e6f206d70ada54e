/*
 * The caller's function fills a temporary file, and a rename then puts it in the target's place;
 * every failure ends in the same cleanup.
 */
#include "framework/platform/AtomicFileWrite.h"

#include <windows.h>

#include "framework/vesk/WideFormat.h"

namespace lorva {

std::wstring TemporaryNameBeside(const std::wstring& target)
{
    // Shared by all calls in the process, hence the interlocked increment.
    static LONG counter = 0;
    if (target.empty())
        return std::wstring();
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t suffix[64] = {};
        Vesk::FormatW(suffix, 64, L".~%lx%lx.tmp", static_cast<unsigned long>(GetCurrentProcessId()),
                      static_cast<unsigned long>(InterlockedIncrement(&counter)));
        std::wstring candidate = target + suffix;
        // Only "file not found" proves the name free; a missing folder reports another error, so
        // all attempts fail and the result is empty.
        if (GetFileAttributesW(candidate.c_str()) == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILE_NOT_FOUND)
            return candidate;
    }
    return std::wstring();
}

bool WriteFileAtomically(const std::wstring& target, const std::function<bool(const std::wstring& temporary)>& write)
{
    const std::wstring temporary = TemporaryNameBeside(target);
    if (temporary.empty() || !write)
        return false;
    bool written = false;
    // An exception from the callback becomes a plain failure, so the cleanup below still runs.
    try {
        written = write(temporary);
    } catch (...) {
        written = false;
    }
    // Only a complete file replaces the target; a partial one is removed.
    if (written && !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
        written = false;
    if (!written)
        DeleteFileW(temporary.c_str());
    return written;
}

} // namespace lorva
