/*
 * Gives a system edit control a rounded, themed field by taking space from its client area and
 * drawing in the ring that is left. SubclassModernEdit allocates the state record and hands it to
 * EditSubclassProc as reference data; the record lives until WM_NCDESTROY. WM_NCCALCSIZE reserves
 * the ring through ComputeEditInsets, and WM_NCPAINT fills it through PaintFrame. Focus, enabling
 * and hover changes only invalidate the frame, so PaintFrame reads the current state when it runs.
 */
#include "dialogs/controls/ModernEdit.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "dialogs/controls/ControlSupport.h"
#include "framework/dpi/UiFonts.h"
#include "framework/dpi/UiMetrics.h"
#include "framework/glyphs/Glyphs.h"
#include "framework/theme/ColorMath.h"
#include "framework/theme/ThemeDecision.h"
#include "framework/theme/UiPalette.h"

namespace lorva {

namespace {

constexpr UINT_PTR kSubclassId = 0x4C4D4544; // "LMED"

void RedrawFrame(HWND edit)
{
    RedrawWindow(edit, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

void PaintFrame(HWND edit, const ModernEditData& data)
{
    WindowDc dc(edit, WindowDc::kWholeWindow);
    if (!dc.Get())
        return;
    RECT window{};
    GetWindowRect(edit, &window);
    const int w = window.right - window.left, h = window.bottom - window.top;
    RECT client{};
    GetClientRect(edit, &client);
    // Passing two points maps the client rectangle to screen coordinates, and the offset then
    // makes it relative to the window, as a whole-window DC expects. A client at screen (105, 206)
    // in a window at (100, 200) starts at (5, 6). Excluding it keeps the fills below from painting
    // over the text.
    MapWindowPoints(edit, nullptr, reinterpret_cast<POINT*>(&client), 2);
    OffsetRect(&client, -window.left, -window.top);
    ExcludeClipRect(dc.Get(), client.left, client.top, client.right, client.bottom);

    const UiPalette palette = GetUiPalette(data.dark);
    BrushHolder background(CreateSolidBrush(data.background));
    RECT all{0, 0, w, h};
    // The corners outside the rounded path keep this colour, so it has to go down before the
    // field.
    FillRect(dc.Get(), &all, background.Get());
    const bool enabled = IsWindowEnabled(edit) != FALSE;
    const bool focused = GetFocus() == edit;
    const COLORREF toward = data.dark ? RGB(255, 255, 255) : RGB(0, 0, 0);
    COLORREF border = palette.border;
    if (focused)
        border = LerpColor(palette.border, toward, data.dark ? 0.18f : 0.14f);
    else if (data.hover && enabled)
        border = LerpColor(palette.border, toward, data.dark ? 0.14f : 0.12f);

    Gdiplus::Graphics graphics(dc.Get());
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::GraphicsPath path;
    // The half-pixel offset centres the one-pixel pen on the outermost pixels instead of
    // straddling two.
    AddRoundedRectPath(path, 0.5f, 0.5f, static_cast<float>(w - 1), static_cast<float>(h - 1), 5);
    Gdiplus::SolidBrush field(controls::GdiColor(palette.fieldBack));
    graphics.FillPath(&field, &path);
    Gdiplus::Pen pen(controls::GdiColor(border, enabled ? 255 : 120), 1.0f);
    graphics.DrawPath(&pen, &path);
    if (enabled) {
        if (focused) {
            Gdiplus::Pen line(controls::GdiColor(palette.accent), 2.0f);
            line.SetStartCap(Gdiplus::LineCapRound);
            line.SetEndCap(Gdiplus::LineCapRound);
            graphics.DrawLine(&line, 3.0f, h - 1.5f, w - 3.0f, h - 1.5f);
        } else {
            Gdiplus::Pen line(controls::GdiColor(LerpColor(palette.border, toward, data.dark ? 0.25f : 0.22f), 200), 1.0f);
            graphics.DrawLine(&line, 3.0f, h - 1.0f, w - 3.0f, h - 1.0f);
        }
    }
}

LRESULT CALLBACK EditSubclassProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR ref)
{
    auto* data = reinterpret_cast<ModernEditData*>(ref);
    switch (message) {
    case WM_NCCALCSIZE: {
        const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
        // With wParam set, rgrc[0] holds the proposed window rectangle on entry and the client
        // rectangle on return; otherwise lParam points to a single RECT used the same way.
        RECT* rect = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
        const int border = std::max(3, ScaleMetric(GetUiMetrics(edit), 3));
        const EditInsets insets = ComputeEditInsets(rect->bottom - rect->top, GetUiFonts(edit).uiLineHeight, border);
        rect->left += insets.left;
        rect->right -= insets.right;
        rect->top += insets.top;
        rect->bottom -= insets.bottom;
        // A window smaller than its insets gets an empty client area, not an inverted one.
        if (rect->right < rect->left)
            rect->right = rect->left;
        if (rect->bottom < rect->top)
            rect->bottom = rect->top;
        return result;
    }
    case WM_NCPAINT:
        PaintFrame(edit, *data);
        // The default handler is skipped because it would draw the standard frame over this one.
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE: {
        const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
        RedrawFrame(edit);
        return result;
    }
    case WM_MOUSEMOVE:
        controls::TrackLeave(edit, &data->tracking);
        if (!data->hover) {
            data->hover = true;
            RedrawFrame(edit);
        }
        break;
    case WM_MOUSELEAVE:
        data->tracking = false;
        if (data->hover) {
            data->hover = false;
            RedrawFrame(edit);
        }
        break;
    case WM_NCDESTROY:
        // The record is deleted only after the subclass is removed, so no later message can reach
        // this procedure with a dangling pointer.
        RemoveWindowSubclass(edit, EditSubclassProc, kSubclassId);
        delete data;
        return DefSubclassProc(edit, message, wParam, lParam);
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

} // namespace

int32_t ParseEditDigits(const wchar_t* text)
{
    if (!text)
        return 0;
    int64_t value = 0;
    for (const wchar_t* p = text; *p >= L'0' && *p <= L'9'; ++p) {
        // The value is at most INT32_MAX before each step, so ten times it plus a digit fits in 64
        // bits. "2147483648" returns 2147483647, "12a" returns 12 and "-5" returns 0.
        value = value * 10 + (*p - L'0');
        if (value > INT32_MAX)
            return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

EditInsets ComputeEditInsets(int clientHeight, int lineHeight, int border)
{
    EditInsets insets{border, 0, border, 0};
    insets.top = lineHeight + 4 < clientHeight ? (clientHeight - lineHeight) / 2 : border;
    insets.bottom = std::max(3, clientHeight - lineHeight - insets.top);
    return insets;
}

bool SubclassModernEdit(HWND edit, COLORREF background)
{
    if (!edit)
        return false;
    const LONG_PTR style = GetWindowLongPtrW(edit, GWL_STYLE);
    if (style & (ES_MULTILINE | WS_HSCROLL | WS_VSCROLL))
        return false;
    auto data = std::make_unique<ModernEditData>();
    data->background = background;
    data->dark = IsDarkUi();
    SetWindowLongPtrW(edit, GWL_EXSTYLE, GetWindowLongPtrW(edit, GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_CLIENTEDGE));
    SetWindowLongPtrW(edit, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_BORDER));
    // The pointer stays owned here until the subclass is installed, so a failure frees the record.
    if (!SetWindowSubclass(edit, EditSubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(data.get())))
        return false;
    data.release();
    const WORD margin = static_cast<WORD>(ScaleMetric(GetUiMetrics(edit), 5));
    SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(margin, margin));
    // SWP_FRAMECHANGED forces WM_NCCALCSIZE although the size stays the same; it must follow the
    // subclassing for the new insets to apply.
    SetWindowPos(edit, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return true;
}

} // namespace lorva
