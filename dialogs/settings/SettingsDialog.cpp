/*
 * Builds the modal settings window, lets the user edit a copy of the settings, and writes the
 * result back on OK. The constructor copies the caller's settings into working_, BuildControls
 * fills the pages from that copy, and OnOK reads the controls into it before copying the edited
 * values to the target. Most rows come from SettingsRowTable, whose entries name a control id and
 * a Settings member, so the same entry serves for filling and for reading back. The toolbar page
 * instead edits toolbarList_, and the association page acts on Windows at once, independently of
 * OK and Cancel.
 */
#include "dialogs/settings/SettingsDialog.h"

#include <uxtheme.h>

#include <algorithm>

#include "dialogs/controls/ControlSupport.h"
#include "dialogs/controls/ModernButton.h"
#include "dialogs/controls/ModernEdit.h"
#include "dialogs/controls/NavRail.h"
#include "dialogs/settings/AssocTable.h"
#include "framework/dpi/UiFonts.h"
#include "framework/platform/GdiHolders.h"
#include "framework/text/LocalizedStrings.h"
#include "framework/vesk/WideFormat.h"
#include "viewer/toolbar/ToolbarButtons.h"

namespace lorva {

namespace {

// The page table: {text id, glyph code} per row; the rail shows every row but the fourth (the File
// Explorer page, which this program does not have). Page index i is row i below 4, row i + 1 from 4 on.
struct PageEntry {
    int text;
    int glyph;
};
constexpr PageEntry kPageTable[7] = {{92, 1}, {93, 2}, {253, 3}, {94, 4}, {95, 5}, {97, 6}, {96, 7}};

// Index 4 gives {97, 6} and index 5 gives {96, 7}. The index must stay within 0 to 5, since 6
// would read past the table.
const PageEntry& PageEntryOf(int index)
{
    return kPageTable[index < 4 ? index : index + 1];
}

// Toolbar button ids the available list offers: 1 to 20 without "Open File Location" (2), "Search by
// Date Taken" (18) and "Update Available" (19).
constexpr int kLastToolbarButtonId = 20;
// This filters only the available list. A current toolbar that already holds one of these ids
// still shows it, but once removed it cannot be added back from the list.
bool OfferedInToolbarList(int id)
{
    return id != 2 && id != 18 && id != 19;
}

// The edits hold at most this many characters that count.
constexpr int kEditDigits = 31;

// Light mode keeps the default theme, and a null window from a failed creation is skipped.
void ApplyDarkScrollBarTheme(HWND window, bool dark)
{
    if (window && dark)
        SetWindowTheme(window, L"DarkMode_Explorer", nullptr);
}

HMENU ControlId(int id)
{
    return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
}

// Gives -1 when the list has no data, which the range checks in OnToolbarCommand turn into no
// action, or for Add into an append.
int SelectedRow(HWND list)
{
    const ModernListData* data = ModernList::Data(list);
    return data ? data->selected : -1;
}

} // namespace

// An unknown id still gets a row, such as "Button 42". Dropping it would shift the rows against
// toolbarList_, whose positions are used directly as list rows.
ToolbarListItem FormatToolbarButtonItem(int buttonId)
{
    ToolbarButtonItem item;
    if (LookupToolbarButton(buttonId, &item))
        return ToolbarListItem{item.glyph, item.glyphText, item.tooltip};
    return ToolbarListItem{0, L"\u2022", L"Button " + std::to_wstring(buttonId)};
}

// The target is dereferenced at once, so it must not be null, and the pointer is kept until OK, so
// it must outlive the dialog.
SettingsDialog::SettingsDialog(HWND owner, Settings* target, int startPage)
    : OwnerScaledDialog(owner), ownerWindow_(owner), target_(target), working_(*target)
{
    pages_.pageCount = kSettingsPageCount;
    pages_.metrics = metrics_;
    railWidth_ = S(184);
    headerHeight_ = S(56);
    footerHeight_ = S(54);
    margin_ = S(20);
    headerTop_ = S(10);
    headerBottomInset_ = S(6);
    SetClientSize(S(740), S(540));
    RegisterSettingsPageClasses();
    RegisterAssocTableClass();
    ModernList::RegisterWindowClass();
    // An empty button list is taken as "use the defaults", so the toolbar page does not open with
    // nothing in it.
    if (working_.toolbarButtons.empty())
        working_.toolbarButtons = DefaultToolbarButtons();
    // The result indexes both the page table and the pages, so a start page outside the range is
    // pulled to the nearest end.
    startPage_ = std::clamp(startPage, 0, kSettingsPageCount - 1);
    toolbarList_ = working_.toolbarButtons;
    // The layout code passes its sizes through S() itself.
    scaleChildren = false;
}

bool SettingsDialog::Run()
{
    return RunModal(ownerWindow_, GetLocalizedString(207).c_str());
}

// Null for an index out of range or a page not built yet. GetDlgItem then finds no control, and
// ReadControls leaves that setting alone.
HWND SettingsDialog::PageWindow(int index) const
{
    return index >= 0 && index < static_cast<int>(pages_.pages.size()) ? pages_.pages[static_cast<size_t>(index)].window
                                                                         : nullptr;
}

void SettingsDialog::BuildControls(HWND window)
{
    const UiPalette palette = GetUiPalette(dark);
    const int w = ClientWidth(), h = ClientHeight();
    // The shared page state is filled in before the viewport and pages are created, because they
    // are handed pages_ and work from it.
    pages_.dialog = window;
    pages_.dark = dark;
    pages_.pageBrush.Own(CreateSolidBrush(palette.windowBack));
    pages_.cardBrush.Own(CreateSolidBrush(palette.surface));
    pages_.fieldBrush.Own(CreateSolidBrush(palette.fieldBack));
    pages_.lineHeight = std::max(16, GetUiFonts(window).uiLineHeight);

    NavRailItem items[kSettingsPageCount];
    for (int i = 0; i < kSettingsPageCount; ++i) {
        items[i].glyph = PageEntryOf(i).glyph;
        items[i].text = GetLocalizedString(static_cast<size_t>(PageEntryOf(i).text)).c_str();
    }
    navRail_ = CreateModernNavRail(window, kSettingsNavRailId, 0, 0, railWidth_, h - footerHeight_, items,
                                   kSettingsPageCount, startPage_);
    // The viewport takes what the rail, header and footer leave. In a client area of 740 × 540 at
    // 100% scaling it starts at (184, 56) and measures 556 × 430.
    viewport_ = CreateSettingsViewport(window, pages_, railWidth_, headerHeight_, w - railWidth_,
                                       h - headerHeight_ - footerHeight_);
    ApplyDarkScrollBarTheme(viewport_, dark);

    // The pages are all built up front, whichever one opens first, so ReadControls also finds the
    // controls of pages the user never visited.
    BuildRowPage(kViewPage);
    BuildRowPage(kGeneralPage);
    BuildAssociationPage();
    BuildRowPage(kMiscellaneousPage);
    BuildToolbarPage();
    BuildRowPage(kPrivacyPage);

    // Centres the buttons in the footer: with a client height of 540 that is 540 − 54 + 11 = 497.
    // Across a width of 740, OK starts at 526 and Cancel at 628, leaving a gap of 10.
    const int buttonY = h - footerHeight_ + (footerHeight_ - S(32)) / 2;
    CreateModernButton(window, IDOK, GetLocalizedString(10).c_str(), w - 2 * S(92) - margin_ - S(10), buttonY, S(92),
                       S(32), true, palette.windowBack);
    CreateModernButton(window, IDCANCEL, GetLocalizedString(11).c_str(), w - S(92) - margin_, buttonY, S(92), S(32),
                       false, palette.windowBack);
    // Comes last, since the page has to exist before it can be selected.
    SelectPage(viewport_, startPage_);
}

SettingsPageBuilder SettingsDialog::CreatePage(int index)
{
    return CreateSettingsPage(pages_, viewport_, index);
}

void SettingsDialog::SelectPage(HWND viewport, int index)
{
    SelectSettingsPage(viewport, index);
}

// Adds one table row, starting from the value in working_. The member pointer in the row picks the
// field, so a new setting of a known kind needs a table entry and no code here.
HWND SettingsDialog::AddRow(SettingsPageBuilder& page, const SettingsRowSpec& row)
{
    const std::wstring label = GetLocalizedString(static_cast<size_t>(row.label));
    // A fixed text wins over a text id, and an id of 0 means no description.
    const std::wstring description = row.fixedDescription ? std::wstring(row.fixedDescription)
                                     : row.description   ? GetLocalizedString(static_cast<size_t>(row.description))
                                                         : std::wstring();
    switch (row.kind) {
    case SettingsRowKind::Combo: {
        std::vector<std::wstring> texts;
        // Zero marks an unused slot. The stored number is the position among the remaining texts,
        // so reordering them changes what saved values mean.
        for (int item : row.items)
            if (item != 0)
                texts.push_back(GetLocalizedString(static_cast<size_t>(item)));
        return SettingsPage::AddComboRow(page, row.id, label, texts, working_.*row.number, description);
    }
    case SettingsRowKind::Toggle:
        return SettingsPage::AddToggleRow(page, row.id, label, working_.*row.flag, description);
    case SettingsRowKind::Edit:
        return SettingsPage::AddEditRow(page, row.id, label, std::to_wstring(working_.*row.number), description);
    }
    return nullptr;
}

// The rows of one page from the table, one card per section number.
void SettingsDialog::BuildRowPage(int index)
{
    SettingsPageBuilder page = CreatePage(index);
    // Zero means that no card is open yet, so section numbers in the table must not be 0. A page's
    // rows must also stand together by section: 1, 1, 2 makes two cards, while 1, 2, 1 would make
    // three.
    int section = 0;
    for (const SettingsRowSpec& row : SettingsRowTable()) {
        if (row.page != index)
            continue;
        if (row.section != section) {
            if (section != 0)
                SettingsPage::EndSection(page);
            section = row.section;
            const int title = SettingsSectionTitle(index, section);
            SettingsPage::AddSection(page, title ? GetLocalizedString(static_cast<size_t>(title)) : std::wstring());
        }
        AddRow(page, row);
    }
    // Closes the last card, which no following row does. A page without rows has none to close.
    if (section != 0)
        SettingsPage::EndSection(page);
    SettingsPage::FinishPage(page);
}

void SettingsDialog::BuildAssociationPage()
{
    const UiPalette palette = GetUiPalette(dark);
    SettingsPageBuilder page = CreatePage(kAssociationPage);
    SettingsPage::AddSection(page, std::wstring());
    const int y = page.y;
    assocTable_ = CreateAssocTable(page.page, page.cardLeft + S(14), y + S(12), page.cardWidth - 2 * S(14), S(316));
    ApplyDarkScrollBarTheme(assocTable_, dark);
    // The table starts 12 below y and is 316 high, so the offset of 338 leaves 10 between it and
    // the button.
    const int below = y + S(316) + S(22);
    // The button has the same command id that the table posts for Enter and double click, so they
    // all end in OnChangeDefaultApp.
    CreateModernButton(page.page, kChangeDefaultAppId, GetLocalizedString(135).c_str(), page.cardLeft + S(14), below,
                       S(110), S(30), false, palette.surface);
    SettingsPage::AddNoteRow(page,
                             RECT{page.cardLeft + S(12) + S(110) + S(14), below, page.CardRight() - S(14), below + S(30)},
                             GetLocalizedString(236));
    // The table and button are placed by hand, so the running position is set past them here,
    // before the card is closed.
    page.y = below + S(30) + S(14);
    SettingsPage::EndSection(page);
    SettingsPage::FinishPage(page);
}

void SettingsDialog::BuildToolbarPage()
{
    const UiPalette palette = GetUiPalette(dark);
    SettingsPageBuilder page = CreatePage(kToolbarPage);
    // Kept for OnToolbarCommand, which does nothing while this is null.
    toolbarPage_ = page.page;
    SettingsPage::AddSection(page, std::wstring());
    for (const SettingsRowSpec& row : SettingsRowTable())
        if (row.page == kToolbarPage)
            AddRow(page, row);
    SettingsPage::EndSection(page);

    // The button lists: current on the left, available on the right, the buttons between them.
    SettingsPage::AddSection(page, std::wstring());
    const int x0 = page.cardLeft + S(10);
    // Two equal columns share what the paddings, the gaps and the buttons of 82 leave. A card of
    // 502 gives (502 − 20 − 20 − 82) / 2 = 190; below 362 the minimum of 120 applies.
    const int column = std::max(S(120), (page.cardWidth - 2 * S(10) - 2 * S(10) - S(82)) / 2);
    const int y0 = page.y + S(10);
    const int x1 = x0 + column + S(10);
    const int x2 = x1 + S(82) + S(10);
    const int y1 = y0 + S(20) + S(4);
    const int listIds[2] = {kCurrentButtonsId, kAvailableButtonsId};
    const int labels[2] = {257, 258};
    const int listX[2] = {x0, x2};
    for (int k = 0; k < 2; ++k) {
        CreateWindowExW(0, L"Static", GetLocalizedString(static_cast<size_t>(labels[k])).c_str(),
                        WS_CHILD | WS_VISIBLE | SS_NOPREFIX, listX[k], y0, column, S(20), page.page, nullptr,
                        Vesk::GetCodeModuleHandle(), nullptr);
    }
    for (int k = 0; k < 2; ++k) {
        HWND list = CreateWindowExW(0, kModernListClass, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, listX[k],
                                    y1, column, S(144), page.page, ControlId(listIds[k]), Vesk::GetCodeModuleHandle(),
                                    nullptr);
        ModernList::Attach(list, S(26));
        ApplyDarkScrollBarTheme(list, dark);
    }
    // Five buttons of 24 fill exactly the height of the lists. At 100% the step is 29, so they
    // start at 0, 29, 60, 89 and 120, and the last ends at 144.
    const int step = S(24) + S(5);
    const struct {
        int id, text, y;
    } buttons[] = {{kMoveButtonUpId, 260, y1},
                   {kMoveButtonDownId, 261, y1 + step},
                   {kAddButtonId, 262, y1 + 2 * step + S(2)},
                   {kRemoveButtonId, 263, y1 + 3 * step + S(2)},
                   {kResetButtonsId, 251, y1 + 4 * step + 2 * S(2)}};
    for (const auto& button : buttons)
        CreateModernButton(page.page, button.id, GetLocalizedString(static_cast<size_t>(button.text)).c_str(), x1,
                           button.y, S(82), S(24), false, palette.surface);
    // Both lists must exist by now, because they are looked up by id.
    FillToolbarLists(page.page, 0, 0);
    page.y = y1 + S(144) + S(10);
    SettingsPage::EndSection(page);
    SettingsPage::FinishPage(page);
}

// Rebuilds both lists from toolbarList_, so callers change that vector first and then pass the
// rows to select; -1 selects none.
void SettingsDialog::FillToolbarLists(HWND toolbarPage, int currentSelection, int availableSelection)
{
    std::vector<ToolbarListItem> current;
    current.reserve(toolbarList_.size());
    for (int id : toolbarList_)
        current.push_back(FormatToolbarButtonItem(id));
    std::vector<ToolbarListItem> available;
    availableCount_ = 0;
    for (int id = 1; id <= kLastToolbarButtonId; ++id) {
        // A button already on the toolbar is not offered again, so Add cannot create a duplicate.
        if (!OfferedInToolbarList(id) || std::find(toolbarList_.begin(), toolbarList_.end(), id) != toolbarList_.end())
            continue;
        ToolbarButtonItem item;
        if (!LookupToolbarButton(id, &item) || item.command == 0)
            continue;
        // The id and the list row are added together, so row a of the available list belongs to
        // availableIds_[a]. With three of the 20 ids excluded, at most 17 entries are needed.
        availableIds_[availableCount_++] = id;
        available.push_back(ToolbarListItem{item.glyph, item.glyphText, item.tooltip});
    }
    ModernList::SetItems(GetDlgItem(toolbarPage, kCurrentButtonsId), std::move(current), currentSelection);
    ModernList::SetItems(GetDlgItem(toolbarPage, kAvailableButtonsId), std::move(available), availableSelection);
}

void SettingsDialog::OnToolbarCommand(int id)
{
    if (!toolbarPage_)
        return;
    // The selections and the count are read before any change. The new rows below are worked out
    // from these old values.
    const int b = SelectedRow(GetDlgItem(toolbarPage_, kCurrentButtonsId));
    const int a = SelectedRow(GetDlgItem(toolbarPage_, kAvailableButtonsId));
    const int n = static_cast<int>(toolbarList_.size());
    switch (id) {
    case kMoveButtonUpId:
        if (b >= 1 && b < n) {
            std::swap(toolbarList_[static_cast<size_t>(b - 1)], toolbarList_[static_cast<size_t>(b)]);
            FillToolbarLists(toolbarPage_, b - 1, a);
        }
        break;
    case kMoveButtonDownId:
        if (b >= 0 && b + 1 < n) {
            std::swap(toolbarList_[static_cast<size_t>(b)], toolbarList_[static_cast<size_t>(b + 1)]);
            FillToolbarLists(toolbarPage_, b + 1, a);
        }
        break;
    case kRemoveButtonId:
        if (b >= 0 && b < n) {
            toolbarList_.erase(toolbarList_.begin() + b);
            // The row that moves up into the gap is selected, or the new last one. With n = 5,
            // removing row 2 keeps 2 and removing row 4 selects 3; removing the only row gives -1.
            FillToolbarLists(toolbarPage_, std::min(b, n - 2), a);
        }
        break;
    case kAddButtonId:
        if (a >= 0 && a < availableCount_) {
            // Inserts after the selected current button, or at the end when none is selected.
            const int at = b >= 0 && b < n ? b + 1 : n;
            toolbarList_.insert(toolbarList_.begin() + at, availableIds_[a]);
            // The argument is computed before the refill, so availableCount_ is still the old
            // count. Adding row 6 of 7 selects row 5, the last one left.
            FillToolbarLists(toolbarPage_, at, std::min(a, availableCount_ - 2));
        }
        break;
    case kResetButtonsId:
        // Changes only the dialog's list; Cancel still leaves the stored toolbar as it was.
        toolbarList_ = DefaultToolbarButtons();
        FillToolbarLists(toolbarPage_, 0, 0);
        break;
    default:
        break;
    }
}

bool SettingsDialog::OnCommand(HWND window, int id, int code)
{
    if (id == kSettingsNavRailId && code == 1) {
        const NavRailData* rail = controls::Data<NavRailData>(navRail_);
        if (rail)
            SelectPage(viewport_, rail->selected);
        // The header is painted by the dialog, not by the page, so its band has to be invalidated
        // for the new title to appear.
        const RECT header{railWidth_, 0, ClientWidth(), headerHeight_};
        InvalidateRect(window, &header, TRUE);
        return true;
    }
    // The notification code is not tested, since the button and the table's posted command share
    // this id.
    if (id == kChangeDefaultAppId) {
        OnChangeDefaultApp(window);
        return true;
    }
    // Code 2 from a list stands for the button that moves its selected row to the other list:
    // Remove for the current one, Add for the available one. The range test relies on the ids from
    // Up to Reset belonging to these buttons alone.
    if ((id >= kMoveButtonUpId && id <= kResetButtonsId && code == 0) ||
        ((id == kCurrentButtonsId || id == kAvailableButtonsId) && code == 2)) {
        if (id == kCurrentButtonsId)
            id = kRemoveButtonId;
        else if (id == kAvailableButtonsId)
            id = kAddButtonId;
        OnToolbarCommand(id);
        return true;
    }
    return false;
}

void SettingsDialog::OnChangeDefaultApp(HWND window)
{
    const AssocTableData* table = AssocTableDataOf(assocTable_);
    // Message boxes run their own message loop, so another change command can arrive before this
    // one ends; busy_ turns it away.
    if (busy_ || !table || table->selected < 0 || table->selected >= static_cast<int>(table->rows.size()))
        return;
    const std::wstring extension = table->rows[static_cast<size_t>(table->selected)].extension;
    busy_ = true;
    HWND button = GetDlgItem(PageWindow(kAssociationPage), kChangeDefaultAppId);
    const HWND focus = GetFocus();
    // Both ways to start a change are disabled while the request runs. The focus is noted first
    // because disabling the focused window loses it.
    EnableWindow(button, FALSE);
    EnableWindow(assocTable_, FALSE);

    // A requester that has been set takes the place of the system call.
    const DefaultAppRequestResult result =
        requester_ ? requester_(window, extension) : RequestDefaultAssociation(window, extension);
    if (!result.cancelled && FAILED(result.hr)) {
        // The two texts form one format string, which must take the extension first and the result
        // code second.
        const std::wstring format = GetLocalizedString(239) + L"\n" + GetLocalizedString(240);
        wchar_t text[1024] = {};
        Vesk::FormatW(text, format.c_str(), extension.c_str(), static_cast<unsigned>(result.hr));
        MessageBoxW(window, text, L"Lorva", MB_ICONERROR);
    } else if (result.method == kDefaultAppMethodSettings || result.method == kDefaultAppMethodControlPanel) {
        // With these two methods a message follows the request. A choice made in Windows
        // afterwards is picked up by the table's timer.
        wchar_t text[1024] = {};
        Vesk::FormatW(text, GetLocalizedString(237).c_str(), extension.c_str());
        MessageBoxW(window, text, GetLocalizedString(238).c_str(), MB_ICONINFORMATION);
    }

    // Shows a finished change at once instead of at the next timer tick.
    RefreshAssocTable(assocTable_);
    EnableWindow(assocTable_, TRUE);
    EnableWindow(button, TRUE);
    // Disabling the focused table or button took the focus away; give it back.
    if (!GetFocus() && focus && IsWindow(focus) && IsWindowVisible(focus))
        SetFocus(focus);
    busy_ = false;
}

// Overwrites a field only when its control exists and gives a usable value, so the caller passes
// settings that already hold the old values.
void SettingsDialog::ReadControls(Settings& settings) const
{
    for (const SettingsRowSpec& row : SettingsRowTable()) {
        HWND control = GetDlgItem(PageWindow(row.page), row.id);
        if (!control)
            continue;
        switch (row.kind) {
        case SettingsRowKind::Combo: {
            const LRESULT selection = SendMessageW(control, CB_GETCURSEL, 0, 0);
            // CB_GETCURSEL gives -1 when nothing is selected, and the old value then stays.
            if (selection >= 0)
                settings.*row.number = static_cast<int>(selection);
            break;
        }
        case SettingsRowKind::Toggle:
            settings.*row.flag = SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
            break;
        case SettingsRowKind::Edit: {
            wchar_t text[kEditDigits + 1] = {};
            GetWindowTextW(control, text, kEditDigits + 1);
            const int32_t value = ParseEditDigits(text);
            // An entry outside the limits is ignored, not clamped: with limits of 1 to 60, typing
            // 90 keeps the previous number.
            if (value >= row.minimum && value <= row.maximum)
                settings.*row.number = value;
            break;
        }
        }
    }
    settings.toolbarButtons = toolbarList_;
}

// The caller's settings are written here, after the controls have been read in full. On Cancel
// this does not run, so they stay as they were.
bool SettingsDialog::OnOK(HWND, int)
{
    ReadControls(working_);
    CopyEditedSettings(working_, *target_);
    return true;
}

bool SettingsDialog::OnPaint(HWND window, HDC dc, const RECT& client)
{
    const UiPalette palette = GetUiPalette(dark);
    const int w = client.right - client.left, h = client.bottom - client.top;
    const std::wstring& title = GetLocalizedString(static_cast<size_t>(PageEntryOf(pages_.currentPage).text));
    {
        SelectedObject font(dc, GetTitleFont(window));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, palette.text);
        // At 100% and a width of 740 the title gets x 204 to 720 and y 10 to 50, clear of the rail
        // and of the line under the header.
        RECT band{railWidth_ + margin_, headerTop_, w - margin_, headerHeight_ - headerBottomInset_};
        DrawTextW(dc, title.c_str(), -1, &band, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    BrushHolder divider(CreateSolidBrush(palette.divider));
    // Both lines lie just outside the child windows: this one ends where the viewport begins, and
    // the footer line starts where the rail and viewport end.
    const RECT underHeader{railWidth_, headerHeight_ - 1, w, headerHeight_};
    FillRect(dc, &underHeader, divider.Get());
    const RECT overFooter{0, h - footerHeight_, w, h - footerHeight_ + 1};
    FillRect(dc, &overFooter, divider.Get());
    return true;
}

// A null settings pointer returns false before the constructor would dereference it. The dialog
// object lives on the stack, which works because Run is modal.
bool ShowSettingsDialog(HWND owner, Settings* settings, int startPage)
{
    if (!settings)
        return false;
    SettingsDialog dialog(owner, settings, startPage);
    return dialog.Run();
}

} // namespace lorva
