/*
 * Carries the window's normal rectangle and maximised state between the settings and
 * WINDOWPLACEMENT. The settings hold position and size, the record holds edges, so restoring adds
 * and storing subtracts. The maximised state travels apart from the rectangle: it comes back
 * through the first show command, not through the restored placement.
 */
#include "viewer/startup/WindowPlacement.h"

#include "framework/settings/Settings.h"

namespace lorva {

bool HasRestorablePlacement(const Settings& settings)
{
    return settings.saveLayout && settings.winX != CW_USEDEFAULT && settings.winY != CW_USEDEFAULT &&
           settings.winW > 0 && settings.winH > 0;
}

WINDOWPLACEMENT PlacementToRestore(const WINDOWPLACEMENT& read, const Settings& settings)
{
    WINDOWPLACEMENT placement = read;
    // SW_HIDE lets the rectangle be applied without showing the window; the first show still
    // decides how it appears.
    placement.showCmd = SW_HIDE;
    // 64-bit sums: a saved left near INT_MAX must not wrap into a negative right edge.
    const long long right = static_cast<long long>(settings.winX) + settings.winW;
    const long long bottom = static_cast<long long>(settings.winY) + settings.winH;
    placement.rcNormalPosition.left = settings.winX;
    placement.rcNormalPosition.top = settings.winY;
    // With winX 2147483000 and winW 1000 the sum 2147484000 is cut to LONG_MAX, 2147483647.
    placement.rcNormalPosition.right = static_cast<LONG>(right > LONG_MAX ? LONG_MAX : right);
    placement.rcNormalPosition.bottom = static_cast<LONG>(bottom > LONG_MAX ? LONG_MAX : bottom);
    return placement;
}

int FirstShowCommand(int requested, const Settings& settings)
{
    if (!settings.saveLayout || !settings.winMaximized) {
        return requested;
    }
    if (requested == SW_SHOWMINIMIZED || requested == SW_MINIMIZE || requested == SW_SHOWMINNOACTIVE) {
        return requested;
    }
    return SW_SHOWMAXIMIZED;
}

std::optional<WINDOWPLACEMENT> PlacementToSave(bool fullScreen, const WINDOWPLACEMENT& beforeFullScreen,
                                               const std::optional<WINDOWPLACEMENT>& current)
{
    // The length serves as the mark of a filled record; a zeroed one has length 0 and falls
    // through to the current placement.
    if (fullScreen && beforeFullScreen.length == sizeof(WINDOWPLACEMENT)) {
        return beforeFullScreen;
    }
    return current;
}

void StorePlacement(const WINDOWPLACEMENT& placement, Settings& settings)
{
    const RECT& r = placement.rcNormalPosition;
    // An empty rectangle leaves the earlier saved position and size in place, while the maximised
    // state is still updated.
    if (r.right > r.left && r.bottom > r.top) {
        settings.winX = r.left;
        settings.winY = r.top;
        settings.winW = r.right - r.left;
        settings.winH = r.bottom - r.top;
    }
    // A window minimised from the maximised state counts as maximised, since restoring it would
    // maximise it.
    settings.winMaximized = placement.showCmd == SW_SHOWMAXIMIZED ||
                            (placement.showCmd == SW_SHOWMINIMIZED && (placement.flags & WPF_RESTORETOMAXIMIZED) != 0);
}

} // namespace lorva
