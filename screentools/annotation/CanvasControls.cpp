// The canvas's child controls: owner-drawn buttons for the tools and commands, the size trackbar,
// the size label and the tooltips; created hidden at the start of every session, placed next to the
// selection whenever a non-empty one exists, drawn through memory bitmaps with the icons of
// ToolbarIcons, and kept in step with the tool state and the document.
#include "screentools/annotation/CanvasWindow.h"

#include <commctrl.h>

#include <algorithm>

#include "framework/platform/DynamicApi.h"
#include "framework/vesk/WideFormat.h"
#include "screentools/annotation/AnnotationText.h"
#include "screentools/annotation/CanvasLayout.h"
#include "screentools/annotation/ToolbarIcons.h"

namespace annotation {

using lorva::DibSection;
using lorva::MemoryDc;
using lorva::PenHolder;
using lorva::SelectedObject;

namespace {

constexpr COLORREF kActiveBackground = RGB(35, 90, 135);
constexpr COLORREF kPressedBackground = RGB(65, 65, 65);
constexpr COLORREF kDisabledForeground = RGB(95, 95, 95);
constexpr COLORREF kFinishForeground = RGB(120, 215, 120);
constexpr COLORREF kForeground = RGB(230, 230, 230);

// Ties a control id to two string ids, resolved when the controls are created. Where both numbers
// are equal the tooltip repeats the label.
struct ButtonTexts {
    int32_t id;
    size_t label;
    size_t tooltip;
};

// Label and tooltip texts; 106, 112, 120, 121 and 122 are composed or chosen by mode.
constexpr ButtonTexts kButtonTexts[] = {
    {kCmdSelect, 445, 483},       {kCmdRectangle, 446, 484},  {kCmdEllipse, 447, 485},   {kCmdArrow, 448, 486},
    {kCmdPen, 449, 487},          {kCmdText, 450, 488},       {kCmdNumber, 451, 489},    {kCmdMosaic, 452, 490},
    {kCmdUndo, 453, 491},         {kCmdRedo, 454, 492},       {kCmdCustomColor, 455, 455},
    {kCmdWidthStep, 456, 456},    {kCmdFinish, 457, 493},     {kCmdCancel, 458, 494},    {kCmdPickColor, 459, 459},
    {kCmdMagnifier, 460, 495},    {kCmdScrollCapture, 461, 496}, {kCmdFont, 473, 473},   {kCmdLine, 474, 480},
    {kCmdMarker, 475, 481},       {kCmdSpotlight, 476, 482},  {kCmdNumberStyle, 565, 565},
    {kCmdSpotlightStyle, 569, 569},
};

// Looks up the string ids of a button, or null for an id without texts. Swatch and preset entries
// are computed into a static record that the next lookup in the same range overwrites, so a caller
// must finish with the result first.
const ButtonTexts* FindTexts(int32_t id)
{
    if (id >= kCmdSwatchFirst && id <= kCmdSwatchLast) {
        static ButtonTexts swatch;
        // Swatch names are consecutive strings: the first swatch uses 462 for label and tooltip,
        // the one after it 463. The order of the strings must therefore follow the order of the
        // ids.
        swatch = {id, static_cast<size_t>(462 + id - kCmdSwatchFirst), static_cast<size_t>(462 + id - kCmdSwatchFirst)};
        return &swatch;
    }
    if (id >= kCmdPresetSmall && id <= kCmdPresetLarge) {
        static ButtonTexts preset;
        preset = {id, static_cast<size_t>(470 + id - kCmdPresetSmall), static_cast<size_t>(470 + id - kCmdPresetSmall)};
        return &preset;
    }
    for (const ButtonTexts& texts : kButtonTexts) {
        if (texts.id == id) {
            return &texts;
        }
    }
    return nullptr;
}

// The tool a tool button selects, or -1.
int32_t ToolOfButton(int32_t id)
{
    // The subtraction works only while these button ids run in the order of AnnotationTool:
    // kCmdSelect gives 0 and kCmdMosaic gives 7. The later tools have no such order and are mapped
    // one by one below.
    if (id >= kCmdSelect && id <= kCmdMosaic) {
        return id - kCmdSelect;
    }
    switch (id) {
    case kCmdMagnifier:
        return kToolMagnifier;
    case kCmdLine:
        return kToolLine;
    case kCmdMarker:
        return kToolMarker;
    case kCmdSpotlight:
        return kToolSpotlight;
    default:
        return -1;
    }
}

// Character codes for the icon font held in glyphFont_. Zero means the button has no glyph;
// OnDrawItem handles swatches, presets and separately drawn icons before it asks here.
wchar_t GlyphOfButton(int32_t id)
{
    switch (id) {
    case kCmdSelect: return 0xE8B0;
    case kCmdRectangle: return 0xE739;
    case kCmdEllipse: return 0xEA3A;
    case kCmdPen: return 0xE70F;
    case kCmdUndo: return 0xE7A7;
    case kCmdRedo: return 0xE7A6;
    case kCmdCustomColor: return 0xE790;
    case kCmdWidthStep: return 0xE8D3;
    case kCmdFinish: return 0xE73E;
    case kCmdCancel: return 0xE711;
    case kCmdPickColor: return 0xEF3C;
    case kCmdMagnifier: return 0xE71E;
    case kCmdScrollCapture: return 0xE8CB;
    case kCmdFont: return 0xE8D2;
    default: return 0;
    }
}

// Buttons and the trackbar never erase their background: they paint all of it.
LRESULT CALLBACK NoEraseSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR)
{
    // A nonzero answer tells Windows the background is done, which avoids a flash of the class
    // brush before the real painting.
    if (message == WM_ERASEBKGND) {
        return 1;
    }
    if (message == WM_NCDESTROY) {
        // The subclass must come off before the window is gone. The message is still passed on
        // below, so the control's own procedure can clean up.
        RemoveWindowSubclass(window, NoEraseSubclassProc, id);
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

void FillSolid(HDC dc, const RECT& rect, COLORREF color)
{
    // The stock DC brush takes its colour from the DC, so no brush has to be created or deleted
    // for each fill.
    SetDCBrushColor(dc, color);
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

}  // namespace

std::wstring CanvasWindow::NumberStyleName() const
{
    // The three style names are strings 566 to 568. The clamp keeps a style outside 0..2 from
    // reaching an unrelated string.
    return AnnotationText(566 + static_cast<size_t>(std::clamp(numberStyle_, 0, 2)));
}

std::wstring CanvasWindow::SpotlightDescription() const
{
    // Reuses the labels of the shape buttons: a feathered ellipse is string 447, the separator and
    // string 572.
    return ComposeStyleText(spotlightShape_ == kSpotlightEllipse ? 447 : 446, feather_ ? 572 : 571);
}

// Builds the controls in dependency order: the DPI sizes the fonts, the fonts are given to the
// controls, and the tooltip window must exist before buttons register with it. Controls start with
// no size and not visible; the layout call at the end places them and the update call fills in
// their state.
void CanvasWindow::CreateCanvasControls()
{
    uint32_t dpi = 0;
    // The function is looked up at run time because older Windows lacks it. A missing function or
    // a result of 0 both end at 96 DPI, the unscaled size.
    if (auto getDpi = lorva::DynamicApi::GetDpiForWindow()) {
        dpi = getDpi(hwnd);
    }
    dpi_ = dpi != 0 ? dpi : 96;
    // A negative height asks for the height of the characters themselves, without the internal
    // leading of the font cell.
    uiFont_.Reset(CreateFontW(-ScaleDip(12, dpi_), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Segoe UI"));
    glyphFont_.Reset(CreateFontW(-ScaleDip(16, dpi_), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH,
                                 L"Segoe MDL2 Assets"));
    // Registers the trackbar and tooltip window classes, so it has to run before either is
    // created.
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    HINSTANCE instance = Vesk::GetCodeModuleHandle();

    // This is a popup owned by the canvas, not a child, so it is not put in children_ and the
    // layout loop does not touch it.
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd, nullptr, instance,
                               nullptr);
    if (tooltip_ != nullptr) {
        // Setting a maximum width is also what lets a tooltip break into several lines; without it
        // long texts stay on one line.
        SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, ScaleDip(360, dpi_));
    }

    std::vector<int32_t> ids;
    // Walks the ids by value, so each number between the two ends becomes a button. One without an
    // entry in the text table would appear with an empty label and tooltip.
    for (int32_t id = kCmdSelect; id <= kCmdScrollCapture; ++id) {
        ids.push_back(id);
    }
    for (int32_t id = kCmdSwatchFirst; id <= kCmdSwatchLast; ++id) {
        ids.push_back(id);
    }
    for (int32_t id = kCmdPresetSmall; id <= kCmdPresetLarge; ++id) {
        ids.push_back(id);
    }
    for (int32_t id : {kCmdFont, kCmdLine, kCmdMarker, kCmdSpotlight, kCmdNumberStyle, kCmdSpotlightStyle}) {
        ids.push_back(id);
    }
    for (int32_t id : ids) {
        const ButtonTexts* texts = FindTexts(id);
        std::wstring label = texts != nullptr ? AnnotationText(texts->label) : std::wstring();
        std::wstring tip = texts != nullptr ? AnnotationText(texts->tooltip) : std::wstring();
        // The finish button names what finishing does in the current mode. Region mode is tested
        // first and so wins over image mode; the last string of each line serves an ordinary
        // session.
        if (id == kCmdFinish) {
            const bool region = RegionMode();
            label = AnnotationText(region ? 478 : imageMode_ ? 547 : 457);
            tip = AnnotationText(region ? 479 : imageMode_ ? 548 : 493);
        }
        // For a child window the menu argument carries the control id, which the layout and the
        // drawing code later use to recognise the button.
        HWND button = CreateWindowExW(0, L"BUTTON", label.c_str(), WS_CHILD | WS_TABSTOP | BS_OWNERDRAW, 0, 0, 0, 0,
                                      hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        if (button == nullptr) {
            continue;
        }
        // A button that cannot be recorded is destroyed at once, since the layout and update loops
        // reach controls only through children_.
        if (!children_.Add(button)) {
            DestroyWindow(button);
            continue;
        }
        SetWindowSubclass(button, NoEraseSubclassProc, 1, 0);
        SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(uiFont_.Get()), FALSE);
        if (tooltip_ != nullptr) {
            TTTOOLINFOW tool = {};
            // This size leaves out the structure's trailing reserved member, because older common
            // controls refuse the full size.
            tool.cbSize = TTTOOLINFOW_V2_SIZE;
            // The tool is identified by the button's window handle, and the tooltip watches that
            // button's mouse messages itself, so the canvas need not relay them.
            tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            tool.hwnd = hwnd;
            tool.uId = reinterpret_cast<UINT_PTR>(button);
            tool.lpszText = tip.data();
            SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        }
    }
    HWND label = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | SS_CENTER | SS_CENTERIMAGE, 0, 0, 0, 0, hwnd,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCtlSizeLabel)), instance, nullptr);
    if (label != nullptr) {
        if (children_.Add(label)) {
            SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(uiFont_.Get()), FALSE);
        } else {
            DestroyWindow(label);
        }
    }
    trackbar_ = CreateWindowExW(0, TRACKBAR_CLASSW, AnnotationText(477).c_str(), WS_CHILD | WS_TABSTOP | TBS_NOTICKS,
                                0, 0, 0, 0, hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCtlSizeTrackbar)),
                                instance, nullptr);
    if (trackbar_ != nullptr) {
        if (children_.Add(trackbar_)) {
            SetWindowSubclass(trackbar_, NoEraseSubclassProc, 1, 0);
        } else {
            DestroyWindow(trackbar_);
            // Later code takes a non-null trackbar_ as a usable control, so the handle must not
            // outlive the window.
            trackbar_ = nullptr;
        }
    }
    // Starting from empty rectangles makes the first real placement count as a change, so the new
    // toolbar and panel areas get repainted.
    toolbarRect_ = RECT{0, 0, 0, 0};
    panelRect_ = RECT{0, 0, 0, 0};
    LayoutCanvasControls();
    UpdateCanvasControls();
}

