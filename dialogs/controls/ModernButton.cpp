/*
 * Implements a push button and an on/off toggle as two window classes whose instances paint
 * themselves from a small state record attached to the window. Input handlers change the record
 * and invalidate the window, and the next WM_PAINT draws the new look. A completed click or key
 * release goes to the parent through Notify. The create functions fill in the caller's values once
 * CreateWindowExW has returned, so messages sent during creation still see the defaults.
 */
#include "dialogs/controls/ModernButton.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "dialogs/controls/ControlSupport.h"
#include "dialogs/controls/FocusRing.h"
#include "framework/glyphs/Glyphs.h"
#include "framework/theme/ThemeDecision.h"
#include "framework/theme/UiPalette.h"

namespace lorva {

namespace {

using controls::Data;
using controls::GdiColor;

// Sent, not posted: the parent's handler has finished when this returns. The callers therefore
// update their record first and read nothing from it afterwards, which matters when the handler
// destroys the control.
void Notify(HWND control)
{
    SendMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), BN_CLICKED),
                 reinterpret_cast<LPARAM>(control));
}

// Paints in layers: back colour, rounded body, caption, focus ring. The back colour shows outside
// the rounded corners, so data.background has to match what lies behind the button.
void PaintButton(HWND window, const ModernButtonData& data)
{
    controls::BufferedPaint paint(window);
    HDC dc = paint.Dc();
    const UiPalette palette = GetUiPalette(data.dark);
    BrushHolder background(CreateSolidBrush(data.background));
    FillRect(dc, &paint.Client(), background.Get());
    const float w = static_cast<float>(paint.Width()), h = static_cast<float>(paint.Height());
    {
        // The block ends the GDI+ object before GDI draws the caption into the same DC.
        Gdiplus::Graphics graphics(dc);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        Gdiplus::GraphicsPath path;
        // The half-pixel inset leaves room for half the outline's width, so the stroke runs from 0
        // to w and is not cut off at the edge.
        AddRoundedRectPath(path, 0.5f, 0.5f, w - 1, h - 1, 5);
        COLORREF fill;
        if (data.primary)
            fill = data.pressed ? palette.accentPressed : (data.hover ? palette.accentHover : palette.accent);
        else
            fill = data.pressed ? palette.pressedFill : (data.hover ? palette.hoverFill : palette.surface);
        Gdiplus::SolidBrush brush(GdiColor(fill));
        graphics.FillPath(&brush, &path);
        if (!data.primary) {
            Gdiplus::Pen pen(GdiColor(palette.border), 1.0f);
            graphics.DrawPath(&pen, &path);
        }
    }
    // The buffer holds 127 characters and the terminating null; a longer caption is cut there.
    wchar_t text[128] = {};
    GetWindowTextW(window, text, 128);
    controls::DrawControlText(dc, window, text, paint.Client(), data.primary ? palette.onAccent : palette.text,
                              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (controls::WantsFocusRing(window)) {
        Gdiplus::Graphics graphics(dc);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        DrawFocusRing(graphics, 0, 0, w, h, 5, palette);
    }
}

LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ModernButtonData* data = Data<ModernButtonData>(window);
    switch (message) {
    case WM_CREATE: {
        // The smart pointer owns the record until release() hands it to the window; from then on
        // WM_NCDESTROY has to delete it.
        auto made = std::make_unique<ModernButtonData>();
        made->dark = IsDarkUi();
        made->background = GetUiPalette(made->dark).windowBack;
        controls::SetData(window, made.release());
        return 0;
    }
    case WM_NCDESTROY:
        // Cleared before the delete, so that a later message finds null and not a freed record.
        controls::SetData<ModernButtonData>(window, nullptr);
        delete data;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (!data)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        PaintButton(window, *data);
        return 0;
    case WM_GETDLGCODE:
        // The two push-button codes tell the dialog manager whether this is the default button. A
        // claimed Enter arrives in the key cases below.
        return (data->primary ? DLGC_BUTTON | DLGC_DEFPUSHBUTTON : DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON) |
               (controls::IsEnterKeyMessage(lParam) ? DLGC_WANTMESSAGE : 0);
    case WM_KEYDOWN:
    case WM_KEYUP:
        // KeyReleaseActs stands first because it also updates keyDown: presses and releases are
        // tracked on a disabled button too, and just the action depends on the enabled state.
        if (controls::KeyReleaseActs(message, wParam, data->keyDown) && IsWindowEnabled(window))
            Notify(window);
        return 0;
    case WM_LBUTTONDOWN:
        if (!IsWindowEnabled(window))
            return 0;
        controls::HideFocusCues(window);
        controls::FocusUnlessNoActivate(window);
        // With the capture, the release arrives here even when the pointer is outside, where it
        // can be tested against the client area.
        SetCapture(window);
        data->pressed = true;
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_LBUTTONUP: {
        // Kept in a local because the flag is reset before Notify runs the parent's handler.
        const bool wasPressed = data->pressed;
        data->pressed = false;
        if (GetCapture() == window)
            ReleaseCapture();
        InvalidateRect(window, nullptr, FALSE);
        RECT client{};
        GetClientRect(window, &client);
        // The casts restore the sign that LOWORD and HIWORD drop. A release at x = -5 arrives as
        // 65531, becomes -5 again and fails the PtInRect test.
        const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (wasPressed && PtInRect(&client, point) && IsWindowEnabled(window))
            Notify(window);
        return 0;
    }
    case WM_MOUSELEAVE:
        // Leaving also ends the press: coming back with the mouse button still down and releasing
        // it does not click.
        if (data->pressed) {
            data->pressed = false;
            InvalidateRect(window, nullptr, FALSE);
        }
        controls::TrackHover(window, message, data->hover, data->tracking);
        return 0;
    case WM_MOUSEMOVE:
        controls::TrackHover(window, message, data->hover, data->tracking);
        return 0;
    case WM_KILLFOCUS:
        // The release of a held key will go to the window that gets the focus, so the press is
        // forgotten. The break lets HandleCommonMessage repaint for the focus change.
        data->keyDown = 0;
        break;
    case WM_SETTEXT: {
        // The default procedure has to store the new text first, since PaintButton reads it back
        // with GetWindowTextW.
        const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
        InvalidateRect(window, nullptr, FALSE);
        return result;
    }
    }
    LRESULT result = 0;
    if (controls::HandleCommonMessage(window, message, wParam, lParam, result))
        return result;
    return DefWindowProcW(window, message, wParam, lParam);
}

