// The toolbar window (see Toolbar.h).
#include "viewer/toolbar/Toolbar.h"

#include <commctrl.h>
#include <gdiplus.h>

#include <algorithm>

#include "framework/dpi/UiFonts.h"
#include "framework/glyphs/Glyphs.h"
#include "framework/platform/GdiHolders.h"

namespace lorva {
namespace {

// Runs the button strip as a child window of its owner. Changes of place or look are recorded
// first and then lead to a new layout or a repaint. Painting, hit testing and tooltips derive the
// slots from the same metrics and stored horizontal offset, so they agree. Mouse messages update
// the hovered and pressed indices into the item list; clicks and auto-hide notices go to the owner
// as posted messages. The window holds a pointer to its object from WM_CREATE until WM_NCDESTROY,
// which also clears the object's handles, so the owner may destroy the window first.
Gdiplus::Color GdiplusColor(COLORREF color, BYTE alpha = 255)
{
    return Gdiplus::Color(alpha, GetRValue(color), GetGValue(color), GetBValue(color));
}

void FillSolid(HDC dc, const RECT& rect, COLORREF color)
{
    BrushHolder brush(CreateSolidBrush(color));
    if (brush) {
        FillRect(dc, &rect, brush.Get());
    }
}

bool RegisterToolbarClass(HINSTANCE instance, WNDPROC procedure)
{
    WNDCLASSEXW existing = {};
    existing.cbSize = sizeof(existing);
    // A class registered by an earlier toolbar counts as success, since registering the name again
    // would fail.
    if (GetClassInfoExW(instance, kToolbarClass, &existing)) {
        return true;
    }
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = kToolbarClass;
    return RegisterClassExW(&windowClass) != 0;
}

}  // namespace

Toolbar::~Toolbar()
{
    Destroy();
}

ToolbarMetrics Toolbar::Metrics() const
{
    // Before the window exists the owner supplies the scale; Create needs this to get the band
    // height for CreateWindowExW.
    HWND scaledFor = window_ != nullptr ? window_ : owner_;
    if (scaledFor == nullptr) {
        return ScaledToolbarMetrics(nullptr);
    }
    return ScaledToolbarMetrics(&GetUiMetrics(scaledFor));
}

bool Toolbar::Create(HWND owner)
{
    if (window_ != nullptr) {
        return true;
    }
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!RegisterToolbarClass(instance, &Toolbar::ToolbarProc)) {
        return false;
    }
    // Set before Metrics(), which has only the owner to go by at this point, and taken back if the
    // window cannot be created.
    owner_ = owner;
    RECT client = {};
    GetClientRect(owner, &client);
    const ToolbarMetrics metrics = Metrics();
    // ToolbarProc stores the object at WM_CREATE and knows the window from then on.
    window_ = CreateWindowExW(0, kToolbarClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                              std::max(0L, client.right - client.left), metrics.band, owner, nullptr, instance, this);
    if (window_ == nullptr) {
        owner_ = nullptr;
        return false;
    }
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    tooltip_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr, instance, nullptr);
    ApplyTooltipFontAndWidth();
    // Emptied so that SetButtons sees a changed list and runs Layout; with an equal list it would
    // return early and leave the new window without tooltips or placement.
    items_.clear();
    SetButtons(DefaultToolbarButtons(), alignment_);
    return true;
}

void Toolbar::Destroy()
{
    // The tooltip goes first: it is owned by the strip, and destroying the strip would take it
    // along and clear tooltip_.
    if (tooltip_ != nullptr) {
        DestroyWindow(tooltip_);
        tooltip_ = nullptr;
    }
    if (window_ != nullptr) {
        HWND window = window_;
        DestroyWindow(window);  // WM_NCDESTROY forgets the window
        window_ = nullptr;
    }
    items_.clear();
    hovered_ = pressed_ = -1;
    trackingLeave_ = false;
}

void Toolbar::SetButtons(const std::vector<int>& buttonIds, int alignment)
{
    // Ids the lookup does not know are dropped, so a slot index counts kept items: of a known, an
    // unknown and a known id, the last gets index 1.
    std::vector<ToolbarButtonItem> items;
    items.reserve(buttonIds.size());
    for (int id : buttonIds) {
        ToolbarButtonItem item;
        if (LookupToolbarButton(id, &item)) {
            items.push_back(std::move(item));
        }
    }
    if (alignment == alignment_ && items == items_) {
        return;
    }
    items_ = std::move(items);
    alignment_ = alignment;
    // These index the old list and could point at another button or past the end.
    hovered_ = pressed_ = -1;
    Layout();
    Invalidate();
}

