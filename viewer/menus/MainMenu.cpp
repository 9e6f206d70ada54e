// The viewer's menu bar (see MainMenu.h).
#include "viewer/menus/MainMenu.h"

#include <shlwapi.h>

#include <algorithm>

#include "framework/menu/ImmersiveMenu.h"
#include "framework/settings/Settings.h"
#include "framework/text/LocalizedStrings.h"
#include "framework/theme/ThemeDecision.h"
#include "viewer/menus/MenuText.h"

namespace lorva {
namespace {

// Titles of the popups and submenus.
constexpr std::size_t kTextFile = 289;
constexpr std::size_t kTextView = 310;
constexpr std::size_t kTextImage = 294;
constexpr std::size_t kTextTools = 198;
constexpr std::size_t kTextWindow = 229;
constexpr std::size_t kTextHelp = 293;
constexpr std::size_t kTextRecentFiles = 209;
constexpr std::size_t kTextConvert = 244;
constexpr std::size_t kTextColorTheme = 34;
constexpr std::size_t kTextLanguage = 206;
// Items that are texts, not commands.
constexpr std::size_t kTextNone = 280;
constexpr std::size_t kTextClear = 210;
constexpr std::size_t kTextNoLanguageFiles = 279;
constexpr std::size_t kTextThemeSystem = 38;  // 38..41: the four theme modes
constexpr std::size_t kTextThemeDialog = 15;
// The Exit label's own string, for the label rewritten as the popup opens.
constexpr std::size_t kTextExit = 329;
constexpr std::size_t kTextDelete = 327;
constexpr std::size_t kTextConvertHeic = 321;

// With MF_POPUP the id argument carries the child's handle. The child then belongs to the parent,
// and destroying the parent destroys it too.
void AppendSubmenu(HMENU parent, HMENU child, const std::wstring& title)
{
    AppendMenuW(parent, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(child), title.c_str());
}

void DeleteAllItems(HMENU menu)
{
    // Position 0 is deleted as many times as there were items, because the rest move up after each
    // deletion. The count is read once, so a failed deletion can't make the loop endless.
    for (int count = GetMenuItemCount(menu); count > 0; --count) {
        DeleteMenu(menu, 0, MF_BYPOSITION);
    }
}

// MIIM_STRING limits the change to the text, so the item keeps its id, state and submenu. The cast
// is only needed because the structure serves reading as well; setting doesn't write through the
// pointer.
void SetItemText(HMENU popup, int position, const std::wstring& text)
{
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STRING;
    info.dwTypeData = const_cast<wchar_t*>(text.c_str());
    SetMenuItemInfoW(popup, static_cast<UINT>(position), TRUE, &info);
}

}  // namespace

void AppendMenuSeparator(HMENU popup)
{
    AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
}

void AppendCommandItem(HMENU popup, const MenuHost& host, cmd::CommandId id, std::size_t fallbackStringId,
                       const wchar_t* shortcut)
{
    // The ellipsis mode is asked for while the item is built, so a label whose mode later changes
    // has to be rewritten, as PrepareItems does for Delete and the HEIC conversion.
    const std::wstring label = FormatMenuText(id, fallbackStringId, shortcut, host.MenuEllipsis(id));
    AppendMenuW(popup, MF_STRING, id, label.c_str());
}

void FillRecentFilesMenu(HMENU menu, const std::vector<std::wstring>& files)
{
    DeleteAllItems(menu);
    if (files.empty()) {
        // Id 0 names no command, and PrepareItems skips items that have it.
        AppendMenuW(menu, MF_STRING | MF_GRAYED, 0, GetLocalizedString(kTextNone).c_str());
        return;
    }
    // Items past RecentFileCount would run out of the id range set aside for recent files.
    const std::size_t count = std::min<std::size_t>(files.size(), cmd::RecentFileCount);
    for (std::size_t i = 0; i < count; ++i) {
        // Only the file name is shown, so two files of the same name in different folders look
        // alike. The id offset tells them apart: item i stands for files[i], and the list must
        // keep that order until the choice is handled.
        const std::wstring label = EscapeMenuText(PathFindFileNameW(files[i].c_str()));
        AppendMenuW(menu, MF_STRING, cmd::RecentFileFirst + i, label.c_str());
    }
    AppendMenuSeparator(menu);
    AppendMenuW(menu, MF_STRING, cmd::ClearRecent, GetLocalizedString(kTextClear).c_str());
}

std::vector<std::wstring> FillLanguageMenu(HMENU menu, const std::vector<LanguageInfo>& languages,
                                           const std::wstring& current)
{
    DeleteAllItems(menu);
    std::vector<std::wstring> files;
    // The dispatch knows fifteen language ids; languages beyond them would name no command.
    const std::size_t count = std::min<std::size_t>(languages.size(), cmd::LanguageCount);
    for (std::size_t i = 0; i < count; ++i) {
        const LanguageInfo& language = languages[i];
        const std::wstring label = EscapeMenuText(language.displayName + L" (" + language.file + L")");
        const UINT flags = MF_STRING | (language.file == current ? MF_CHECKED : MF_UNCHECKED);
        AppendMenuW(menu, flags, cmd::LanguageFirst + i, label.c_str());
        // Pushed in step with the items, so that id LanguageFirst + i and files[i] name the same
        // language.
        files.push_back(language.file);
    }
    if (files.empty()) {
        AppendMenuW(menu, MF_STRING | MF_GRAYED, 0, GetLocalizedString(kTextNoLanguageFiles).c_str());
    }
    return files;
}

MainMenu::~MainMenu()
{
    // The window destroys its own bar; what it never held is ours.
    if (heldAside_ != nullptr) {
        DestroyMenu(heldAside_);
    }
}

HMENU MainMenu::BuildFile()
{
    HMENU popup = CreatePopupMenu();
    AppendCommandItem(popup, host_, cmd::Open, 342, L"Ctrl+O");
    // Cleared first because the old handle belongs to the bar that Build is about to replace. With
    // saveRecent off it stays null, and BuildRecentFiles then does nothing.
    recentMenu_ = nullptr;
    if (GetSettings().saveRecent) {
        // The submenu is still empty here; Build fills it through BuildRecentFiles once the bar is
        // in place.
        recentMenu_ = CreatePopupMenu();
        AppendSubmenu(popup, recentMenu_, GetLocalizedString(kTextRecentFiles));
    }
    AppendCommandItem(popup, host_, cmd::SaveAs, 350, L"Ctrl+S");
    AppendMenuSeparator(popup);
    AppendCommandItem(popup, host_, cmd::Rename, 346, L"F2");
    AppendCommandItem(popup, host_, cmd::CopyTo, 323);
    AppendCommandItem(popup, host_, cmd::MoveTo, 338);
    AppendCommandItem(popup, host_, cmd::Delete, kTextDelete, L"Del");
    AppendMenuSeparator(popup);
    AppendCommandItem(popup, host_, cmd::Information, 248);
    AppendMenuSeparator(popup);
    // PrepareItems writes this label again whenever the popup opens, so a change of escExit shows
    // without a rebuild.
    AppendCommandItem(popup, host_, cmd::Exit, kTextExit, GetSettings().escExit ? L"Esc" : L"");
    return popup;
}

// The frame commands are present whatever the picture is, unlike in the context menu. Whether they
// can be used is decided by PrepareItems when the popup opens.
HMENU MainMenu::BuildView()
{
    HMENU popup = CreatePopupMenu();
    AppendCommandItem(popup, host_, cmd::Previous, 344, L"Left");
    AppendCommandItem(popup, host_, cmd::Next, 339, L"Right");
    AppendCommandItem(popup, host_, cmd::LoopFolder, 337);
    AppendMenuSeparator(popup);
    AppendCommandItem(popup, host_, cmd::PlayPause, 551, L"Space");
    AppendCommandItem(popup, host_, cmd::PreviousFrame, 552, L"PgUp");
    AppendCommandItem(popup, host_, cmd::NextFrame, 553, L"PgDn");
    AppendMenuSeparator(popup);
    AppendCommandItem(popup, host_, cmd::ActualSize, 315, L"1");
    AppendCommandItem(popup, host_, cmd::FitToWindow, 332, L"F");
    AppendCommandItem(popup, host_, cmd::Fill, 330);
    AppendCommandItem(popup, host_, cmd::ZoomIn, 357, L"+");
    AppendCommandItem(popup, host_, cmd::ZoomOut, 358, L"-");
    AppendMenuSeparator(popup);
    AppendCommandItem(popup, host_, cmd::TransparencyGrid, 354);
    AppendCommandItem(popup, host_, cmd::HighestQualityDisplay, 335);
    AppendCommandItem(popup, host_, cmd::EnhanceView, 328);
    return popup;
}

// Reads ocrMaskAtBuild_, so Build must store the mask before calling this.
HMENU MainMenu::BuildImage()
{
    HMENU popup = CreatePopupMenu();
    AppendCommandItem(popup, host_, cmd::Undo, 355, L"Ctrl+Z");
    AppendCommandItem(popup, host_, cmd::Copy, 324, L"Ctrl+C");
    AppendCommandItem(popup, host_, cmd::Paste, 343, L"Ctrl+V");
    AppendMenuSeparator(popup);
    AppendCommandItem(popup, host_, cmd::RotateLeft, 348, L"L");
    AppendCommandItem(popup, host_, cmd::RotateRight, 349, L"R");
    AppendCommandItem(popup, host_, cmd::AutoSaveAfterRotate, 318);
    AppendMenuSeparator(popup);
    AppendCommandItem(popup, host_, cmd::Resize, 347, L"Ctrl+R");
    AppendCommandItem(popup, host_, cmd::Crop, 325, L"K");
    AppendCommandItem(popup, host_, cmd::AnnotateImage, 393);
    // The separator goes with the item after it: without text recognition the popup ends at Annotate.
    if (ocrMaskAtBuild_ != 0) {
        AppendMenuSeparator(popup);
        AppendCommandItem(popup, host_, cmd::RecognizeTextInImage, 345);
    }
    return popup;
}

HMENU MainMenu::BuildTools()
{
    HMENU popup = CreatePopupMenu();
    AppendCommandItem(popup, host_, cmd::OpenFileLocation, 340);
    AppendCommandItem(popup, host_, cmd::OpenWith, 341);
    AppendMenuSeparator(popup);
    AppendCommandItem(popup, host_, cmd::SetAsWallpaper, 352);
    AppendCommandItem(popup, host_, cmd::GetCurrentWallpaper, 334);
    AppendMenuSeparator(popup);
    // The host adds its own submenus at this point, so their place in Tools depends on the order
    // of these calls.
    host_.AppendScreenToolsMenus(popup);
    host_.AppendOcrProviderMenu(popup);

    HMENU convert = CreatePopupMenu();
    AppendCommandItem(convert, host_, cmd::ConvertHeicToJpg, kTextConvertHeic);
    AppendCommandItem(convert, host_, cmd::ConvertSvgToPng, 322);
    AppendCommandItem(convert, host_, cmd::BatchConvertSvgToPng, 319);
    AppendSubmenu(popup, convert, GetLocalizedString(kTextConvert));
    AppendMenuSeparator(popup);

    themeMenu_ = CreatePopupMenu();
    // Theme ids and their strings run in parallel: ThemeSystem takes string 38 and ThemeCustom,
    // three further on, takes 41. A new mode needs an id and a string at the same offset.
    for (cmd::CommandId id = cmd::ThemeSystem; id <= cmd::ThemeCustom; ++id) {
        AppendMenuW(themeMenu_, MF_STRING, id, GetLocalizedString(kTextThemeSystem + (id - cmd::ThemeSystem)).c_str());
    }
    AppendMenuSeparator(themeMenu_);
    AppendMenuW(themeMenu_, MF_STRING, cmd::ColorThemeDialog, GetLocalizedString(kTextThemeDialog).c_str());
    AppendSubmenu(popup, themeMenu_, GetLocalizedString(kTextColorTheme));

    // Left empty until BuildLanguages fills it and records the files behind its items.
    languageMenu_ = CreatePopupMenu();
    AppendSubmenu(popup, languageMenu_, GetLocalizedString(kTextLanguage));
    AppendCommandItem(popup, host_, cmd::Settings, 353, L"F12");
    return popup;
}

// The toggles here are added unchecked; their marks come from the command state when the popup
// opens.
HMENU MainMenu::BuildWindow()
{
    HMENU popup = CreatePopupMenu();
    AppendCommandItem(popup, host_, cmd::Filmstrip, 331);
    AppendCommandItem(popup, host_, cmd::ImageInformationPanel, 336, L"I");
    AppendCommandItem(popup, host_, cmd::AutoHideToolbar, 317, L"Ctrl+D");
    AppendCommandItem(popup, host_, cmd::CustomizeToolbar, 326);
    AppendMenuSeparator(popup);
    AppendCommandItem(popup, host_, cmd::FullScreen, 333, L"F11");
    AppendCommandItem(popup, host_, cmd::FramelessMode, 320, L"F9");
    AppendCommandItem(popup, host_, cmd::AlwaysOnTop, 316, L"Ctrl+T");
    return popup;
}

HMENU MainMenu::BuildHelp()
{
    HMENU popup = CreatePopupMenu();
    AppendCommandItem(popup, host_, cmd::About, 314);
    return popup;
}

// Works in a fixed order: create the popups, install the new bar, destroy the old one, fill the
// submenus, bind the renderer, and only then take the bar away again for full screen. It can be
// called repeatedly to pick up changed settings, a new language or a new provider mask.
void MainMenu::Build()
{
    HWND window = host_.MenuWindow();
    // Stored before the popups are created, because BuildImage decides from it whether to add text
    // recognition. OcrMaskAtBuild lets a caller compare it with the present mask.
    ocrMaskAtBuild_ = host_.MenuOcrProviderMask();
    // The window's own bar is the one to replace; bar_ stands in only when there is no window.
    HMENU previous = window != nullptr ? GetMenu(window) : bar_;

    HMENU bar = CreateMenu();
    struct Popup {
        HMENU menu;
        std::size_t title;
        wchar_t letter;
    };
    // Braced initializers run from left to right, so the popups are created in bar order. The
    // letter is the one AddMenuMnemonic makes the Alt key for that title.
    const Popup popups[] = {
        {BuildFile(), kTextFile, L'F'},     {BuildView(), kTextView, L'V'},     {BuildImage(), kTextImage, L'I'},
        {BuildTools(), kTextTools, L'T'},   {BuildWindow(), kTextWindow, L'W'}, {BuildHelp(), kTextHelp, L'H'},
    };
    for (const Popup& popup : popups) {
        AppendSubmenu(bar, popup.menu, AddMenuMnemonic(GetLocalizedString(popup.title), popup.letter));
    }
    bar_ = bar;
    if (window != nullptr) {
        SetMenu(window, bar);
    }
    // SetMenu doesn't destroy the bar it replaces, so that is done here, and only after the window
    // has let go of it. The held-aside bar is excluded because it is dealt with further down;
    // destroying it here as well would free it twice.
    if (previous != nullptr && previous != heldAside_ && previous != bar) {
        DestroyMenu(previous);
    }
    BuildLanguages();
    BuildRecentFiles();
    CheckThemeItem();
    // Called directly although BuildRecentFiles binds too, because that method returns early when
    // there is no recent-files submenu. It has to come before the full-screen step, since binding
    // needs the bar to be in the window.
    BindToRenderer();
    if (host_.MenuFullScreen()) {
        if (heldAside_ != nullptr && heldAside_ != bar) {
            DestroyMenu(heldAside_);
        }
        // The new bar takes the place of the one kept before, so leaving full screen brings back
        // the current labels and settings.
        heldAside_ = bar;
        if (window != nullptr) {
            SetMenu(window, nullptr);
        }
    }
}

void MainMenu::BuildRecentFiles()
{
    if (recentMenu_ == nullptr) {
        return;
    }
    FillRecentFilesMenu(recentMenu_, host_.MenuRecentFiles());
    // The bar is bound again after the submenu's items were replaced. While full screen keeps the
    // bar from the window, this call does nothing.
    BindToRenderer();
}

void MainMenu::CheckThemeItem()
{
    if (themeMenu_ == nullptr) {
        return;
    }
    // A setting outside 0..3 is brought to the nearest mode: 7 checks ThemeCustom and -1 checks
    // ThemeSystem. CheckMenuRadioItem also clears the other items in the range, so one mark
    // remains.
    const int mode = std::clamp(GetSettings().colorTheme, 0, 3);
    CheckMenuRadioItem(themeMenu_, cmd::ThemeSystem, cmd::ThemeCustom, cmd::ThemeSystem + mode, MF_BYCOMMAND);
}

void MainMenu::BuildLanguages()
{
    if (languageMenu_ != nullptr) {
        languageFiles_ = FillLanguageMenu(languageMenu_, GetAvailableLanguages(), GetCurrentLanguageFile());
    } else {
        // Without the submenu no language item exists, and LanguageFile then returns null for
        // every index.
        languageFiles_.clear();
    }
}

void MainMenu::BindToRenderer()
{
    HWND window = host_.MenuWindow();
    // Returns without touching bound_, so the flag keeps the result of the last real attempt.
    if (window == nullptr || GetMenu(window) == nullptr) {
        return;
    }
    MenuPalette palette;
    // The palette is passed on only if the host filled it; otherwise the renderer gets null and
    // just the dark or light mode.
    const bool withPalette = host_.MenuThemePalette(&palette);
    const int mode = IsDarkThemeActive() ? ImmersiveMenu::kModeDark : ImmersiveMenu::kModeLight;
    bound_ = ImmersiveMenu::BindMenuBar(window, mode, withPalette ? &palette : nullptr);
}

void MainMenu::OnInitMenuPopup(HMENU popup)
{
    if (popup == nullptr) {
        return;
    }
    // The theme submenu takes its mark from the colorTheme setting, not from the command state.
    if (popup == themeMenu_) {
        CheckThemeItem();
        return;
    }
    PrepareItems(popup);
}

void MainMenu::PrepareItems(HMENU popup)
{
    // These submenus set their own marks when filled or opened. Running them through the loop
    // below would overwrite, for example, the check on the current language.
    if (popup == nullptr || popup == recentMenu_ || popup == themeMenu_ || popup == languageMenu_) {
        return;
    }
    const Settings& settings = GetSettings();
    const int count = GetMenuItemCount(popup);
    for (int position = 0; position < count; ++position) {
        MENUITEMINFOW info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU;
        if (!GetMenuItemInfoW(popup, static_cast<UINT>(position), TRUE, &info)) {
            continue;
        }
        // Separators, submenu parents and the greyed placeholders with id 0 stand for no command,
        // so the host is not asked about them.
        if ((info.fType & MFT_SEPARATOR) != 0 || info.hSubMenu != nullptr || info.wID == 0) {
            continue;
        }
        const auto id = static_cast<cmd::CommandId>(info.wID);
        // The three labels handled here are rewritten on every opening because they depend on
        // settings or on the current path. All other items keep the text they were built with.
        if (id == cmd::Exit) {
            std::wstring label = GetCommandLabel(cmd::Exit, kTextExit);
            if (settings.escExit) {
                label += L"\tEsc";
            }
            SetItemText(popup, position, label);
        } else if (id == cmd::Delete) {
            SetItemText(popup, position, FormatMenuText(id, kTextDelete, L"Del", host_.MenuEllipsis(id)));
        } else if (id == cmd::ConvertHeicToJpg) {
            SetItemText(popup, position, FormatMenuText(id, kTextConvertHeic, L"", host_.MenuEllipsis(id)));
        }
        // Both marks are written each time, the negative ones too, so nothing is left over from
        // the previous opening. Items are addressed by position, which matches the loop and
        // doesn't search into submenus.
        const CommandState state = host_.MenuCommandState(id);
        EnableMenuItem(popup, static_cast<UINT>(position), MF_BYPOSITION | (state.enabled ? MF_ENABLED : MF_GRAYED));
        CheckMenuItem(popup, static_cast<UINT>(position), MF_BYPOSITION | (state.checked ? MF_CHECKED : MF_UNCHECKED));
    }
}

void MainMenu::Destroy()
{
    HWND window = host_.MenuWindow();
    // Unbinding comes first, while the window still has the bar that was bound.
    if (bound_ && window != nullptr) {
        ImmersiveMenu::UnbindMenuBar(window);
    }
    bound_ = false;
    if (window != nullptr && GetMenu(window) != nullptr) {
        HMENU current = GetMenu(window);
        // The bar is detached before it is destroyed, so the window never holds a dead handle.
        SetMenu(window, nullptr);
        DestroyMenu(current);
    }
    if (heldAside_ != nullptr) {
        DestroyMenu(heldAside_);
    }
    // The submenu handles died with their bars, so they are cleared too. With heldAside_ null, the
    // destructor has nothing left to destroy, and the fill methods return early or just clear
    // their list.
    bar_ = heldAside_ = recentMenu_ = themeMenu_ = languageMenu_ = nullptr;
    languageFiles_.clear();
}

void MainMenu::HoldAside()
{
    HWND window = host_.MenuWindow();
    if (heldAside_ != nullptr) {
        DestroyMenu(heldAside_);
        heldAside_ = nullptr;
    }
    if (window != nullptr) {
        // From here on this object owns the bar, since a window destroys only the menu it holds.
        // The value is null when the window had no bar, and RestoreHeldAside then returns false.
        heldAside_ = GetMenu(window);
        SetMenu(window, nullptr);
    }
}

bool MainMenu::RestoreHeldAside()
{
    if (heldAside_ == nullptr) {
        return false;
    }
    HWND window = host_.MenuWindow();
    if (window != nullptr) {
        SetMenu(window, heldAside_);
    }
    // Ownership has gone back to the window. If the handle stayed here, the destructor would
    // destroy a bar that the window destroys itself.
    heldAside_ = nullptr;
    return true;
}

const std::wstring* MainMenu::LanguageFile(std::size_t index) const
{
    // The pointer leads into languageFiles_, so it is good only until BuildLanguages or Destroy
    // changes the list; copy the name before doing anything that rebuilds the menu. The index is
    // the item's id minus LanguageFirst.
    return index < languageFiles_.size() ? &languageFiles_[index] : nullptr;
}

}  // namespace lorva
