// The dark menu bar on real windows: the owner-draw path of a window without a caption (converted
// items, the bar's colours read back from the screen, exact restore), the bar messages of a window
// with a caption painting into a memory DC through records declared by our own code, menu
// characters, and the dark-mode calls by Windows version against the stand-in platform.
#include "framework/menu/UahMenuBar.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/dpi/SystemFonts.h"
#include "framework/menu/MenuInfo.h"
#include "framework/menu/MenuPlatform.h"
#include "tests/framework/menu/MenuTestSupport.h"
#include "tests/framework/menu/StandInMenuPlatform.h"
#include "support/Artifacts.h"

namespace Vesk {
namespace {

using lorva::BrushHolder;
using lorva::DibCanvas;
using lorva::GetMenuBackground;
using lorva::ScopedMenuPlatform;
using lorva::SetMenuBackground;
using lorva::WindowDc;
using lorva::testing::CopyPixels;
using lorva::testing::CountPixels;
using lorva::testing::FirstDifference;
using lorva::testing::PixelAt;
using lorva::testing::PumpMessages;
using lorva::testing::Snapshot;
using lorva::testing::StandInMenuPlatform;
using lorva::testing::TestWindow;

// The style picks the path under test: without WS_CAPTION the bar converts the menu items to
// owner-draw, with it the items stay as they are and the bar answers the bar messages instead.
constexpr DWORD kCaptionless = WS_POPUP | WS_THICKFRAME;
constexpr DWORD kCaptioned = WS_OVERLAPPEDWINDOW;

// A menu bar "&File" "&Edit" "&View" with the program's own item data and a background brush.
class BarMenu {
public:
    // File and Edit carry drop-downs while View is a plain command, so a conversion has to cope
    // with both kinds of item.
    BarMenu()
    {
        menu = CreateMenu();
        HMENU file = CreatePopupMenu();
        AppendMenuW(file, MF_STRING, 11, L"&Open");
        HMENU edit = CreatePopupMenu();
        AppendMenuW(edit, MF_STRING, 21, L"&Copy");
        AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
        AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), L"&Edit");
        AppendMenuW(menu, MF_STRING, 31, L"&View");
        for (int i = 0; i < 3; ++i) {
            MENUITEMINFOW info{};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_DATA;
            // The items get 0x51, 0x52 and 0x53. Conversion replaces these values, so the tests
            // can tell a converted item from an untouched one by its data.
            info.dwItemData = 0x51 + i;
            SetMenuItemInfoW(menu, i, TRUE, &info);
        }
        background.Reset(CreateSolidBrush(RGB(0xC0, 0xD0, 0xE0)));
        SetMenuBackground(menu, background.Get());
    }
    // The brush is a member and goes after this body has run, so the menu is destroyed before its
    // background.
    ~BarMenu() { DestroyMenu(menu); }
    HMENU menu;
    BrushHolder background;
};

// A window whose messages pass through the bar first, as the viewer's do.
struct BarWindow {
    explicit BarWindow(DWORD style, HMENU menu, RECT rect = RECT{60, 60, 560, 360})
        : bar(std::make_unique<CUahMenuBar>()),
          window(style, menu, rect, [this](HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
              // The null test is needed because the window outlives the bar, both in the
              // destructor below and in tests that reset the bar themselves. An empty bar answers
              // false, which leaves the message to the window.
              return bar && bar->FilterMessage(message, wParam, lParam, result);
          })
    {
    }
    // Members are destroyed in reverse order, which would take the window first. Resetting here
    // removes the bar while the window handle is still valid, so the bar can undo its changes on a
    // live window.
    ~BarWindow() { bar.reset(); }
    HWND Handle() const { return window.Handle(); }
    std::unique_ptr<CUahMenuBar> bar;
    TestWindow window;
};

// Looks the item up by position, not by command id. A position that does not exist gives false and
// leaves data untouched; for an existing item data is filled in whether it is owner-drawn or not.
bool IsOwnerDrawn(HMENU menu, int position, ULONG_PTR* data = nullptr)
{
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_DATA;
    if (!GetMenuItemInfoW(menu, position, TRUE, &info)) return false;
    if (data) *data = info.dwItemData;
    return (info.fType & MFT_OWNERDRAW) != 0;
}