void Toolbar::SetVisible(bool visible)
{
    visible_ = visible;
    if (window_ == nullptr) {
        return;
    }
    ShowWindow(window_, visible ? SW_SHOWNA : SW_HIDE);
    // Posted so the owner can lay out again after this call returns; the zero lParam carries no
    // client size.
    PostToOwner(WM_SIZE, SIZE_RESTORED, 0);
}

void Toolbar::SetAutoHide(bool autoHide)
{
    autoHide_ = autoHide;
    revealed_ = !autoHide;
    Layout();
}

void Toolbar::SetRevealed(bool revealed)
{
    if (revealed_ != revealed) {
        revealed_ = revealed;
        Layout();
    }
}

void Toolbar::SetDock(bool bottom)
{
    dock_ = bottom ? 1 : 0;
    Layout();
}

void Toolbar::SetTopOffset(int offset)
{
    // Clamped before the comparison, so -5 on top of a stored 0 changes nothing.
    offset = std::max(0, offset);
    if (topOffset_ != offset) {
        topOffset_ = offset;
        Layout();
    }
}

void Toolbar::SetBottomOffset(int offset)
{
    offset = std::max(0, offset);
    if (bottomOffset_ != offset) {
        bottomOffset_ = offset;
        Layout();
    }
}

void Toolbar::SetDark(bool dark)
{
    if (dark_ != dark) {
        dark_ = dark;
        Invalidate();
    }
}

void Toolbar::SetCustomColor(COLORREF color)
{
    customColor_ = color;
    customMode_ = true;
    Invalidate();
}

void Toolbar::ClearCustomColor()
{
    if (customMode_) {
        customMode_ = false;
        Invalidate();
    }
}

// The full band in the owner's client coordinates, whether or not auto-hide has the strip
// revealed; Layout uses the current height instead.
RECT Toolbar::GetBandRect() const
{
    if (owner_ == nullptr) {
        return RECT{};
    }
    RECT client = {};
    GetClientRect(owner_, &client);
    return ToolbarBandRect(client, Metrics().band, dock_ == 1, topOffset_, bottomOffset_);
}

bool Toolbar::GetButtonScreenRect(int command, RECT* rect) const
{
    if (window_ == nullptr || rect == nullptr) {
        return false;
    }
    const ToolbarMetrics metrics = Metrics();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].command != command) {
            continue;
        }
        const int left = ToolbarSlotLeft(metrics, xOffset_, i);
        // The button's plate in client coordinates: a band of 40 with an inset of 4 runs from 4 to
        // 36. A null target window makes MapWindowPoints return screen coordinates.
        POINT corners[2] = {{left, metrics.inset}, {left + metrics.buttonWidth, metrics.band - metrics.inset}};
        MapWindowPoints(window_, nullptr, corners, 2);
        *rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        return true;
    }
    return false;
}

void Toolbar::RefreshTexts()
{
    // Only the tooltip text is taken over, so order, hover and pressed state survive a refresh.
    for (ToolbarButtonItem& item : items_) {
        ToolbarButtonItem fresh;
        if (LookupToolbarButton(item.buttonId, &fresh)) {
            item.tooltip = fresh.tooltip;
        }
    }
    ApplyTooltipFontAndWidth();
    RebuildTooltips();
    Invalidate();
}

