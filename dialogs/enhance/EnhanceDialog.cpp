/*
 * Lets the user set four enhancement values with sliders, in a modal dialog with OK, Cancel and
 * Reset or in a flyout with Reset alone. The trackbars hold the current values: labels, previews
 * and the result are read back from them. A change arrives in OnHScroll, which updates the labels
 * and restarts a timer, and OnTimer then hands the values to the preview callback. In the flyout
 * DragProc takes over the left button and feeds the same path through JumpTo.
 */
#include "dialogs/enhance/EnhanceDialog.h"

#include <commctrl.h>

#include <algorithm>

#include "dialogs/controls/ModernButton.h"
#include "dialogs/kit/OwnerScaledDialog.h"
#include "framework/text/LocalizedStrings.h"
#include "framework/vesk/WideFormat.h"

namespace lorva {

namespace {

constexpr UINT_PTR kDragSubclassId = 0x4C454E48; // "LENH"

// `label` is a text number for GetLocalizedString, not a control id; the value label of a row has
// the id kFirstValueLabel plus the row's index.
struct SliderRow {
    size_t label;
    int id;
    int32_t lo, hi;
    bool signedText;
};
// The order must match `initial` in BuildControls, which is indexed by the same row. Each range
// must contain 0, because Reset sets all four sliders to it.
constexpr SliderRow kRows[4] = {
    {43, kBrightnessSlider, -100, 100, true},
    {44, kColorfulSlider, -100, 100, true},
    {45, kSharpenSlider, 0, 10, false},
    {46, kSoftGlowSlider, 0, 10, false},
};

class EnhanceDialog : public OwnerScaledDialog {
public:
    EnhanceDialog(HWND owner, const EnhancePreviewCallback* preview, EnhanceResult* values, bool asFlyout)
        : OwnerScaledDialog(owner), preview_(preview), values_(values), asFlyout_(asFlyout)
    {
        margin_ = S(18);
        SetClientSize(S(400), S(244));
        scaleChildren = false;
    }

    void BuildControls(HWND window) override
    {
        const int w = ClientWidth(), h = ClientHeight(), m = margin_;
        const int labelWidth = S(96), valueWidth = S(42);
        // S(12) stands for the gaps of 4 and 8 beside the slider. Unscaled this gives 400 - 36 -
        // 12 - 42 - 96 = 214, so the slider spans 118 to 332 and the value label 340 to 382, where
        // the right margin begins.
        const int sliderWidth = w - 2 * m - S(12) - valueWidth - labelWidth;
        const int sliderX = m + labelWidth + S(4);
        const int valueX = sliderX + sliderWidth + S(8);
        const int32_t initial[4] = {values_->brightness, values_->colorful, values_->sharpen, values_->softGlow};
        int y = S(18);
        for (int row = 0; row < 4; ++row, y += S(42)) {
            const SliderRow& r = kRows[row];
            CreateWindowExW(0, L"Static", GetLocalizedString(r.label).c_str(), WS_CHILD | WS_VISIBLE, m, y + S(5),
                            labelWidth, S(20), window, nullptr, nullptr, nullptr);
            HWND slider = CreateWindowExW(0, TRACKBAR_CLASSW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_AUTOTICKS,
                                          sliderX, y, sliderWidth, S(30), window,
                                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(r.id)), nullptr, nullptr);
            // The range comes before the position, because a trackbar limits a new position to the
            // range it has at that moment.
            SendMessageW(slider, TBM_SETRANGEMIN, FALSE, r.lo);
            SendMessageW(slider, TBM_SETRANGEMAX, FALSE, r.hi);
            // Ten steps from end to end: a tick every 20 for -100 to 100, every 1 for 0 to 10.
            SendMessageW(slider, TBM_SETTICFREQ, static_cast<WPARAM>((r.hi - r.lo) / 10), 0);
            SendMessageW(slider, TBM_SETPOS, TRUE, std::clamp(initial[row], r.lo, r.hi));
            // A flyout never activates, so its sliders follow the mouse through a drag of their own.
            if (asFlyout_ && !SetWindowSubclass(slider, DragProc, kDragSubclassId, reinterpret_cast<DWORD_PTR>(this)))
                EnableWindow(slider, FALSE);
            CreateWindowExW(0, L"Static", L"0", WS_CHILD | WS_VISIBLE | SS_RIGHT, valueX, y + S(5), valueWidth, S(20),
                            window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstValueLabel + row)), nullptr,
                            nullptr);
        }
        // The value labels were created with a fixed "0" and get the starting positions here, once
        // all sliders exist.
        RefreshLabels(window);
        const int buttonY = h - S(46);
        CreateModernButton(window, kEnhanceResetId, GetLocalizedString(251).c_str(),
                           asFlyout_ ? w - m - S(84) : m, buttonY, S(84), S(30), false, palette_.windowBack);
        if (!asFlyout_) {
            CreateModernButton(window, IDOK, GetLocalizedString(10).c_str(), w - 2 * S(84) - S(10) - m, buttonY, S(84),
                               S(30), true, palette_.windowBack);
            CreateModernButton(window, IDCANCEL, GetLocalizedString(11).c_str(), w - m - S(84), buttonY, S(84), S(30),
                               false, palette_.windowBack);
        }
    }

    void OnHScroll(HWND window, HWND) override
    {
        RefreshLabels(window);
        // Setting a timer with the same id again restarts its delay, so changes that follow each
        // other quickly end in one preview.
        if (HasPreview())
            SetTimer(window, kPreviewTimerId, kPreviewDelayMs, nullptr);
    }

    void OnTimer(HWND window, UINT_PTR id) override
    {
        if (id != kPreviewTimerId)
            return;
        // A window timer repeats until it is killed, and one preview per pause is enough.
        KillTimer(window, kPreviewTimerId);
        if (HasPreview())
            (*preview_)(Read(window));
    }

    bool OnCommand(HWND window, int id, int code) override
    {
        if (id != kEnhanceResetId || code != 0)
            return false;
        // Drops a pending preview, which would only repeat the zeros sent below.
        KillTimer(window, kPreviewTimerId);
        for (const SliderRow& r : kRows)
            SendDlgItemMessageW(window, r.id, TBM_SETPOS, TRUE, 0);
        // TBM_SETPOS sends no WM_HSCROLL, so OnHScroll does not run and the labels and the preview
        // are updated directly.
        RefreshLabels(window);
        if (HasPreview())
            (*preview_)(EnhanceResult{});
        return true;
    }

    bool OnOK(HWND window, int) override
    {
        KillTimer(window, kPreviewTimerId);
        *values_ = Read(window);
        return true;
    }

