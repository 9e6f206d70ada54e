// The viewer window's chrome: the menu bar and the context menus (menus/), the toolbar's messages and
// commands (toolbar/), and the theme applied to view, toolbar, menu bar and frame (theme/). The
// concerns decide; this file reads the window's state for them and applies what they answer.
#include "viewer/window/ViewerWindow.h"

#include <dwmapi.h>
#include <windowsx.h>

#include "framework/dpi/UiFonts.h"
#include "framework/menu/ImmersiveMenu.h"
#include "framework/settings/Settings.h"
#include "framework/theme/ThemeDecision.h"
#include "framework/vesk/Menu.h"
#include "viewer/menus/ContextMenus.h"

namespace lorva {
namespace {

// DWMWA_WINDOW_CORNER_PREFERENCE, which MinGW's headers lack.
constexpr DWORD kDwmWindowCornerPreference = 33;

}  // namespace

// menus_.Build must run before the sync, because SyncMenu can only convert items that already
// exist. RestoreMenuBar also comes here when there is no held-aside bar to put back.
void ViewerWindow::BuildMainMenu()
{
    menus_.Build();
    menuBar_.SyncMenu();  // the bar painter converts the new bar's items
}

// Returns false for colour theme 0 before touching the palette, so a caller may read it only after
// a true result; TrackMenu then passes no palette at all. For other themes the palette is derived
// from the secondary background colour, and the dark flag is set on the way, although the method
// is const.
bool ViewerWindow::GetMenuPalette(MenuPalette* palette) const
{
    const Settings& settings = GetSettings();
    if (settings.colorTheme == 0) {
        return false;
    }
    const bool dark = IsDarkThemeActive(settings.colorTheme, settings.customCaptionColor);
    SetDarkUi(dark);
    const ThemeBackgroundColors colors =
        GetThemeBackgroundColors(settings.colorTheme, settings.customCaptionColor, dark);
    return MenuPaletteFor(settings.colorTheme, colors.secondary, dark, palette);
}

// Works out the colour set from the settings, then hands it to the painter, the window class, the
// toolbar, the menu bar, the DWM frame and the info panel. It does nothing before the window
// exists, since nearly every step needs hwnd.
void ViewerWindow::ApplyTheme()
{
    if (hwnd == nullptr) {
        return;
    }
    const Settings& settings = GetSettings();
    const int mode = settings.colorTheme;
    const bool dark = IsDarkThemeActive(mode, settings.customCaptionColor);
    SetDarkUi(dark);
    const ThemeColorSet set = ComputeThemeColorSet(mode, settings.customCaptionColor, dark);
    // A negative cachedDark_ means no theme has been applied yet, so the first call enters even if
    // the computed set equals the initial theme_. Later calls with an equal set keep the existing
    // brush and cached background.
    if (cachedDark_ < 0 || !(set == theme_)) {
        theme_ = set;
        cachedDark_ = dark ? 1 : 0;
        painter_.colours = GdiColours{set.window, set.secondary, set.shade1, set.shade2};
        // GCLP_HBRBACKGROUND belongs to the window class, not to this window alone. If the brush
        // can't be created, the class keeps the one it has.
        if (HBRUSH brush = CreateSolidBrush(set.window)) {
            SetClassLongPtrW(hwnd, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(brush));
            SetClassBackgroundBrush(brush);
        }
        // The cached background was drawn in the previous colours.
        painter_.ForgetBackground();
    }
    toolbar_.SetDark(dark);
    // Only mode 3 gives the toolbar its own colour. The other modes clear it, or a colour set
    // earlier would outlast the switch.
    if (mode == 3) {
        toolbar_.SetCustomColor(set.secondary);
    } else {
        toolbar_.ClearCustomColor();
    }
    ApplyMenuBarColors(mode, set.secondary, dark);
    const DWORD corner = static_cast<DWORD>(CornerPreferenceFor(settings.disableRoundedCorners));
    // This stays outside the colour comparison above, because the corner setting can change while
    // the colours remain equal.
    DwmSetWindowAttribute(hwnd, kDwmWindowCornerPreference, &corner, sizeof(corner));
    const bool explicitMode = GetThemeBackgroundColors(mode, settings.customCaptionColor, dark).explicitChoice;
    const bool captionSet = SetDwmDarkAttributes(hwnd, dark, explicitMode, set.window, &::DwmSetWindowAttribute);
    // The caption colour is passed on only if the user wants it and DWM accepted it.
    SetInheritedCaptionColor(settings.inheritCaptionColor && captionSet, set.window);
    infoPanel_.ApplyTheme();
    // Has to come after painter_.colours is assigned, because the seeding reads the filmstrip
    // colour from there. Outside an archive it returns at once.
    SeedArchiveThumbnail();  // the entry's thumbnail was composed over the old background
    InvalidateRect(hwnd, nullptr, FALSE);
}

// The light or dark scheme is set first and the custom colours go on top of it; in mode 0 the
// scheme stands alone.
void ViewerWindow::ApplyMenuBarColors(int mode, COLORREF secondary, bool dark)
{
    menuBar_.SetMenuBarScheme(MenuBarSchemeFor(dark));
    if (mode != 0) {
        menuBar_.ApplyMenuBarCustomColors(MenuBarColorsFor(secondary));
    }
    BindImmersiveMenuBar();
}

// The point is in screen coordinates. The result is a command id only if the flags hold
// TPM_RETURNCMD, as for the filmstrip menu; the other callers ignore it.
UINT ViewerWindow::TrackMenu(HMENU menu, UINT flags, POINT screen)
{
    MenuPalette palette;
    const bool withPalette = GetMenuPalette(&palette);
    const int mode = IsDarkThemeActive() ? ImmersiveMenu::kModeDark : ImmersiveMenu::kModeLight;
    return static_cast<UINT>(ImmersiveMenu::TrackPopup(menu, flags, screen.x, screen.y, hwnd, nullptr, mode,
                                                       withPalette ? &palette : nullptr, nullptr,
                                                       ImmersiveMenu::kCornersWindows11));
}

// False leaves the message to the caller: it came from another window or the click fell outside
// the client area. True means it is dealt with, even if no menu was shown.
bool ViewerWindow::OnContextMenu(WPARAM wParam, LPARAM lParam)
{
    if (wParam != 0 && reinterpret_cast<HWND>(wParam) != hwnd) {
        return false;
    }
    ContextMenuInputs in;
    // A keyboard request carries -1. The word test also catches it when it arrives zero-extended:
    // 0x00000000FFFFFFFF is 4294967295 in 64 bits, not -1, yet both low words are 0xFFFF.
    in.keyboard = lParam == -1 || (LOWORD(lParam) == 0xFFFF && HIWORD(lParam) == 0xFFFF);
    const RECT view = GetViewRect();
    POINT screen;
    if (in.keyboard) {
        in.client = KeyboardMenuPoint(view);
        screen = in.client;
        ClientToScreen(hwnd, &screen);
    } else {
        // The signed macros matter on a monitor left of or above the primary one, where 0xFFF6
        // means -10, not 65526.
        screen = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        in.client = screen;
        ScreenToClient(hwnd, &in.client);
        RECT client = {};
        GetClientRect(hwnd, &client);
        if (!PtInRect(&client, in.client)) {
            return false;
        }
    }
    in.cropMode = crop_.Active();
    in.hasImage = HasImage();
    in.multiFrame = image_.IsMultiFrame();
    in.filmstripShown = filmstripShown_;
    in.listEmpty = folderList_.Empty();
    if (in.multiFrame) {
        in.animationBar = AnimControlLayout(view).bar;
    }
    in.filmstripBand = FilmstripRect();
    switch (ChooseContextMenu(in)) {
    case ContextMenuKind::kNone:
        return true;
    case ContextMenuKind::kFilmstrip: {
        Settings& settings = GetSettings();
        const Vesk::CMenu menu(BuildFilmstripMenu(settings.filmstripPos, settings.thumbSize), true);
        // Set only while TrackMenu runs its own message loop, and cleared before the menu object
        // goes out of scope.
        filmstripMenu_ = menu;
        const UINT choice = TrackMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen);
        filmstripMenu_ = nullptr;
        const FilmstripChoice effect = ApplyFilmstripChoice(choice, settings);
        if (effect == FilmstripChoice::kHide) {
            // Hiding goes through the Filmstrip command, and nothing is saved here. Any other
            // effective choice has changed the settings, which are saved before the bands are laid
            // out again.
            SendMessageW(hwnd, WM_COMMAND, cmd::Filmstrip, 0);
        } else if (effect != FilmstripChoice::kNothing) {
            settings.Save();
            UpdateFilmstripBand();  // the band's height for the new thumbnail size
            RelayoutBands();
        }
        return true;
    }
    case ContextMenuKind::kImage: {
        const Vesk::CMenu menu(
            BuildImageContextMenu(*this, in.hasImage, in.multiFrame, image_.IsAnimating(), GetOcrProviderMask()), true);
        PrepareMenuItems(menu);
        // Without TPM_RETURNCMD the choice reaches the window as a WM_COMMAND message, so the
        // return value is not needed.
        TrackMenu(menu, TPM_RIGHTBUTTON, screen);
        return true;
    }
    }
    return true;
}

