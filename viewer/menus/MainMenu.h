// The viewer's menu bar: six popups (File, View, Image, Tools, Window, Help) built in code with every
// command, its label and its shortcut text; the recent-files, colour-theme and language submenus; the
// grey and check marks that each popup takes from the command state when it opens; the binding of the
// bar to the Windows-11-style popup renderer; and the bar held aside while full screen hides it.
//
// The window owns one MainMenu and answers its host interface. UI thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/menu/MenuPalette.h"
#include "framework/text/LanguageCatalog.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/commands/CommandState.h"

namespace lorva {

// What the menus read from the window and the calls they make into it.
class MenuHost {
public:
    virtual HWND MenuWindow() const = 0;
    virtual CommandState MenuCommandState(cmd::CommandId id) const = 0;
    // MenuEllipsisMode for the current path and the settings.
    virtual int MenuEllipsis(cmd::CommandId id) const = 0;
    // The usable text-recognition providers (0: none, and no recognition items).
    virtual std::uint32_t MenuOcrProviderMask() const = 0;
    virtual bool MenuFullScreen() const = 0;
    virtual const std::vector<std::wstring>& MenuRecentFiles() const = 0;
    // The screen tools' and the recording submenus, then the text-recognition provider submenu, into
    // the Tools popup.
    virtual void AppendScreenToolsMenus(HMENU tools) = 0;
    virtual void AppendOcrProviderMenu(HMENU tools) = 0;
    // The popup palette of the theme; false when the menus follow the system.
    virtual bool MenuThemePalette(MenuPalette* palette) const = 0;

protected:
    ~MenuHost() = default;
};

// One command item: its label (FormatMenuText with the host's ellipsis rule) and shortcut; enabled.
void AppendCommandItem(HMENU popup, const MenuHost& host, cmd::CommandId id, std::size_t fallbackStringId,
                       const wchar_t* shortcut = L"");

// Empties `menu` and fills it with the recent files' names (ids 40100 + i, "&" shown as it is), a
// separator and Clear; an empty list gives one greyed "(none)" and no Clear.
void FillRecentFilesMenu(HMENU menu, const std::vector<std::wstring>& files);

// Empties `menu` and fills it with "display name (file)" for each language (ids 40200 + i, at most the
// fifteen the dispatch knows), checked when the file name is `current` exactly; without languages one
// greyed "(no language files found)". Returns the file names behind the items, in item order.
std::vector<std::wstring> FillLanguageMenu(HMENU menu, const std::vector<LanguageInfo>& languages,
                                           const std::wstring& current);

// A separator.
void AppendMenuSeparator(HMENU popup);

class MainMenu {
public:
    explicit MainMenu(MenuHost& host) : host_(host) {}
    ~MainMenu();
    MainMenu(const MainMenu&) = delete;
    MainMenu& operator=(const MainMenu&) = delete;

    // Builds the whole bar and installs it (held aside instead while full screen is on).
    void Build();
    // Refills the recent-files submenu from the host's list (when the submenu exists).
    void BuildRecentFiles();
    // Radio-checks the item of the colorTheme setting.
    void CheckThemeItem();
    // Refills the language submenu and the file list behind it.
    void BuildLanguages();
    // Binds the window's bar to the popup renderer in the theme's mode and palette (or rebinds it).
    void BindToRenderer();
    // WM_INITMENUPOPUP: marks the popup's items; never handles the message.
    void OnInitMenuPopup(HMENU popup);
    // The labels that depend on the settings and path, and every item's grey and check mark.
    void PrepareItems(HMENU popup);
    // Window destruction: unbinds from the renderer and destroys the bar and the held-aside bar.
    void Destroy();

    // Full screen: the bar is taken from the window and kept (a previously kept one is destroyed).
    void HoldAside();
    // Leaving full screen: the kept bar goes back to the window; false when none was kept.
    bool RestoreHeldAside();

    HMENU Bar() const { return bar_; }
    HMENU HeldAside() const { return heldAside_; }
    HMENU RecentFilesMenu() const { return recentMenu_; }
    HMENU ThemeMenu() const { return themeMenu_; }
    HMENU LanguageMenu() const { return languageMenu_; }
    bool Bound() const { return bound_; }
    std::uint32_t OcrMaskAtBuild() const { return ocrMaskAtBuild_; }
    // The language file behind language item `index`, or null.
    const std::wstring* LanguageFile(std::size_t index) const;

private:
    HMENU BuildFile();
    HMENU BuildView();
    HMENU BuildImage();
    HMENU BuildTools();
    HMENU BuildWindow();
    HMENU BuildHelp();

    MenuHost& host_;
    HMENU bar_ = nullptr;          // the bar built last (in the window, or held aside)
    HMENU heldAside_ = nullptr;    // the bar while full screen keeps it from the window
    HMENU recentMenu_ = nullptr;   // exists only while saveRecent was on at the last build
    HMENU themeMenu_ = nullptr;
    HMENU languageMenu_ = nullptr;
    std::vector<std::wstring> languageFiles_;
    bool bound_ = false;
    std::uint32_t ocrMaskAtBuild_ = 0;
};

}  // namespace lorva