// GetObjectW returns 0 for a handle it cannot read. CLR_INVALID is 0xFFFFFFFF, which no RGB value
// equals, so a bad brush cannot pass for a colour.
COLORREF BrushColor(HBRUSH brush)
{
    LOGBRUSH info{};
    return GetObjectW(brush, sizeof(info), &info) ? info.lbColor : CLR_INVALID;
}

// The bar's items as the screen shows them (from the first item's left edge to the last one's
// right edge). Windows fills the rest of the bar with the menu's background brush; Wine fills it
// with its own menu colour whatever the brush, so only the items are read back.
std::vector<BYTE> BarPixels(HWND window, RECT* items)
{
    const HMENU menu = GetMenu(window);
    RECT first{};
    RECT last{};
    // GetMenuItemRect answers in screen coordinates, so the joined rectangle can go to the screen
    // capture unchanged. If either item has no rectangle the result is empty and items is not
    // written.
    if (!GetMenuItemRect(window, menu, 0, &first) ||
        !GetMenuItemRect(window, menu, GetMenuItemCount(menu) - 1, &last)) {
        return {};
    }
    *items = RECT{first.left, first.top, last.right, last.bottom};
    return lorva::test::CaptureScreenRect(*items);
}

// A pixel takes four bytes and the fourth is ignored. All three colour bytes must reach 0xC0, so
// text of 0xF0F0F0 counts and grey of 0x808080 does not. A threshold is used because smoothed
// glyph edges do not have the exact text colour.
int LightPixels(const std::vector<BYTE>& pixels)
{
    int light = 0;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        if (pixels[i] >= 0xC0 && pixels[i + 1] >= 0xC0 && pixels[i + 2] >= 0xC0) ++light;
    }
    return light;
}