// Ends the session's controls and returns the members to their state before creation. The children
// go before the fonts because WM_SETFONT only lends them the font.
void CanvasWindow::DestroyCanvasControls()
{
    children_.RemoveAll();
    // A font should not be deleted while it is selected into a DC, so this reset has to precede
    // that of uiFont_.
    measureDc_.Reset();  // it holds the UI font
    measuredFont_ = nullptr;
    uiFont_.Reset();
    glyphFont_.Reset();
    tooltip_ = nullptr;
    trackbar_ = nullptr;
    toolbarRect_ = RECT{0, 0, 0, 0};
    panelRect_ = RECT{0, 0, 0, 0};
}

// Computes where each control belongs, then moves, shows or hides them in one batch. A control
// without an item in the layout is hidden, so when nothing is to be placed the empty layout hides
// them all.
void CanvasWindow::LayoutCanvasControls()
{
    if (hwnd == nullptr) {
        return;
    }
    // An image session needs no selection made by the user, a capture session does. In both, the
    // controls stay away while a selection is being dragged or is empty.
    const bool place = (imageMode_ || selectionMade_) && !selecting_ && !IsRectEmpty(&selection_);
    CanvasLayout layout;
    if (place) {
        CanvasLayoutInput input;
        input.imageMode = imageMode_;
        input.regionMode = RegionMode();
        input.tool = tool_;
        // The selection is kept in image pixels, while the layout works in client coordinates.
        input.selection = ImageRectToClient(selection_, Mapping());
        input.clientWidth = clientWidth_;
        input.clientHeight = clientHeight_;
        input.dpi = dpi_;
        layout = ComputeCanvasLayout(input);
    }
    HDWP batch = BeginDeferWindowPos(children_.GetCount());
    if (batch == nullptr) {
        return;
    }
    for (HWND child : children_) {
        const int32_t id = GetDlgCtrlID(child);
        const CanvasLayoutItem* item = nullptr;
        for (const CanvasLayoutItem& candidate : layout.items) {
            if (candidate.id == id) {
                item = &candidate;
                break;
            }
        }
        const bool visible = IsWindowVisible(child) != FALSE;
        if (item != nullptr) {
            RECT current;
            GetWindowRect(child, &current);
            // GetWindowRect answers in screen coordinates. Mapping the rectangle as two points
            // makes it comparable with the layout's client rectangle.
            MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&current), 2);
            // Leaving an already correct control alone saves a repaint. A hidden one is still
            // queued when its rectangle matches, because it has to be shown.
            if (visible && EqualRect(&current, &item->rect)) {
                continue;
            }
            // Each call may return a different batch handle, which the next call must use. After a
            // null result the batch is lost and must not be passed to EndDeferWindowPos.
            batch = DeferWindowPos(batch, child, nullptr, item->rect.left, item->rect.top,
                                   item->rect.right - item->rect.left, item->rect.bottom - item->rect.top,
                                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        } else if (visible) {
            batch = DeferWindowPos(batch, child, nullptr, 0, 0, 0, 0,
                                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        }
        if (batch == nullptr) {
            return;  // nothing moves; the previous rectangles stay
        }
    }
    EndDeferWindowPos(batch);
    const RECT oldToolbar = toolbarRect_;
    const RECT oldPanel = panelRect_;
    toolbarRect_ = layout.toolbar;
    panelRect_ = layout.panel;
    // Both the old and the new area are invalidated: the one to remove the former background, the
    // other to draw it in its new place.
    if (!EqualRect(&oldToolbar, &toolbarRect_)) {
        InvalidateClient(oldToolbar);
        InvalidateClient(toolbarRect_);
    }
    if (!EqualRect(&oldPanel, &panelRect_)) {
        InvalidateClient(oldPanel);
        InvalidateClient(panelRect_);
    }
    // The loupe's position is asked for only after the new toolbar and panel rectangles are
    // stored. If it differs from where the loupe was last shown, both places are repainted.
    if (loupe_) {
        const RECT loupe = LoupeRect();
        if (!EqualRect(&loupe, &shownLoupe_)) {
            InvalidateClient(shownLoupe_);
            shownLoupe_ = loupe;
            InvalidateClient(shownLoupe_);
        }
    }
}