void Toolbar::Layout()
{
    if (window_ == nullptr || owner_ == nullptr) {
        return;
    }
    RECT client = {};
    GetClientRect(owner_, &client);
    const ToolbarMetrics metrics = Metrics();
    const int width = client.right - client.left;
    // Stored before RebuildTooltips, which places its rectangles by it, as do Paint and HitTest.
    xOffset_ = ToolbarXOffset(width, ToolbarTotalWidth(metrics, items_.size()), alignment_);
    const int height = ToolbarHeight(metrics, autoHide_, revealed_);
    const int y = ToolbarTop(client.bottom, height, dock_ == 1, topOffset_, bottomOffset_);
    // The strip is repainted whole after a move, so its old pixels are not copied along: under Wine a
    // copied child area waits for the X server's exposure reply, and on a busy display that wait can
    // stall the window's thread for good.
    SetWindowPos(window_, nullptr, 0, y, std::max(0, width), height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    RebuildTooltips();
}

int Toolbar::HitTest(int x) const
{
    return ToolbarHitTest(Metrics(), xOffset_, items_.size(), x);
}

void Toolbar::RebuildTooltips()
{
    if (tooltip_ == nullptr || window_ == nullptr) {
        return;
    }
    const LRESULT count = SendMessageW(tooltip_, TTM_GETTOOLCOUNT, 0, 0);
    // Tool ids run from 1 to the count because the loop below numbers them i + 1. Going from 5 old
    // buttons to 3 removes 5 to 1, then adds 1 to 3.
    for (LRESULT id = count; id >= 1; --id) {
        TOOLINFOW tool = {};
        tool.cbSize = sizeof(tool);
        tool.hwnd = window_;
        tool.uId = static_cast<UINT_PTR>(id);
        SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    const ToolbarMetrics metrics = Metrics();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const ToolbarButtonItem& item = items_[i];
        const int left = ToolbarSlotLeft(metrics, xOffset_, i);
        TOOLINFOW tool = {};
        tool.cbSize = sizeof(tool);
        // TTF_SUBCLASS lets the tooltip watch the strip's mouse messages itself, so OnMessage
        // relays none.
        tool.uFlags = TTF_SUBCLASS;
        tool.hwnd = window_;
        tool.uId = i + 1;
        tool.rect = RECT{left, metrics.inset, left + metrics.buttonWidth, metrics.band - metrics.inset};
        tool.lpszText = const_cast<wchar_t*>(item.tooltip.empty() ? item.glyphText.c_str() : item.tooltip.c_str());
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        SendMessageW(tooltip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void Toolbar::ApplyTooltipFontAndWidth()
{
    if (tooltip_ == nullptr || window_ == nullptr) {
        return;
    }
    HFONT font = GetUiFont(window_);
    if (font != nullptr && reinterpret_cast<HFONT>(SendMessageW(tooltip_, WM_GETFONT, 0, 0)) != font) {
        SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    int workWidth = GetSystemMetrics(SM_CXSCREEN);
    if (GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor)) {
        workWidth = monitor.rcWork.right - monitor.rcWork.left;
    }
    SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, ToolbarTooltipWidth(Metrics(), workWidth));
}

void Toolbar::Paint(HDC target)
{
    RECT client = {};
    GetClientRect(window_, &client);
    const int width = client.right;
    const int height = client.bottom;
    MemoryDc memory(target);
    BitmapHolder bitmap(memory ? CreateCompatibleBitmap(target, width, height) : nullptr);
    // Without a back buffer the strip is drawn straight into the window.
    HDC dc = bitmap ? memory.Get() : target;
    // Declared after memory and bitmap so that it is destroyed before them: GDI does not delete a
    // bitmap still selected into a DC.
    SelectedObject selected(bitmap ? dc : nullptr, bitmap.Get());

    const ToolbarColors colors = ChooseToolbarColors(dark_, customMode_, customColor_);
    const ToolbarMetrics metrics = Metrics();
    FillSolid(dc, client, colors.background);
    // The line lies on the inner edge: top row when docked at the bottom, last row when docked at
    // the top.
    const RECT separator = dock_ == 1 ? RECT{0, 0, width, 1} : RECT{0, height - 1, width, height};
    FillSolid(dc, separator, colors.separator);

    {
        // The block ends the Graphics object before BitBlt, so its pending drawing reaches the
        // bitmap first.
        Gdiplus::Graphics graphics(dc);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const ToolbarButtonItem& item = items_[i];
            const int left = ToolbarSlotLeft(metrics, xOffset_, i);
            const bool hovered = static_cast<int>(i) == hovered_;
            if (hovered) {
                // The pressed look needs the pointer still on the pressed button; after dragging
                // to another, that one shows the hover plate.
                const COLORREF plate = hovered_ == pressed_ ? colors.pressedPlate : colors.hoverPlate;
                Gdiplus::GraphicsPath path;
                // The half-pixel shift and the size less 1 keep the one-pixel border inside the
                // slot: band 40 and inset 4 give a path from 4.5 to 35.5, whose stroke fills rows
                // 4 to 35.
                AddRoundedRectPath(path, left + 0.5f, metrics.inset + 0.5f, static_cast<float>(metrics.buttonWidth - 1),
                                   static_cast<float>(metrics.band - 2 * metrics.inset - 1),
                                   static_cast<float>(metrics.radius));
                Gdiplus::SolidBrush fill(GdiplusColor(plate));
                graphics.FillPath(&fill, &path);
                Gdiplus::Pen border(GdiplusColor(colors.plateBorder, 180), 1.0f);
                graphics.DrawPath(&border, &path);
            }
            const COLORREF glyphColor = hovered ? colors.hoveredGlyph : colors.glyph;
            if (item.glyph != 0) {
                DrawGlyph(graphics, item.glyph, left + metrics.buttonWidth / 2.0f, metrics.band / 2.0f,
                          static_cast<float>(metrics.glyphSize), glyphColor, 255);
            } else {
                // GDI+ may still hold back the plate; flushing puts it down before GDI draws the
                // text on the same DC.
                graphics.Flush();
                RECT slot = {left, 0, left + metrics.buttonWidth, metrics.band};
                HFONT symbol = GetSymbolFont(window_);
                SelectedObject font(dc, symbol != nullptr ? symbol : GetUiFont(window_));
                SetBkMode(dc, TRANSPARENT);
                SetTextColor(dc, glyphColor);
                DrawTextW(dc, item.glyphText.c_str(), -1, &slot, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            }
        }
    }
    if (bitmap) {
        BitBlt(target, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    }
}

// Posted, not sent: the owner acts after the mouse handler has returned, so a command that
// destroys the toolbar does not do so inside OnMessage.
void Toolbar::PostToOwner(UINT message, WPARAM wParam, LPARAM lParam) const
{
    if (owner_ != nullptr) {
        PostMessageW(owner_, message, wParam, lParam);
    }
}

void Toolbar::Invalidate() const
{
    if (window_ != nullptr) {
        InvalidateRect(window_, nullptr, FALSE);
    }
}

LRESULT CALLBACK Toolbar::ToolbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return DefWindowProcW(window, message, wParam, lParam);
    }
    auto* toolbar = reinterpret_cast<Toolbar*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (toolbar == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // The last message the window gets. Clearing the handles here keeps a later Destroy from
    // touching a window the owner has already destroyed.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        if (toolbar->window_ == window) {
            toolbar->window_ = nullptr;
            toolbar->tooltip_ = nullptr;  // owned by the toolbar: already gone
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (toolbar->window_ == nullptr) {
        toolbar->window_ = window;  // messages sent during CreateWindowExW
    }
    return toolbar->OnMessage(message, wParam, lParam);
}

LRESULT Toolbar::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The cast keeps the sign: 0xFFFF means -1, not 65535. Only the mouse cases use x.
    const int x = static_cast<short>(LOWORD(lParam));
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window_, &paint);
        if (dc != nullptr) {
            Paint(dc);
        }
        EndPaint(window_, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_CONTEXTMENU:
        PostToOwner(kMsgToolbarContextMenu, wParam, lParam);
        return 0;
    case WM_MOUSEMOVE: {
        // TME_LEAVE reports once, so it is armed again after each WM_MOUSELEAVE; a failed call
        // leaves the flag false and the next move retries.
        if (!trackingLeave_) {
            TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, window_, 0};
            trackingLeave_ = TrackMouseEvent(&track) != FALSE;
        }
        if (autoHide_) {
            PostToOwner(kMsgToolbarAutoHide, 0, 0);
        }
        const int hovered = HitTest(x);
        if (hovered != hovered_) {
            hovered_ = hovered;
            Invalidate();
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
        pressed_ = HitTest(x);
        Invalidate();
        return 0;
    case WM_LBUTTONUP: {
        const int released = HitTest(x);
        // Taken out before the reset. A click counts only when press and release hit the same
        // slot; pressing button 2 and releasing on 3 sends nothing, nor does a command of 0.
        const int pressed = pressed_;
        pressed_ = -1;
        Invalidate();
        if (pressed >= 0 && pressed == released && static_cast<std::size_t>(pressed) < items_.size() &&
            items_[static_cast<std::size_t>(pressed)].command != 0) {
            // A WORD holds ids up to 65535, so 40044 fits.
            const WORD command = static_cast<WORD>(items_[static_cast<std::size_t>(pressed)].command);
            // lParam names the strip, as for a control, which lets the receiver tell it from a
            // menu command.
            PostToOwner(WM_COMMAND, MAKEWPARAM(command, 0), reinterpret_cast<LPARAM>(window_));
        }
        return 0;
    }
    case WM_MOUSELEAVE:
        hovered_ = -1;
        trackingLeave_ = false;
        Invalidate();
        if (autoHide_) {
            PostToOwner(kMsgToolbarAutoHide, 0, 0);
        }
        return 0;
    default:
        return DefWindowProcW(window_, message, wParam, lParam);
    }
}

}  // namespace lorva
