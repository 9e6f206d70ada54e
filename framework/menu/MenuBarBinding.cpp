// The menu-bar side of the popup renderer: a window subclass that draws the drop-downs of the
// window's own menu bar during each menu loop the bar starts.
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <new>

#include "framework/menu/ImmersiveMenu.h"
#include "framework/menu/MenuOwnerMessages.h"
#include "framework/menu/MenuPlatform.h"
#include "framework/menu/MenuRenderContext.h"
#include "framework/menu/MenuWindowTracker.h"
#include "framework/menu/PopupMenuLayout.h"

namespace lorva::ImmersiveMenu {
namespace {

// SetWindowSubclass and RemoveWindowSubclass identify a subclass by procedure and id together, so
// both calls must pass this value.
constexpr UINT_PTR kBindingSubclassId = 0x4D424231;  // "MBB1"
// Bounds the recursion of MenuContains, which starts counting at 1: menus at depths 1 to 32 are
// searched, deeper ones count as not found.
constexpr int kMaxMenuDepth = 32;

// One bound window. Reference counted: the subclass holds one reference and every running
// message handler another, so that an unbinding inside a handler frees nothing under it.
struct Binding {
    LONG references = 1;
    HWND window = nullptr;
    int mode = 0;
    MenuPalette palette{};
    bool hasPalette = false;
    // Set by UnbindMenuBar. While a menu loop runs, removal waits for the WM_EXITMENULOOP that
    // brings loopDepth back to 0; a BindMenuBar before that clears the flag and keeps the binding.
    bool unbinding = false;
    int loopDepth = 0;
    // The bar the loop context was started for; ConvertDropDown compares it with the window's
    // current menu to notice a replacement.
    HMENU loopMenu = nullptr;
    std::shared_ptr<MenuRenderContext> loop;
    std::unique_ptr<MenuWindowTracker> tracker;

    void AddRef() { ++references; }
    void Release()
    {
        if (--references == 0) delete this;
    }
    // The tracker goes before the context it was built with, and items are restored before the
    // reference is dropped. A handler holding its own copy of the pointer can keep the context
    // alive a little longer. A second call finds both pointers null and changes nothing.
    void EndLoopContext()
    {
        tracker.reset();
        if (loop) loop->RestoreAll();
        loop.reset();
        loopMenu = nullptr;
    }
};

class BindingReference {
public:
    explicit BindingReference(Binding* binding) : binding_(binding) { binding_->AddRef(); }
    ~BindingReference() { binding_->Release(); }
    BindingReference(const BindingReference&) = delete;
    BindingReference& operator=(const BindingReference&) = delete;

private:
    Binding* binding_;
};

LRESULT CALLBACK BindingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data);

// Subclassing with SetWindowSubclass works only on the window's own thread, and Binding's
// reference count is a plain LONG without interlocked access, so binding and unbinding are
// confined to that thread.
bool IsWindowOfThisThread(HWND window)
{
    DWORD process = 0;
    return window && ::IsWindow(window) && ::GetWindowThreadProcessId(window, &process) == ::GetCurrentThreadId() &&
           process == ::GetCurrentProcessId();
}

// Removes the subclass and the property and drops the subclass's reference.
void RemoveBinding(HWND window, Binding* binding)
{
    // Items get their original form back while the subclass is still there to answer owner-draw
    // messages for them.
    binding->EndLoopContext();
    ::RemoveWindowSubclass(window, BindingProc, kBindingSubclassId);
    if (::GetPropW(window, kMenuBarBindingProperty) == binding) ::RemovePropW(window, kMenuBarBindingProperty);
    // Inside BindingProc the handler's own reference keeps the object alive until it returns; with
    // no handler running, this deletes it.
    binding->Release();
}

bool MenuContains(HMENU menu, HMENU wanted, int depth)
{
    if (!menu || depth > kMaxMenuDepth) return false;
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        HMENU sub = ::GetSubMenu(menu, i);
        if (!sub) continue;
        if (sub == wanted || MenuContains(sub, wanted, depth + 1)) return true;
    }
    return false;
}

// Leaves binding.loop null, and with it all drawing to Windows, for TrackPopupMenu loops, a
// pending unbind, a window without a menu, right-to-left layout, or a mode that is neither light
// nor dark.
void StartLoop(HWND window, Binding& binding, bool trackPopupLoop)
{
    const HMENU menu = ::GetMenu(window);
    const bool custom = !trackPopupLoop && !binding.unbinding && menu &&
                        !(::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) &&
                        (binding.mode == kModeLight || binding.mode == kModeDark);
    if (!custom) return;
    binding.loop = MenuRenderContext::Prepare(window, binding.mode, binding.hasPalette ? &binding.palette : nullptr);
    if (!binding.loop) return;
    binding.loopMenu = menu;
    const MenuCornerPlan plan = PlanMenuCorners(kCornersWindows11, CurrentMenuPlatform().OsVersion());
    // A tracker exists only when the plan changes something, so later code must accept a context
    // without one.
    if (plan.preference != kCornerDefault || plan.suppressShadows) {
        binding.tracker = std::make_unique<MenuWindowTracker>(binding.loop, plan);
    }
}

