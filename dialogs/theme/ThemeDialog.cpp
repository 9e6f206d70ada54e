/*
 * Runs the modal theme dialog and holds the rule for choosing a cell, which the flyout uses too.
 * The dialog edits a working copy of the caller's record: a grid or combo command changes the
 * copy, then Changed marks the grid and calls the apply callback. The caller's record is written
 * only on OK.
 */
#include "dialogs/theme/ThemeDialog.h"

#include <commdlg.h>

#include "dialogs/controls/ModernButton.h"
#include "dialogs/kit/OwnerScaledDialog.h"
#include "dialogs/theme/ThemeGrid.h"
#include "framework/text/LocalizedStrings.h"

namespace lorva {

namespace {

// The picker's custom colours kept for the life of the process (the flyout keeps its own).
COLORREF g_dialogCustomColors[16] = {};

class ThemeDialog : public OwnerScaledDialog {
public:
    ThemeDialog(HWND owner, ThemeConfig* config, const ThemeApplyCallback& apply)
        : OwnerScaledDialog(owner), config_(config), working_(*config), apply_(apply)
    {
        margin_ = S(16);
        // Five cells and four gaps each way, the same sum CreateThemeGrid makes. Unscaled that is
        // 254 by 174, and the client area becomes 286 by 294.
        gridWidth_ = 5 * S(46) + 4 * S(6);
        gridHeight_ = 5 * S(30) + 4 * S(6);
        SetClientSize(gridWidth_ + 2 * margin_, gridHeight_ + 2 * margin_ + S(12) + S(16) + S(30) + S(30));
        scaleChildren = false;
    }

    void BuildControls(HWND window) override
    {
        const int m = margin_, w = ClientWidth();
        grid_ = CreateThemeGrid(window, m, m, metrics_, working_, nullptr, nullptr);
        const int comboTop = m + gridHeight_ + S(12);
        combo_ = CreateThemeModeCombo(window, m, comboTop, gridWidth_, S(30), working_.mode);
        const int buttonTop = comboTop + S(30) + S(16);
        CreateModernButton(window, IDOK, GetLocalizedString(10).c_str(), w - 2 * S(88) - S(8) - m, buttonTop, S(88),
                           S(30), true, palette_.windowBack);
        CreateModernButton(window, IDCANCEL, GetLocalizedString(11).c_str(), w - S(88) - m, buttonTop, S(88), S(30),
                           false, palette_.windowBack);
    }

    bool OnCommand(HWND window, int id, int code) override
    {
        if (id >= kThemeCellCommand && id <= kThemeCellCommand + kCustomCell && code == 0) {
            // A cancelled picker changes nothing, but the command still counts as handled.
            if (!ApplyThemeCell(id - kThemeCellCommand, window, g_dialogCustomColors, working_))
                return true;
            // ApplyThemeCell has set the mode to 3, so the combo has to follow.
            SendMessageW(combo_, CB_SETCURSEL, 3, 0);
            Changed();
            return true;
        }
        if (id == kThemeModeComboId && code == CBN_SELCHANGE) {
            const int mode = static_cast<int>(SendMessageW(combo_, CB_GETCURSEL, 0, 0));
            // Keeps out CB_ERR (-1), which stands for no selection.
            if (mode >= 0 && mode <= 3) {
                working_.mode = mode;
                Changed();
            }
            return true;
        }
        return false;
    }

    // Without this step the caller's record stays as it was, even though the changes were already
    // applied live.
    bool OnOK(HWND, int) override
    {
        *config_ = working_;
        return true;
    }

private:
    void Changed()
    {
        SetThemeGridConfig(grid_, working_);
        if (apply_)
            apply_(working_);
    }

    ThemeConfig* config_;
    ThemeConfig working_;
    // A reference to the caller's callback, which must stay alive until RunModal returns.
    const ThemeApplyCallback& apply_;
    HWND grid_ = nullptr;
    HWND combo_ = nullptr;
    int margin_ = 0;
    int gridWidth_ = 0;
    int gridHeight_ = 0;
};

} // namespace

bool ApplyThemeCell(int cell, HWND pickerOwner, COLORREF* customColors, ThemeConfig& working)
{
    COLORREF color = 0;
    if (cell == kCustomCell) {
        CHOOSECOLORW choose{};
        choose.lStructSize = sizeof(choose);
        choose.hwndOwner = pickerOwner;
        choose.rgbResult = working.customColor;
        choose.lpCustColors = customColors;
        // CC_RGBINIT makes the picker start on rgbResult, the current custom colour.
        choose.Flags = CC_FULLOPEN | CC_RGBINIT;
        if (!ChooseColorW(&choose))
            return false;
        color = choose.rgbResult;
    } else if (cell >= 0 && cell < kPresetCount) {
        color = kThemePresetColors[cell];
    } else {
        return false;
    }
    // A preset is stored as a plain colour, not as an index. ThemeGridSelection later finds its
    // cell again by comparing colours.
    working.customColor = color;
    working.mode = 3;
    return true;
}

bool ShowThemeDialog(HWND owner, ThemeConfig& config, const ThemeApplyCallback& apply)
{
    ThemeDialog dialog(owner, &config, apply);
    const std::wstring title = GetLocalizedString(34);
    return dialog.RunModal(owner, title.c_str());
}

} // namespace lorva