// Replaces the plain texts set at creation with ones that name the current number style and
// spotlight settings. The window texts go to four buttons, the composed tooltips only to the two
// tool buttons.
void CanvasWindow::SetButtonTexts()
{
    const std::wstring style = NumberStyleName();
    const std::wstring spotlight = SpotlightDescription();
    numberTooltip_ = ComposeStyleText(AnnotationText(489), style);
    spotlightTooltip_ = ComposeStyleText(AnnotationText(482), spotlight);
    const auto setText = [this](int32_t id, const std::wstring& text) {
        if (HWND child = Child(id)) {
            SetWindowTextW(child, text.c_str());
        }
    };
    setText(kCmdNumber, ComposeStyleText(AnnotationText(451), style));
    setText(kCmdNumberStyle, ComposeStyleText(AnnotationText(565), style));
    setText(kCmdSpotlight, ComposeStyleText(AnnotationText(476), spotlight));
    setText(kCmdSpotlightStyle, ComposeStyleText(AnnotationText(569), spotlight));
    if (tooltip_ != nullptr) {
        for (const auto& [id, text] : {std::pair<int32_t, std::wstring*>{kCmdNumber, &numberTooltip_},
                                       std::pair<int32_t, std::wstring*>{kCmdSpotlight, &spotlightTooltip_}}) {
            HWND child = Child(id);
            if (child == nullptr) {
                continue;
            }
            TTTOOLINFOW tool = {};
            tool.cbSize = TTTOOLINFOW_V2_SIZE;
            tool.hwnd = hwnd;
            // The canvas window and the button handle together identify the tool, so they must
            // match the pair given to TTM_ADDTOOLW.
            tool.uId = reinterpret_cast<UINT_PTR>(child);
            tool.lpszText = text->data();
            SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
        }
    }
}

