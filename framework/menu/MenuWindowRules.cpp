/*
 * Decides from plain rectangles, flags and styles which corner preference menus get and which menu
 * window a shadow belongs to. ShadowOwnerMenu first rejects windows that do not look like an
 * unshown shadow, then uses IsShadowAdjacent to find exactly one matching menu, and gives null
 * whenever the match is in doubt. Nothing here changes a window.
 */
#include "framework/menu/MenuWindowRules.h"

#include <cstdlib>

namespace lorva {
namespace {

constexpr LONG kMaxSide = 100000;

// Accepts sides from 1 to 99999, which rejects empty and inverted rectangles.
bool UsableRect(const RECT& r)
{
    const LONG width = r.right - r.left;
    const LONG height = r.bottom - r.top;
    return width > 0 && height > 0 && width < kMaxSide && height < kMaxSide;
}

} // namespace

MenuCornerPlan PlanMenuCorners(int option, const Vesk::OsVersionInfo& version)
{
    MenuCornerPlan plan;
    switch (option) {
    case 2:
        plan.preference = kCornerRound;
        break;
    case 3:
        plan.preference = kCornerRoundSmall;
        break;
    case 4:
        // On older systems the plan stays at its defaults, so neither corners nor shadows are
        // touched.
        if (Vesk::IsWindows11OrLater(version)) {
            plan.preference = kCornerRoundSmall;
            plan.suppressShadows = true;
        }
        break;
    default:
        break;
    }
    return plan;
}

bool IsShadowAdjacent(const RECT& s, const RECT& m, UINT dpi)
{
    if (dpi < 1 || dpi > 1536 || !UsableRect(s) || !UsableRect(m)) return false;
    // Both limits round up: at 96 DPI t is 12 and u is 2; at 120 DPI t is 15 and u, from 2.5, is
    // 3.
    const LONG t = static_cast<LONG>((12 * dpi + 95) / 96);
    const LONG u = static_cast<LONG>((2 * dpi + 95) / 96);
    const LONG dl = s.left - m.left;
    const LONG dt = s.top - m.top;
    const LONG dr = s.right - m.right;
    const LONG db = s.bottom - m.bottom;
    // A shadow sharing the menu's left edge must share its top too and reach equally far beyond
    // right and bottom, such as 5 and 5.
    if (dl == 0) return dt == 0 && dr == db && dr > 0 && dr <= t;
    if (dl < 0 || dt < 0) return false;
    if (dl > t || dt > t || dr > t || db > t) return false;
    if (dr <= 0 || db <= 0) return false;
    // The shadow must be about as large as the menu: at 96 DPI, offsets of 5 on the left and 7 on
    // the right pass, 5 and 8 do not.
    return std::labs(dr - dl) <= u && std::labs(db - dt) <= u;
}

RECT RectAfterWindowPos(const WINDOWPOS& pos, const RECT& current)
{
    LONG left = current.left;
    LONG top = current.top;
    LONG width = current.right - current.left;
    LONG height = current.bottom - current.top;
    if (!(pos.flags & SWP_NOMOVE)) {
        left = pos.x;
        top = pos.y;
    }
    if (!(pos.flags & SWP_NOSIZE)) {
        width = pos.cx;
        height = pos.cy;
    }
    return RECT{left, top, left + width, top + height};
}

HWND ShadowOwnerMenu(const ShadowFacts& shadow, const std::vector<RecordedMenuWindow>& recordedMenus,
                     const std::vector<ThreadWindow>& visibleMenus, const std::vector<ThreadWindow>& otherShadows,
                     UINT dpi)
{
    if (!shadow.recorded || !shadow.birthMarked || shadow.hasOwner || shadow.visible) return nullptr;
    if (!(shadow.style & WS_POPUP) || (shadow.style & WS_CHILD)) return nullptr;
    constexpr DWORD kShadowExStyle = WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT;
    if ((shadow.exStyle & kShadowExStyle) != kShadowExStyle) return nullptr;
    const LONG width = shadow.newRect.right - shadow.newRect.left;
    const LONG height = shadow.newRect.bottom - shadow.newRect.top;
    if (width < 1 || width > 99999 || height < 1 || height > 99999) return nullptr;

    const RecordedMenuWindow* owner = nullptr;
    int adjacent = 0;
    for (const RecordedMenuWindow& menu : recordedMenus) {
        if (!menu.birthMarked || menu.dead || !IsShadowAdjacent(shadow.newRect, menu.rect, dpi)) continue;
        ++adjacent;
        // An adjacent menu that is not one of ours may own the shadow, so the shadow is left
        // alone.
        if (!menu.showsContextMenu) return nullptr;
        owner = &menu;
    }
    if (adjacent != 1) return nullptr;

    const bool noZOrder = (shadow.flags & SWP_NOZORDER) != 0;
    const bool directlyBehind = noZOrder ? shadow.windowAbove == owner->window : shadow.insertAfter == owner->window;
    // The menu must be older than the shadow. A shadow hidden before may be reused for a newer
    // menu, but then has to sit directly behind it.
    if (!(owner->birth < shadow.birth) && !(shadow.hiddenBefore && directlyBehind)) return nullptr;
    if (!noZOrder && shadow.insertAfter != owner->window && shadow.insertAfter != nullptr) return nullptr;

    // A visible menu missing from the records could own the shadow as well.
    for (const ThreadWindow& menu : visibleMenus) {
        if (menu.window != owner->window && IsShadowAdjacent(shadow.newRect, menu.rect, dpi)) return nullptr;
    }
    for (const ThreadWindow& other : otherShadows) {
        // The menu already has a visible shadow, so this one is not matched to it.
        if (IsShadowAdjacent(other.rect, owner->rect, dpi)) return nullptr;
    }
    return owner->window;
}

} // namespace lorva
