// One drawing session of the popup-menu renderer: everything needed to draw the items of one
// tracked popup, or of one menu loop of a bound menu bar, in the style of the start menu (theme,
// fonts, glyph fonts, palette, background brush), the items it turned into owner-drawn items and
// how to give them back exactly.
//
// A context is shared-owned: the window procedures that use it hold a reference while they run, so
// that a context ended by a nested message is not freed under them. UI thread only.
#pragma once

#include <windows.h>
#include <uxtheme.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/menu/MenuPalette.h"
#include "framework/platform/GdiHolders.h"

namespace lorva {

// One converted item. While its menu is converted the item is owner-drawn and its item data
// points at this record.
struct MenuItemRecord {
    HMENU menu = nullptr;
    UINT savedType = 0;
    ULONG_PTR savedData = 0;
    std::wstring text;
    bool hasSubmenu = false;
    bool isFirst = false;
    bool isLast = false;
};

// The theme class lists of the two modes.
inline constexpr wchar_t kLightMenuThemeClass[] = L"ImmersiveStart::Menu";
inline constexpr wchar_t kDarkMenuThemeClass[] = L"DarkMode_ImmersiveStart::Menu";

// The theme parts the renderer draws with.
enum MenuThemePart : int {
    kMenuPopupBackgroundPart = 9,
    kMenuPopupItemPart = 14,
    kMenuPopupSeparatorPart = 15,
};

// The glyphs of the glyph face.
inline constexpr wchar_t kCheckGlyph = 0xE0E7;
inline constexpr wchar_t kRadioGlyph = 0xE915;
inline constexpr wchar_t kChevronGlyph = 0xE76C;

class MenuRenderContext : public std::enable_shared_from_this<MenuRenderContext> {
public:
    // A context for drawing menus owned by `owner` in mode 1 (light) or 2 (dark) with the given
    // palette (ignored unless usable); null when anything the drawing needs is missing: the
    // theme, its colours and parts, the menu font or the glyph face with its three glyphs, or when
    // a palette is given while high contrast is on (or cannot be read).
    static std::shared_ptr<MenuRenderContext> Prepare(HWND owner, int mode, const MenuPalette* palette);

    ~MenuRenderContext();
    MenuRenderContext(const MenuRenderContext&) = delete;
    MenuRenderContext& operator=(const MenuRenderContext&) = delete;

    // Turns every item of the menu into an owner-drawn item pointing at its record, and the
    // menu's background into the context's brush; with `recursive`, the submenus too (to a depth
    // of 32). False on any failure; what was changed stays recorded and is restored later.
    bool ConvertMenu(HMENU menu, bool recursive);
    // Gives one converted menu its items' types and data and its background brush back.
    void RestoreMenu(HMENU menu);
    // Restores every converted menu.
    void RestoreAll();

    bool IsConvertedMenu(HMENU menu) const;
    bool HasConvertedItems() const { return !records_.empty(); }
    const MenuItemRecord* RecordFor(ULONG_PTR itemData) const;

    // WM_MEASUREITEM and WM_DRAWITEM for one of the context's items (false for any other item).
    bool OnMeasureItem(MEASUREITEMSTRUCT* measure);
    bool OnDrawItem(const DRAWITEMSTRUCT* draw);
    // WM_MENUCHAR inside a converted menu, after the default procedure gave `defaultResult`:
    // false for a menu that is not the context's.
    bool OnMenuChar(HMENU menu, wchar_t typed, LRESULT defaultResult, LRESULT* result) const;

    int Mode() const { return mode_; }
    UINT Dpi() const { return dpi_; }
    HBRUSH BackgroundBrush() const { return background_.Get(); }
    const MenuPalette& Palette() const { return palette_; }

private:
    MenuRenderContext() = default;
    bool PrepareResources(HWND owner);
    void PaintItem(HDC dc, const RECT& item, const MenuItemRecord& record, UINT itemState);
    void PaintText(HDC dc, const RECT& item, const RECT& textRect, const MenuItemRecord& record, UINT itemState,
                   int state, COLORREF color);
    COLORREF StateTextColor(int state) const;
    bool PaletteHas(uint32_t bit) const { return (palette_.mask & bit) != 0; }

    struct ChangedMenu {
        HMENU menu;
        HBRUSH savedBackground;
    };

    int mode_ = 1;
    MenuPalette palette_{};
    UINT dpi_ = 96;
    HTHEME theme_ = nullptr;
    FontHolder menuFont_;
    FontHolder glyphFonts_[3];
    bool keyboardCues_ = false;
    BrushHolder background_;
    COLORREF themeText_[5] = {};  // TMT_TEXTCOLOR of MENU_POPUPITEM by state 1..4
    std::vector<std::unique_ptr<MenuItemRecord>> records_;
    std::unordered_map<ULONG_PTR, const MenuItemRecord*> recordIndex_;
    std::vector<ChangedMenu> changed_;
};

} // namespace lorva
