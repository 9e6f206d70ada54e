// The canvas's message map, its cursor, and showing the window without transitions.
#include "screentools/annotation/CanvasWindow.h"

#include <dwmapi.h>
#include <windowsx.h>

#include <cmath>

namespace annotation {

// Darkens four-byte pixels to 55 percent and makes them opaque. Multiplying before dividing keeps
// the precision: 200 becomes 110. The products are computed as int, so they do not overflow a
// byte. count is in pixels, not bytes.
void DimPixels(const uint8_t* source, uint8_t* target, size_t count)
{
    for (size_t i = 0; i < count; ++i, source += 4, target += 4) {
        target[0] = static_cast<uint8_t>(source[0] * 55 / 100);
        target[1] = static_cast<uint8_t>(source[1] * 55 / 100);
        target[2] = static_cast<uint8_t>(source[2] * 55 / 100);
        target[3] = 255;
    }
}

CanvasWindow::CanvasWindow() = default;

CanvasWindow::~CanvasWindow() = default;

void CanvasWindow::GetWndClassInfo(WNDCLASSEXW& windowClass)
{
    windowClass.lpfnWndProc = Vesk::WindowProcThunk;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_CROSS);
    // No background brush, and WM_ERASEBKGND reports the erasing as done: OnPaint covers the area
    // itself, and a fill before it would flicker.
    windowClass.hbrBackground = nullptr;
}

const wchar_t* CanvasWindow::GetWndClassName() { return kCaptureSelectionClass; }

void CanvasWindow::StartScrollCapture() {}

std::vector<RECT> CanvasWindow::QuerySnapRects(POINT) { return {}; }

// Finds a control by its id, or returns null if children_ has none with it; callers check for
// that.
HWND CanvasWindow::Child(int32_t id) const
{
    for (HWND child : children_) {
        if (GetDlgCtrlID(child) == id) {
            return child;
        }
    }
    return nullptr;
}

// Routes window messages to the handlers. True means handled, with result as the reply; false
// leaves the message to further processing. Some messages are acted on and still return false.
bool CanvasWindow::ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return true;
    case WM_PRINTCLIENT:
        // Draws into the caller's device context instead of the window's, limited to its clip box.
        if ((lParam & PRF_CLIENT) != 0) {
            HDC dc = reinterpret_cast<HDC>(wParam);
            RECT clip;
            if (GetClipBox(dc, &clip) != ERROR) {
                PaintArea(dc, clip);
            }
        }
        return true;
    case WM_ERASEBKGND:
        result = 1;
        return true;
    case WM_CLOSE:
    case WM_DISPLAYCHANGE:
        CloseSession(kAnnotationCancelled);
        return true;
    case WM_CANCELMODE:
        // Windows sends this message when a dialog or message box opens over the canvas. Without
        // the check, the canvas's own dialogs would cancel the session.
        if (modal_) {
            return false;
        }
        CloseSession(kAnnotationCancelled);
        return true;
    case WM_ACTIVATEAPP:
        OnActivateApp(wParam != FALSE);
        return true;
    case WM_SETTINGCHANGE:
        OnSettingChange();
        return false;
    case WM_SETCURSOR:
        // A child passes this message up with its own handle in wParam, so controls and the window
        // frame keep their cursors.
        if (reinterpret_cast<HWND>(wParam) == hwnd && LOWORD(lParam) == HTCLIENT) {
            SetCanvasCursor();
            result = TRUE;
            return true;
        }
        return false;
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam));
        return true;
    case WM_KEYUP:
        OnKeyUp(static_cast<UINT>(wParam));
        return true;
    case WM_CHAR:
        OnTypedCharacter(static_cast<wchar_t>(wParam));
        return true;
    case WM_COMMAND:
        // Button clicks, and commands sent to the canvas itself; other notifications are not ours.
        if (lParam != 0 && HIWORD(wParam) != BN_CLICKED) {
            return false;
        }
        OnCommand(LOWORD(wParam));
        return true;
    case WM_MOUSEMOVE:
        // The macros keep the sign. With the mouse captured, positions left of or above the window
        // are negative, which LOWORD would turn into large values.
        OnMouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, wParam);
        return true;
    case WM_LBUTTONDOWN:
        OnLButtonDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return true;
    case WM_LBUTTONUP:
        OnLButtonUp(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, wParam);
        return true;
    case WM_MOUSEWHEEL:
        OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam));
        return true;
    case WM_RBUTTONDOWN:
        OnRButtonDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return true;
    case WM_RBUTTONUP:
        OnRButtonUp();
        return true;
    case WM_DRAWITEM:
        if (OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) {
            result = TRUE;
            return true;
        }
        return false;
    case WM_NOTIFY: {
        NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
        // The second test of trackbar_ matters when there is no trackbar: a null sender would
        // otherwise match it.
        if (header != nullptr && header->hwndFrom == trackbar_ && trackbar_ != nullptr &&
            header->code == static_cast<UINT>(NM_CUSTOMDRAW)) {
            result = OnTrackbarCustomDraw(reinterpret_cast<NMCUSTOMDRAW*>(lParam));
            return true;
        }
        return false;
    }
    case WM_HSCROLL:
        if (trackbar_ != nullptr && reinterpret_cast<HWND>(lParam) == trackbar_) {
            // The position is read from the trackbar because wParam carries it only for thumb
            // drags, not for keys or page clicks.
            SetColorAndSize(color_, static_cast<int32_t>(SendMessageW(trackbar_, TBM_GETPOS, 0, 0)));
            return true;
        }
        return false;
    case WM_CTLCOLOREDIT: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        // The editor shows the text in the colour it will be drawn with. The stock brush is the
        // same grey as the text background, so no boxes appear behind the letters, and a stock
        // brush needs no deleting.
        SetTextColor(dc, color_);
        SetBkColor(dc, RGB(64, 64, 64));
        result = reinterpret_cast<LRESULT>(GetStockObject(DKGRAY_BRUSH));
        return true;
    }
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, RGB(230, 230, 230));
        SetBkColor(dc, kPanelBackground);
        // DC_BRUSH paints with whatever colour is set on the device context, so the panel colour
        // must be set before the brush is returned.
        SetDCBrushColor(dc, kPanelBackground);
        result = reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
        return true;
    }
    case kMsgEndTextEdit:
        OnEndTextEdit(wParam != 0);
        return true;
    default:
        return false;
    }
}

