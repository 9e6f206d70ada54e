/*
 * Turns scroll-bar codes and requested offsets into a clamped position, then brings the bar and
 * the content into line with it. OnVScroll works from a signed step and SetScrollOffset from an
 * absolute target. Both store the new position first, then set the bar, then call ScrollContent
 * with old minus new. ScrollContent repaints, shifts pixels or moves child windows, depending on
 * scrollWindow and visibility.
 */
#include "framework/vesk/Scroll.h"

namespace Vesk {

int VScrollStep(int code, int lineHeight, int pageHeight, int trackPos, int pos)
{
    switch (code) {
    case SB_LINEUP: return -lineHeight;
    case SB_LINEDOWN: return lineHeight;
    case SB_PAGEUP: return -pageHeight;
    case SB_PAGEDOWN: return pageHeight;
    case SB_THUMBPOSITION:
    // With pos at 100 and the thumb at 250 the step is 150, so adding it to pos lands on the
    // thumb.
    case SB_THUMBTRACK: return trackPos - pos;
    default: return 0;
    }
}

int ClampScrollPos(int pos, int step, int content, int page)
{
    if (content <= page) return pos;
    // The sum is made in 64 bits so that a large pos plus step cannot overflow before it is
    // clamped. With content 1000, page 300, pos 650 and step 100, the limit is 700 and 750 becomes
    // 700.
    const long long limit = static_cast<long long>(content) - page;
    long long next = static_cast<long long>(pos) + step;
    if (next < 0) next = 0;
    if (next > limit) next = limit;
    return static_cast<int>(next);
}

int CScrollImpl::GetVerticalTrackPos()
{
    // The bar is queried because the message itself carries only 16 bits of thumb position. When
    // the query fails, posY is returned, which makes the step 0.
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_TRACKPOS;
    if (HWND bar = GetScrollBarWindow(1)) {
        if (::GetScrollInfo(bar, SB_CTL, &info)) return info.nTrackPos;
    } else if (::GetScrollInfo(hwnd, SB_VERT, &info)) {
        return info.nTrackPos;
    }
    return posY;
}

void CScrollImpl::SetBarPos(int bar, int pos)
{
    if (HWND control = GetScrollBarWindow(bar)) {
        ::SetScrollPos(control, SB_CTL, pos, TRUE);
    } else {
        ::SetScrollPos(hwnd, bar == 0 ? SB_HORZ : SB_VERT, pos, TRUE);
    }
}

void CScrollImpl::OnVScroll(int code, HWND)
{
    if (!hwnd) return;
    const bool thumb = code == SB_THUMBPOSITION || code == SB_THUMBTRACK;
    const int trackPos = thumb ? GetVerticalTrackPos() : posY;
    const int step = VScrollStep(code, lineHeight, pageHeight, trackPos, posY);
    if (step == 0 || contentHeight <= pageHeight) return;
    const int next = ClampScrollPos(posY, step, contentHeight, pageHeight);
    if (next == posY) return;
    const int old = posY;
    posY = next;
    SetBarPos(1, next);
    // Content moves against the position: going from 100 to 140 gives dy -40, which shifts it up.
    ScrollContent(0, old - next, nullptr, nullptr);
}

void CScrollImpl::SetScrollOffset(int x, int y)
{
    if (!hwnd) return;
    // An axis whose page size is unset, or whose content fits the page, is left alone.
    if (x >= 0 && pageWidth > 0 && pageWidth < contentWidth) {
        const int next = x < contentWidth - pageWidth ? x : contentWidth - pageWidth;
        if (next != posX) {
            const int old = posX;
            posX = next;
            SetBarPos(0, next);
            ScrollContent(old - next, 0, nullptr, nullptr);
        }
    }
    if (y >= 0 && pageHeight > 0 && pageHeight < contentHeight) {
        const int next = y < contentHeight - pageHeight ? y : contentHeight - pageHeight;
        if (next != posY) {
            const int old = posY;
            posY = next;
            SetBarPos(1, next);
            ScrollContent(0, old - next, nullptr, nullptr);
        }
    }
}

namespace {

struct ChildMove {
    HWND parent;
    int dx;
    int dy;
};

BOOL CALLBACK MoveChild(HWND child, LPARAM data)
{
    const auto* move = reinterpret_cast<const ChildMove*>(data);
    // Only the direct children move; their own children go with them.
    if (::GetParent(child) != move->parent) return TRUE;
    RECT rect{};
    if (!::GetWindowRect(child, &rect)) return TRUE;
    // GetWindowRect reports screen coordinates, but SetWindowPos places a child in its parent's
    // client coordinates. A child at client (10, 50) moved by dy -40 ends at (10, 10).
    POINT topLeft{rect.left, rect.top};
    ::ScreenToClient(move->parent, &topLeft);
    ::SetWindowPos(child, nullptr, topLeft.x + move->dx, topLeft.y + move->dy, 0, 0,
                   SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE);
    return TRUE;
}

} // namespace

void CScrollImpl::ScrollContent(int dx, int dy, const RECT* scrollRect, const RECT* clipRect)
{
    if (!hwnd) return;
    if (!scrollWindow) {
        ::InvalidateRect(hwnd, scrollRect, FALSE);
        return;
    }
    if (::IsWindowVisible(hwnd) || scrollRect) {
        ::ScrollWindow(hwnd, dx, dy, scrollRect, clipRect);
        return;
    }
    // The enumeration finishes before EnumChildWindows returns, so MoveChild can use a pointer to
    // this local.
    ChildMove move{hwnd, dx, dy};
    ::EnumChildWindows(hwnd, MoveChild, reinterpret_cast<LPARAM>(&move));
}

} // namespace Vesk
