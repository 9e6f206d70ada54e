// The viewer's toolbar: a one-row strip of square buttons docked at the top or bottom of the viewer's
// client area, a child window of class "LorvaToolbar" drawn in code (vector glyphs, a rounded plate
// under the hovered button), with a tooltip per button and an auto-hide mode that shrinks it to a
// 2-pixel strip until the pointer reaches its band.
//
// A click posts the button's command to the owner as WM_COMMAND (lParam = the toolbar's window); the
// command state is not consulted, the handlers guard themselves. The owner also gets
// kMsgToolbarContextMenu for a right click and, while auto-hide is on, kMsgToolbarAutoHide whenever the
// pointer moves over the strip or leaves it; it answers the latter by telling the toolbar whether the
// pointer lies in the band (SetRevealed).
//
// The viewer window owns one Toolbar, creates it with its own window and feeds it the settings and
// where the filmstrip makes it sit. Every operation without a window does nothing. UI thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "viewer/toolbar/ToolbarButtons.h"
#include "viewer/toolbar/ToolbarLayout.h"

namespace lorva {

inline constexpr wchar_t kToolbarClass[] = L"LorvaToolbar";
// Posted to the owner: the WM_CONTEXTMENU wParam and lParam as they came (lParam the screen point).
inline constexpr UINT kMsgToolbarContextMenu = 0xBB10;
// Posted to the owner with wParam and lParam 0 while auto-hide is on: the pointer moved or left.
inline constexpr UINT kMsgToolbarAutoHide = 0xBB11;

class Toolbar {
public:
    Toolbar() = default;
    ~Toolbar();
    Toolbar(const Toolbar&) = delete;
    Toolbar& operator=(const Toolbar&) = delete;

    // Registers the class once, creates the strip across the owner's top and its tooltip window, and
    // shows the default buttons. True at once when the window exists; false when it cannot be made.
    bool Create(HWND owner);
    // Destroys the tooltip window, then the toolbar's window.
    void Destroy();

    // The buttons of the ids found in the table, in list order; nothing happens when the items and the
    // alignment stay the same.
    void SetButtons(const std::vector<int>& buttonIds, int alignment);
    // Shows or hides the strip and posts WM_SIZE (SIZE_RESTORED, 0) to the owner.
    void SetVisible(bool visible);
    void SetAutoHide(bool autoHide);
    void SetRevealed(bool revealed);
    void SetDock(bool bottom);
    void SetTopOffset(int offset);
    void SetBottomOffset(int offset);
    void SetDark(bool dark);
    void SetCustomColor(COLORREF color);
    void ClearCustomColor();

    // The full band in owner client coordinates (also while auto-hidden); empty without an owner.
    RECT GetBandRect() const;
    // The screen rectangle of the first button of `command`; false without a window or such a button.
    bool GetButtonScreenRect(int command, RECT* rect) const;
    // The tooltips again in the current language and for deleteConfirm, with the font and width limit.
    void RefreshTexts();
    // Position and size in the owner, then the tooltips.
    void Layout();
    void Paint(HDC dc);
    int HitTest(int x) const;

    HWND Window() const { return window_; }
    HWND TooltipWindow() const { return tooltip_; }
    bool Visible() const { return visible_; }
    bool AutoHide() const { return autoHide_; }
    bool Revealed() const { return revealed_; }
    bool DockBottom() const { return dock_ == 1; }
    bool Dark() const { return dark_; }
    bool CustomColorMode() const { return customMode_; }
    int Alignment() const { return alignment_; }
    int HoveredIndex() const { return hovered_; }
    const std::vector<ToolbarButtonItem>& Items() const { return items_; }
    // The lengths at the toolbar's DPI (the owner's while it has no window).
    ToolbarMetrics Metrics() const;

private:
    static LRESULT CALLBACK ToolbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void RebuildTooltips();
    void ApplyTooltipFontAndWidth();
    void PostToOwner(UINT message, WPARAM wParam, LPARAM lParam) const;
    void Invalidate() const;

    HWND window_ = nullptr;
    HWND tooltip_ = nullptr;
    HWND owner_ = nullptr;
    bool visible_ = true;
    bool autoHide_ = false;
    bool revealed_ = false;
    bool trackingLeave_ = false;
    bool dark_ = true;
    bool customMode_ = false;
    COLORREF customColor_ = 0;
    int alignment_ = kAlignCentre;
    int xOffset_ = 0;
    int dock_ = 0;
    int bottomOffset_ = 0;
    int topOffset_ = 0;
    int hovered_ = -1;
    int pressed_ = -1;
    std::vector<ToolbarButtonItem> items_;
};

}  // namespace lorva