private:
    bool HasPreview() const { return preview_ && *preview_; }

    static EnhanceResult Read(HWND window)
    {
        auto pos = [&](int id) { return static_cast<int32_t>(SendDlgItemMessageW(window, id, TBM_GETPOS, 0, 0)); };
        return EnhanceResult{pos(kBrightnessSlider), pos(kColorfulSlider), pos(kSharpenSlider), pos(kSoftGlowSlider)};
    }

    static void RefreshLabels(HWND window)
    {
        for (int row = 0; row < 4; ++row) {
            const int32_t value = static_cast<int32_t>(SendDlgItemMessageW(window, kRows[row].id, TBM_GETPOS, 0, 0));
            SetDlgItemTextW(window, kFirstValueLabel + row, EnhanceValueText(value, kRows[row].signedText).c_str());
        }
    }

    // Moves the thumb to the value under x and then sends the WM_HSCROLL a trackbar would send for
    // a drag, so that OnHScroll runs. The message carries only 16 bits of the position; the
    // handler ignores them and reads TBM_GETPOS, which keeps negative values intact.
    void JumpTo(HWND slider, int x)
    {
        const int32_t lo = static_cast<int32_t>(SendMessageW(slider, TBM_GETRANGEMIN, 0, 0));
        const int32_t hi = static_cast<int32_t>(SendMessageW(slider, TBM_GETRANGEMAX, 0, 0));
        const int32_t position = SliderJumpPosition(x, grabOffset_, channelLeft_, channelRight_, lo, hi);
        SendMessageW(slider, TBM_SETPOS, TRUE, position);
        SendMessageW(hwnd, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, static_cast<WORD>(position)),
                     reinterpret_cast<LPARAM>(slider));
    }

    // Runs the drag itself and returns 0 for the messages it uses, so the trackbar's own tracking
    // does not start. `ref` is the dialog, which must outlive its sliders. The drag fields are
    // shared by all four sliders; dragging_ tells which one they belong to.
    static LRESULT CALLBACK DragProc(HWND slider, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR ref)
    {
        auto* self = reinterpret_cast<EnhanceDialog*>(ref);
        // The cast to short keeps the sign: under capture the mouse can be left of the slider,
        // where x is negative.
        const int x = static_cast<short>(LOWORD(lParam));
        switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            RECT thumb{}, channel{};
            SendMessageW(slider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
            SendMessageW(slider, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
            self->channelLeft_ = channel.left;
            // A RECT's right edge is exclusive, so the last channel pixel is right - 1. The max
            // keeps right from falling below left for an empty channel.
            self->channelRight_ = std::max<int>(channel.left, channel.right - 1);
            const POINT point{x, static_cast<short>(HIWORD(lParam))};
            const bool onThumb = PtInRect(&thumb, point) != FALSE;
            // Keeps the thumb still when it is grabbed off centre: for a thumb from 100 to 110
            // pressed at 108 the offset is 3, and a move to 118 aims at 115. A press beside the
            // thumb has offset 0 and centres it on the mouse.
            self->grabOffset_ = onThumb ? x - (thumb.left + thumb.right) / 2 : 0;
            self->dragging_ = slider;
            self->lastX_ = x;
            SetCapture(slider);
            if (!onThumb)
                self->JumpTo(slider, x);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (self->dragging_ == slider) {
                // Windows can repeat WM_MOUSEMOVE without any movement; skipping an equal x avoids
                // restarting the preview delay for nothing.
                if (x != self->lastX_) {
                    self->lastX_ = x;
                    self->JumpTo(slider, x);
                }
                return 0;
            }
            break;
        case WM_LBUTTONUP:
            if (self->dragging_ == slider) {
                if (x != self->lastX_)
                    self->JumpTo(slider, x);
                // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED during the call;
                // that case then finds no drag to end.
                self->dragging_ = nullptr;
                ReleaseCapture();
                return 0;
            }
            break;
        case WM_CAPTURECHANGED:
            // The capture went elsewhere in mid-drag: the drag ends and the slider keeps its last
            // position.
            if (self->dragging_ == slider)
                self->dragging_ = nullptr;
            break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            return 0;
        case WM_NCDESTROY:
            RemoveWindowSubclass(slider, DragProc, kDragSubclassId);
            break;
        }
        return DefSubclassProc(slider, message, wParam, lParam);
    }

    // Neither pointer is owned; both targets must live as long as the dialog runs. Modal runs
    // point values_ at a working copy, flyouts at the caller's own values.
    const EnhancePreviewCallback* preview_;
    EnhanceResult* values_;
    bool asFlyout_;
    int margin_ = 0;
    // The flyout's slider drag.
    HWND dragging_ = nullptr;
    int grabOffset_ = 0;
    int lastX_ = 0;
    int channelLeft_ = 0;
    int channelRight_ = 0;
};

} // namespace

