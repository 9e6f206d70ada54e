/*
 * Shows a popup menu with custom drawing, or leaves it to the system when a condition or a
 * preparation step fails. TrackPopup converts the menu's items, subclasses the owner so that
 * PopupProc can route its messages to the render context, runs the menu loop and then undoes each
 * step. The session lives on TrackPopup's stack, so the subclass must be gone before that function
 * returns.
 */
#include "framework/menu/ImmersiveMenu.h"

#include <commctrl.h>

#include <memory>

#include "framework/menu/MenuOwnerMessages.h"
#include "framework/menu/MenuPlatform.h"
#include "framework/menu/MenuRenderContext.h"
#include "framework/menu/MenuWindowTracker.h"
#include "framework/menu/PopupMenuLayout.h"

namespace lorva::ImmersiveMenu {
namespace {

// One custom popup: the owner's subclass data.
struct PopupSession {
    std::shared_ptr<MenuRenderContext> context;
    std::unique_ptr<MenuWindowTracker> tracker;
};

LRESULT CALLBACK PopupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data)
{
    auto* session = reinterpret_cast<PopupSession*>(data);
    const std::shared_ptr<MenuRenderContext> context = session->context;  // held while this runs
    LRESULT result = 0;
    if (HandleMenuOwnerMessage(context.get(), session->tracker.get(), window, message, wParam, lParam, &result)) {
        return result;
    }
    // A subclass has to be removed before its window is gone, and the owner can be destroyed while
    // the menu is open.
    if (message == WM_NCDESTROY) ::RemoveWindowSubclass(window, PopupProc, id);
    return ::DefSubclassProc(window, message, wParam, lParam);
}

bool IsOwnThreadWindow(HWND window)
{
    // SetWindowSubclass cannot subclass a window of another thread.
    return window && ::IsWindow(window) && ::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId();
}

bool IsRightToLeft(HWND window)
{
    return (::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
}

BOOL TrackPlain(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params)
{
    ScopedMenuTrackerMask mask;
    return ::TrackPopupMenuEx(menu, flags, x, y, owner, const_cast<TPMPARAMS*>(params));
}

} // namespace

BOOL TrackPopup(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params, int mode,
                const MenuPalette* palette, bool* customDrawn, int cornerOption)
{
    if (customDrawn) *customDrawn = false;
    const bool eligible = (mode == kModeLight || mode == kModeDark) && IsOwnThreadWindow(owner) &&
                          !(flags & TPM_LAYOUTRTL) && !IsRightToLeft(owner) && CanCustomDraw(menu);
    if (!eligible) return TrackPlain(menu, flags, x, y, owner, params);

    PopupSession session;
    session.context = MenuRenderContext::Prepare(owner, mode, palette);
    if (!session.context) return TrackPlain(menu, flags, x, y, owner, params);
    if (!session.context->ConvertMenu(menu, true)) {
        // Conversion can fail part of the way, so items are given back before the system draws the
        // menu.
        session.context->RestoreAll();
        return TrackPlain(menu, flags, x, y, owner, params);
    }
    // The session's address is unique among live sessions, so a nested popup on the same owner
    // gets its own subclass entry instead of replacing the outer one's data.
    const auto subclassId = reinterpret_cast<UINT_PTR>(&session);
    if (!::SetWindowSubclass(owner, PopupProc, subclassId, reinterpret_cast<DWORD_PTR>(&session))) {
        session.context->RestoreAll();
        return TrackPlain(menu, flags, x, y, owner, params);
    }
    if (customDrawn) *customDrawn = true;

    const MenuCornerPlan plan = PlanMenuCorners(cornerOption, CurrentMenuPlatform().OsVersion());
    if (plan.preference != kCornerDefault || plan.suppressShadows) {
        session.tracker = std::make_unique<MenuWindowTracker>(session.context, plan);
    }
    const BOOL result = ::TrackPopupMenuEx(menu, flags, x, y, owner, const_cast<TPMPARAMS*>(params));
    // Read at once, because the cleanup calls below can overwrite the last error that the caller
    // is to see.
    const DWORD error = ::GetLastError();

    ::RemoveWindowSubclass(owner, PopupProc, subclassId);
    // The subclass is already off, so no owner message can reach the session while its tracker and
    // context are taken down.
    session.tracker.reset();
    session.context->RestoreAll();
    session.context.reset();
    ::SetLastError(error);
    return result;
}

} // namespace lorva::ImmersiveMenu