TEST(UahMenuBar, DarkSchemeOwnerDrawsTheBarOfAWindowWithoutCaptionAndSystemRestoresIt)
{
    BarMenu menu;
    // Taken before a bar exists, since the restore at the end is compared with the menu as the
    // program built it.
    const auto before = Snapshot(menu.menu);
    BarWindow w(kCaptionless, menu.menu);
    ASSERT_NE(w.Handle(), nullptr);
    ASSERT_TRUE(w.bar->Attach(w.Handle()));
    EXPECT_EQ(GetPropW(w.Handle(), kUahMenuBarProperty), w.bar.get());
    w.bar->Enable(true);
    EXPECT_EQ(w.bar->AppliedItemCount(), 0);  // scheme 0 paints nothing of its own
    w.bar->SetMenuBarScheme(kMenuBarDark);
    EXPECT_EQ(w.bar->ConvertedMenu(), menu.menu);
    EXPECT_EQ(w.bar->AppliedItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        ULONG_PTR data = 0;
        EXPECT_TRUE(IsOwnerDrawn(menu.menu, i, &data)) << i;
        // While converted, an item carries the bar's own data. The program's 0x51 to 0x53 must
        // therefore be kept elsewhere until the restore.
        EXPECT_NE(data, static_cast<ULONG_PTR>(0x51 + i)) << i;
    }
    EXPECT_EQ(GetMenuBackground(menu.menu), w.bar->BarBrush());
    EXPECT_EQ(BrushColor(w.bar->BarBrush()), 0x202020u);

    // The window has to paint before its pixels can be read from the screen.
    PumpMessages(400);
    RECT bar{};
    const auto pixels = BarPixels(w.Handle(), &bar);
    ASSERT_FALSE(pixels.empty());
    const int total = static_cast<int>(pixels.size() / 4);
    // Text and its smoothed edges take up the remainder, so a share is required instead of the
    // whole area: of 10000 pixels more than 6000 must be exactly 0x202020.
    EXPECT_GT(CountPixels(pixels, 0x202020), total * 6 / 10) << "the bar is not 0x202020";
    EXPECT_GT(LightPixels(pixels), 20) << "no light text on the bar";
    RECT window{};
    GetWindowRect(w.Handle(), &window);
    const auto shot = lorva::test::CaptureScreenRect(window);
    EXPECT_TRUE(lorva::testing::SaveArtifact(L"menubar-dark-ownerdrawn", shot, window.right - window.left,
                                             window.bottom - window.top));

    // With its drop-down open, File looks pushed: its fill and frame.
    std::vector<BYTE> open;
    RECT openRect{};
    // An open menu runs its own modal loop, so the work is handed over as steps. The first waits
    // until the File drop-down has a window, the second captures the bar, and the third posts two
    // Escapes: one closes the drop-down, the other leaves the menu bar.
    lorva::testing::MenuLoopScript script({[&] { return lorva::testing::FindMenuWindow(GetSubMenu(menu.menu, 0)) != nullptr; },
                                           [&] {
                                               open = BarPixels(w.Handle(), &openRect);
                                               return true;
                                           },
                                           [&] {
                                               PostMessageW(w.Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
                                               PostMessageW(w.Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
                                               return true;
                                           }});
    // Posted, not sent: the default handling of SC_KEYMENU does not return until the menu closes.
    // The letter f opens File through its mnemonic.
    PostMessageW(w.Handle(), WM_SYSCOMMAND, SC_KEYMENU, L'f');
    // The wait is bounded at 100 rounds, so a script that neither finishes nor gives up ends in a
    // failed assertion and not in an endless loop.
    for (int i = 0; i < 100 && !script.Finished() && !script.GaveUp(); ++i) PumpMessages(50);
    ASSERT_TRUE(script.Finished());
    // These are the same fill and frame colours that the captioned test expects for its "pushed"
    // case.
    EXPECT_GT(CountPixels(open, 0x2D2D2D), 100) << "no pushed item";
    EXPECT_GT(CountPixels(open, 0x555555), 20) << "no frame round the pushed item";
    EXPECT_TRUE(lorva::testing::SaveArtifact(L"menubar-dark-ownerdrawn-open", open, openRect.right - openRect.left,
                                             openRect.bottom - openRect.top));
    PumpMessages(200);

    w.bar->SetMenuBarScheme(kMenuBarSystem);
    EXPECT_EQ(w.bar->ConvertedMenu(), nullptr);
    // The comparison is against the first snapshot, and the brush below is compared by handle, so
    // an equal colour in another brush would not be enough.
    EXPECT_EQ(FirstDifference(before, Snapshot(menu.menu)), "");
    EXPECT_EQ(GetMenuBackground(menu.menu), menu.background.Get());
}

TEST(UahMenuBar, CustomColoursPaintTheBar)
{
    BarMenu menu;
    BarWindow w(kCaptionless, menu.menu);
    ASSERT_TRUE(w.bar->Attach(w.Handle()));
    w.bar->Enable(true);
    // The bar and item backgrounds are equal, so the pixel count does not depend on which of them
    // fills an item. The channels differ from each other, so swapping red and blue would change
    // the colour, which the greys of the dark scheme could not reveal.
    MenuBarColors colors;
    colors.barBack = RGB(0x10, 0x40, 0x30);
    colors.itemBack = RGB(0x10, 0x40, 0x30);
    colors.hotBack = RGB(0x20, 0x60, 0x50);
    colors.pushedBack = RGB(0x20, 0x50, 0x40);
    colors.hotFrame = colors.pushedFrame = RGB(0x30, 0x70, 0x60);
    colors.text = RGB(0xFF, 0xFF, 0xF0);
    colors.disabledText = RGB(0x80, 0x90, 0x80);
    colors.line = RGB(0x05, 0x05, 0x05);
    w.bar->ApplyMenuBarCustomColors(colors);
    // No SetMenuBarScheme call is made: applying custom colours switches the scheme by itself and
    // converts the items.
    EXPECT_EQ(w.bar->Scheme(), kMenuBarCustom);
    EXPECT_EQ(w.bar->AppliedItemCount(), 3);
    EXPECT_EQ(BrushColor(w.bar->BarBrush()), colors.barBack);
    PumpMessages(300);
    RECT bar{};
    const auto pixels = BarPixels(w.Handle(), &bar);
    EXPECT_GT(CountPixels(pixels, colors.barBack), static_cast<int>(pixels.size() / 4) * 6 / 10);
}

TEST(UahMenuBar, AChangedMenuIsConvertedAgain)
{
    BarMenu menu;
    BarWindow w(kCaptionless, menu.menu);
    ASSERT_TRUE(w.bar->Attach(w.Handle()));
    w.bar->Enable(true);
    w.bar->SetMenuBarScheme(kMenuBarDark);
    ASSERT_EQ(w.bar->AppliedItemCount(), 3);

    AppendMenuW(menu.menu, MF_STRING, 41, L"&Help");
    // Appending an item sends the bar no request of its own here, so the explicit sync has to find
    // the fourth item and convert it too.
    w.bar->SyncMenu();
    EXPECT_EQ(w.bar->AppliedItemCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(IsOwnerDrawn(menu.menu, i)) << i;

    // Another menu: the old one comes back whole, the new one is converted.
    BarMenu other;
    // A snapshot of a converted menu would hold the bar's data, so the scheme goes back to the
    // system for a moment and then to dark again. The snapshot in this state also includes the
    // added Help item.
    const auto oldBefore = [&] {
        w.bar->SetMenuBarScheme(kMenuBarSystem);
        auto s = Snapshot(menu.menu);
        w.bar->SetMenuBarScheme(kMenuBarDark);
        return s;
    }();
    SetMenu(w.Handle(), other.menu);
    w.bar->SyncMenu();
    EXPECT_EQ(w.bar->ConvertedMenu(), other.menu);
    EXPECT_EQ(FirstDifference(oldBefore, Snapshot(menu.menu)), "");
    EXPECT_TRUE(IsOwnerDrawn(other.menu, 0));
    // WM_INITMENU syncs too.
    RemoveMenu(other.menu, 2, MF_BYPOSITION);
    LRESULT result = 0;
    w.bar->FilterMessage(WM_INITMENU, reinterpret_cast<WPARAM>(other.menu), 0, result);
    EXPECT_EQ(w.bar->AppliedItemCount(), 2);
    // The second menu was declared after the window and is destroyed before it. Going back to the
    // first menu and syncing makes both the window and the bar let go of it in time.
    SetMenu(w.Handle(), menu.menu);
    w.bar->SyncMenu();
}

TEST(UahMenuBar, HighContrastAndFailedConversionsLeaveItemsToTheSystem)
{
    BarMenu menu;
    const auto before = Snapshot(menu.menu);
    {
        StandInMenuPlatform platform;
        platform.highContrast = true;
        ScopedMenuPlatform scope(platform);
        BarWindow w(kCaptionless, menu.menu);
        ASSERT_TRUE(w.bar->Attach(w.Handle()));
        w.bar->Enable(true);
        w.bar->SetMenuBarScheme(kMenuBarDark);
        EXPECT_EQ(w.bar->ConvertedMenu(), nullptr);
        EXPECT_EQ(FirstDifference(before, Snapshot(menu.menu)), "");
    }
    {
        StandInMenuPlatform platform;
        // Setting owner-draw fails for position 1, which is Edit. The conversion goes on past it,
        // so positions 0 and 2 are converted and the count is 2.
        platform.failOwnerDrawAt = 1;
        ScopedMenuPlatform scope(platform);
        BarWindow w(kCaptionless, menu.menu);
        ASSERT_TRUE(w.bar->Attach(w.Handle()));
        w.bar->Enable(true);
        w.bar->SetMenuBarScheme(kMenuBarDark);
        EXPECT_EQ(w.bar->AppliedItemCount(), 2);
        EXPECT_TRUE(IsOwnerDrawn(menu.menu, 0));
        EXPECT_FALSE(IsOwnerDrawn(menu.menu, 1));
        EXPECT_TRUE(IsOwnerDrawn(menu.menu, 2));
        // The unconverted item's drawing is not ours.
        DRAWITEMSTRUCT draw{};
        draw.CtlType = ODT_MENU;
        // 0x52 is the program's own data of item 1, which that item still carries. The bar has to
        // answer false so that the window can draw it.
        draw.itemData = 0x52;
        LRESULT result = 0;
        EXPECT_FALSE(w.bar->FilterMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw), result));
        // Undoing a partial conversion must restore items 0 and 2 and leave item 1 as it was.
        w.bar->Enable(false);
        EXPECT_EQ(FirstDifference(before, Snapshot(menu.menu)), "");
    }
}

TEST(UahMenuBar, WithACaptionTheBarMessagesPaintIntoTheirDc)
{
    BarMenu menu;
    BarWindow w(kCaptioned, menu.menu);
    ASSERT_TRUE(w.bar->Attach(w.Handle()));
    w.bar->Enable(true);
    w.bar->SetMenuBarScheme(kMenuBarDark);
    EXPECT_EQ(w.bar->ConvertedMenu(), nullptr) << "a captioned window keeps its items";

    RECT window{};
    GetWindowRect(w.Handle(), &window);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    WindowDc screen(nullptr);
    // The canvas is as large as the whole window, because the bar draws in window coordinates
    // whose origin is the window's top left corner, not that of the client area.
    DibCanvas canvas(screen.Get(), width, height);
    ASSERT_TRUE(static_cast<bool>(canvas));
    const RECT all{0, 0, width, height};
    // White does not occur in the dark scheme, so pixels the bar has not painted stay
    // recognisable.
    FillRect(canvas.Dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

    // 0x91: the bar's rectangle, in window coordinates, filled with the bar colour.
    UahMenu bar{menu.menu, canvas.Dc(), 0};
    // Starting at -1 makes the 0 below proof that the call wrote a result.
    LRESULT result = -1;
    ASSERT_TRUE(w.bar->FilterMessage(kUahDrawMenu, 0, reinterpret_cast<LPARAM>(&bar), result));
    EXPECT_EQ(result, 0);
    MENUBARINFO info;
    ASSERT_TRUE(lorva::ReadMenuBarInfo(w.Handle(), OBJID_MENU, &info));
    // rcBar arrives in screen coordinates. A bar starting at x 68 in a window at x 60 becomes 8,
    // its place on the canvas.
    OffsetRect(&info.rcBar, -window.left, -window.top);
    auto pixels = CopyPixels(canvas.Bits(), width, height);
    EXPECT_EQ(PixelAt(pixels, width, info.rcBar.left + 2, info.rcBar.top + 2), 0x202020u);
    // The bottom edge of a RECT is exclusive, so bottom - 1 is the bar's last row. Two rows past
    // the edge the canvas must still be white.
    EXPECT_EQ(PixelAt(pixels, width, info.rcBar.right - 2, info.rcBar.bottom - 1), 0x202020u);
    EXPECT_EQ(PixelAt(pixels, width, info.rcBar.left + 2, info.rcBar.bottom + 2), 0xFFFFFFu);

    // 0x92: one item in each state.
    struct Case {
        const char* name;
        UINT state;
        COLORREF fill;
        COLORREF frame;
        COLORREF text;
    };
    // Where frame and fill are equal there is no visible frame. ODS_INACTIVE cancels the hot look,
    // and grey changes the text colour alone.
    const Case cases[] = {
        {"normal", 0, 0x202020, 0x202020, 0xF0F0F0},
        {"hot", ODS_HOTLIGHT, 0x383838, 0x4A4A4A, 0xF0F0F0},
        {"pushed", ODS_SELECTED, 0x2D2D2D, 0x555555, 0xF0F0F0},
        {"hot but inactive", ODS_HOTLIGHT | ODS_INACTIVE, 0x202020, 0x202020, 0xF0F0F0},
        {"greyed", ODS_GRAYED, 0x202020, 0x202020, 0x808080},
    };
    for (const Case& c : cases) {
        FillRect(canvas.Dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        UahDrawMenuItem item{};
        item.drawItem.CtlType = ODT_MENU;
        item.drawItem.itemState = c.state;
        item.drawItem.hDC = canvas.Dc();
        // The corner at 10,5 lies on the frame and 12,7 just inside it, in the margin before the
        // text. The record passes no text: the bar has the menu and position 0, which is File.
        item.drawItem.rcItem = RECT{10, 5, 90, 30};
        item.menu = UahMenu{menu.menu, canvas.Dc(), 0};
        item.item.position = 0;
        ASSERT_TRUE(w.bar->FilterMessage(kUahDrawMenuItem, 0, reinterpret_cast<LPARAM>(&item), result)) << c.name;
        pixels = CopyPixels(canvas.Bits(), width, height);
        EXPECT_EQ(PixelAt(pixels, width, 10, 5), c.frame) << c.name;
        EXPECT_EQ(PixelAt(pixels, width, 12, 7), c.fill) << c.name;
        // Text in the state's colour inside the item, and nowhere in the other colour.
        std::vector<BYTE> inside;
        // Copies the item out row by row: 25 rows of 80 pixels, each row starting at pixel y *
        // width + 10 with four bytes to a pixel. This keeps the white canvas around the item out
        // of the counts.
        for (int y = 5; y < 30; ++y) {
            const size_t row = (static_cast<size_t>(y) * width + 10) * 4;
            inside.insert(inside.end(), pixels.begin() + row, pixels.begin() + row + 80 * 4);
        }
        EXPECT_GT(CountPixels(inside, c.text, 24), 5) << c.name;
        // Looks for the opposite text colour: grey when the state uses light text, light when it
        // uses grey.
        EXPECT_EQ(CountPixels(inside, c.text == 0xF0F0F0 ? 0x808080 : 0xF0F0F0, 8), 0) << c.name;
    }

    // 0x94 is answered by the default procedure with the item's menu; no record, no answer.
    UahMeasureMenuItem measure{};
    measure.menu = UahMenu{menu.menu, canvas.Dc(), 0};
    EXPECT_TRUE(w.bar->FilterMessage(kUahMeasureMenuItem, 0, reinterpret_cast<LPARAM>(&measure), result));
    // A null lParam means there is no record to read, so the bar must refuse the message instead
    // of following the pointer.
    EXPECT_FALSE(w.bar->FilterMessage(kUahMeasureMenuItem, 0, 0, result));
    EXPECT_FALSE(w.bar->FilterMessage(kUahDrawMenuItem, 0, 0, result));
    EXPECT_FALSE(w.bar->FilterMessage(kUahDrawMenu, 0, 0, result));

    // The line under the bar is repainted after the frame.
    PumpMessages(200);
    // Sent, so the frame has been repainted by the time the call returns and the capture can
    // follow at once.
    SendMessageW(w.Handle(), WM_NCACTIVATE, TRUE, 0);
    RECT client{};
    GetClientRect(w.Handle(), &client);
    MapWindowPoints(w.Handle(), nullptr, reinterpret_cast<POINT*>(&client), 2);
    // This is the single row of pixels directly above the client area. The count must equal the
    // client width, so one missing pixel fails.
    const auto line = lorva::test::CaptureScreenRect(RECT{client.left, client.top - 1, client.right, client.top});
    EXPECT_EQ(CountPixels(line, 0x333333), client.right - client.left);

    // The system scheme answers none of them.
    w.bar->SetMenuBarScheme(kMenuBarSystem);
    EXPECT_FALSE(w.bar->FilterMessage(kUahDrawMenu, 0, reinterpret_cast<LPARAM>(&bar), result));
    EXPECT_FALSE(w.bar->FilterMessage(WM_NCPAINT, 1, 0, result));
    // Neither does a bar that is not enabled.
    w.bar->SetMenuBarScheme(kMenuBarDark);
    w.bar->Enable(false);
    EXPECT_FALSE(w.bar->FilterMessage(kUahDrawMenu, 0, reinterpret_cast<LPARAM>(&bar), result));
}

TEST(UahMenuBar, OwnerDrawnItemsMeasureTheirTextAndAnswerMenuCharacters)
{
    HMENU menu = CreateMenu();
    // File and Format share a mnemonic, Edit has its own and Help is greyed, which gives
    // WM_MENUCHAR an ambiguous, a unique and a disabled match.
    AppendMenuW(menu, MF_STRING, 1, L"&File");
    AppendMenuW(menu, MF_STRING, 2, L"&Edit");
    AppendMenuW(menu, MF_STRING, 3, L"&Format");
    AppendMenuW(menu, MF_STRING | MF_GRAYED, 4, L"&Help");
    BarWindow w(kCaptionless, menu);
    ASSERT_TRUE(w.bar->Attach(w.Handle()));
    w.bar->Enable(true);
    w.bar->SetMenuBarScheme(kMenuBarDark);
    ASSERT_EQ(w.bar->AppliedItemCount(), 4);

    ULONG_PTR data = 0;
    ASSERT_TRUE(IsOwnerDrawn(menu, 0, &data));
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_MENU;
    // WM_MEASUREITEM is matched to an item through its item data, so the record needs the value
    // the bar stored during conversion.
    measure.itemData = data;
    LRESULT result = 0;
    ASSERT_TRUE(w.bar->FilterMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure), result));
    EXPECT_EQ(result, TRUE);
    {
        HFONT font = nullptr;
        lorva::GetSystemUiLogFont(lorva::kMenuFont, w.bar->Dpi(), &font);
        lorva::FontHolder held(font);
        WindowDc dc(w.Handle());
        lorva::SelectedObject selected(dc.Get(), font);
        RECT extent{};
        // The expected size is worked out separately with the menu font at the bar's DPI.
        // DrawTextW treats the ampersand as a prefix and leaves it out of the width.
        DrawTextW(dc.Get(), L"&File", -1, &extent, DT_CALCRECT | DT_SINGLELINE);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc.Get(), &metrics);
        EXPECT_EQ(measure.itemWidth, static_cast<UINT>(extent.right - extent.left));
        // The height is the font's plus 4 pixels scaled by DPI: 4 at 96, 5 at 120 and 6 at 144.
        EXPECT_EQ(measure.itemHeight, static_cast<UINT>(metrics.tmHeight + MulDiv(4, w.bar->Dpi(), 96)));
    }

    const auto menuChar = [&](wchar_t c) {
        LRESULT r = -1;
        EXPECT_TRUE(w.bar->FilterMessage(WM_MENUCHAR, MAKEWPARAM(c, MF_POPUP), reinterpret_cast<LPARAM>(menu), r));
        return r;
    };
    // The low word is the item position and the high word the action. Two items answer to f, so
    // the first is merely selected; e is unique and is executed. The 0 for h is MNC_IGNORE.
    EXPECT_EQ(menuChar(L'f'), MAKELRESULT(0, MNC_SELECT));
    EXPECT_EQ(menuChar(L'e'), MAKELRESULT(1, MNC_EXECUTE));
    EXPECT_EQ(menuChar(L'h'), 0);  // greyed
    HiliteMenuItem(w.Handle(), menu, 0, MF_BYPOSITION | MF_HILITE);
    // With File highlighted the search goes on behind it and reaches Format at position 2. The
    // capital letter matches as well.
    EXPECT_EQ(menuChar(L'F'), MAKELRESULT(2, MNC_SELECT));
    HiliteMenuItem(w.Handle(), menu, 0, MF_BYPOSITION | MF_UNHILITE);
    HMENU other = CreatePopupMenu();
    EXPECT_FALSE(w.bar->FilterMessage(WM_MENUCHAR, 'f', reinterpret_cast<LPARAM>(other), result));
    DestroyMenu(other);
    // The order counts: the bar restores the items while the menu exists, then the window lets go
    // of the menu, since a window destroys the menu it still holds, and then the menu is destroyed
    // once.
    w.bar.reset();
    SetMenu(w.Handle(), nullptr);
    DestroyMenu(menu);
}

