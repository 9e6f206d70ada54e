/*
 * Shows a text in a read-only, scrolling edit above a copy button and an OK button. The edit is
 * subclassed so that the dialog keys keep working while it has the focus. Copying reads the text
 * back from the edit, and the copy button's label then confirms it.
 */
#include "dialogs/text/TextDialog.h"

#include <commctrl.h>

#include "dialogs/controls/ModernButton.h"
#include "dialogs/kit/OwnerScaledDialog.h"
#include "framework/text/LocalizedStrings.h"

namespace lorva {

namespace {

constexpr UINT_PTR kKeysSubclassId = 0x4C545854; // "LTXT"

// A multi-line edit claims every key, Tab and Enter included, which would trap the keyboard in a
// read-only text: here Tab moves on, Enter closes through OK and Esc cancels, as in any other edit.
LRESULT CALLBACK ReadOnlyKeysProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    // Only these two bits are taken out of the edit's own answer, so it still claims the arrow
    // keys for scrolling.
    if (message == WM_GETDLGCODE)
        return DefSubclassProc(edit, message, wParam, lParam) & ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTTAB);
    // The subclass has to come off before the window is gone.
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(edit, ReadOnlyKeysProc, kKeysSubclassId);
    return DefSubclassProc(edit, message, wParam, lParam);
}

class TextDialog : public OwnerScaledDialog {
public:
    // Only the address of the text is kept, so the string must outlive the dialog.
    TextDialog(HWND owner, const std::wstring& text) : OwnerScaledDialog(owner), text_(&text)
    {
        margin_ = S(18);
        SetClientSize(S(500), S(370));
        scaleChildren = false;
    }

    void BuildControls(HWND window) override
    {
        const int w = ClientWidth(), h = ClientHeight(), m = margin_;
        // The edit shares IDOK with the button made below. GetDlgItem returns the first match and
        // new children go to the end of the order, so the edit must be created first for OnCommand
        // to find it.
        HWND edit = CreateWindowExW(
            0, L"Edit", text_->c_str(),
            WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_READONLY | ES_AUTOVSCROLL | ES_MULTILINE, m, m,
            w - 2 * m, h - S(48) - S(14) - m, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), nullptr, nullptr);
        SetWindowSubclass(edit, ReadOnlyKeysProc, kKeysSubclassId, 0);
        const int y = h - S(48);
        copyButton_ = CreateModernButton(window, kCopyAllId, GetLocalizedString(246).c_str(),
                                         w - m - S(88) - S(8) - S(104), y, S(104), S(30), true, palette_.windowBack);
        CreateModernButton(window, IDOK, GetLocalizedString(164).c_str(), w - m - S(88), y, S(88), S(30), false,
                           palette_.windowBack);
    }

    bool OnCommand(HWND window, int id, int code) override
    {
        if (id != kCopyAllId || code != 0)
            return false;
        HWND edit = GetDlgItem(window, IDOK);
        std::wstring text;
        const int length = GetWindowTextLengthW(edit);
        if (length > 0) {
            // One extra character makes room for the terminator, then the string shrinks to what
            // was really read: 5 characters give a size of 6, then 5.
            text.resize(static_cast<size_t>(length) + 1);
            text.resize(static_cast<size_t>(GetWindowTextW(edit, text.data(), length + 1)));
        }
        // The label changes only when the copy succeeded.
        if (CopyTextToClipboard(window, text)) {
            SetWindowTextW(copyButton_, GetLocalizedString(247).c_str());
            InvalidateRect(copyButton_, nullptr, FALSE);
        }
        return true;
    }

private:
    const std::wstring* text_;
    HWND copyButton_ = nullptr;
    int margin_ = 0;
};

} // namespace

void ShowTextDialog(HWND owner, const std::wstring& title, const std::wstring& text)
{
    TextDialog dialog(owner, text);
    static_cast<void>(dialog.RunModal(owner, title.c_str()));
}

} // namespace lorva
