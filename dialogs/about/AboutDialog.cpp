/*
 * Shows a modal box whose product name and divider are painted directly, while the text lines and
 * the button are child controls. Both halves lay themselves out from the same margin and client
 * width, so a change to the painted heights has to be matched by the label positions.
 */
#include "dialogs/about/AboutDialog.h"

#include <string>

#include "dialogs/controls/ModernButton.h"
#include "dialogs/kit/OwnerScaledDialog.h"
#include "framework/dpi/UiFonts.h"
#include "framework/platform/GdiHolders.h"
#include "framework/text/LocalizedStrings.h"

namespace lorva {

namespace {

class AboutDialog : public OwnerScaledDialog {
public:
    explicit AboutDialog(HWND owner) : OwnerScaledDialog(owner)
    {
        margin_ = S(24);
        SetClientSize(S(430), S(236));
        scaleChildren = false;
    }

    void BuildControls(HWND window) override
    {
        const int w = ClientWidth(), h = ClientHeight(), m = margin_;
        const std::wstring version = GetLocalizedString(160) + L" " + kProductVersion;
        // In unscaled units the labels start at 72, 98 and 124. The last ends at 152, clear of the
        // button, whose top is 236 - 52 = 184.
        CreateStaticLabel(window, version.c_str(), m, S(72), w - 2 * m, S(22));
        CreateStaticLabel(window, GetLocalizedString(307).c_str(), m, S(72) + S(26), w - 2 * m, S(22));
        CreateStaticLabel(window, GetLocalizedString(161).c_str(), m, S(72) + 2 * S(26), w - 2 * m, S(28));
        CreateModernButton(window, IDOK, GetLocalizedString(164).c_str(), w - S(104) - m, h - S(52), S(104), S(30), true,
                           palette_.windowBack);
    }

    // Every command gets the same answer, whatever its id.
    bool OnCommand(HWND, int, int) override { return true; }

    bool OnPaint(HWND window, HDC dc, const RECT&) override
    {
        const int w = ClientWidth(), m = margin_;
        RECT title{m, S(18), w - m, S(56)};
        SelectedObject font(dc, GetTitleFont(window));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, palette_.text);
        DrawTextW(dc, L"Lorva", -1, &title, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        // The + 1 stays outside S(), so the line is one device pixel thick at any scale.
        RECT divider{m, S(58), w - m, S(58) + 1};
        BrushHolder line(CreateSolidBrush(palette_.divider));
        FillRect(dc, &divider, line.Get());
        return true;
    }

private:
    int margin_ = 0;
};

} // namespace

void ShowAboutDialog(HWND owner)
{
    // The dialog object lives on this stack frame, so it has to outlast the modal run.
    AboutDialog dialog(owner);
    const std::wstring title = GetLocalizedString(159);
    static_cast<void>(dialog.RunModal(owner, title.c_str()));
}

} // namespace lorva