TEST(UahMenuBar, DarkFrameCallsByWindowsVersion)
{
    BarMenu menu;
    {
        StandInMenuPlatform platform;
        platform.version = OsVersionInfo{true, 10, 0, 18363};
        platform.darkModeOrdinals = true;
        // Attribute 20 is made to fail, so on build 18363 every attempt is followed by a second
        // one with 19. Enable is not called in this test: the frame calls depend on attaching and
        // on the scheme.
        platform.failAttribute = 20;
        ScopedMenuPlatform scope(platform);
        EXPECT_TRUE(HasDarkModeApi());
        BarWindow w(kCaptionless, menu.menu);
        ASSERT_TRUE(w.bar->Attach(w.Handle()));
        ASSERT_EQ(platform.attributes.size(), 2u);
        EXPECT_EQ(platform.attributes[0].attribute, 20u);
        EXPECT_EQ(platform.attributes[0].value, 0);
        EXPECT_EQ(platform.attributes[1].attribute, 19u);
        EXPECT_EQ(platform.attributes[0].window, w.Handle());
        // The calls are compared in order. Going dark changes the argument of 135 from 0 to 2 and
        // that of 133 from 0 to 1.
        EXPECT_EQ(platform.darkModeCalls, (std::vector<std::string>{"135:0", "133:0", "136"}));
        platform.attributes.clear();
        platform.darkModeCalls.clear();
        w.bar->SetMenuBarScheme(kMenuBarDark);
        ASSERT_EQ(platform.attributes.size(), 2u);
        EXPECT_EQ(platform.attributes[0].value, 1);
        EXPECT_EQ(platform.attributes[1].attribute, 19u);
        EXPECT_EQ(platform.attributes[1].value, 1);
        EXPECT_EQ(platform.darkModeCalls, (std::vector<std::string>{"135:2", "133:1", "136"}));
        // Custom colours leave the frame as it is.
        platform.attributes.clear();
        // The colours are those of the dark scheme itself, so it is the custom scheme and not a
        // difference in colour that keeps the frame calls away.
        w.bar->ApplyMenuBarCustomColors(MenuBarSchemeColors(kMenuBarDark));
        EXPECT_TRUE(platform.attributes.empty());
    }
    {
        StandInMenuPlatform platform;
        platform.version = OsVersionInfo{true, 10, 0, 22631};
        platform.failAttribute = 20;
        ScopedMenuPlatform scope(platform);
        EXPECT_FALSE(HasDarkModeApi());  // no ordinals
        BarWindow w(kCaptionless, menu.menu);
        ASSERT_TRUE(w.bar->Attach(w.Handle()));
        w.bar->SetMenuBarScheme(kMenuBarDark);
        // One call comes from Attach and one from the scheme change. Both fail, yet there is no
        // second attempt with 19.
        ASSERT_EQ(platform.attributes.size(), 2u);  // attribute 20 twice, never 19 on this build
        EXPECT_EQ(platform.attributes[1].attribute, 20u);
        EXPECT_TRUE(platform.darkModeCalls.empty());
    }
    {
        StandInMenuPlatform platform;
        // On version 6.1 neither attaching nor the dark scheme may set a frame attribute.
        platform.version = OsVersionInfo{true, 6, 1, 7601};
        ScopedMenuPlatform scope(platform);
        BarWindow w(kCaptionless, menu.menu);
        ASSERT_TRUE(w.bar->Attach(w.Handle()));
        w.bar->SetMenuBarScheme(kMenuBarDark);
        EXPECT_TRUE(platform.attributes.empty());
    }
}

