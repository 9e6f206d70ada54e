/*
 * Lets the user enter a new picture size in two coupled fields or by a percentage button, with a
 * preview line below. A change in one field arrives in OnCommand, which computes the other side
 * from the original ratio while the toggle is on, writes it and refreshes the preview. The presets
 * set both fields from the original size. OnOK reads the fields again and fills the caller's
 * request only when ResizeAcceptable agrees. The parsing, rounding and limits are free functions
 * without a window, and writing_ keeps the dialog's own writes from being taken for typing.
 */
#include "dialogs/resize/ResizeDialog.h"

#include <climits>
#include <cmath>

#include "dialogs/controls/ModernButton.h"
#include "dialogs/controls/ModernEdit.h"
#include "dialogs/kit/OwnerScaledDialog.h"
#include "framework/text/LocalizedStrings.h"
#include "framework/vesk/WideFormat.h"

namespace lorva {

namespace {

constexpr int kWidthEdit = 5001;
constexpr int kHeightEdit = 5002;
constexpr int kKeepAspect = 5003;
constexpr int kPreview = 5004;
// The four presets take the consecutive ids 5010 to 5013; the id less this one is the index into
// both tables below, which must stay in the same order.
constexpr int kFirstPreset = 5010;
constexpr int kPresetPercents[4] = {50, 75, 150, 200};
constexpr const wchar_t* kPresetTexts[4] = {L"50%", L"75%", L"150%", L"200%"};

// The largest side the default save format (JPEG) can hold, and the decoders' limit on one frame.
constexpr int32_t kMaxSide = 65535;
constexpr uint64_t kMaxPictureBytes = 0xFFFFFFFFull;

int32_t Saturate(double value)
{
    // Converting a double beyond the int32_t range is undefined, so such values stop at INT32_MAX.
    // The negated comparison catches NaN as well, which a plain >= would let through.
    if (!(value < static_cast<double>(INT32_MAX)))
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

class ResizeDialog : public OwnerScaledDialog {
public:
    // Sides below 1 count as 1 in the ratio, so that neither it nor a later division by it meets a
    // zero. The request is filled with the current size and a kept ratio before the dialog is
    // shown, replacing what the caller had in it.
    ResizeDialog(HWND owner, int32_t width, int32_t height, ResizeRequest* request)
        : OwnerScaledDialog(owner), width_(width), height_(height), request_(request),
          ratio_(static_cast<double>(width > 1 ? width : 1) / static_cast<double>(height > 1 ? height : 1))
    {
        request_->width = width;
        request_->height = height;
        request_->keepAspect = true;
        margin_ = S(20);
        SetClientSize(S(360), S(246));
        scaleChildren = false;
    }

    void BuildControls(HWND window) override
    {
        const int w = ClientWidth(), h = ClientHeight(), m = margin_;
        int y = S(18);
        AddSideRow(window, y, GetLocalizedString(147), kWidthEdit, width_);
        y += S(36);
        AddSideRow(window, y, GetLocalizedString(148), kHeightEdit, height_);
        y += S(38);
        CreateStaticLabel(window, GetLocalizedString(149).c_str(), m, y + S(4), S(220), S(20));
        CreateModernToggle(window, kKeepAspect, w - S(46) - m, y, S(46), S(26), true, palette_.windowBack);
        const int presetY = y + S(38);
        // Four buttons and three gaps share the width between the margins: at unscaled sizes (360
        // - 40 - 24) / 4 = 74.
        const int presetWidth = (w - 2 * m - 3 * S(8)) / 4;
        for (int k = 0; k < 4; ++k)
            CreateModernButton(window, kFirstPreset + k, kPresetTexts[k], m + k * (presetWidth + S(8)), presetY,
                               presetWidth, S(28), false, palette_.windowBack);
        CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE, m, presetY + S(28) + S(12), w - 2 * m, S(20), window,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPreview)), nullptr, nullptr);
        // The preview is computed from the two edit fields and written into the label, so all
        // three must exist by now.
        RefreshPreview(window);
        CreateModernButton(window, IDOK, GetLocalizedString(10).c_str(), w - 2 * S(88) - S(10) - m, h - S(46), S(88),
                           S(30), true, palette_.windowBack);
        CreateModernButton(window, IDCANCEL, GetLocalizedString(11).c_str(), w - S(88) - m, h - S(46), S(88), S(30),
                           false, palette_.windowBack);
    }

    bool OnCommand(HWND window, int id, int code) override
    {
        // SetDlgItemTextW sends EN_CHANGE before it returns. Without this check the written side
        // would in turn recompute the one being typed: at 1920 x 1080 a typed width of 1002 gives
        // the height 564, which would turn the width into 1003.
        if (writing_)
            return false;
        if ((id == kWidthEdit || id == kHeightEdit) && code == EN_CHANGE) {
            const int32_t entered = Read(window, id);
            // While the entry is not a positive number, for instance a lone 0, the other field
            // keeps its value.
            if (SendDlgItemMessageW(window, kKeepAspect, BM_GETCHECK, 0, 0) == BST_CHECKED && entered > 0) {
                const bool byWidth = id == kWidthEdit;
                Write(window, byWidth ? kHeightEdit : kWidthEdit, CoupledSide(entered, ratio_, byWidth));
            }
            RefreshPreview(window);
            return true;
        }
        if (id >= kFirstPreset && id < kFirstPreset + 4 && code == 0) {
            const int32_t percent = kPresetPercents[id - kFirstPreset];
            // Computed from the original size, not from the fields, so pressing 50% twice does not
            // halve twice. Both sides are set whether or not the ratio is kept.
            Write(window, kWidthEdit, PresetSide(percent, width_));
            Write(window, kHeightEdit, PresetSide(percent, height_));
            RefreshPreview(window);
            return true;
        }
        return false;
    }