void ViewerWindow::OnToolbarMenu(LPARAM lParam)
{
    const Settings& settings = GetSettings();
    const Vesk::CMenu menu(BuildToolbarMenu(settings.toolbarAutoHide, settings.toolbarDock), true);
    TrackMenu(menu, TPM_RIGHTBUTTON, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
}

// The notice brings no position, so the cursor is read here; if that fails, the strip stays as it
// is.
void ViewerWindow::OnToolbarAutoHideNotice()
{
    POINT point;
    if (GetCursorPos(&point) && ScreenToClient(hwnd, &point)) {
        UpdateToolbarHover(point);
    }
}

// Takes client coordinates and compares only the height, with the bottom edge excluded: for a band
// from 0 to 40, y = 39 reveals the strip and y = 40 does not.
void ViewerWindow::UpdateToolbarHover(POINT point)
{
    HWND strip = toolbar_.Window();
    if (!GetSettings().toolbarAutoHide || !toolbar_.Visible() || strip == nullptr || !IsWindowVisible(strip)) {
        return;
    }
    const RECT band = toolbar_.GetBandRect();
    toolbar_.SetRevealed(point.y >= band.top && point.y < band.bottom);
}

// The dock is updated first so that OnSizeView works with the new edge.
void ViewerWindow::RelayoutBands()
{
    UpdateToolbarDock();
    OnSizeView();
    painter_.ForgetBackground();
    InvalidateRect(hwnd, nullptr, FALSE);
}

bool ViewerWindow::OnChromeCommand(UINT id)
{
    Settings& settings = GetSettings();
    switch (id) {
    case cmd::AutoHideToolbar: {
        // The setting is flipped before OnToolbarAutoHideNotice runs, because UpdateToolbarHover
        // reads it and returns at once when auto-hide is off.
        settings.toolbarAutoHide = !settings.toolbarAutoHide;
        settings.Save();
        toolbar_.SetAutoHide(settings.toolbarAutoHide);
        OnToolbarAutoHideNotice();
        OnSizeView();
        InvalidateRect(hwnd, nullptr, FALSE);
        return true;
    }
    case cmd::ToolbarTop:
    case cmd::ToolbarBottom:
        settings.toolbarDock = id == cmd::ToolbarTop ? 0 : 1;
        settings.Save();
        RelayoutBands();
        return true;
    case cmd::ThemeSystem:
    case cmd::ThemeLight:
    case cmd::ThemeDark:
    case cmd::ThemeCustom:
        // The stored theme is the id's distance from ThemeSystem, so the order of these ids is
        // part of the settings format. ThemeSystem itself stores 0.
        settings.colorTheme = static_cast<int>(id - cmd::ThemeSystem);
        settings.Save();
        ApplyTheme();
        CheckThemeMenuItem();
        return true;
    default:
        return false;
    }
}

}  // namespace lorva
