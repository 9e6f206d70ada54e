// The messages an owner window receives about the renderer's items while one of its menus is open,
// answered the same way for a tracked popup and for a bound menu bar's drop-downs.
#pragma once

#include <windows.h>

namespace lorva {

class MenuRenderContext;
class MenuWindowTracker;

// For a window subclass procedure: WM_DRAWITEM, WM_MEASUREITEM and WM_MENUCHAR of the context's
// items (WM_MENUCHAR asks the rest of the chain first), and WM_ENTERIDLE of a menu, whose window
// then gets the tracker's corners. True when answered, with *result set; false to pass the message
// on. Either pointer may be null.
bool HandleMenuOwnerMessage(MenuRenderContext* context, MenuWindowTracker* tracker, HWND window, UINT message,
                            WPARAM wParam, LPARAM lParam, LRESULT* result);

} // namespace lorva