// The caller must have checked binding.loop, which is dereferenced here without a test.
void ConvertDropDown(HWND window, Binding& binding, HMENU dropDown)
{
    const HMENU windowMenu = ::GetMenu(window);
    if (windowMenu != binding.loopMenu) {
        // The window got another menu during the loop: what was drawn for the old one ends here.
        if (binding.loop->HasConvertedItems()) {
            // The loop pointer is now null, so further drop-downs of this menu loop stay
            // system-drawn; the next outermost WM_ENTERMENULOOP starts afresh.
            binding.EndLoopContext();
            return;
        }
        // Nothing was converted yet, so the context can simply go on with the new bar.
        binding.loopMenu = windowMenu;
    }
    // A popup that does not hang below the bar also sends WM_INITMENUPOPUP here; it is left alone.
    if (!MenuContains(windowMenu, dropDown, 1) || !CanCustomDraw(dropDown, false)) return;
    // A conversion that fails may have changed some items already, so the whole drop-down is
    // restored rather than left mixed.
    if (!binding.loop->ConvertMenu(dropDown, false)) binding.loop->RestoreMenu(dropDown);
}

LRESULT CALLBACK BindingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data)
{
    auto* binding = reinterpret_cast<Binding*>(data);
    // RemoveBinding may run further down or in a nested call; this reference keeps the members
    // readable until the return.
    BindingReference keep(binding);
    const std::shared_ptr<MenuRenderContext> loop = binding->loop;  // held while this runs
    LRESULT answer = 0;
    if (HandleMenuOwnerMessage(loop.get(), binding->tracker.get(), window, message, wParam, lParam, &answer)) {
        return answer;
    }
    switch (message) {
    case WM_ENTERMENULOOP:
        // Only the step from 0 to 1 starts a context. A loop nested in it raises the depth to 2,
        // and its exit back to 1 ends nothing.
        if (binding->loopDepth++ == 0) StartLoop(window, *binding, wParam != FALSE);
        break;
    case WM_EXITMENULOOP: {
        // The rest of the chain handles the exit first, while the context is still in place.
        const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
        // A window bound while a loop is already running gets an exit without its enter; the test
        // keeps the depth from going below 0.
        if (binding->loopDepth > 0 && --binding->loopDepth == 0) {
            binding->EndLoopContext();
            if (binding->unbinding) RemoveBinding(window, binding);
        }
        return result;
    }
    case WM_INITMENUPOPUP: {
        // Programs fill or update a drop-down while handling this message, so conversion waits
        // until the chain is done and sees the final items.
        const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
        // The member is read again instead of the local copy because the chain may have ended the
        // context meanwhile. A nonzero high word marks the window (system) menu, which is not part
        // of the bar.
        if (binding->loop && !HIWORD(lParam)) ConvertDropDown(window, *binding, reinterpret_cast<HMENU>(wParam));
        return result;
    }
    case WM_UNINITMENUPOPUP:
        if (loop) loop->RestoreMenu(reinterpret_cast<HMENU>(wParam));
        break;
    case WM_NCDESTROY: {
        // A window destroyed inside a menu loop may get no exit message, so the depth is cleared
        // and the binding removed at once, whatever unbinding says.
        binding->loopDepth = 0;
        RemoveBinding(window, binding);
        return ::DefSubclassProc(window, message, wParam, lParam);
    }
    default:
        break;
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}

} // namespace

bool BindMenuBar(HWND window, int mode, const MenuPalette* palette)
{
    if (!IsWindowOfThisThread(window) || mode < 0 || mode > kModeDark || (palette && !IsUsableMenuPalette(palette))) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // A second call for the same window finds the binding by its property and just replaces the
    // settings, without another subclass.
    auto* binding = static_cast<Binding*>(::GetPropW(window, kMenuBarBindingProperty));
    if (!binding) {
        binding = new (std::nothrow) Binding();
        if (!binding) {
            ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return false;
        }
        binding->window = window;
        if (!::SetPropW(window, kMenuBarBindingProperty, binding)) {
            // The code is saved because the delete could overwrite the thread's last error.
            const DWORD error = ::GetLastError();
            delete binding;
            ::SetLastError(error);
            return false;
        }
        if (!::SetWindowSubclass(window, BindingProc, kBindingSubclassId, reinterpret_cast<DWORD_PTR>(binding))) {
            ::RemovePropW(window, kMenuBarBindingProperty);
            delete binding;
            ::SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
    }
    // StartLoop reads these when an outermost loop begins, so binding during an open loop starts
    // no context for that loop.
    binding->mode = mode;
    binding->hasPalette = palette != nullptr;
    binding->palette = palette ? *palette : MenuPalette{};
    binding->unbinding = false;
    return true;
}

bool UnbindMenuBar(HWND window)
{
    if (!IsWindowOfThisThread(window)) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    auto* binding = static_cast<Binding*>(::GetPropW(window, kMenuBarBindingProperty));
    // Unbinding a window that has no binding counts as success.
    if (!binding) return true;
    binding->unbinding = true;
    if (binding->loopDepth == 0) RemoveBinding(window, binding);
    return true;
}

} // namespace lorva::ImmersiveMenu
