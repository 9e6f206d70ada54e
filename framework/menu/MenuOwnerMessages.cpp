/*
 * Routes owner-draw and menu-character messages from a subclass procedure to the render context,
 * and hands menu windows to the tracker for their corners. Messages about items the context does
 * not know return false, so the program's own owner-drawn items still reach their handler.
 */
#include "framework/menu/MenuOwnerMessages.h"

#include <commctrl.h>

#include "framework/menu/MenuRenderContext.h"
#include "framework/menu/MenuWindowTracker.h"

namespace lorva {

bool HandleMenuOwnerMessage(MenuRenderContext* context, MenuWindowTracker* tracker, HWND window, UINT message,
                            WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case WM_ENTERIDLE:
        if (wParam == MSGF_MENU && tracker) tracker->ApplyCorner(reinterpret_cast<HWND>(lParam));
        // Applying corners does not answer the message; the owner still gets its WM_ENTERIDLE.
        return false;
    case WM_DRAWITEM: {
        const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // The item data must belong to a record of this context; another owner-drawn menu item
        // fails here.
        if (!context || !draw || draw->CtlType != ODT_MENU || !context->RecordFor(draw->itemData)) return false;
        if (tracker) tracker->ApplyCorner(::WindowFromDC(draw->hDC));
        context->OnDrawItem(draw);
        *result = TRUE;
        return true;
    }
    case WM_MEASUREITEM:
        if (!context || !context->OnMeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam))) return false;
        *result = TRUE;
        return true;
    case WM_MENUCHAR: {
        const auto menu = reinterpret_cast<HMENU>(lParam);
        if (!context || !context->IsConvertedMenu(menu)) return false;
        // The chain's answer is the starting result, and OnMenuChar receives it as well to decide
        // whether to replace it.
        const LRESULT byDefault = ::DefSubclassProc(window, message, wParam, lParam);
        *result = byDefault;
        context->OnMenuChar(menu, static_cast<wchar_t>(LOWORD(wParam)), byDefault, result);
        return true;
    }
    default:
        return false;
    }
}

} // namespace lorva
