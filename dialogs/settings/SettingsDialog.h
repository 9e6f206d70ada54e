// The settings window: a navigation rail of six pages, the current page's title in a header band, the
// page in a scrolling viewport (SettingsPages.h) and OK/Cancel in a footer. Its controls edit a working
// copy of the caller's settings; OK reads them back and writes the fields they edit, and the toolbar's
// button list, into the caller's record. Nothing else of the record is touched, so what the program
// changed in it meanwhile (a file handed over by a second start) stays. Cancel, Esc and closing write
// nothing. The Association page lists the default apps of the picture types (AssocTable.h) and asks
// the system to make the program the default for one of them.
#pragma once

#include <windows.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "dialogs/controls/ModernList.h"
#include "dialogs/kit/OwnerScaledDialog.h"
#include "dialogs/registration/DefaultAppRequest.h"
#include "dialogs/settings/SettingsPages.h"
#include "dialogs/settings/SettingsRows.h"
#include "framework/settings/Settings.h"

namespace lorva {

// Control ids of the window besides the rows' (SettingsRows.h).
inline constexpr int kSettingsNavRailId = 1198;
inline constexpr int kCurrentButtonsId = 1244;
inline constexpr int kAvailableButtonsId = 1245;
inline constexpr int kMoveButtonUpId = 1246;
inline constexpr int kMoveButtonDownId = 1247;
inline constexpr int kAddButtonId = 1248;
inline constexpr int kRemoveButtonId = 1249;
inline constexpr int kResetButtonsId = 1250;

// Opens the settings window over `settings` on `startPage` (limited to 0..5): 0 the View page, 2 the
// Toolbar page. True when it ended with OK; the record then holds the edited fields.
bool ShowSettingsDialog(HWND owner, Settings* settings, int startPage);

// The row of a button in the toolbar lists: its glyph, glyph text and tooltip, or {0, "•", "Button n"}
// for an id the toolbar does not know.
ToolbarListItem FormatToolbarButtonItem(int buttonId);

class SettingsDialog : public OwnerScaledDialog {
public:
    using DefaultAppRequester = std::function<DefaultAppRequestResult(HWND owner, const std::wstring& extension)>;

    SettingsDialog(HWND owner, Settings* target, int startPage);

    // The modal loop, titled "Settings".
    bool Run();

    void BuildControls(HWND window) override;
    bool OnOK(HWND window, int commandId) override;
    bool OnCommand(HWND window, int controlId, int code) override;
    bool OnPaint(HWND window, HDC dc, const RECT& client) override;

    SettingsPageBuilder CreatePage(int index);
    void SelectPage(HWND viewport, int index);
    // Refills both toolbar lists from the working list, with the given selections.
    void FillToolbarLists(HWND toolbarPage, int currentSelection, int availableSelection);
    // What OK takes from the controls, read into `settings` (combos without a selection keep their field,
    // edits outside their range or without digits keep theirs).
    void ReadControls(Settings& settings) const;

    // The request behind "Change…" (RequestDefaultAssociation unless replaced).
    void SetDefaultAppRequester(DefaultAppRequester requester) { requester_ = std::move(requester); }

    // What tests look at.
    const SettingsPages& Pages() const { return pages_; }
    HWND Viewport() const { return viewport_; }
    HWND NavRail() const { return navRail_; }
    HWND AssociationTable() const { return assocTable_; }
    HWND PageWindow(int index) const;
    int StartPage() const { return startPage_; }
    const Settings& WorkingCopy() const { return working_; }
    const std::vector<int>& ToolbarList() const { return toolbarList_; }
    std::span<const int> AvailableToolbarIds() const { return {availableIds_, static_cast<size_t>(availableCount_)}; }
    bool Busy() const { return busy_; }

private:
    void BuildRowPage(int index);
    void BuildAssociationPage();
    void BuildToolbarPage();
    HWND AddRow(SettingsPageBuilder& page, const SettingsRowSpec& row);
    void OnToolbarCommand(int id);
    void OnChangeDefaultApp(HWND window);

    HWND ownerWindow_;
    Settings* target_;
    Settings working_;
    SettingsPages pages_;
    HWND navRail_ = nullptr;
    HWND viewport_ = nullptr;
    HWND assocTable_ = nullptr;
    HWND toolbarPage_ = nullptr;
    bool busy_ = false;
    std::vector<int> toolbarList_;
    int availableIds_[20] = {};
    int availableCount_ = 0;
    int startPage_ = 0;
    DefaultAppRequester requester_;
    // Layout, fixed at construction.
    int railWidth_, headerHeight_, footerHeight_, margin_, headerTop_, headerBottomInset_;
};

} // namespace lorva
