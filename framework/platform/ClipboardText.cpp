/*
 * Copies the text into a movable global block, then hands that block to the clipboard.
 */
#include "framework/platform/ClipboardText.h"

#include <cstring>

namespace lorva {

bool CopyTextToClipboard(HWND window, const std::wstring& text)
{
    // The extra character is the terminating null that CF_UNICODETEXT requires.
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!block)
        return false;
    void* target = GlobalLock(block);
    if (!target) {
        GlobalFree(block);
        return false;
    }
    std::memcpy(target, text.c_str(), bytes);
    GlobalUnlock(block);
    if (!OpenClipboard(window)) {
        // Until SetClipboardData succeeds the block is still ours to free.
        GlobalFree(block);
        return false;
    }
    bool copied = false;
    if (EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, block))
        copied = true;  // the clipboard owns the block now
    else
        GlobalFree(block);
    CloseClipboard();
    return copied;
}

} // namespace lorva
