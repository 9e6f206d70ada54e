/*
 * Reads the clipboard's Unicode text inside one open and close pair.
 */
#include "support/ClipboardText.h"

#include <windows.h>

namespace lorva::test {

std::wstring ClipboardText()
{
    if (!OpenClipboard(nullptr)) {
        return L"<clipboard not open>";
    }
    std::wstring text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const wchar_t* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            // Copied before the clipboard closes, because the handle belongs to the clipboard, not
            // to the caller.
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

}  // namespace lorva::test
