/*
 * The decisions here are plain functions of their arguments, except that the system palette is
 * read through GetSysColor, so they can be checked without a window. Colours come from a fixed
 * dark table or the current system settings. Version tests compare build numbers against closed
 * ranges, and the item look and line position are worked out from state bits and rectangles that
 * the caller supplies.
 */
#include "framework/menu/UahMenuBarRules.h"

namespace Vesk {
namespace {

// Both ends count, so 19045 is in 17763..19045.
bool BuildIn(DWORD build, DWORD first, DWORD last)
{
    return build >= first && build <= last;
}

} // namespace

MenuBarColors MenuBarSchemeColors(int scheme)
{
    MenuBarColors colors;
    if (scheme == kMenuBarDark) {
        // COLORREF stores blue in the high byte and red in the low one; these greys have equal
        // bytes, but a tinted colour must be written as 0xBBGGRR.
        colors.barBack = 0x202020;
        colors.itemBack = 0x202020;
        colors.hotBack = 0x383838;
        colors.pushedBack = 0x2D2D2D;
        colors.hotFrame = 0x4A4A4A;
        colors.pushedFrame = 0x555555;
        colors.text = 0xF0F0F0;
        colors.disabledText = 0x808080;
        colors.line = 0x333333;
        return colors;
    }
    colors.barBack = ::GetSysColor(COLOR_MENUBAR);
    colors.itemBack = ::GetSysColor(COLOR_MENUBAR);
    colors.hotBack = ::GetSysColor(COLOR_HIGHLIGHT);
    colors.pushedBack = ::GetSysColor(COLOR_MENUHILIGHT);
    colors.hotFrame = ::GetSysColor(COLOR_HIGHLIGHT);
    colors.pushedFrame = ::GetSysColor(COLOR_HIGHLIGHT);
    colors.text = ::GetSysColor(COLOR_MENUTEXT);
    colors.disabledText = ::GetSysColor(COLOR_GRAYTEXT);
    colors.line = ::GetSysColor(COLOR_BTNSHADOW);
    return colors;
}

bool IsOwnerDrawWanted(bool hasMenu, int scheme, bool highContrast, DWORD style)
{
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so a window with just one of them still
    // counts as lacking a caption.
    return hasMenu && scheme != kMenuBarSystem && !highContrast && (style & WS_CAPTION) != WS_CAPTION;
}

bool HasDarkModeApiFor(const OsVersionInfo& version, bool hasOrdinals)
{
    // Windows 11 also reports major version 10, so only the build tells the two apart.
    if (version.major != 10 || !hasOrdinals) return false;
    const DWORD build = version.build;
    return BuildIn(build, 17763, 19045) || BuildIn(build, 22000, 22631) || BuildIn(build, 26100, 26300);
}

DarkFramePlan PlanDarkFrame(const OsVersionInfo& version, bool dark, bool darkModeApi)
{
    DarkFramePlan plan;
    if (!version.isNt || version.major <= 9) return plan;
    plan.setImmersiveDarkMode = true;
    plan.olderAttributeFallback = BuildIn(version.build, 17763, 19040);
    plan.callUxtheme = darkModeApi;
    // Before 1903 ordinal 135 took a bool; from 1903 (18362) on a mode, where 2 forces dark.
    plan.preferredAppMode = version.build >= 18362 ? 2 * (dark ? 1 : 0) : (dark ? 1 : 0);
    return plan;
}

BarItemLook ChooseBarItemLook(UINT itemState)
{
    BarItemLook look;
    const bool inactive = (itemState & ODS_INACTIVE) != 0;
    if ((itemState & ODS_HOTLIGHT) && !inactive) {
        look.fill = BarFill::kHot;
        look.frame = BarFrame::kHot;
    }
    // Tested after the hot state so that pushed wins when both bits are set.
    if ((itemState & ODS_SELECTED) && !inactive) {
        look.fill = BarFill::kPushed;
        look.frame = BarFrame::kPushed;
    }
    look.disabled = (itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    look.hidePrefix = (itemState & ODS_NOACCEL) != 0;
    return look;
}

RECT BarLineRect(const RECT& windowOnScreen, const RECT& clientOnScreen)
{
    RECT client = clientOnScreen;
    ::OffsetRect(&client, -windowOnScreen.left, -windowOnScreen.top);
    // Window at (100,100) and client (108,151)-(900,700) give the line (8,50)-(800,51).
    return RECT{client.left, client.top - 1, client.right, client.top};
}

bool IsBarLineWanted(int scheme, bool bound, bool iconic, const OsVersionInfo& version, bool haveMenuBarInfo)
{
    return scheme != kMenuBarSystem && bound && !iconic && version.isNt && version.major > 9 && haveMenuBarInfo;
}

int BarItemHeight(int fontHeight, UINT dpi)
{
    // Font height 16 at 144 DPI gives 16 + 6 = 22.
    return fontHeight + ::MulDiv(4, static_cast<int>(dpi), 96);
}

} // namespace Vesk
