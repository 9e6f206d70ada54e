// The user's temporary folder (see TempPath.h).
#include "framework/platform/TempPath.h"

#include <windows.h>

namespace lorva {

std::wstring UserTempFolder()
{
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    // Given too small a buffer, GetTempPathW returns the size needed, so the upper bound also
    // rejects a path that was not written.
    if (length < 1 || length > 259) {
        return std::wstring();
    }
    std::wstring folder(temp, length);
    if (folder.back() != L'\\' && folder.back() != L'/') {
        folder.push_back(L'\\');
    }
    return folder;
}

}  // namespace lorva
