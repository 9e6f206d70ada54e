// Vesk::CUahMenuBar paints the menu bar of one top-level window in the program's colours (Windows
// draws it light even when the rest of the window is dark). For a window with a full caption it
// answers the bar messages that themed Windows sends (UahMenuRecords.h) and repaints the one-pixel
// line Windows draws under the bar; for a window without one it turns the top-level items into
// owner-drawn items and paints them through WM_MEASUREITEM and WM_DRAWITEM. It also switches the
// title bar and the system's menu themes to dark where Windows has the means.
//
// Use: one object per window; Attach and Enable (true) once the window exists; pass every message
// to FilterMessage before the default procedure (a true result means the message was answered with
// `result`); recolour with SetMenuBarScheme or ApplyMenuBarCustomColors; call SyncMenu after giving
// the window another menu. UI thread only.
#pragma once

#include <windows.h>
#include <uxtheme.h>

#include "framework/menu/UahMenuBarRules.h"
#include "framework/menu/UahMenuRecords.h"
#include "framework/platform/GdiHolders.h"
#include "framework/vesk/GrowArray.h"

namespace Vesk {

// The window property that points at the object serving the window.
inline constexpr wchar_t kUahMenuBarProperty[] = L"VESK_UAHMENUBAR_PTR";

class CUahMenuBar {
public:
    explicit CUahMenuBar(HWND window = nullptr);
    virtual ~CUahMenuBar();
    CUahMenuBar(const CUahMenuBar&) = delete;
    CUahMenuBar& operator=(const CUahMenuBar&) = delete;

    // Binds to the window (restoring the menu of a window bound before): sets the property, reads
    // the DPI, applies the dark frame for the current scheme and syncs the menu. True when bound.
    bool Attach(HWND window);
    // Switches the owner-draw path and the painting on or off (no effect when unchanged).
    void Enable(bool enable);
    // The window's messages, before its default procedure: true when answered, with result set.
    bool FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // Loads the colour table of scheme 2 (dark) or of the system (any other value).
    void SetColorScheme(int scheme);
    // Scheme 0 (system), 2 (dark) or 3 (custom, with the colours given last): recolours the bar,
    // converts or restores the items, sets the dark frame for scheme 2 and refreshes the frame.
    void SetMenuBarScheme(int scheme);
    // Scheme 3 with the given colours; the dark frame stays as it is.
    void ApplyMenuBarCustomColors(const MenuBarColors& colors);
    // Dark title bar and dark system menus on (or off) where the system has them.
    void ApplyDarkFrame(bool dark);
    // Converts the top-level items when the owner-draw path is wanted, restores them when not, and
    // converts again after the window's menu or its item count changed.
    void SyncMenu();
    // Gives every converted item its own type and data back and the menu its background brush.
    void DetachMenu();

    HWND Window() const { return hwnd_; }
    int Scheme() const { return scheme_; }
    bool IsEnabled() const { return enabled_; }
    UINT Dpi() const { return dpi_; }
    const MenuBarColors& Colors() const { return colors_; }
    HMENU ConvertedMenu() const { return menu_; }
    HBRUSH BarBrush() const { return brushes_.bar.Get(); }
    // Number of top-level items whose conversion succeeded.
    int AppliedItemCount() const;

private:
    struct ItemRecord {
        UINT savedType;
        ULONG_PTR savedData;
        int position;
        bool applied;
    };
    struct Brushes {
        lorva::BrushHolder bar, item, hot, pushed, hotFrame, pushedFrame, line;
    };

    static Brushes MakeBrushes(const MenuBarColors& colors);
    void RebuildBrushesAndSync();
    void RefreshFrame();
    void CloseThemeAndFont();
    HFONT MenuFont();
    const ItemRecord* RecordFor(ULONG_PTR itemData) const;
    void PaintItem(const UahDrawMenuItem& record);
    void PaintBarLine();
    bool FillBar(LPARAM lParam);
    bool OnMeasureItem(MEASUREITEMSTRUCT* measure);
    bool OnDrawItem(const DRAWITEMSTRUCT* draw);
    bool OnMenuChar(WPARAM wParam, LPARAM lParam, LRESULT& result);

    HWND hwnd_ = nullptr;
    int scheme_ = kMenuBarSystem;
    MenuBarColors colors_;
    Brushes brushes_;
    HTHEME menuTheme_ = nullptr;
    lorva::FontHolder menuFont_;
    UINT dpi_ = 96;
    bool enabled_ = false;
    CGrowArray<ItemRecord> items_;
    HMENU menu_ = nullptr;
    HBRUSH savedMenuBackground_ = nullptr;
    bool syncing_ = false;
};

// Whether the undocumented dark-mode exports can be used on this system (version and exports).
bool HasDarkModeApi();

} // namespace Vesk
