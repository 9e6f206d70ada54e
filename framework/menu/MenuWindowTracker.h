// What the popup-menu renderer does to the windows Windows makes while one of its menus is open:
// it gives the menu windows a corner preference (rounded corners on Windows 11) and keeps the
// square drop shadow of owner-drawn menus hidden. Each custom popup or menu loop has one tracker
// while it runs. Trackers of nested menus form a per-thread list; the most recently started one
// acts, and a plain (system-drawn) menu opened inside a custom one masks them all, so that its
// windows are left alone. UI thread only.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "framework/menu/MenuWindowRules.h"

namespace lorva {

class MenuRenderContext;

inline constexpr wchar_t kCornerOwnerProperty[] = L"ImmersiveMenu.R8.CornerOwner";
inline constexpr wchar_t kBirthProperty[] = L"ImmersiveMenu.R18.Birth";
inline constexpr wchar_t kShadowWindowClass[] = L"SysShadow";

class MenuWindowTracker {
public:
    // Shadows are left alone under high contrast, as corners are from the first menu window on.
    MenuWindowTracker(std::shared_ptr<MenuRenderContext> context, const MenuCornerPlan& plan);
    // Ends the tracking: menu windows get the default corner back, shadows lose the subclass and
    // the property, the hooks go when no enclosing tracker needs them.
    ~MenuWindowTracker();
    MenuWindowTracker(const MenuWindowTracker&) = delete;
    MenuWindowTracker& operator=(const MenuWindowTracker&) = delete;

    // Gives a menu window of this thread that shows one of the context's menus the corner
    // preference (once per window).
    void ApplyCorner(HWND window);

    bool ShadowsSuppressed() const { return shadowsOn_; }

    // The hooks' entry points.
    void OnWindowCreated(HWND window);
    void OnCreateMessage(HWND window);
    void OnWindowDestroyed(HWND window);

private:
    enum class Kind { kUnknown, kMenu, kShadow };
    struct Record {
        HWND window = nullptr;
        Kind kind = Kind::kUnknown;
        unsigned birth = 0;
        bool dead = false;
        bool subclassed = false;
        bool hiddenBefore = false;
    };
    static constexpr int kMaxRecords = 64;

    static LRESULT CALLBACK ShadowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR data);
    void Identify(Record& record);
    bool ShouldHide(HWND shadow, const Record& record, const WINDOWPOS& pos) const;
    Record* Find(HWND window);

    std::shared_ptr<MenuRenderContext> context_;
    MenuCornerPlan plan_;
    bool cornersChecked_ = false;
    bool cornersStopped_ = false;
    std::vector<HWND> cornered_;
    bool shadowsOn_ = false;
    bool overflow_ = false;
    int recordCount_ = 0;
    Record records_[kMaxRecords];
};

// Masks every tracker of the thread for its lifetime (a plain menu inside a custom one).
class ScopedMenuTrackerMask {
public:
    ScopedMenuTrackerMask();
    ~ScopedMenuTrackerMask();
    ScopedMenuTrackerMask(const ScopedMenuTrackerMask&) = delete;
    ScopedMenuTrackerMask& operator=(const ScopedMenuTrackerMask&) = delete;
};

} // namespace lorva