    bool OnOK(HWND window, int) override
    {
        const int32_t width = Read(window, kWidthEdit), height = Read(window, kHeightEdit);
        // The check comes before the first assignment, so a refused size does not reach the
        // request.
        if (!ResizeAcceptable(width, height))
            return false;
        request_->width = width;
        request_->height = height;
        request_->keepAspect = SendDlgItemMessageW(window, kKeepAspect, BM_GETCHECK, 0, 0) == BST_CHECKED;
        return true;
    }

private:
    void AddSideRow(HWND window, int y, const std::wstring& label, int id, int32_t value)
    {
        const int m = margin_;
        CreateStaticLabel(window, label.c_str(), m, y + S(4), S(76), S(20));
        wchar_t text[16] = {};
        Vesk::FormatW(text, 16, L"%d", value);
        // ES_NUMBER stops other characters from being typed but not from being pasted, so Read
        // still has to parse the text.
        HWND edit = CreateWindowExW(0, L"Edit", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_NUMBER, m + S(76), y,
                                    S(110), S(26), window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                                    nullptr);
        SubclassModernEdit(edit, palette_.windowBack);
        CreateStaticLabel(window, L"px", m + S(76) + S(110) + S(8), y + S(4), S(28), S(20));
    }

    static int32_t Read(HWND window, int id)
    {
        wchar_t text[32] = {};
        GetDlgItemTextW(window, id, text, 32);
        return ParseResizeEntry(text);
    }

    void Write(HWND window, int id, int32_t value)
    {
        wchar_t text[16] = {};
        Vesk::FormatW(text, 16, L"%d", value);
        // The flag must be up for the whole call, because the notification arrives inside it.
        writing_ = true;
        SetDlgItemTextW(window, id, text);
        writing_ = false;
    }

    void RefreshPreview(HWND window)
    {
        SetDlgItemTextW(window, kPreview,
                        ResizePreviewText(width_, height_, Read(window, kWidthEdit), Read(window, kHeightEdit)).c_str());
    }

    int32_t width_;
    int32_t height_;
    // Owned by the caller and written through, so it must outlive the dialog.
    ResizeRequest* request_;
    // Width divided by height of the original picture. It is not recomputed from the fields, so
    // rounding errors do not build up while typing.
    double ratio_;
    bool writing_ = false;
    int margin_ = 0;
};

} // namespace

int32_t ParseResizeEntry(const wchar_t* text)
{
    return ParseEditDigits(text);
}

// At 1920 x 1080 the width 1280 gives the height 720, and the height 720 the width 1280. For very
// flat pictures the result is held at 1: with 10000 x 10 a width of 100 gives 0.1, rounded to 0.
int32_t CoupledSide(int32_t entered, double ratio, bool byWidth)
{
    const double side = std::round(byWidth ? entered / ratio : entered * ratio);
    const int32_t value = Saturate(side);
    return value < 1 ? 1 : value;
}

int32_t PresetSide(int32_t percent, int32_t side)
{
    // Adding 50 before the division rounds halves up: 50% of 333 is (16650 + 50) / 100 = 167. The
    // product is 64 bits wide because 200 times a side above about 10.7 million overflows 32 bits.
    const int64_t value = (static_cast<int64_t>(percent) * side + 50) / 100;
    if (value > INT32_MAX)
        return INT32_MAX;
    return value < 1 ? 1 : static_cast<int32_t>(value);
}

std::wstring ResizePreviewText(int32_t currentWidth, int32_t currentHeight, int32_t width, int32_t height)
{
    wchar_t text[160] = {};
    // Without a usable entry only the current size is shown. Otherwise the text reads like 1920 ×
    // 1080  →  1280 × 720  (0.92 MP). The limits of ResizeAcceptable are not applied here, so a
    // size that OK refuses is still previewed.
    if (width <= 0 || height <= 0)
        Vesk::FormatW(text, 160, L"%d \u00D7 %d", currentWidth, currentHeight);
    else
        Vesk::FormatW(text, 160, L"%d \u00D7 %d  \u2192  %d \u00D7 %d  (%.2f MP)", currentWidth, currentHeight, width,
                      height, static_cast<double>(width) * static_cast<double>(height) / 1000000.0);
    return text;
}

bool ResizeAcceptable(int32_t width, int32_t height)
{
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return false;
    // Four bytes per pixel, in 64 bits since the product can exceed 32. Two permitted sides can
    // still fail together: 32768 x 32768 needs 4294967296 bytes, one more than the limit, while
    // 32768 x 32767 passes.
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4 <= kMaxPictureBytes;
}

bool ShowResizeDialog(HWND owner, int32_t currentWidth, int32_t currentHeight, ResizeRequest& request)
{
    ResizeDialog dialog(owner, currentWidth, currentHeight, &request);
    // Kept in a variable so that the text passed as the title stays valid for as long as the modal
    // call runs.
    const std::wstring title = GetLocalizedString(146);
    return dialog.RunModal(owner, title.c_str());
}

} // namespace lorva
