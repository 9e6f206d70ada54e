/*
 * Asks for confirmation before a deletion and reports whether the user also wants to stop being
 * asked. ShowDeleteDialog builds the dialog as a local object whose constructor gathers the texts
 * and the size, and BuildControls fills the window. OnOK stores the toggle's state in
 * dontAskAgain, and ShowDeleteDialog passes it on after a confirmed run. Nothing is deleted here.
 */
#include "dialogs/delete/DeleteDialog.h"

#include "dialogs/controls/ModernButton.h"
#include "dialogs/kit/OwnerScaledDialog.h"
#include "framework/text/LocalizedStrings.h"

namespace lorva {

namespace {

constexpr int kToggleId = 9001;

class DeleteDialog : public OwnerScaledDialog {
public:
    DeleteDialog(HWND owner, const std::wstring& fileName, bool permanent)
        : OwnerScaledDialog(owner), fileName_(fileName), question_(DeleteQuestion(permanent))
    {
        margin_ = S(20);
        toggleLabel_ = GetLocalizedString(144);
        SetClientSize(S(470), S(186));
        // Positions and sizes already go through S(), so the children must not be scaled a second
        // time.
        scaleChildren = false;
    }

    void BuildControls(HWND window) override
    {
        const int w = ClientWidth(), h = ClientHeight(), m = margin_;
        CreateWindowExW(0, L"Static", question_.c_str(), WS_CHILD | WS_VISIBLE | SS_NOPREFIX, m, S(18), w - 2 * m, S(22),
                        window, nullptr, nullptr, nullptr);
        // SS_NOPREFIX shows an ampersand in a file name as it is instead of underlining the next
        // letter, and SS_EDITCONTROL lets a long name without spaces wrap.
        CreateWindowExW(0, L"Static", fileName_.c_str(), WS_CHILD | WS_VISIBLE | SS_EDITCONTROL | SS_NOPREFIX, m, S(46),
                        w - 2 * m, S(44), window, nullptr, nullptr, nullptr);
        CreateModernToggle(window, kToggleId, m, S(100), S(40), S(22), false, palette_.windowBack);
        CreateWindowExW(0, L"Static", toggleLabel_.c_str(), WS_CHILD | WS_VISIBLE | SS_CENTERIMAGE | SS_NOPREFIX,
                        m + S(40) + S(10), S(100), w - 2 * m - S(10) - S(40), S(22), window, nullptr, nullptr, nullptr);
        // Both buttons are placed from the right edge. Unscaled, Cancel spans 362 to 450 of the
        // 470 and OK 266 to 354, which leaves a gap of 8.
        CreateModernButton(window, IDOK, GetLocalizedString(10).c_str(), w - 2 * S(88) - m - S(8), h - S(48), S(88),
                           S(30), true, palette_.windowBack);
        CreateModernButton(window, IDCANCEL, GetLocalizedString(11).c_str(), w - m - S(88), h - S(48), S(88), S(30),
                           false, palette_.windowBack);
    }

    bool OnOK(HWND window, int) override
    {
        dontAskAgain = SendDlgItemMessageW(window, kToggleId, BM_GETCHECK, 0, 0) == BST_CHECKED;
        return true;
    }

    bool dontAskAgain = false;

private:
    std::wstring fileName_;
    std::wstring question_;
    std::wstring toggleLabel_;
    int margin_ = 0;
};

} // namespace

std::wstring DeleteQuestion(bool permanent)
{
    const std::wstring& question = GetLocalizedString(145);
    return permanent ? L"Permanently delete this file? " + question : question;
}

bool ShowDeleteDialog(HWND owner, const std::wstring& fileName, bool permanent, bool& dontAskAgain)
{
    DeleteDialog dialog(owner, fileName, permanent);
    const std::wstring title = GetLocalizedString(143);
    if (!dialog.RunModal(owner, title.c_str()))
        return false;
    dontAskAgain = dialog.dontAskAgain;
    return true;
}

} // namespace lorva
