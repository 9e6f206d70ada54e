// The context menus (see ContextMenus.h).
#include "viewer/menus/ContextMenus.h"

#include "framework/settings/Settings.h"
#include "framework/text/LocalizedStrings.h"

namespace lorva {
namespace {

// The Top and Bottom texts serve both the filmstrip's menu and the toolbar's.
constexpr std::size_t kTextTop = 203;
constexpr std::size_t kTextBottom = 204;
constexpr std::size_t kTextHideThumbnails = 223;
constexpr std::size_t kTextSmall = 224;  // 224..226: small, medium, large

// Adds a plain localized text with no shortcut or ellipsis. AppendMenuW copies the string, so the
// buffer only has to last until the call returns.
void AppendText(HMENU menu, UINT id, std::size_t stringId)
{
    AppendMenuW(menu, MF_STRING, id, GetLocalizedString(stringId).c_str());
}

}  // namespace

// The tests run in order and the first match wins, so crop mode outranks the bar and the bar
// outranks the strip. PtInRect leaves out the right and bottom edges: with a band of {0, 500, 800,
// 600}, the point (400, 550) gives the filmstrip's menu and (400, 600) the picture's.
ContextMenuKind ChooseContextMenu(const ContextMenuInputs& in)
{
    if (in.cropMode && in.hasImage) {
        return ContextMenuKind::kNone;
    }
    // A keyboard request skips this test, so the bar can't swallow the menu key when the point
    // happens to lie over it. The strip test below applies to both kinds of request.
    if (!in.cropMode && in.multiFrame && !in.keyboard && PtInRect(&in.animationBar, in.client)) {
        return ContextMenuKind::kNone;
    }
    if (in.filmstripShown && !in.listEmpty && PtInRect(&in.filmstripBand, in.client)) {
        return ContextMenuKind::kFilmstrip;
    }
    return ContextMenuKind::kImage;
}

POINT KeyboardMenuPoint(const RECT& view)
{
    // Integer division drops the half: {0, 40, 801, 640} gives (400, 340).
    return POINT{(view.left + view.right) / 2, (view.top + view.bottom) / 2};
}

HMENU BuildImageContextMenu(const MenuHost& host, bool hasImage, bool multiFrame, bool animating,
                            std::uint32_t ocrProviderMask)
{
    HMENU menu = CreatePopupMenu();
    // Without a picture the frame flags and the provider mask play no part.
    if (!hasImage) {
        AppendCommandItem(menu, host, cmd::Open, 342, L"Ctrl+O");
        AppendCommandItem(menu, host, cmd::Paste, 343, L"Ctrl+V");
        AppendMenuSeparator(menu);
        AppendCommandItem(menu, host, cmd::FramelessMode, 320, L"F9");
        AppendCommandItem(menu, host, cmd::AlwaysOnTop, 316, L"Ctrl+T");
        AppendMenuSeparator(menu);
        AppendCommandItem(menu, host, cmd::Settings, 353, L"F12");
        return menu;
    }
    if (multiFrame) {
        // Stepping is offered for any multi-frame picture, but Play/Pause only for one that
        // animates.
        if (animating) {
            AppendCommandItem(menu, host, cmd::PlayPause, 551, L"Space");
        }
        AppendCommandItem(menu, host, cmd::PreviousFrame, 552, L"PgUp");
        AppendCommandItem(menu, host, cmd::NextFrame, 553, L"PgDn");
        AppendMenuSeparator(menu);
    }
    AppendCommandItem(menu, host, cmd::Copy, 324, L"Ctrl+C");
    AppendCommandItem(menu, host, cmd::Crop, 325, L"K");
    AppendCommandItem(menu, host, cmd::SetAsWallpaper, 352);
    if (ocrProviderMask != 0) {
        AppendCommandItem(menu, host, cmd::RecognizeTextInImage, 345);
    }
    AppendMenuSeparator(menu);
    AppendCommandItem(menu, host, cmd::SaveAs, 350, L"Ctrl+S");
    AppendCommandItem(menu, host, cmd::Rename, 346, L"F2");
    AppendCommandItem(menu, host, cmd::OpenFileLocation, 340);
    AppendCommandItem(menu, host, cmd::OpenWith, 341);
    AppendMenuSeparator(menu);
    AppendCommandItem(menu, host, cmd::ImageInformationPanel, 336, L"I");
    AppendCommandItem(menu, host, cmd::FullScreen, 333, L"F11");
    AppendCommandItem(menu, host, cmd::AlwaysOnTop, 316, L"Ctrl+T");
    return menu;
}

HMENU BuildFilmstripMenu(int filmstripPos, int thumbSize)
{
    HMENU menu = CreatePopupMenu();
    AppendText(menu, kFilmstripTop, kTextTop);
    AppendText(menu, kFilmstripBottom, kTextBottom);
    AppendMenuSeparator(menu);
    // Ids and string ids rise together, so both must stay consecutive: kThumbMedium (4) takes
    // string 224 + (4 - 3) = 225.
    for (UINT id = kThumbSmall; id <= kThumbLarge; ++id) {
        AppendText(menu, id, kTextSmall + (id - kThumbSmall));
    }
    AppendMenuSeparator(menu);
    AppendText(menu, kFilmstripHide, kTextHideThumbnails);
    CheckMenuRadioItem(menu, kFilmstripTop, kFilmstripBottom, filmstripPos == 0 ? kFilmstripTop : kFilmstripBottom,
                       MF_BYCOMMAND);
    // Any size other than 0 or 2 is marked as medium, so an out-of-range setting still leaves one
    // item checked.
    const UINT size = thumbSize == 0 ? kThumbSmall : thumbSize == 2 ? kThumbLarge : kThumbMedium;
    CheckMenuRadioItem(menu, kThumbSmall, kThumbLarge, size, MF_BYCOMMAND);
    return menu;
}

FilmstripChoice ApplyFilmstripChoice(UINT choice, Settings& settings)
{
    switch (choice) {
    case kFilmstripTop:
    // The reverse of the mapping in BuildFilmstripMenu: Top stores 0, Bottom 1, and kThumbLarge
    // below stores 5 - 3 = 2.
    case kFilmstripBottom:
        settings.filmstripPos = choice == kFilmstripTop ? 0 : 1;
        return FilmstripChoice::kEdgeChanged;
    case kThumbSmall:
    case kThumbMedium:
    case kThumbLarge:
        settings.thumbSize = static_cast<int>(choice - kThumbSmall);
        return FilmstripChoice::kSizeChanged;
    // Settings stay untouched here; the caller acts on the returned value.
    case kFilmstripHide:
        return FilmstripChoice::kHide;
    default:
        return FilmstripChoice::kNothing;
    }
}

HMENU BuildToolbarMenu(bool autoHide, int toolbarDock)
{
    HMENU menu = CreatePopupMenu();
    // The tab moves the shortcut into the menu's right-hand column.
    const std::wstring autoHideLabel = GetCommandLabel(cmd::AutoHideToolbar, 317) + L"\tCtrl+D";
    AppendMenuW(menu, MF_STRING | (autoHide ? MF_CHECKED : MF_UNCHECKED), cmd::AutoHideToolbar, autoHideLabel.c_str());
    AppendMenuSeparator(menu);
    // These items carry command ids, whereas the filmstrip's menu uses small local ids.
    AppendText(menu, cmd::ToolbarTop, kTextTop);
    AppendText(menu, cmd::ToolbarBottom, kTextBottom);
    AppendMenuSeparator(menu);
    AppendMenuW(menu, MF_STRING, cmd::CustomizeToolbar, GetCommandLabel(cmd::CustomizeToolbar, 326).c_str());
    // Any dock value but 0 marks Bottom.
    const UINT dock = toolbarDock == 0 ? cmd::ToolbarTop : cmd::ToolbarBottom;
    CheckMenuRadioItem(menu, cmd::ToolbarTop, cmd::ToolbarBottom, dock, MF_BYCOMMAND);
    return menu;
}

}  // namespace lorva