void PaintToggle(HWND window, const ModernToggleData& data)
{
    controls::BufferedPaint paint(window);
    HDC dc = paint.Dc();
    const UiPalette palette = GetUiPalette(data.dark);
    BrushHolder background(CreateSolidBrush(data.background));
    FillRect(dc, &paint.Client(), background.Get());
    const bool enabled = IsWindowEnabled(window) != FALSE;
    // A disabled toggle lets the back colour show through its track and knob, and it ignores
    // hover.
    const BYTE alpha = enabled ? 255 : 105;
    const bool hover = enabled && data.hover;
    const ToggleGeometry g = ComputeToggleGeometry(paint.Width(), paint.Height(), data.checked);
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::GraphicsPath pill;
    // A radius of half the track height turns the ends into half circles.
    AddRoundedRectPath(pill, g.trackX, g.trackY, g.trackWidth, g.trackHeight, g.trackHeight / 2);
    if (data.checked) {
        Gdiplus::SolidBrush fill(GdiColor(hover ? palette.accentHover : palette.accent, alpha));
        graphics.FillPath(&fill, &pill);
    } else {
        Gdiplus::SolidBrush fill(GdiColor(palette.toggleOffFill, alpha));
        graphics.FillPath(&fill, &pill);
        Gdiplus::Pen pen(GdiColor(palette.toggleOffBorder, alpha), 1.25f);
        graphics.DrawPath(&pen, &pill);
    }
    Gdiplus::SolidBrush knob(GdiColor(data.checked ? palette.toggleOnKnob : palette.toggleOffKnob, alpha));
    graphics.FillEllipse(&knob, g.knobX, g.knobY, g.knobDiameter, g.knobDiameter);
    if (controls::WantsFocusRing(window)) {
        const float h = static_cast<float>(paint.Height());
        // The ring follows the whole control, not the track. Its radius stays within half the
        // height: a control 10 high gets 5, not 6.
        DrawFocusRing(graphics, 0, 0, static_cast<float>(paint.Width()), h, std::min(6.0f, h / 2), palette);
    }
}

// Flips the state before the parent hears of it, so that a BM_GETCHECK from its BN_CLICKED handler
// returns the new value.
void Toggle(HWND window, ModernToggleData& data)
{
    data.checked = !data.checked;
    InvalidateRect(window, nullptr, FALSE);
    Notify(window);
}

