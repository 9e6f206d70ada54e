/*
 * Follows the menu and shadow windows created on this thread while a tracker is alive, sets corner
 * preferences on converted menus and keeps their shadows hidden. Thread hooks pass window creation
 * and destruction to the innermost tracker, which keeps a record for each menu or shadow window
 * and subclasses the shadows. When a shadow is about to be shown, ShadowProc collects the facts
 * through ShouldHide and turns the show request into a hide. The destructor takes back properties,
 * subclasses and corner settings, since these hold pointers to the tracker or its records.
 */
#include "framework/menu/MenuWindowTracker.h"

#include <commctrl.h>

#include <algorithm>

#include "framework/menu/MenuInfo.h"
#include "framework/menu/MenuPlatform.h"
#include "framework/menu/MenuRenderContext.h"

namespace lorva {
namespace {

// The trackers of this thread, innermost last; a null entry masks those before it.
thread_local std::vector<MenuWindowTracker*> t_trackers;

// One pair of hooks serves all trackers of the thread; users counts those that hold it.
struct ThreadHooks {
    HHOOK cbt = nullptr;
    HHOOK callWindow = nullptr;
    int users = 0;
};
thread_local ThreadHooks t_hooks;

// Null both when there is no tracker and when the innermost entry is a mask, so callers treat the
// two alike.
MenuWindowTracker* ActingTracker()
{
    return t_trackers.empty() ? nullptr : t_trackers.back();
}

// Windows sends HCBT_CREATEWND before the window receives its first creation message, so a window
// is on record before it can be shown.
LRESULT CALLBACK CbtHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code >= 0) {
        if (MenuWindowTracker* tracker = ActingTracker(); tracker && tracker->ShadowsSuppressed()) {
            if (code == HCBT_CREATEWND) tracker->OnWindowCreated(reinterpret_cast<HWND>(wParam));
            if (code == HCBT_DESTROYWND) tracker->OnWindowDestroyed(reinterpret_cast<HWND>(wParam));
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Gives a window whose class could not be read in CbtHook a second chance during its creation
// messages.
LRESULT CALLBACK CallWindowHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code >= 0) {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (MenuWindowTracker* tracker = ActingTracker();
            tracker && tracker->ShadowsSuppressed() && call && (call->message == WM_NCCREATE || call->message == WM_CREATE)) {
            tracker->OnCreateMessage(call->hwnd);
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

void ReleaseHooks()
{
    // Going from 2 users to 1 stops here; going from 1 to 0 falls through and removes the hooks.
    if (t_hooks.users > 0 && --t_hooks.users > 0) return;
    if (t_hooks.cbt) ::UnhookWindowsHookEx(t_hooks.cbt);
    if (t_hooks.callWindow) ::UnhookWindowsHookEx(t_hooks.callWindow);
    t_hooks = ThreadHooks{};
}

bool AcquireHooks()
{
    if (t_hooks.users > 0) {
        ++t_hooks.users;
        return true;
    }
    const DWORD thread = ::GetCurrentThreadId();
    t_hooks.cbt = ::SetWindowsHookExW(WH_CBT, CbtHook, nullptr, thread);
    t_hooks.callWindow = ::SetWindowsHookExW(WH_CALLWNDPROC, CallWindowHook, nullptr, thread);
    if (!t_hooks.cbt || !t_hooks.callWindow) {
        // Counts as one user for a moment so that ReleaseHooks removes whichever of the two hooks
        // was installed.
        t_hooks.users = 1;
        ReleaseHooks();
        return false;
    }
    t_hooks.users = 1;
    return true;
}

bool IsOwnThreadWindow(HWND window)
{
    return window && ::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId();
}

struct ThreadWindowsOfClass {
    const wchar_t* className;
    HWND except;
    std::vector<ThreadWindow> found;
};

BOOL CALLBACK CollectVisibleOfClass(HWND window, LPARAM lParam)
{
    auto* search = reinterpret_cast<ThreadWindowsOfClass*>(lParam);
    if (window != search->except && ::IsWindowVisible(window) && HasWindowClass(window, search->className)) {
        RECT rect{};
        ::GetWindowRect(window, &rect);
        search->found.push_back({window, rect});
    }
    // TRUE keeps the enumeration going to the next window.
    return TRUE;
}

std::vector<ThreadWindow> VisibleThreadWindows(const wchar_t* className, HWND except)
{
    ThreadWindowsOfClass search{className, except, {}};
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectVisibleOfClass, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace

MenuWindowTracker::MenuWindowTracker(std::shared_ptr<MenuRenderContext> context, const MenuCornerPlan& plan)
    : context_(std::move(context)), plan_(plan)
{
    // Pushed even if the plan asks for nothing, so that an outer tracker does not act while this
    // one lives.
    t_trackers.push_back(this);
    if (plan_.suppressShadows) {
        // High contrast keeps the system's look, shadows included.
        bool highContrast = false;
        CurrentMenuPlatform().QueryHighContrast(&highContrast);
        // AcquireHooks runs only when high contrast is off; shadowsOn_ therefore also tells the
        // destructor whether there is a hook use to release.
        shadowsOn_ = !highContrast && AcquireHooks();
    }
}

MenuWindowTracker::~MenuWindowTracker()
{
    MenuPlatform& platform = CurrentMenuPlatform();
    for (HWND window : cornered_) {
        // The handle may be gone or reused by now; only a window whose property still names this
        // tracker is reset.
        if (!::IsWindow(window) || ::GetPropW(window, kCornerOwnerProperty) != this) continue;
        const int preference = kCornerDefault;
        platform.SetWindowAttribute(window, kDwmWindowCornerPreference, &preference, sizeof(preference));
        ::RemovePropW(window, kCornerOwnerProperty);
    }
    for (int i = 0; i < recordCount_; ++i) {
        Record& record = records_[i];
        if (record.dead || !::IsWindow(record.window)) continue;
        // The subclass data points at this tracker and its record, so it must not outlive them.
        if (record.subclassed) ::RemoveWindowSubclass(record.window, ShadowProc, reinterpret_cast<UINT_PTR>(this));
        if (::GetPropW(record.window, kBirthProperty) == &record) ::RemovePropW(record.window, kBirthProperty);
    }
    if (shadowsOn_) ReleaseHooks();
    // Searches from the innermost end, so trackers need not end in strict reverse order. For a
    // reverse iterator, next(self).base() is the forward iterator to the same element.
    const auto self = std::find(t_trackers.rbegin(), t_trackers.rend(), this);
    if (self != t_trackers.rend()) t_trackers.erase(std::next(self).base());
}

void MenuWindowTracker::ApplyCorner(HWND window)
{
    if (plan_.preference == kCornerDefault || cornersStopped_ || ActingTracker() != this) return;
    if (!IsOwnThreadWindow(window) || !HasWindowClass(window, kMenuWindowClass)) return;
    MENUBARINFO info;
    // Only windows showing a converted menu are changed; other menus of the thread keep the
    // system's corners.
    if (!ReadMenuBarInfo(window, OBJID_CLIENT, &info) || !context_->IsConvertedMenu(info.hMenu)) return;
    MenuPlatform& platform = CurrentMenuPlatform();
    // High contrast is queried once, at the first menu that qualifies, and the answer holds for
    // the tracker's lifetime.
    if (!cornersChecked_) {
        cornersChecked_ = true;
        bool highContrast = false;
        if (platform.QueryHighContrast(&highContrast) && highContrast) {
            cornersStopped_ = true;
            return;
        }
    }
    // A window already marked, by this tracker or another, is left to its owner.
    if (::GetPropW(window, kCornerOwnerProperty)) return;
    // The mark comes before the attribute, so a window that cannot be marked, and so could not be
    // reset later, is not changed.
    if (!::SetPropW(window, kCornerOwnerProperty, this)) return;
    cornered_.push_back(window);
    const int preference = plan_.preference;
    platform.SetWindowAttribute(window, kDwmWindowCornerPreference, &preference, sizeof(preference));
}

// Dead records are skipped because Windows may give the same handle to a new window.
MenuWindowTracker::Record* MenuWindowTracker::Find(HWND window)
{
    for (int i = 0; i < recordCount_; ++i) {
        if (records_[i].window == window && !records_[i].dead) return &records_[i];
    }
    return nullptr;
}

void MenuWindowTracker::OnWindowCreated(HWND window)
{
    if (!window || overflow_) return;
    wchar_t name[64] = {};
    const bool named = ::GetClassNameW(window, name, 64) > 0;
    // A window whose class name cannot be read yet is recorded as unknown and settled later by
    // OnCreateMessage; one with a readable but different class is not recorded.
    Kind kind = Kind::kUnknown;
    if (named) {
        if (HasWindowClass(window, kMenuWindowClass)) {
            kind = Kind::kMenu;
        } else if (HasWindowClass(window, kShadowWindowClass)) {
            kind = Kind::kShadow;
        } else {
            return;
        }
    }
    const HANDLE mark = ::GetPropW(window, kBirthProperty);
    if (mark) return;  // another tracker's record
    if (recordCount_ >= kMaxRecords) {
        overflow_ = true;  // beyond this the tracker no longer knows every window, so it stops acting
        return;
    }
    // The record's address becomes the window property and the subclass data, so slots are not
    // moved or reused, not even after the window dies.
    Record& record = records_[recordCount_++];
    record = Record{};
    record.window = window;
    record.kind = kind;
    // The count was just raised, so births run from 1 in order of creation; ShadowOwnerMenu
    // compares them.
    record.birth = static_cast<unsigned>(recordCount_);
    ::SetPropW(window, kBirthProperty, &record);
    if (kind != Kind::kUnknown) Identify(record);
}

void MenuWindowTracker::OnCreateMessage(HWND window)
{
    Record* record = Find(window);
    if (!record || record->kind != Kind::kUnknown) return;
    if (HasWindowClass(window, kMenuWindowClass)) record->kind = Kind::kMenu;
    if (HasWindowClass(window, kShadowWindowClass)) record->kind = Kind::kShadow;
    if (record->kind != Kind::kUnknown) Identify(*record);
}

// Only shadows are subclassed; a menu window needs no more than its record.
void MenuWindowTracker::Identify(Record& record)
{
    if (record.kind == Kind::kShadow && !record.subclassed) {
        record.subclassed = ::SetWindowSubclass(record.window, ShadowProc, reinterpret_cast<UINT_PTR>(this),
                                                reinterpret_cast<DWORD_PTR>(&record)) != FALSE;
    }
}

void MenuWindowTracker::OnWindowDestroyed(HWND window)
{
    if (Record* record = Find(window)) record->dead = true;
}

// Gathers the current state of the shadow and of all recorded menus for ShadowOwnerMenu, which
// makes the decision. Everything is read anew at each call because windows move and menus change
// between two show requests.
bool MenuWindowTracker::ShouldHide(HWND shadow, const Record& record, const WINDOWPOS& pos) const
{
    if (overflow_) return false;
    ShadowFacts facts;
    facts.recorded = record.kind == Kind::kShadow;
    facts.birthMarked = ::GetPropW(shadow, kBirthProperty) == &record;
    facts.hasOwner = ::GetWindow(shadow, GW_OWNER) != nullptr;
    facts.style = static_cast<DWORD>(::GetWindowLongPtrW(shadow, GWL_STYLE));
    facts.exStyle = static_cast<DWORD>(::GetWindowLongPtrW(shadow, GWL_EXSTYLE));
    facts.visible = ::IsWindowVisible(shadow) != FALSE;
    RECT current{};
    ::GetWindowRect(shadow, &current);
    // The shadow is judged by the place it is about to take, not by where it is now.
    facts.newRect = RectAfterWindowPos(pos, current);
    facts.flags = pos.flags;
    facts.insertAfter = pos.hwndInsertAfter;
    facts.windowAbove = ::GetWindow(shadow, GW_HWNDPREV);
    facts.hiddenBefore = record.hiddenBefore;
    facts.birth = record.birth;

    std::vector<RecordedMenuWindow> menus;
    for (int i = 0; i < recordCount_; ++i) {
        const Record& r = records_[i];
        if (r.kind != Kind::kMenu) continue;
        RecordedMenuWindow menu;
        menu.window = r.window;
        menu.dead = r.dead || !::IsWindow(r.window);
        // The property must point to this very record, which rules out a new window that got an
        // old handle.
        menu.birthMarked = !menu.dead && ::GetPropW(r.window, kBirthProperty) == &r;
        if (!menu.dead) ::GetWindowRect(r.window, &menu.rect);
        menu.showsContextMenu = !menu.dead && context_->IsConvertedMenu(MenuOfMenuWindow(r.window));
        menu.birth = r.birth;
        menus.push_back(menu);
    }
    const std::vector<ThreadWindow> visibleMenus = VisibleThreadWindows(kMenuWindowClass, nullptr);
    const std::vector<ThreadWindow> otherShadows = VisibleThreadWindows(kShadowWindowClass, shadow);
    return ShadowOwnerMenu(facts, menus, visibleMenus, otherShadows, context_->Dpi()) != nullptr;
}

LRESULT CALLBACK MenuWindowTracker::ShadowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                               DWORD_PTR data)
{
    auto* tracker = reinterpret_cast<MenuWindowTracker*>(id);
    auto* record = reinterpret_cast<Record*>(data);
    if (message == WM_WINDOWPOSCHANGING && lParam) {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        // Only a request to show the window is examined, and only by the innermost tracker.
        if ((pos->flags & SWP_SHOWWINDOW) && ActingTracker() == tracker && tracker->ShouldHide(window, *record, *pos)) {
            const auto hide = [pos] { pos->flags = (pos->flags & ~static_cast<UINT>(SWP_SHOWWINDOW)) | SWP_HIDEWINDOW; };
            hide();
            // Lets the same shadow be matched to a newer menu when it is shown again.
            record->hiddenBefore = true;
            const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
            hide();  // the default processing must not bring it back
            return result;
        }
    }
    // The last message a window receives, so the subclass and the mark are removed here while the
    // handle is still valid.
    if (message == WM_NCDESTROY) {
        if (::GetPropW(window, kBirthProperty) == record) ::RemovePropW(window, kBirthProperty);
        ::RemoveWindowSubclass(window, ShadowProc, id);
        record->subclassed = false;
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}

ScopedMenuTrackerMask::ScopedMenuTrackerMask()
{
    t_trackers.push_back(nullptr);
}

ScopedMenuTrackerMask::~ScopedMenuTrackerMask()
{
    // Removes the innermost null entry; masks are all alike, so it need not be the one this object
    // pushed.
    const auto mask = std::find(t_trackers.rbegin(), t_trackers.rend(), nullptr);
    if (mask != t_trackers.rend()) t_trackers.erase(std::next(mask).base());
}

} // namespace lorva