// Brings the controls in line with the tool state and the document. It only reads that state, so
// it can be called after any change; the button colours are worked out later, when the invalidated
// buttons are drawn.
void CanvasWindow::UpdateCanvasControls()
{
    if (hwnd == nullptr) {
        return;
    }
    SetCanvasCursor();
    SetButtonTexts();
    for (HWND child : children_) {
        // Hidden buttons are skipped; they are painted with the state of that moment when they are
        // shown.
        if (IsWindowVisible(child)) {
            InvalidateRect(child, nullptr, FALSE);
        }
    }
    if (HWND undo = Child(kCmdUndo)) {
        EnableWindow(undo, document_.CanUndo());
    }
    if (HWND redo = Child(kCmdRedo)) {
        EnableWindow(redo, document_.CanRedo());
    }
    if (trackbar_ != nullptr) {
        const SizeRange range = ToolSizeRange(tool_);
        const LRESULT minimum = SendMessageW(trackbar_, TBM_GETRANGEMIN, 0, 0);
        const LRESULT maximum = SendMessageW(trackbar_, TBM_GETRANGEMAX, 0, 0);
        // The range has to be set before the position, because a trackbar holds its position
        // within its range: a size of 40 sent under an old maximum of 20 would stop at 20.
        if (minimum != range.minimum || maximum != range.maximum) {
            SendMessageW(trackbar_, TBM_SETRANGE, TRUE, MAKELPARAM(range.minimum, range.maximum));
        }
        const int32_t size = CurrentSize();
        if (SendMessageW(trackbar_, TBM_GETPOS, 0, 0) != size) {
            SendMessageW(trackbar_, TBM_SETPOS, TRUE, size);
        }
    }
    if (HWND label = Child(kCtlSizeLabel)) {
        wchar_t text[32];
        // The longest 32-bit number takes 11 characters, so with " px" and the terminator at most
        // 15 of the 32 are used.
        Vesk::FormatW(text, L"%d px", textSize_);
        wchar_t current[32] = {};
        GetWindowTextW(label, current, 32);
        // Setting the text repaints the label, so it is written only when it differs.
        if (wcscmp(current, text) != 0) {
            SetWindowTextW(label, text);
        }
    }
}