LRESULT CALLBACK ToggleProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ModernToggleData* data = Data<ModernToggleData>(window);
    switch (message) {
    case WM_CREATE: {
        auto made = std::make_unique<ModernToggleData>();
        made->dark = IsDarkUi();
        made->background = GetUiPalette(made->dark).surface;
        controls::SetData(window, made.release());
        return 0;
    }
    case WM_NCDESTROY:
        controls::SetData<ModernToggleData>(window, nullptr);
        delete data;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // Without a record BM_GETCHECK reports 0, which is BST_UNCHECKED.
    if (!data)
        return message == BM_GETCHECK ? 0 : DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        PaintToggle(window, *data);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_BUTTON | (controls::IsEnterKeyMessage(lParam) ? DLGC_WANTMESSAGE : 0);
    case BM_GETCHECK:
        return data->checked ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
        // Any value but BST_CHECKED, BST_INDETERMINATE included, switches it off. The parent is
        // not notified, so its own handler can set the state without calling itself again.
        data->checked = wParam == BST_CHECKED;
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (controls::KeyReleaseActs(message, wParam, data->keyDown) && IsWindowEnabled(window)) {
            controls::ShowFocusCues(window);
            Toggle(window, *data);
        }
        return 0;
    case WM_LBUTTONDOWN:
        if (IsWindowEnabled(window)) {
            controls::HideFocusCues(window);
            controls::FocusUnlessNoActivate(window);
        }
        return 0;
    case WM_LBUTTONUP:
        if (IsWindowEnabled(window))
            Toggle(window, *data);
        return 0;
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
        controls::TrackHover(window, message, data->hover, data->tracking);
        return 0;
    case WM_KILLFOCUS:
        data->keyDown = 0;
        break;
    }
    LRESULT result = 0;
    if (controls::HandleCommonMessage(window, message, wParam, lParam, result))
        return result;
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

ToggleGeometry ComputeToggleGeometry(int width, int height, bool checked)
{
    ToggleGeometry g{};
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    g.trackHeight = std::min(h - 4, std::max(16.0f, std::floor(0.72f * h)));
    g.trackWidth = std::min(w - 4, 2 * g.trackHeight);
    g.trackX = (w - g.trackWidth) / 2;
    g.trackY = (h - g.trackHeight) / 2;
    const float inset = std::max(3.0f, 0.18f * g.trackHeight);
    g.knobDiameter = g.trackHeight - 2 * inset;
    g.knobY = g.trackY + inset;
    g.knobX = checked ? g.trackX + g.trackWidth - inset - g.knobDiameter : g.trackX + inset;
    return g;
}

HWND CreateModernButton(HWND parent, int id, const wchar_t* text, int x, int y, int width, int height, bool primary,
                        COLORREF background)
{
    if (!controls::RegisterControlClass(kModernButtonClass, ButtonProc, IDC_HAND))
        return nullptr;
    // For a child window the menu argument carries the control id, which Notify reads back with
    // GetDlgCtrlID.
    HWND button = CreateWindowExW(0, kModernButtonClass, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, y, width, height,
                                  parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), controls::ControlInstance(),
                                  nullptr);
    // Data gives null for a window that could not be made, and the null handle is then returned.
    // The background replaces the one WM_CREATE took from the palette.
    if (ModernButtonData* data = Data<ModernButtonData>(button)) {
        data->primary = primary;
        data->background = background;
    }
    return button;
}

HWND CreateModernToggle(HWND parent, int id, int x, int y, int width, int height, bool checked, COLORREF background)
{
    if (!controls::RegisterControlClass(kModernToggleClass, ToggleProc, IDC_HAND))
        return nullptr;
    HWND toggle = CreateWindowExW(0, kModernToggleClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, y, width, height,
                                  parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), controls::ControlInstance(),
                                  nullptr);
    if (ModernToggleData* data = Data<ModernToggleData>(toggle)) {
        // Set directly, without BN_CLICKED: the parent gets no notification for the initial state.
        data->checked = checked;
        data->background = background;
    }
    return toggle;
}

// Sends no WM_SETFONT, so the label uses the system font until the caller sets another.
HWND CreateStaticLabel(HWND parent, const wchar_t* text, int x, int y, int width, int height)
{
    return CreateWindowExW(0, L"Static", text, WS_CHILD | WS_VISIBLE, x, y, width, height, parent, nullptr,
                           controls::ControlInstance(), nullptr);
}

} // namespace lorva