std::wstring EnhanceValueText(int32_t value, bool withSign)
{
    wchar_t text[16] = {};
    // Only positive values need the sign added, since %d writes the minus itself and 0 stays
    // plain.
    Vesk::FormatW(text, 16, withSign && value > 0 ? L"+%d" : L"%d", value);
    return text;
}

int32_t SliderJumpPosition(int x, int grabOffset, int channelLeft, int channelRight, int32_t lo, int32_t hi)
{
    if (channelLeft >= channelRight)
        return lo;
    // Clamping first keeps the result within lo..hi however far the mouse is outside. For a
    // channel from 10 to 210 and a range of 0 to 10, x = 60 gives along = 50 and MulDiv(50, 10,
    // 200) = 2.5, rounded to 3.
    const int along = std::clamp(x - grabOffset, channelLeft, channelRight) - channelLeft;
    return lo + MulDiv(along, hi - lo, channelRight - channelLeft);
}

bool ShowEnhanceDialog(HWND owner, const EnhancePreviewCallback& preview, EnhanceResult& values)
{
    // OnOK writes into this copy, so `values` changes only after a confirmed run.
    EnhanceResult working = values;
    EnhanceDialog dialog(owner, &preview, &working, false);
    const std::wstring title = GetLocalizedString(287);
    if (!dialog.RunModal(owner, title.c_str()))
        return false;
    values = working;
    return true;
}

bool ShowEnhanceFlyout(HWND owner, const RECT& anchor, const EnhancePreviewCallback& preview, EnhanceResult& values)
{
    EnhanceDialog dialog(owner, &preview, &values, true);
    return dialog.RunAsFlyout(owner, anchor);
}

} // namespace lorva