// Losing activation cancels a screen session, but an image session only gives up its topmost place
// and regains it on return. While modal_ is set neither happens.
void CanvasWindow::OnActivateApp(bool active)
{
    if (!SessionRunning() || modal_) {
        return;
    }
    if (imageMode_) {
        SetWindowPos(hwnd, active ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else if (!active) {
        CloseSession(kAnnotationCancelled);
    }
}

void CanvasWindow::OnSettingChange()
{
    // The cached number cursors may no longer suit the new settings, so they are dropped and built
    // again on demand.
    numberCursors_.Clear();
    SetCanvasCursor();
}

// Picks the cursor for a client position: an arrow over the controls, the next number where a
// click with the number tool would place it, and otherwise a cross.
HCURSOR CanvasWindow::CursorAt(POINT client)
{
    static HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    static HCURSOR cross = LoadCursorW(nullptr, IDC_CROSS);
    if (OverControls(client)) {
        return arrow;
    }
    if (tool_ == kToolNumber && !pickColor_ && !selecting_ && !movingShape_ && !RegionMode()) {
        const POINT p = ClientToImage(client, Mapping());
        if (PtInRect(&selection_, p)) {
            bool inside = true;
            if (!imageMode_) {
                // Close to the border of a screen selection the cross stays. The margin is fixed
                // on screen and converted to image pixels: 3 screen pixels at scale 0.5 are 6, and
                // at scale 4 the result 0 is raised to 1.
                const int32_t tolerance = std::max(1, static_cast<int32_t>(std::floor(ScaleDip(3, dpi_) / scale_)));
                inside = p.x - selection_.left > tolerance && selection_.right - p.x > tolerance &&
                         p.y - selection_.top > tolerance && selection_.bottom - p.y > tolerance;
            }
            if (inside) {
                return numberCursors_.Get(document_.NextNumber(), dpi_);
            }
        }
    }
    return cross;
}

void CanvasWindow::SetCanvasCursor()
{
    if (hwnd == nullptr) {
        return;
    }
    POINT screen;
    // Over a child control or another window the cursor is not ours to change.
    if (!GetCursorPos(&screen) || WindowFromPoint(screen) != hwnd) {
        return;
    }
    POINT client = screen;
    ScreenToClient(hwnd, &client);
    SetCursor(CursorAt(client));
}

void CanvasWindow::ShowCanvasWindow()
{
    const BOOL disable = TRUE;
    // Has to come before ShowWindow, or the opening animation would already play.
    DwmSetWindowAttribute(hwnd, DWMWA_TRANSITIONS_FORCEDISABLED, &disable, sizeof(disable));
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    // Paints window and controls at once and flushes the drawing, so a complete picture is there
    // before the window is activated.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();
    SetForegroundWindow(hwnd);
    SetFocus(hwnd);
}

// Recomputes how the picture fits the client area. The controls are laid out last because their
// layout has to follow the new mapping.
void CanvasWindow::RefitImage()
{
    const ImageMapping fit = FitImageSession(clientWidth_, clientHeight_, imageWidth_, imageHeight_, dpi_);
    originX_ = fit.originX;
    originY_ = fit.originY;
    scale_ = fit.scale;
    LayoutCanvasControls();
}

bool CanvasWindow::GestureRunning() const { return selecting_ || movingShape_ || drawing_ || textPressed_; }

void CanvasWindow::InvalidateClient(const RECT& client)
{
    // InvalidateRect with a null window would repaint every window on the desktop, hence the
    // check.
    if (hwnd != nullptr && !IsRectEmpty(&client)) {
        InvalidateRect(hwnd, &client, FALSE);
    }
}

void CanvasWindow::InvalidateImageRect(const RECT& image, int32_t grow)
{
    RECT client = ImageRectToClient(image, Mapping());
    // The margin is added after the mapping, so it is in client pixels and does not change with
    // the zoom.
    InflateRect(&client, grow, grow);
    InvalidateClient(client);
}

void CanvasWindow::InvalidateSelectionArea() { InvalidateImageRect(selection_, 3); }

void CanvasWindow::SetFocusToCanvas()
{
    if (hwnd != nullptr) {
        SetFocus(hwnd);
    }
}

void CanvasWindow::ShowCanvasMessage(const std::wstring& text, const wchar_t* caption, UINT type)
{
    ModalScope modal(*this);
    MessageBoxW(hwnd, text.c_str(), caption, type);
}

}  // namespace annotation
