// Vesk::CScrollImpl: scrolling a window whose content is larger than its client area, with the
// window's own scroll bars or separate scroll-bar controls (GetScrollBarWindow). The owner sets the
// page, content and line sizes, forwards WM_VSCROLL to OnVScroll and moves with SetScrollOffset.
// Vesk::CMeasuredScroll is the variant the settings viewport derives from and keeps its measuring in.
#pragma once

#include <windows.h>

namespace Vesk {

// The vertical step of a scroll code: line and page up/down, the thumb's track position minus the
// current position; 0 for any other code.
int VScrollStep(int code, int lineHeight, int pageHeight, int trackPos, int pos);

// The new position after a step, within 0..(content - page); the old one when content <= page.
int ClampScrollPos(int pos, int step, int content, int page);

class CScrollImpl {
public:
    CScrollImpl() = default;
    virtual ~CScrollImpl() = default;

    // bar: 0 horizontal, 1 vertical. A separate scroll-bar control, or null for the window's own bar.
    virtual HWND GetScrollBarWindow(int bar) { return nullptr; }

    // code: the LOWORD of WM_VSCROLL's wParam; scrollBar: its lParam (unused: GetScrollBarWindow decides).
    void OnVScroll(int code, HWND scrollBar);
    // Moves to (x, y); a negative value leaves that axis unchanged.
    void SetScrollOffset(int x, int y);
    // Moves the content by (dx, dy): repaints, scrolls the pixels, or (window hidden, no rectangles)
    // moves the child windows.
    void ScrollContent(int dx, int dy, const RECT* scrollRect, const RECT* clipRect);

    HWND hwnd = nullptr;
    int pageWidth = 0;
    int pageHeight = 0;
    int contentWidth = 0;
    int contentHeight = 0;
    int posX = 0;
    int posY = 0;
    int lineWidth = 0;
    int lineHeight = 0;
    bool scrollWindow = false;

private:
    // The position of the thumb being dragged on the vertical bar (SIF_TRACKPOS).
    int GetVerticalTrackPos();
    void SetBarPos(int bar, int pos);
};

class CMeasuredScroll : public CScrollImpl {
public:
    HWND GetScrollBarWindow(int bar) override { return nullptr; }
};

} // namespace Vesk