// Says whether a button is highlighted, derived from the current settings and not stored. Several
// can be active at once: a tool, its style button, a colour and a size preset.
bool CanvasWindow::IsButtonActive(int32_t id) const
{
    const int32_t tool = ToolOfButton(id);
    if (tool >= 0) {
        return tool == tool_;
    }
    if (id == kCmdNumberStyle) {
        return tool_ == kToolNumber;
    }
    if (id == kCmdSpotlightStyle) {
        return tool_ == kToolSpotlight;
    }
    if (id >= kCmdSwatchFirst && id <= kCmdSwatchLast) {
        // A colour that is not among the swatches leaves them all unlit.
        return kSwatchColors[id - kCmdSwatchFirst] == color_;
    }
    if (id >= kCmdPresetSmall && id <= kCmdPresetLarge) {
        // Presets depend on the tool, so changing the tool can change which preset is lit. A size
        // between presets lights none.
        return ToolSizePreset(tool_, id - kCmdPresetSmall) == CurrentSize();
    }
    return false;
}

// Paints one button into a memory bitmap and copies it to the screen in one step, so no half-drawn
// state shows. False means the request is not for a button; true also covers a button with no area
// and a failure to get the bitmap or DC, where nothing is drawn.
bool CanvasWindow::OnDrawItem(const DRAWITEMSTRUCT* item)
{
    if (item == nullptr || item->CtlType != ODT_BUTTON || item->hwndItem == nullptr) {
        return false;
    }
    const int32_t id = static_cast<int32_t>(item->CtlID);
    const RECT& bounds = item->rcItem;
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    if (width <= 0 || height <= 0) {
        return true;
    }
    DibSection buffer(width, height);
    MemoryDc dc(item->hDC);
    if (!buffer || !dc) {
        return true;
    }
    // Declared last and so destroyed first, before the DC and the bitmap it connects.
    SelectedObject selected(dc.Get(), buffer.Get());
    const bool active = IsButtonActive(id);
    const bool pressed = (item->itemState & (ODS_SELECTED | ODS_FOCUS)) != 0;
    // Active wins over pressed, so the current tool keeps its colour while held down. A button
    // that merely has the focus gets the pressed background too.
    const COLORREF back = active ? kActiveBackground : pressed ? kPressedBackground : kPanelBackground;
    const COLORREF fore = (item->itemState & ODS_DISABLED) != 0 ? kDisabledForeground
                          : id == kCmdFinish                    ? kFinishForeground
                                                                : kForeground;
    const RECT all = {0, 0, width, height};
    FillSolid(dc.Get(), all, back);
    const auto centred = [&](ToolbarIcon icon, int32_t iconWidth, int32_t iconHeight) {
        // The margin is split evenly: a 20 pixel icon in a 32 pixel button starts at 6.
        DrawToolbarIcon(dc.Get(), icon, (width - iconWidth) / 2, (height - iconHeight) / 2, iconWidth, iconHeight, fore,
                        back);
    };
    const int32_t icon20 = ScaleDip(20, dpi_);
    if (id >= kCmdSwatchFirst && id <= kCmdSwatchLast) {
        RECT swatch = all;
        // The inset leaves a margin in which the background colour stays visible. The active
        // swatch also gets a white frame at the outer edge, which stands out against any colour
        // inside.
        InflateRect(&swatch, -ScaleDip(6, dpi_), -ScaleDip(6, dpi_));
        FillSolid(dc.Get(), swatch, kSwatchColors[id - kCmdSwatchFirst]);
        if (active) {
            SetDCBrushColor(dc.Get(), RGB(255, 255, 255));
            FrameRect(dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
        }
    } else if (id >= kCmdPresetSmall && id <= kCmdPresetLarge) {
        // The dot grows by 3 units before scaling for each step in the id, so changing the preset
        // ids changes the sizes. It is drawn in the current colour and previews it.
        const int32_t dot = ScaleDip(3 * id - 625, dpi_) + 2;
        DrawToolbarIcon(dc.Get(), ToolbarIcon::Dot, (width - dot) / 2, (height - dot) / 2, dot, dot, color_, back);
    } else if (id == kCmdText) {
        const int32_t size = ScaleDip(16, dpi_);
        centred(ToolbarIcon::Text, size, size);
    } else if (id == kCmdNumber) {
        // The icon follows the chosen style, so the button shows what the next number will look
        // like.
        const ToolbarIcon icon = numberStyle_ == kNumberPlain           ? ToolbarIcon::NumberPlain
                                 : numberStyle_ == kNumberOutlinedCircle ? ToolbarIcon::NumberOutlined
                                                                         : ToolbarIcon::NumberFilled;
        centred(icon, icon20, icon20);
    } else if (id == kCmdArrow || id == kCmdMosaic || id == kCmdLine || id == kCmdMarker || id == kCmdSpotlight) {
        // Only the spotlight button is left after the first four tests, so the last two icons are
        // chosen by its shape.
        const ToolbarIcon icon = id == kCmdArrow    ? ToolbarIcon::Arrow
                                 : id == kCmdMosaic ? ToolbarIcon::Mosaic
                                 : id == kCmdLine   ? ToolbarIcon::Line
                                 : id == kCmdMarker ? ToolbarIcon::Marker
                                 : spotlightShape_ == kSpotlightEllipse ? ToolbarIcon::SpotlightEllipse
                                                                        : ToolbarIcon::SpotlightRectangle;
        centred(icon, icon20, icon20);
    } else if (id == kCmdNumberStyle || id == kCmdSpotlightStyle) {
        centred(ToolbarIcon::Chevron, ScaleDip(8, dpi_), ScaleDip(5, dpi_));
        PenHolder edge(CreatePen(PS_SOLID, 1, RGB(90, 90, 90)));
        SelectedObject pen(dc.Get(), edge.Get());
        // A thin line at the left edge, stopping short of top and bottom, sets the style button
        // apart from what lies beside it.
        MoveToEx(dc.Get(), 0, ScaleDip(6, dpi_), nullptr);
        LineTo(dc.Get(), 0, height - ScaleDip(6, dpi_));
    } else if (wchar_t glyph = GlyphOfButton(id)) {
        SelectedObject font(dc.Get(), glyphFont_.Get());
        SetBkMode(dc.Get(), TRANSPARENT);
        SetTextColor(dc.Get(), fore);
        RECT box = all;
        // The length of 1 is required because the single character has no terminator after it.
        DrawTextW(dc.Get(), &glyph, 1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // Windows sets ODS_NOFOCUSRECT while keyboard cues are hidden, for example when only the mouse
    // has been used.
    if ((item->itemState & ODS_FOCUS) != 0 && (item->itemState & ODS_NOFOCUSRECT) == 0) {
        RECT focus = all;
        InflateRect(&focus, -2, -2);
        DrawFocusRect(dc.Get(), &focus);
    }
    // The buffer starts at 0,0 but the item may not, so the copy is shifted to the item's corner.
    BitBlt(item->hDC, bounds.left, bounds.top, width, height, dc.Get(), 0, 0, SRCCOPY);
    return true;
}

// Draws the whole trackbar at the first stage and then tells the control to skip its own drawing.
// Other stages get the default answer.
LRESULT CanvasWindow::OnTrackbarCustomDraw(NMCUSTOMDRAW* draw)
{
    if (draw->dwDrawStage != CDDS_PREPAINT) {
        return CDRF_DODEFAULT;
    }
    HDC dc = draw->hdc;
    RECT client;
    GetClientRect(trackbar_, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    FillSolid(dc, client, kPanelBackground);
    // Slightly more than half of the 12 unit thumb, so the thumb stays inside the control at both
    // ends of the range.
    const int32_t inset = ScaleDip(7, dpi_);
    const int32_t middle = height / 2;
    {
        // The pen lives only in this block, so it is released before the thumb is drawn. The
        // minimum of 1 keeps the width positive.
        PenHolder track(CreatePen(PS_SOLID, std::max(1, ScaleDip(2, dpi_)), RGB(100, 100, 100)));
        SelectedObject pen(dc, track.Get());
        MoveToEx(dc, inset, middle, nullptr);
        LineTo(dc, width - inset, middle);
    }
    const int32_t minimum = static_cast<int32_t>(SendMessageW(trackbar_, TBM_GETRANGEMIN, 0, 0));
    const int32_t maximum = static_cast<int32_t>(SendMessageW(trackbar_, TBM_GETRANGEMAX, 0, 0));
    const int32_t position = static_cast<int32_t>(SendMessageW(trackbar_, TBM_GETPOS, 0, 0));
    const int32_t length = width - 2 * inset;
    // Multiplying first keeps the fraction: with an inset of 7, a length of 100, a range of 1 to
    // 21 and position 6, x is 7 + 5 × 100 / 20 = 32. The maximum with 1 prevents a division by
    // zero when both ends of the range are equal.
    const int32_t x = inset + (position - minimum) * length / std::max(1, maximum - minimum);
    const int32_t square = ScaleDip(12, dpi_);
    // The far edges are built from the near ones plus the full size, so an odd size loses nothing
    // to the halving: 15 runs from x − 7 to x + 8.
    const RECT thumb = {x - square / 2, middle - square / 2, x - square / 2 + square, middle - square / 2 + square};
    // Clears the track behind the thumb, leaving a small gap around the dot: at 96 DPI the dot is
    // 11 pixels in a square of 12.
    FillSolid(dc, thumb, kPanelBackground);
    const int32_t dot = ScaleDip(9, dpi_) + 2;
    DrawToolbarIcon(dc, ToolbarIcon::Dot, x - dot / 2, middle - dot / 2, dot, dot, RGB(230, 230, 230), kPanelBackground);
    if (GetFocus() == trackbar_) {
        RECT focus = client;
        InflateRect(&focus, -1, -1);
        DrawFocusRect(dc, &focus);
    }
    return CDRF_SKIPDEFAULT;
}

}  // namespace annotation
