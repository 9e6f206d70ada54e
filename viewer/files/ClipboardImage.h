// The picture on the clipboard: the shown picture copied there as a bitmap, and a bitmap found there
// written as a PNG file.
#pragma once

#include <windows.h>

#include <string>

namespace lorva {

// Empties the clipboard and puts a new compatible bitmap with the pixels of `shown` on it as CF_BITMAP.
// The clipboard owns and deletes what it is given, so it never gets `shown` itself; a compatible bitmap
// (not a DIB section) is one that other programs can read. True when the clipboard took the copy.
bool CopyBitmapToClipboard(HWND owner, HBITMAP shown);

enum class ClipboardPaste {
    NothingToPaste,  // the clipboard could not be opened or holds no bitmap
    Saved,
    SaveFailed,      // the file could not be written (an existing file keeps its bytes)
};

// Writes the clipboard's CF_BITMAP to `target` as PNG, replacing a file of that name only once the new
// one is complete.
ClipboardPaste SaveClipboardBitmapAsPng(HWND owner, const std::wstring& target);

}  // namespace lorva
