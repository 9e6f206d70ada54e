// The clipboard's picture (see ClipboardImage.h).
#include "viewer/files/ClipboardImage.h"

#include <gdiplus.h>

#include <memory>

#include "framework/platform/AtomicFileWrite.h"
#include "framework/platform/ClipboardScope.h"
#include "framework/platform/GdiHolders.h"
#include "imaging/CurrentImage.h"

namespace lorva {

bool CopyBitmapToClipboard(HWND owner, HBITMAP shown)
{
    if (shown == nullptr) {
        return false;
    }
    ClipboardScope clipboard(owner);
    if (!clipboard.Open() || !EmptyClipboard()) {
        return false;
    }
    // Without LR_CREATEDIBSECTION the copy is a compatible bitmap; without LR_COPYRETURNORG it is
    // always a new one.
    BitmapHolder copy(static_cast<HBITMAP>(CopyImage(shown, IMAGE_BITMAP, 0, 0, 0)));
    if (!copy) {
        return false;
    }
    if (copy.Get() == shown) {
        copy.Release();  // never ours to delete, nor the clipboard's to own
        return false;
    }
    if (SetClipboardData(CF_BITMAP, copy.Get()) == nullptr) {
        return false;
    }
    copy.Release();  // the clipboard owns it now
    return true;
}

ClipboardPaste SaveClipboardBitmapAsPng(HWND owner, const std::wstring& target)
{
    ClipboardScope clipboard(owner);
    if (!clipboard.Open()) {
        return ClipboardPaste::NothingToPaste;
    }
    const auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    if (bitmap == nullptr) {
        return ClipboardPaste::NothingToPaste;
    }
    // GDI+ copies the pixels: the clipboard keeps its bitmap.
    const std::unique_ptr<Gdiplus::Bitmap> image(Gdiplus::Bitmap::FromHBITMAP(bitmap, nullptr));
    CLSID png = {};
    if (!image || image->GetLastStatus() != Gdiplus::Ok || GetEncoderClsid(L"image/png", &png) < 0) {
        return ClipboardPaste::SaveFailed;
    }
    const bool written = WriteFileAtomically(target, [&](const std::wstring& temporary) {
        return image->Save(temporary.c_str(), &png, nullptr) == Gdiplus::Ok;
    });
    return written ? ClipboardPaste::Saved : ClipboardPaste::SaveFailed;
}

}  // namespace lorva