TEST(UahMenuBar, DetachingEnablingAndDestroyingRestore)
{
    BarMenu menu;
    const auto before = Snapshot(menu.menu);
    BarWindow w(kCaptionless, menu.menu);
    EXPECT_FALSE(w.bar->Attach(nullptr));
    ASSERT_TRUE(w.bar->Attach(w.Handle()));
    w.bar->Enable(true);
    w.bar->SetMenuBarScheme(kMenuBarDark);
    ASSERT_EQ(w.bar->AppliedItemCount(), 3);
    w.bar->Enable(false);
    EXPECT_EQ(FirstDifference(before, Snapshot(menu.menu)), "");
    // Disabling twice must do no harm. Enabling afterwards converts all three items without a new
    // SetMenuBarScheme call, so the scheme is remembered while the bar is off.
    w.bar->Enable(false);
    w.bar->Enable(true);
    EXPECT_EQ(w.bar->AppliedItemCount(), 3);

    // Bound to another window: the first window's menu comes back and loses the property.
    BarMenu second;
    TestWindow other(kCaptionless, second.menu, RECT{600, 60, 900, 300});
    // Attach alone moves the bar. It stays enabled and dark, so the second menu is converted at
    // once.
    ASSERT_TRUE(w.bar->Attach(other.Handle()));
    EXPECT_EQ(FirstDifference(before, Snapshot(menu.menu)), "");
    EXPECT_EQ(GetPropW(w.Handle(), kUahMenuBarProperty), nullptr);
    EXPECT_EQ(GetPropW(other.Handle(), kUahMenuBarProperty), w.bar.get());
    EXPECT_EQ(w.bar->ConvertedMenu(), second.menu);

    // The bar is switched off for the snapshot and on again, so that it is destroyed below with a
    // conversion in place and has to undo it in its destructor.
    const auto secondBefore = [&] {
        w.bar->Enable(false);
        auto s = Snapshot(second.menu);
        w.bar->Enable(true);
        return s;
    }();
    w.bar.reset();
    EXPECT_EQ(FirstDifference(secondBefore, Snapshot(second.menu)), "");
    EXPECT_EQ(GetPropW(other.Handle(), kUahMenuBarProperty), nullptr);
}

} // namespace
} // namespace Vesk
