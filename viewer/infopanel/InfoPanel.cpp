// The information panel's window (see InfoPanel.h).
#include "viewer/infopanel/InfoPanel.h"

#include <dwmapi.h>
#include <gdiplus.h>
#include <windowsx.h>

#include <algorithm>

#include "framework/dpi/UiFonts.h"
#include "framework/dpi/UiMetrics.h"
#include "framework/glyphs/Glyphs.h"
#include "framework/platform/ClipboardText.h"
#include "framework/platform/GdiHolders.h"
#include "framework/text/LocalizedStrings.h"
#include "framework/theme/ThemeDecision.h"
#include "framework/theme/UiPalette.h"

namespace lorva {
namespace {

// Width and height are unscaled; Show puts them through ScaleMetric for the owner's DPI before it
// uses them.
constexpr int kWidth = 460;
constexpr int kHeight = 500;
constexpr int kOwnerGap = 8;
constexpr int kScreenBottomReserve = 40;
// DT_VCENTER works only together with DT_SINGLELINE. DT_NOPREFIX keeps an ampersand in a file name
// from being taken as an underline mark.
constexpr UINT kTextFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;

Gdiplus::Color GdiColor(COLORREF color, BYTE alpha = 255)
{
    return Gdiplus::Color(alpha, GetRValue(color), GetGValue(color), GetBValue(color));
}

void FillSolid(HDC dc, const RECT& rect, COLORREF color)
{
    BrushHolder brush(CreateSolidBrush(color));
    FillRect(dc, &rect, brush.Get());
}

void DrawTextIn(HDC dc, const std::wstring& text, RECT rect, COLORREF color, UINT format)
{
    // In a narrow window a column's right edge can fall left of its left edge; such a text is left
    // out.
    if (rect.right <= rect.left || rect.bottom <= rect.top) {
        return;
    }
    SetTextColor(dc, color);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
}

void FillRounded(Gdiplus::Graphics& graphics, float x, float y, float width, float height, float radius,
                 const Gdiplus::Color& color)
{
    Gdiplus::GraphicsPath path;
    AddRoundedRectPath(path, x, y, width, height, radius);
    Gdiplus::SolidBrush brush(color);
    graphics.FillPath(&brush, &path);
}

bool RegisterPanelClass(HINSTANCE instance, WNDPROC procedure)
{
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    // A class name can be registered once per module, and the class outlives the window. A panel
    // that is made again after its window was destroyed must therefore take the existing class as
    // success.
    if (GetClassInfoExW(instance, kInfoPanelClass, &existing)) {
        return true;
    }
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK, and the double click that
    // copies a row would not work.
    windowClass.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    windowClass.lpszClassName = kInfoPanelClass;
    return RegisterClassExW(&windowClass) != 0;
}

std::vector<size_t> RowCounts(const std::vector<InfoSection>& sections)
{
    std::vector<size_t> counts;
    for (const InfoSection& section : sections) {
        counts.push_back(section.rows.size());
    }
    return counts;
}

}  // namespace

InfoPanel::~InfoPanel()
{
    // The reader goes first: Stop ends its thread after the read in progress, so this may wait for
    // a picture to be decoded. Destroy follows while the members are still alive, because the
    // window's last messages come back to this object.
    reader_.Stop();
    Destroy();
}

bool InfoPanel::Visible() const
{
    return window_ != nullptr && IsWindowVisible(window_);
}

// Closing the panel just hides it, so an existing window is shown again with its place and
// contents. A new one is created only on the first call or after the window was destroyed.
bool InfoPanel::Show(HWND owner)
{
    if (window_ != nullptr) {
        ShowWindow(window_, SW_SHOW);
        SetWindowPos(window_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetForegroundWindow(window_);
        return true;
    }
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!RegisterPanelClass(instance, &InfoPanel::Proc)) {
        return false;
    }
    const UiMetrics metrics = BuildUiMetrics(owner);
    const int width = ScaleMetric(metrics, kWidth);
    const int height = ScaleMetric(metrics, kHeight);
    RECT ownerRect{};
    if (owner != nullptr) {
        GetWindowRect(owner, &ownerRect);
    }
    int x = ownerRect.right + ScaleMetric(metrics, kOwnerGap);
    int y = ownerRect.top;
    // The panel goes to the right of the owner, or to its left when it would pass the screen edge.
    // Unscaled example: with the owner from 600 to 1600 on a screen 1920 wide, x = 1608 and 1608 +
    // 460 is too far, so x becomes 600 - 460 - 8 = 132. It does not go below 0.
    if (x + width > GetSystemMetrics(SM_CXSCREEN)) {
        x = std::max(0, static_cast<int>(ownerRect.left) - width - kOwnerGap);
    }
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // On a screen 1080 high a top of 700 would end at 1200, so the panel moves up to 1080 - 500 -
    // 40 = 540, in unscaled sizes.
    if (y + height > screenHeight) {
        y = std::max(0, screenHeight - height - kScreenBottomReserve);
    }
    // The returned handle is not needed: WM_CREATE arrives during this call, and Proc finds the
    // panel through the last argument and has OnCreate store the handle in window_.
    CreateWindowExW(WS_EX_TOOLWINDOW, kInfoPanelClass, GetLocalizedString(249).c_str(),
                    WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, x, y, width, height, owner, nullptr, instance,
                    this);
    if (window_ == nullptr) {
        return false;
    }
    ApplyTheme();
    // text_ outlives a destroyed window, so a new one starts with the last text until SetContent
    // is called again.
    if (!text_.empty()) {
        RebuildSections(false);
    }
    return true;
}

void InfoPanel::Destroy()
{
    if (window_ != nullptr) {
        // The WM_DESTROY case of Handle runs inside this call; it stops the timers and forgets the
        // EXIF state. The buttons are child windows and go with the panel.
        DestroyWindow(window_);
    }
    window_ = nullptr;
    copyButton_ = nullptr;
    closeButton_ = nullptr;
}

PanelMetrics InfoPanel::Metrics() const
{
    return ScalePanelMetrics(BuildUiMetrics(window_));
}

// Worked out afresh from the client size, the row counts and scroll_ on each call. Painting, hit
// testing and key steps thus agree on where the rows are without a stored layout that could become
// stale.
PanelLayout InfoPanel::Layout() const
{
    RECT client{};
    if (window_ != nullptr) {
        GetClientRect(window_, &client);
    }
    return LayoutPanel(Metrics(), client.right, client.bottom, RowCounts(sections_), scroll_);
}

// Shows the new picture in two steps: the text is built at once with the properties known so far,
// and a read that is still needed goes through the timer, the reader thread and OnExifReady, which
// builds the text again. Without a window the inputs are dropped, so a caller must show the panel
// first.
void InfoPanel::SetContent(const FileInformationInputs& inputs)
{
    if (window_ == nullptr) {
        return;
    }
    inputs_ = inputs;
    // An archive entry has no file of its own whose stamp could be read.
    stamp_ = inputs.archive.isArchiveEntry ? std::nullopt : ReadFileStamp(inputs.path);
    const ExifSource source = ChooseExifSource(inputs_, stamp_);
    // When the same picture is set again, its properties are kept and no second read is started.
    if (!source.SameAs(exifSource_)) {
        // Another picture, or the file was written since: its properties are read again.
        exifSource_ = source;
        exif_.reset();
        exifPending_ = source.kind != ExifSource::Kind::None;
        exifRequested_ = false;
    }
    // While the panel is hidden the read stays pending, and a later SetContent with the panel
    // visible starts it. exifRequested_ keeps repeated calls for the same picture from asking
    // twice.
    if (exifPending_ && !exifRequested_ && Visible()) {
        // The read starts once the viewer has painted the new picture: a timer's message comes after
        // the paints that are due.
        SetTimer(window_, kInfoPanelReadTimer, USER_TIMER_MINIMUM, nullptr);
        exifRequested_ = true;
    }
    RefreshTexts();
    text_ = BuildFileInformation(inputs_, stamp_, exif_ ? &*exif_ : nullptr);
    // SendMessageW returns after the message has been handled, so the sections match text_ when
    // SetContent ends. This rebuild clears the selection and scrolls to the top.
    SendMessageW(window_, kMsgInfoPanelRebuild, 0, 0);
}

void InfoPanel::OnExifReady()
{
    std::optional<ExifProperties> properties;
    // TakeResult also succeeds when the source could not be read. exif_ then stays empty and the
    // request counts as done, so a picture without readable properties is not tried over and over.
    if (!exifPending_ || !reader_.TakeResult(exifSource_, &properties)) {
        return;  // a result for a picture shown before
    }
    exif_ = std::move(properties);
    exifPending_ = false;
    text_ = BuildFileInformation(inputs_, stamp_, exif_ ? &*exif_ : nullptr);
    // The cards before the EXIF card keep their rows, so the selection and the scroll position stay.
    RebuildSections(true);
}

void InfoPanel::UpdateFrameInfo(const AnimationStatus& status)
{
    if (window_ == nullptr) {
        return;
    }
    // Kept even when no visible row changes, because OnExifReady may build the text from inputs_
    // later and needs the current status.
    inputs_.status = status;
    if (UpdateFrameRows(sections_, status)) {
        InvalidateRect(window_, nullptr, FALSE);
    }
}

void InfoPanel::ApplyTheme()
{
    if (window_ == nullptr) {
        return;
    }
    const bool dark = IsDarkUi();
    // OnCreate sets dark_ and makes the buttons before it calls this method, so the buttons are
    // not made twice for a new window. Later calls make them again only when the theme has really
    // switched.
    if (dark != dark_) {
        dark_ = dark;
        // The buttons take their colours when they are made.
        MakeButtons();
    }
    COLORREF caption = 0;
    const bool inherit = GetInheritedCaptionColor(&caption);
    SetDwmDarkAttributes(window_, dark_, inherit, caption, &DwmSetWindowAttribute);
    RedrawWindow(window_, nullptr, nullptr, RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
}

void InfoPanel::RefreshFonts()
{
    if (window_ == nullptr) {
        return;
    }
    RefreshUiFonts(window_);
    LayoutButtons();
    InvalidateRect(window_, nullptr, FALSE);
}

void InfoPanel::RefreshTexts()
{
    const std::wstring& title = GetLocalizedString(249);
    wchar_t shown[256] = {};
    GetWindowTextW(window_, shown, 256);
    // Comparing first avoids setting, and so repainting, a title that has not changed. SetContent
    // runs this for each picture, which is also how a changed language reaches the title and the
    // buttons.
    if (title != shown) {
        SetWindowTextW(window_, title.c_str());
    }
    auto retitle = [&](HWND button, size_t id) {
        if (button != nullptr) {
            GetWindowTextW(button, shown, 256);
            if (GetLocalizedString(id) != shown) {
                SetWindowTextW(button, GetLocalizedString(id).c_str());
            }
        }
    };
    retitle(copyButton_, 246);
    retitle(closeButton_, 283);
}

void InfoPanel::MakeButtons()
{
    if (copyButton_ != nullptr) {
        DestroyWindow(copyButton_);
    }
    if (closeButton_ != nullptr) {
        DestroyWindow(closeButton_);
    }
    copyButton_ = nullptr;
    closeButton_ = nullptr;
    // Without a button maker the panel has no buttons and both handles stay null; the code that
    // moves or retitles them tests for that.
    if (makeButton_ == nullptr || window_ == nullptr) {
        return;
    }
    const COLORREF background = GetUiPalette(dark_).windowBack;
    const PanelLayout layout = Layout();
    const RECT& copy = layout.copyButton;
    const RECT& close = layout.closeButton;
    copyButton_ = makeButton_(window_, kInfoPanelCopyAllId, GetLocalizedString(246).c_str(), copy.left, copy.top,
                              copy.right - copy.left, copy.bottom - copy.top, true, background);
    closeButton_ = makeButton_(window_, kInfoPanelCloseId, GetLocalizedString(283).c_str(), close.left, close.top,
                               close.right - close.left, close.bottom - close.top, false, background);
}

void InfoPanel::LayoutButtons()
{
    const PanelLayout layout = Layout();
    auto place = [](HWND button, const RECT& rect) {
        if (button != nullptr) {
            // Repainted whole after the move, so no old pixels are copied along (under Wine the copy
            // waits for an X exposure reply that a busy display may never send).
            SetWindowPos(button, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
        }
    };
    place(copyButton_, layout.copyButton);
    place(closeButton_, layout.closeButton);
}

// selected_ and hovered_ count rows across all sections, with -1 for none. With keepPosition they
// survive as long as such a row exists: index 12 is dropped when 10 rows are left. The row count
// is cast to int because -1 compared as unsigned would look like a huge index.
void InfoPanel::RebuildSections(bool keepPosition)
{
    sections_ = BuildInfoSections(text_);
    size_t rows = 0;
    for (const InfoSection& section : sections_) {
        rows += section.rows.size();
    }
    if (!keepPosition || selected_ >= static_cast<int>(rows)) {
        selected_ = -1;
    }
    if (!keepPosition || hovered_ >= static_cast<int>(rows)) {
        hovered_ = -1;
    }
    if (!keepPosition) {
        scroll_ = 0;
    }
    if (window_ != nullptr) {
        InvalidateRect(window_, nullptr, FALSE);
    }
}

std::wstring InfoPanel::CopyAllText() const
{
    return FullCopyText(sections_, text_);
}

std::wstring InfoPanel::CopySelectedText() const
{
    const PanelLayout layout = Layout();
    // The layout's row entry turns the running index into a section and a row within it. With
    // nothing selected, Ctrl+C copies the whole text instead.
    if (selected_ >= 0 && static_cast<size_t>(selected_) < layout.rows.size()) {
        const PanelRow& row = layout.rows[static_cast<size_t>(selected_)];
        return RowCopyText(sections_[row.section].rows[row.row]);
    }
    return CopyAllText();
}

void InfoPanel::Copy(const std::wstring& text)
{
    if (text.empty() || window_ == nullptr) {
        return;
    }
    if (!CopyTextToClipboard(window_, text)) {
        return;  // the hint stays as it was
    }
    copied_ = true;
    // Setting a timer that is already running starts its time anew, so a second copy keeps the
    // "copied" hint up for the full period again.
    SetTimer(window_, kInfoPanelCopiedTimer, kInfoPanelCopiedMs, nullptr);
    InvalidateRect(window_, nullptr, FALSE);
}

// The window, its text and a read in progress all live on; a result that arrives while the panel
// is hidden is still taken.
void InfoPanel::Hide()
{
    ShowWindow(window_, SW_HIDE);
}

void InfoPanel::Select(int index)
{
    if (index == selected_) {
        return;
    }
    selected_ = index;
    InvalidateRect(window_, nullptr, FALSE);
}

void InfoPanel::OnKeyDown(WPARAM key)
{
    const PanelLayout layout = Layout();
    // Whatever is not VK_UP counts as down, so Handle must pass on the two arrow keys alone.
    const int direction = key == VK_UP ? -1 : 1;
    const int next = StepSelection(selected_, direction, layout.rows.size());
    if (next < 0) {
        return;
    }
    selected_ = next;
    const PanelMetrics m = Metrics();
    // The selection may move to a row outside the view; the new offset brings it back in, with
    // keyMargin to spare.
    scroll_ = ScrollToShowRow(layout.rows[static_cast<size_t>(next)].rect, layout.scroll, layout.maxScroll,
                              layout.contentBottom, m.keyMargin);
    InvalidateRect(window_, nullptr, FALSE);
}

// Draws in layers: background, shapes, texts, then the footer over whatever reaches below the
// content. It serves WM_PAINT and WM_PRINTCLIENT, so it must draw to the given target and not
// assume that this is the window's own DC.
void InfoPanel::Paint(HDC target)
{
    RECT client{};
    GetClientRect(window_, &client);
    const int width = client.right;
    const int height = client.bottom;
    if (width <= 0 || height <= 0) {
        return;
    }
    DibCanvas buffer(target, width, height);
    // If the off-screen canvas could not be made, the same drawing goes straight to the target and
    // the copy at the end is skipped.
    HDC dc = buffer ? buffer.Dc() : target;
    const UiPalette palette = GetUiPalette(dark_);
    const PanelMetrics m = Metrics();
    const PanelLayout layout = LayoutPanel(m, width, height, RowCounts(sections_), scroll_);
    // Keeps the offset that the layout really used, for instance after the window has grown, so
    // that the next scroll step starts from what is on screen.
    scroll_ = layout.scroll;
    const RECT content{0, 0, width, layout.contentBottom};

    FillSolid(dc, client, palette.windowBack);

    // Shapes first, with GDI+; the texts and lines over them with GDI.
    {
        // The Graphics object ends with this block, before GDI draws on the same DC; its shapes
        // must be finished by then so that the texts come out on top.
        Gdiplus::Graphics graphics(dc);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        graphics.SetClip(Gdiplus::Rect(0, 0, width, layout.contentBottom));
        size_t index = 0;
        for (const PanelCard& card : layout.cards) {
            const size_t rows = sections_[card.section].rows.size();
            const bool visible = card.body.bottom > 0 && card.body.top < layout.contentBottom;
            if (!visible) {
                // The running index must also pass the rows of a card that is not drawn. If a
                // first card of 4 rows is out of view, the second card's rows still start at index
                // 4; otherwise the highlight would land on the wrong row.
                index += rows;
                continue;
            }
            Gdiplus::GraphicsPath path;
            // The half pixel puts the one-pixel border on pixel centres, which keeps it sharp. A
            // card from 10 to 110 gets a path from 10.5 to 109.5, so the line stays inside the
            // card.
            AddRoundedRectPath(path, static_cast<float>(card.body.left) + 0.5f, static_cast<float>(card.body.top) + 0.5f,
                               static_cast<float>(card.body.right - card.body.left) - 1.0f,
                               static_cast<float>(card.body.bottom - card.body.top) - 1.0f,
                               static_cast<float>(m.radius));
            Gdiplus::SolidBrush fill(GdiColor(palette.surface));
            graphics.FillPath(&fill, &path);
            Gdiplus::Pen pen(GdiColor(palette.border), 1.0f);
            graphics.DrawPath(&pen, &path);
            for (size_t k = 0; k < rows; ++k, ++index) {
                const RECT& row = layout.rows[index].rect;
                if (row.bottom <= 0 || row.top >= layout.contentBottom) {
                    continue;
                }
                const float plateX = static_cast<float>(m.margin + m.one);
                const float plateY = static_cast<float>(row.top + m.one);
                const float plateWidth = static_cast<float>(layout.cardWidth - 2 * m.one);
                const float plateHeight = static_cast<float>(m.rowHeight - m.one);
                // Selection wins over hovering: a row that is both gets the accent plate and bar,
                // not the hover fill.
                if (static_cast<int>(index) == selected_) {
                    Gdiplus::SolidBrush plate(GdiColor(palette.accent, dark_ ? 48 : 32));
                    graphics.FillRectangle(&plate, plateX, plateY, plateWidth, plateHeight);
                    FillRounded(graphics, static_cast<float>(m.margin + m.barInset),
                                static_cast<float>(row.top + m.barVertical), static_cast<float>(m.barInset),
                                static_cast<float>(m.rowHeight - 2 * m.barVertical), 1.5f * m.one,
                                GdiColor(palette.accent));
                } else if (static_cast<int>(index) == hovered_) {
                    Gdiplus::SolidBrush plate(GdiColor(palette.hoverFill));
                    graphics.FillRectangle(&plate, plateX, plateY, plateWidth, plateHeight);
                }
            }
        }
        if (layout.thumbShown) {
            const Gdiplus::Color color = dark_ ? Gdiplus::Color(110, 255, 255, 255) : Gdiplus::Color(90, 0, 0, 0);
            FillRounded(graphics, layout.thumbX, layout.thumbY, layout.thumbWidth, layout.thumbLength,
                        2.0f * m.one, color);
        }
    }

    {
        SavedDcState saved(dc);
        // Keeps the text of a partly visible last row out of the footer.
        IntersectClipRect(dc, content.left, content.top, content.right, content.bottom);
        SelectObject(dc, GetUiFont(window_));
        SetBkMode(dc, TRANSPARENT);
        if (sections_.empty()) {
            DrawTextIn(dc, GetLocalizedString(280), RECT{m.margin, m.emptyTop, width - m.margin, m.emptyBottom},
                       palette.textSecondary, kTextFormat | DT_CENTER);
        }
        size_t index = 0;
        for (const PanelCard& card : layout.cards) {
            const InfoSection& section = sections_[card.section];
            DrawTextIn(dc, section.title, card.title, palette.textSecondary, kTextFormat | DT_LEFT);
            // The index advances in the loop header, so a row skipped by the continue below is
            // still counted.
            for (size_t k = 0; k < section.rows.size(); ++k, ++index) {
                const RECT& row = layout.rows[index].rect;
                if (row.bottom <= 0 || row.top >= layout.contentBottom) {
                    continue;
                }
                // The line belongs to the top of a row, and the first row of a card has the card's
                // border there instead.
                if (k > 0) {
                    FillSolid(dc, RECT{m.margin + m.inner, row.top, m.margin + layout.cardWidth - m.inner, row.top + m.one},
                              palette.divider);
                }
                DrawTextIn(dc, section.rows[k].label,
                           RECT{m.margin + m.inner, row.top, m.margin + layout.labelWidth - m.labelGap, row.bottom},
                           palette.textSecondary, kTextFormat | DT_LEFT);
                DrawTextIn(dc, section.rows[k].value,
                           RECT{m.margin + layout.labelWidth, row.top, m.margin + layout.cardWidth - m.inner, row.bottom},
                           palette.text, kTextFormat | DT_LEFT);
            }
        }
    }

    // The footer.
    FillSolid(dc, RECT{0, layout.contentBottom, width, height}, palette.windowBack);
    FillSolid(dc, RECT{0, layout.contentBottom, width, layout.contentBottom + m.one}, palette.divider);
    {
        SavedDcState saved(dc);
        SelectObject(dc, GetUiFont(window_));
        SetBkMode(dc, TRANSPARENT);
        DrawTextIn(dc, GetLocalizedString(copied_ ? 247 : 277), layout.hint,
                   copied_ ? palette.accent : palette.textSecondary, kTextFormat | DT_LEFT);
    }

    if (buffer) {
        BitBlt(target, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    }
}

LRESULT CALLBACK InfoPanel::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The panel's pointer comes with WM_CREATE. Messages sent earlier in the creation find a null
    // pointer below and get the default handling.
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* panel = static_cast<InfoPanel*>(create->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(panel));
        panel->OnCreate(window);
        return 0;
    }
    auto* panel = reinterpret_cast<InfoPanel*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    }
    // WM_DESTROY sets window_ to null, so messages that still arrive after it no longer reach the
    // panel.
    if (panel == nullptr || panel->window_ != window) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return panel->Handle(message, wParam, lParam);
}

void InfoPanel::OnCreate(HWND window)
{
    // The handle must be stored before the rest: CreateWindowExW has not returned yet, and
    // MakeButtons, Layout and ApplyTheme do nothing useful without window_.
    window_ = window;
    dark_ = IsDarkUi();
    MakeButtons();
    ApplyTheme();
}

LRESULT InfoPanel::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A copy, because the WM_DESTROY case clears window_.
    HWND window = window_;
    switch (message) {
    case WM_DESTROY:
        KillTimer(window, kInfoPanelCopiedTimer);
        KillTimer(window, kInfoPanelReadTimer);
        window_ = nullptr;
        copyButton_ = nullptr;
        closeButton_ = nullptr;
        // A read posted to this window is lost with it: the next window reads again.
        exifSource_ = ExifSource();
        exif_.reset();
        exifPending_ = false;
        exifRequested_ = false;
        return 0;
    case WM_PAINT: {
        PaintSession paint(window);
        Paint(paint.Get());
        return 0;
    }
    case WM_PRINTCLIENT:
        Paint(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_ERASEBKGND:
        // Paint fills the whole client area, so erasing first would only cause flicker.
        return 1;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            Hide();
            return 0;
        }
        if (wParam == 'C' && (GetKeyState(VK_CONTROL) & 0x8000) != 0) {
            Copy(CopySelectedText());
            return 0;
        }
        if (wParam == VK_UP || wParam == VK_DOWN) {
            OnKeyDown(wParam);
            return 0;
        }
        break;
    case WM_CLOSE:
        Hide();
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kInfoPanelCopyAllId) {
            Copy(CopyAllText());
            // The keys act on the panel, not on the button that took the focus with the click.
            SetFocus(window);
            return 0;
        }
        if (LOWORD(wParam) == kInfoPanelCloseId) {
            Hide();
            return 0;
        }
        break;
    case WM_TIMER:
        if (wParam == kInfoPanelReadTimer) {
            // A window timer repeats until it is killed, and one read is wanted. When pictures
            // change quickly, each SetTimer restarts the wait, and exifSource_ is by now the
            // source of the latest one. The test below covers a change to a picture with nothing
            // to read.
            KillTimer(window, kInfoPanelReadTimer);
            if (exifPending_) {
                reader_.Request(exifSource_, window, kMsgInfoPanelExifReady);
            }
            return 0;
        }
        if (wParam == kInfoPanelCopiedTimer) {
            KillTimer(window, kInfoPanelCopiedTimer);
            copied_ = false;
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        }
        break;
    case WM_MOUSEMOVE: {
        if (!trackingLeave_) {
            // Windows reports the mouse leaving once per request, so tracking is asked for again
            // on the first move after each WM_MOUSELEAVE.
            TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window, 0};
            trackingLeave_ = TrackMouseEvent(&track) != FALSE;
        }
        const int hovered = HitPanelRow(Layout(), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (hovered != hovered_) {
            hovered_ = hovered;
            InvalidateRect(window, nullptr, FALSE);
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
        SetFocus(window);
        Select(HitPanelRow(Layout(), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
        return 0;
    case WM_LBUTTONDBLCLK:
        // The first click of the pair has already selected the row under the mouse through
        // WM_LBUTTONDOWN; a double click beside the rows leaves nothing selected and copies
        // nothing.
        if (selected_ >= 0) {
            Copy(CopySelectedText());
        }
        return 0;
    case WM_MOUSEWHEEL: {
        const PanelLayout layout = Layout();
        if (layout.maxScroll > 0) {
            // Starts from the layout's offset rather than scroll_, so a stored value that no
            // longer fits does not swallow part of the turn.
            scroll_ = WheelScrollOffset(layout.scroll, GET_WHEEL_DELTA_WPARAM(wParam), Metrics().wheelStep,
                                        layout.maxScroll);
            InvalidateRect(window, nullptr, FALSE);
        }
        return 0;
    }
    case WM_MOUSELEAVE:
        trackingLeave_ = false;
        if (hovered_ != -1) {
            hovered_ = -1;
            InvalidateRect(window, nullptr, FALSE);
        }
        return 0;
    case WM_DPICHANGED: {
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        if (suggested != nullptr) {
            // Windows suggests a rectangle suited to the new DPI. The fonts and the button places
            // are renewed after the move, as both depend on the window's new scale.
            SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        RefreshUiFonts(window);
        LayoutButtons();
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    case WM_SIZE:
        LayoutButtons();
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case kMsgInfoPanelRebuild:
        // Sent by SetContent after it has stored the new text; a new picture starts without a
        // selection and at the top.
        RebuildSections(false);
        return 0;
    case kMsgInfoPanelExifReady:
        // Posted by the reader's thread, so the result is taken here on the window's thread and
        // the panel's members need no lock.
        OnExifReady();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace lorva
