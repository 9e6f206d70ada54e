// Popup menus through TrackPopup and a bound menu bar, in real menu loops of this thread: the
// system's plain path under Wine, and custom drawing against the stand-in theme (items converted
// while open, heights, palette colours on the screen, exact restore, menu characters, corners and
// the hidden shadow on Windows 11, nothing of those on Windows 10).
#include "framework/menu/ImmersiveMenu.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

#include "framework/menu/MenuInfo.h"
#include "framework/menu/MenuPlatform.h"
#include "framework/menu/MenuWindowRules.h"
#include "framework/menu/MenuWindowTracker.h"
#include "tests/framework/menu/MenuTestSupport.h"
#include "tests/framework/menu/StandInMenuPlatform.h"
#include "support/Artifacts.h"

namespace lorva {
namespace {

using testing::FindMenuWindow;
using testing::FirstDifference;
using testing::MenuLoopScript;
using testing::PumpMessages;
using testing::Snapshot;
using testing::StandInMenuPlatform;
using testing::StandInThemeColors;
using testing::TestWindow;

using Step = std::function<bool()>;

// TPM_RETURNCMD makes the call return the chosen item's identifier instead of posting WM_COMMAND
// to the owner. That is why the tests can compare the result with 102, or with 0 after Escape.
constexpr UINT kFlags = TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN;

// A context menu: Alpha, Beta (checked), a separator, a submenu, Gamma.
class ContextMenu {
public:
    // The tests rely on these positions: 0 Alpha, 1 Beta, 2 the separator, 3 the submenu and 4
    // Gamma. Reordering the items changes which command two Down keys reach and which item
    // GetSubMenu finds at 3.
    ContextMenu()
    {
        root = CreatePopupMenu();
        HMENU sub = CreatePopupMenu();
        AppendMenuW(sub, MF_STRING, 201, L"&Inner");
        AppendMenuW(root, MF_STRING, 101, L"&Alpha\tCtrl+A");
        AppendMenuW(root, MF_STRING | MF_CHECKED, 102, L"&Beta");
        AppendMenuW(root, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(root, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"&More");
        AppendMenuW(root, MF_STRING, 103, L"&Gamma");
    }
    // DestroyMenu also destroys attached submenus, so the inner menu needs no call of its own.
    ~ContextMenu() { DestroyMenu(root); }
    HMENU root;
};

// Looks the item up by position, because separators and submenu items have no useful identifier
// here. A failed query counts as not owner-drawn.
bool IsOwnerDrawn(HMENU menu, int position)
{
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE;
    return GetMenuItemInfoW(menu, position, TRUE, &info) && (info.fType & MFT_OWNERDRAW);
}

// Steps of a script.
Step WaitForMenuWindow(HMENU menu, HWND* found)
{
    // Returns false until the window of this menu exists, so the steps after it run only inside
    // the open menu. The result is written through the pointer on each try, so the caller's
    // variable must outlive the script.
    return [menu, found] {
        *found = FindMenuWindow(menu);
        return *found != nullptr;
    };
}

Step Key(HWND owner, UINT key)
{
    // The key is posted, not sent, because a menu's modal loop takes its keyboard input from the
    // thread's message queue.
    return [owner, key] {
        PostMessageW(owner, WM_KEYDOWN, key, 0);
        return true;
    };
}

// Wraps an action that needs no waiting: it runs once and reports the step as done. The actions in
// the tests capture locals by reference, so the script must not outlive them.
Step Do(std::function<void()> action)
{
    return [action] {
        action();
        return true;
    };
}

// Waits a few ticks so that the menu window has painted what the last step changed.
Step Settle(int ticks = 3)
{
    // The counter is shared, because std::function may copy the lambda and the copies must count
    // down together. Settle(3) returns false twice and true on the third call.
    auto left = std::make_shared<int>(ticks);
    return [left] { return --*left <= 0; };
}

// Copies the screen where the window stands, so the picture holds what is really visible there.
// The rectangle goes back to the caller, who needs its size to save the picture.
std::vector<BYTE> ShotOf(HWND window, RECT* rect)
{
    GetWindowRect(window, rect);
    return test::CaptureScreenRect(*rect);
}

class ImmersiveMenuTest : public ::testing::Test {
protected:
    ImmersiveMenuTest() : owner_(WS_OVERLAPPEDWINDOW, nullptr, RECT{40, 40, 640, 480}) {}
    HWND Owner() const { return owner_.Handle(); }
    // The owner receives the posted keys and the menu messages. It is a member, so it exists
    // before the test body opens a menu and is destroyed after the body has ended.
    TestWindow owner_;
};

TEST_F(ImmersiveMenuTest, WithoutTheStartMenuThemeTheSystemDrawsTheMenuUnchanged)
{
    // This system (Wine) has no "ImmersiveStart::Menu" theme and no glyph face.
    ContextMenu menu;
    // Taken before the menu opens, so the comparison at the end shows anything that tracking left
    // behind.
    const auto before = Snapshot(menu.root);
    HWND window = nullptr;
    // Starts with the wrong answer, so the test fails if the script never gets to this step. The
    // actual value is set while the menu is open, when a conversion would be visible.
    bool converted = true;
    MenuLoopScript script({WaitForMenuWindow(menu.root, &window), Do([&] {
                               converted = false;
                               for (int i = 0; i < GetMenuItemCount(menu.root); ++i) {
                                   if (IsOwnerDrawn(menu.root, i)) converted = true;
                               }
                           }),
                           Key(Owner(), VK_DOWN), Key(Owner(), VK_DOWN), Key(Owner(), VK_RETURN)});
    // Starts as true to show that TrackPopup writes false when the system draws the menu.
    bool custom = true;
    const BOOL command = ImmersiveMenu::TrackPopup(menu.root, kFlags, 100, 100, Owner(), nullptr,
                                                   ImmersiveMenu::kModeDark, nullptr, &custom,
                                                   ImmersiveMenu::kCornersWindows11);
    EXPECT_FALSE(script.GaveUp());
    EXPECT_FALSE(custom);
    EXPECT_FALSE(converted);
    // The first Down selects Alpha and the second Beta, whose identifier is 102.
    EXPECT_EQ(command, 102);
    EXPECT_EQ(FirstDifference(before, Snapshot(menu.root)), "");
}

TEST_F(ImmersiveMenuTest, MenusTheRendererCannotDrawGoToTheSystem)
{
    StandInMenuPlatform platform;
    // With this platform the renderer could draw a plain menu, so it is the change made by each
    // case that sends the menu to the system.
    ScopedMenuPlatform scope(platform);
    struct Case {
        const char* name;
        std::function<void(HMENU)> spoil;
        int mode;
        UINT flags;
    };
    const Case cases[] = {
        {"an item with a bitmap",
         [](HMENU m) {
             MENUITEMINFOW info{};
             info.cbSize = sizeof(info);
             info.fMask = MIIM_BITMAP;
             info.hbmpItem = HBMMENU_POPUP_CLOSE;
             SetMenuItemInfoW(m, 0, TRUE, &info);
         },
         1, kFlags},
        {"a menu break", [](HMENU m) { AppendMenuW(m, MF_STRING | MF_MENUBREAK, 109, L"Column"); }, 1, kFlags},
        {"an owner-drawn item in a submenu",
         [](HMENU m) { AppendMenuW(GetSubMenu(m, 3), MF_OWNERDRAW, 209, reinterpret_cast<const wchar_t*>(9)); }, 1,
         kFlags},
        {"mode 0", [](HMENU) {}, 0, kFlags},
        {"mode 3", [](HMENU) {}, 3, kFlags},
        {"right-to-left", [](HMENU) {}, 2, kFlags | TPM_LAYOUTRTL},
    };
    for (const Case& c : cases) {
        ContextMenu menu;
        // The menu is altered before the snapshot, so the comparison covers the altered menu and
        // not the plain one.
        c.spoil(menu.root);
        const auto before = Snapshot(menu.root);
        HWND window = nullptr;
        bool converted = true;
        MenuLoopScript script({WaitForMenuWindow(menu.root, &window), Do([&] {
                                   // Position 1 is Beta, which no case makes owner-drawn itself,
                                   // so the flag here could only come from a conversion.
                                   converted = IsOwnerDrawn(menu.root, 1);
                               }),
                               Key(Owner(), VK_ESCAPE)});
        bool custom = true;
        ImmersiveMenu::TrackPopup(menu.root, c.flags, 100, 100, Owner(), nullptr, c.mode, nullptr, &custom,
                                  ImmersiveMenu::kCornersNone);
        EXPECT_FALSE(script.GaveUp()) << c.name;
        EXPECT_FALSE(custom) << c.name;
        EXPECT_FALSE(converted) << c.name;
        EXPECT_EQ(FirstDifference(before, Snapshot(menu.root)), "") << c.name;
    }
    // Counted over all cases: the menus are turned down before a theme is opened.
    EXPECT_EQ(platform.openThemes, 0);
}

TEST_F(ImmersiveMenuTest, TheStandInThemeDrawsThePopupAndTheMenuComesBackExactly)
{
    for (int mode : {ImmersiveMenu::kModeLight, ImmersiveMenu::kModeDark}) {
        StandInMenuPlatform platform;
        platform.dpi = 144;
        // A fixed text height makes the item heights below independent of the fonts installed on
        // the machine.
        platform.forcedTextHeight = 13;
        ScopedMenuPlatform scope(platform);
        ContextMenu menu;
        SetMenuDefaultItem(menu.root, 101, FALSE);
        const auto before = Snapshot(menu.root);
        HWND window = nullptr;
        bool allConverted = false;
        HBRUSH background = nullptr;
        std::vector<int> heights;
        std::vector<BYTE> shot;
        RECT shotRect{};
        // The pause after the keys lets the menu paint the new hot item before the screen is
        // copied.
        MenuLoopScript script({WaitForMenuWindow(menu.root, &window), Key(Owner(), VK_DOWN), Key(Owner(), VK_DOWN),
                               Settle(), Do([&] {
                                   // Measured while the menu is open, because TrackPopup has put
                                   // the items back by the time it returns.
                                   allConverted = true;
                                   for (int i = 0; i < GetMenuItemCount(menu.root); ++i) {
                                       allConverted = allConverted && IsOwnerDrawn(menu.root, i);
                                       RECT item{};
                                       GetMenuItemRect(Owner(), menu.root, i, &item);
                                       heights.push_back(item.bottom - item.top);
                                   }
                                   // The brush is only compared with null, which shows that the
                                   // menu carries a background of its own while it is open.
                                   background = GetMenuBackground(menu.root);
                                   shot = ShotOf(window, &shotRect);
                               }),
                               Key(Owner(), VK_RETURN)});
        bool custom = false;
        const BOOL command = ImmersiveMenu::TrackPopup(menu.root, kFlags, 100, 100, Owner(), nullptr, mode, nullptr,
                                                       &custom, ImmersiveMenu::kCornersWindows11);
        // The vectors and the picture are filled by the script, so the checks below would be
        // meaningless if it had given up.
        ASSERT_FALSE(script.GaveUp()) << mode;
        EXPECT_TRUE(custom);
        EXPECT_TRUE(allConverted);
        EXPECT_NE(background, nullptr);
        EXPECT_EQ(command, 102) << "the second item, reached by two Down keys";
        // At 144 dpi a 13-px text: 21 + 12 = 33; first and last 3 more; a separator 11.
        ASSERT_EQ(heights.size(), 5u);
        // The plain height of 33 plus the 3 pixels that the first item gets on top of it.
        EXPECT_EQ(heights[0], 36);
        EXPECT_EQ(heights[1], 33);
        EXPECT_EQ(heights[2], 11);
        EXPECT_EQ(heights[3], 33);
        EXPECT_EQ(heights[4], 36);
        // The theme's colours on the screen: the menu's fill and the hot item's background.
        const testing::StandInColors& colors = StandInThemeColors(mode);
        EXPECT_GT(testing::CountPixels(shot, colors.itemBack[1]), 500) << mode;
        EXPECT_GT(testing::CountPixels(shot, colors.itemBack[2]), 500) << mode;
        EXPECT_TRUE(testing::SaveArtifact(mode == 1 ? L"popup-standin-light-144dpi" : L"popup-standin-dark-144dpi",
                                          shot, shotRect.right - shotRect.left, shotRect.bottom - shotRect.top));
        EXPECT_EQ(FirstDifference(before, Snapshot(menu.root)), "") << mode;
        // Each theme opened for the popup must be closed again, or handles would pile up with
        // every menu shown.
        EXPECT_EQ(platform.openThemes, platform.closedThemes);
        // Windows 10: drawn, but no corner preference and no shadow handling.
        EXPECT_TRUE(platform.attributes.empty());
    }
}

TEST_F(ImmersiveMenuTest, APaletteColoursThePopup)
{
    StandInMenuPlatform platform;
    ScopedMenuPlatform scope(platform);
    MenuPalette palette;
    // Mode 2 is the dark mode that TrackPopup is given below. The expected screen colours are
    // taken from the derived palette, not written out a second time.
    ASSERT_TRUE(ImmersiveMenu::DerivePalette(RGB(0x1C, 0x2A, 0x3A), 0, 2, &palette));
    ContextMenu menu;
    HWND window = nullptr;
    std::vector<BYTE> shot;
    RECT rect{};
    MenuLoopScript script({WaitForMenuWindow(menu.root, &window), Key(Owner(), VK_DOWN), Settle(),
                           Do([&] { shot = ShotOf(window, &rect); }), Key(Owner(), VK_ESCAPE)});
    bool custom = false;
    const BOOL command = ImmersiveMenu::TrackPopup(menu.root, kFlags, 120, 90, Owner(), nullptr,
                                                   ImmersiveMenu::kModeDark, &palette, &custom,
                                                   ImmersiveMenu::kCornersNone);
    ASSERT_FALSE(script.GaveUp());
    EXPECT_TRUE(custom);
    // Escape closes the menu without a choice, which TPM_RETURNCMD reports as 0.
    EXPECT_EQ(command, 0);
    EXPECT_GT(testing::CountPixels(shot, palette.background), 500);
    EXPECT_GT(testing::CountPixels(shot, palette.hotBackground), 300);
    EXPECT_GT(testing::CountPixels(shot, palette.separator), 20);
    EXPECT_GT(testing::CountPixels(shot, palette.text, 48), 5);
    EXPECT_TRUE(testing::SaveArtifact(L"popup-standin-palette", shot, rect.right - rect.left, rect.bottom - rect.top));

    // Under high contrast the palette is refused and the system draws.
    platform.highContrast = true;
    // Set to the opposite of the expected result before each call, so a value left from the call
    // before cannot pass the check.
    custom = true;
    // The same menu is tracked again, which works because each TrackPopup gives it back as it was.
    MenuLoopScript again({WaitForMenuWindow(menu.root, &window), Key(Owner(), VK_ESCAPE)});
    ImmersiveMenu::TrackPopup(menu.root, kFlags, 120, 90, Owner(), nullptr, ImmersiveMenu::kModeDark, &palette, &custom,
                              ImmersiveMenu::kCornersRound);
    EXPECT_FALSE(custom);
    // Without a palette it draws, but corners stay off under high contrast.
    custom = false;
    MenuLoopScript third({WaitForMenuWindow(menu.root, &window), Settle(), Key(Owner(), VK_ESCAPE)});
    ImmersiveMenu::TrackPopup(menu.root, kFlags, 120, 90, Owner(), nullptr, ImmersiveMenu::kModeDark, nullptr, &custom,
                              ImmersiveMenu::kCornersRound);
    EXPECT_TRUE(custom);
    EXPECT_TRUE(platform.attributes.empty());
}

TEST_F(ImmersiveMenuTest, AConversionFailingPartWayGoesToTheSystemWithTheMenuRestored)
{
    StandInMenuPlatform platform;
    platform.failOwnerDrawAt = 4;  // the submenu's item, after the four first items
    ScopedMenuPlatform scope(platform);
    ContextMenu menu;
    // The items converted before the failure must be put back too, so the whole menu is compared
    // and not just the one that failed.
    const auto before = Snapshot(menu.root);
    HWND window = nullptr;
    bool converted = true;
    MenuLoopScript script({WaitForMenuWindow(menu.root, &window), Do([&] {
                               // The first item had already been converted when the failure came,
                               // so it shows whether the rollback happened before the menu was
                               // displayed.
                               converted = IsOwnerDrawn(menu.root, 0);
                           }),
                           Key(Owner(), VK_DOWN), Key(Owner(), VK_RETURN)});
    bool custom = true;
    SetLastError(0);
    const BOOL command = ImmersiveMenu::TrackPopup(menu.root, kFlags, 100, 100, Owner(), nullptr, 1, nullptr, &custom,
                                                   ImmersiveMenu::kCornersNone);
    ASSERT_FALSE(script.GaveUp());
    EXPECT_FALSE(custom);
    EXPECT_FALSE(converted);
    // One Down and Return choose Alpha, so the menu still works after the fallback and returns its
    // command.
    EXPECT_EQ(command, 101);
    EXPECT_EQ(FirstDifference(before, Snapshot(menu.root)), "");
}

// Windows asks the owner about letters typed in a menu of owner-drawn items (Wine looks at their
// texts itself and executes the first match, so the question is asked here by the test, inside
// the open menu, with the selection the menu loop made).
TEST_F(ImmersiveMenuTest, LettersTypedInTheOpenMenuSelectTheNextMatch)
{
    StandInMenuPlatform platform;
    ScopedMenuPlatform scope(platform);
    // Two items share the letter b, at positions 1 and 2, while c belongs to one item and z to
    // none. These are the three outcomes that the answers below tell apart.
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 1, L"&Alpha");
    AppendMenuW(menu, MF_STRING, 2, L"&Beta");
    AppendMenuW(menu, MF_STRING, 3, L"&Bravo");
    AppendMenuW(menu, MF_STRING, 4, L"&Charlie");
    HWND window = nullptr;
    std::vector<LRESULT> answers;
    const auto ask = [&](wchar_t c) {
        // The letter is captured by value, because the step runs long after the call that made it
        // has returned. The other names refer to locals of the test, which live until the end.
        return Do([&, c] {
            // Sent directly, so the answer is there when the call returns. The low word of wParam
            // holds the letter, and lParam the menu that is asked about.
            answers.push_back(SendMessageW(Owner(), WM_MENUCHAR, MAKEWPARAM(c, MF_POPUP), reinterpret_cast<LPARAM>(menu)));
        });
    };
    // The first question comes before any key, so nothing is selected. Two Down keys then move
    // through Alpha to Beta, and the pause lets the menu loop handle them before the next
    // question.
    MenuLoopScript script({WaitForMenuWindow(menu, &window), ask(L'b'), Key(Owner(), VK_DOWN), Key(Owner(), VK_DOWN),
                           Settle(2), ask(L'B'), ask(L'c'), ask(L'z'), Key(Owner(), VK_ESCAPE)});
    bool custom = false;
    ImmersiveMenu::TrackPopup(menu, kFlags, 100, 100, Owner(), nullptr, 1, nullptr, &custom,
                              ImmersiveMenu::kCornersNone);
    ASSERT_FALSE(script.GaveUp());
    EXPECT_TRUE(custom);
    ASSERT_EQ(answers.size(), 4u);
    // The low word of an answer is an item position and the high word the action. Position 1 is
    // Beta.
    EXPECT_EQ(answers[0], MAKELRESULT(1, MNC_SELECT)) << "nothing selected: the first of the two";
    // The search starts after the selected item and ignores case, so B moves on from Beta to Bravo
    // at position 2.
    EXPECT_EQ(answers[1], MAKELRESULT(2, MNC_SELECT)) << "Beta selected: the next one";
    // A single match is carried out at once instead of only being selected.
    EXPECT_EQ(answers[2], MAKELRESULT(3, MNC_EXECUTE));
    EXPECT_EQ(answers[3], 0);
    // Outside the menu the owner answers as before.
    EXPECT_EQ(SendMessageW(Owner(), WM_MENUCHAR, MAKEWPARAM(L'b', MF_POPUP), reinterpret_cast<LPARAM>(menu)),
              DefWindowProcW(Owner(), WM_MENUCHAR, MAKEWPARAM(L'b', MF_POPUP), reinterpret_cast<LPARAM>(menu)));
    // This menu is built in the test without the ContextMenu class, so it has to be destroyed by
    // hand.
    DestroyMenu(menu);
}

// A window of the class Windows 11 uses for menu shadows, made by the test inside the menu loop.
HWND MakeShadow(const RECT& at)
{
    // A window class can be registered only once per process under one name, so a static
    // initialiser does it on the first call and later calls skip it.
    static const ATOM atom = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kShadowWindowClass;
        return RegisterClassW(&wc);
    }();
    (void)atom;
    // Created without WS_VISIBLE, so the window stays hidden until a test shows it. That moment is
    // the one at which the tracker is expected to step in.
    return CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT, kShadowWindowClass, L"", WS_POPUP,
                           at.left, at.top, at.right - at.left, at.bottom - at.top, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

TEST_F(ImmersiveMenuTest, OnWindows11CornersAreRoundAndTheSquareShadowStaysHidden)
{
    StandInMenuPlatform platform;
    // Reported as a Windows 11 build, which turns on the corner and shadow handling that the
    // default platform leaves off.
    platform.version = Vesk::OsVersionInfo{true, 10, 0, 22631};
    ScopedMenuPlatform scope(platform);
    ContextMenu menu;
    HWND window = nullptr;
    HWND adjacent = nullptr;
    HWND elsewhere = nullptr;
    bool cornerProperty = false;
    // Both flags start with the opposite of the expected result, so neither check can pass if the
    // step never runs.
    bool adjacentVisible = true;
    bool elsewhereVisible = false;
    MenuLoopScript script(
        {WaitForMenuWindow(menu.root, &window), Settle(), Do([&] {
             // The property marks a menu window whose corners were changed. It is read while the
             // menu is open, since it is removed together with the rounding.
             cornerProperty = GetPropW(window, kCornerOwnerProperty) != nullptr;
             RECT m{};
             GetWindowRect(window, &m);
             // Offset by a few pixels and reaching past the right and bottom edges, this window
             // lies where a menu's shadow would.
             adjacent = MakeShadow(RECT{m.left + 4, m.top + 4, m.right + 5, m.bottom + 5});
             // The same window class, but 200 pixels to the right of the menu, so the class name
             // alone must not be enough to hide it.
             elsewhere = MakeShadow(RECT{m.right + 200, m.top, m.right + 260, m.top + 60});
             // Passing the menu window as the second argument places the shadow directly below it
             // in the Z order. SWP_SHOWWINDOW asks for it to be shown, and the tracker has to
             // prevent that.
             SetWindowPos(adjacent, window, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
             SetWindowPos(elsewhere, nullptr, 0, 0, 0, 0,
                          SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
             // SetWindowPos has finished when it returns, so the visibility can be read at once.
             adjacentVisible = IsWindowVisible(adjacent) != FALSE;
             elsewhereVisible = IsWindowVisible(elsewhere) != FALSE;
         }),
         Key(Owner(), VK_ESCAPE)});
    bool custom = false;
    ImmersiveMenu::TrackPopup(menu.root, kFlags, 100, 100, Owner(), nullptr, 2, nullptr, &custom,
                              ImmersiveMenu::kCornersWindows11);
    ASSERT_FALSE(script.GaveUp());
    EXPECT_TRUE(custom);
    EXPECT_TRUE(cornerProperty);
    EXPECT_FALSE(adjacentVisible) << "the menu's shadow was shown";
    EXPECT_TRUE(elsewhereVisible) << "a window that is not the menu's shadow was hidden";
    // Small round corners while open, the default again afterwards, on the menu window only.
    ASSERT_FALSE(platform.attributes.empty());
    // The first recorded call must concern the menu window itself, not its owner or one of the
    // shadows.
    EXPECT_EQ(platform.attributes.front().window, window);
    EXPECT_EQ(platform.attributes.front().attribute, kDwmWindowCornerPreference);
    EXPECT_EQ(platform.attributes.front().value, kCornerRoundSmall);
    // Windows keeps menu windows for later menus: one that outlives the menu gets the default
    // corner back (Wine destroys it, so nothing is left to reset).
    if (IsWindow(window)) {
        // One call that set the small corners and one that set them back.
        ASSERT_EQ(platform.attributes.size(), 2u);
        EXPECT_EQ(platform.attributes.back().value, kCornerDefault);
        EXPECT_EQ(GetPropW(window, kCornerOwnerProperty), nullptr);
    } else {
        EXPECT_EQ(platform.attributes.size(), 1u);
    }
    // Properties put on a foreign window while it was tracked must be gone when the menu has
    // closed.
    EXPECT_EQ(GetPropW(adjacent, kBirthProperty), nullptr);
    // After the menu the tracker is gone: the shadow shows again when asked.
    ShowWindow(adjacent, SW_SHOWNOACTIVATE);
    EXPECT_TRUE(IsWindowVisible(adjacent));
    DestroyWindow(adjacent);
    DestroyWindow(elsewhere);
}

TEST_F(ImmersiveMenuTest, UnderHighContrastWindows11CornersAndShadowsStayTheSystems)
{
    StandInMenuPlatform platform;
    platform.version = Vesk::OsVersionInfo{true, 10, 0, 22631};
    // The only difference from the Windows 11 setup above, so the changed outcome comes from high
    // contrast alone.
    platform.highContrast = true;
    ScopedMenuPlatform scope(platform);
    ContextMenu menu;
    HWND window = nullptr;
    HWND shadow = nullptr;
    bool shadowVisible = false;
    // Here the shadow takes the same place and the same Z order as the one that was hidden in the
    // test above, but must stay visible.
    MenuLoopScript script({WaitForMenuWindow(menu.root, &window), Settle(), Do([&] {
                               RECT m{};
                               GetWindowRect(window, &m);
                               shadow = MakeShadow(RECT{m.left + 4, m.top + 4, m.right + 5, m.bottom + 5});
                               SetWindowPos(shadow, window, 0, 0, 0, 0,
                                            SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
                               shadowVisible = IsWindowVisible(shadow) != FALSE;
                           }),
                           Key(Owner(), VK_ESCAPE)});
    bool custom = false;
    ImmersiveMenu::TrackPopup(menu.root, kFlags, 100, 100, Owner(), nullptr, 2, nullptr, &custom,
                              ImmersiveMenu::kCornersWindows11);
    ASSERT_FALSE(script.GaveUp());
    EXPECT_TRUE(custom) << "without a palette of our own the menu is still drawn";
    EXPECT_TRUE(shadowVisible);
    // An empty list means that no corner preference was set, so there is none to reset either.
    EXPECT_TRUE(platform.attributes.empty());
    DestroyWindow(shadow);
}

TEST_F(ImmersiveMenuTest, BindingChecksItsArgumentsAndUpdates)
{
    MenuPalette palette;
    EXPECT_FALSE(ImmersiveMenu::BindMenuBar(nullptr, 1, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(ImmersiveMenu::BindMenuBar(Owner(), 3, nullptr));
    EXPECT_FALSE(ImmersiveMenu::BindMenuBar(Owner(), -1, nullptr));
    // The size must match exactly: 31 is refused and 32 accepted. The next case keeps the valid
    // size, so that only the mask can be the reason for the refusal.
    palette.size = 31;
    EXPECT_FALSE(ImmersiveMenu::BindMenuBar(Owner(), 1, &palette));
    palette.size = 32;
    palette.mask = 64;
    EXPECT_FALSE(ImmersiveMenu::BindMenuBar(Owner(), 1, &palette));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // A refused call must leave nothing behind on the window.
    EXPECT_EQ(GetPropW(Owner(), ImmersiveMenu::kMenuBarBindingProperty), nullptr);

    // A window of another thread.
    HWND foreign = nullptr;
    HANDLE made = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // A window belongs to the thread that created it, and only that thread can destroy it. The
    // thread therefore makes the window, keeps it alive until the checks are done and destroys it
    // itself.
    std::thread other([&] {
        foreign = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        SetEvent(made);
        WaitForSingleObject(done, 10000);
        DestroyWindow(foreign);
    });
    // The handle may be read only after the other thread has signalled that it is set.
    WaitForSingleObject(made, 10000);
    EXPECT_FALSE(ImmersiveMenu::BindMenuBar(foreign, 1, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(ImmersiveMenu::UnbindMenuBar(foreign));
    SetEvent(done);
    // The join comes before the events are closed, because the thread still waits on one of them.
    other.join();
    CloseHandle(made);
    CloseHandle(done);

    palette.mask = 0;
    ASSERT_TRUE(ImmersiveMenu::BindMenuBar(Owner(), 2, &palette));
    HANDLE binding = GetPropW(Owner(), ImmersiveMenu::kMenuBarBindingProperty);
    EXPECT_NE(binding, nullptr);
    // Binding a bound window again succeeds and changes the settings in place. The property keeps
    // its value, so the window is not subclassed twice.
    ASSERT_TRUE(ImmersiveMenu::BindMenuBar(Owner(), 1, nullptr));
    EXPECT_EQ(GetPropW(Owner(), ImmersiveMenu::kMenuBarBindingProperty), binding) << "one binding per window";
    EXPECT_TRUE(ImmersiveMenu::UnbindMenuBar(Owner()));
    EXPECT_EQ(GetPropW(Owner(), ImmersiveMenu::kMenuBarBindingProperty), nullptr);
    // Unbinding a window that has no binding counts as success, unlike unbinding a window of
    // another thread, which returned false above.
    EXPECT_TRUE(ImmersiveMenu::UnbindMenuBar(Owner())) << "nothing to unbind";
}

TEST_F(ImmersiveMenuTest, UnbindingInsideAMenuLoopWaitsForItsEnd)
{
    ASSERT_TRUE(ImmersiveMenu::BindMenuBar(Owner(), 1, nullptr));
    // The messages are sent by hand, so the depth is known: it goes to 1 here and to 2 with the
    // nested loop.
    SendMessageW(Owner(), WM_ENTERMENULOOP, FALSE, 0);
    SendMessageW(Owner(), WM_ENTERMENULOOP, TRUE, 0);  // a nested loop is counted
    // The call reports success but only notes the request. Removing the binding now would take
    // away the state that the open loop still needs.
    EXPECT_TRUE(ImmersiveMenu::UnbindMenuBar(Owner()));
    EXPECT_NE(GetPropW(Owner(), ImmersiveMenu::kMenuBarBindingProperty), nullptr);
    SendMessageW(Owner(), WM_EXITMENULOOP, TRUE, 0);
    // The depth is back at 1, so the outer loop is still running and the binding stays.
    EXPECT_NE(GetPropW(Owner(), ImmersiveMenu::kMenuBarBindingProperty), nullptr);
    SendMessageW(Owner(), WM_EXITMENULOOP, FALSE, 0);
    // The last exit brings the depth to 0, and the noted request is carried out.
    EXPECT_EQ(GetPropW(Owner(), ImmersiveMenu::kMenuBarBindingProperty), nullptr);
    // The window still works without the subclass.
    EXPECT_EQ(SendMessageW(Owner(), WM_NULL, 0, 0), 0);
}

TEST_F(ImmersiveMenuTest, ABoundMenuBarDrawsItsDropDownsWithTheStandInTheme)
{
    StandInMenuPlatform platform;
    ScopedMenuPlatform scope(platform);
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    HMENU recent = CreatePopupMenu();
    AppendMenuW(recent, MF_STRING, 31, L"one.png");
    AppendMenuW(file, MF_STRING, 11, L"&Open...\tCtrl+O");
    AppendMenuW(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), L"&Recent Files");
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(file, MF_STRING | MF_CHECKED, 12, L"&Loop");
    AppendMenuW(file, MF_STRING | MF_GRAYED, 13, L"&Delete\tDel");
    AppendMenuW(file, MF_STRING, 14, L"E&xit\tEsc");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
    AppendMenuW(bar, MF_STRING, 21, L"&Help");
    // The bar belongs to the window from here on and is destroyed with it, which is why only the
    // context menu further down is destroyed by hand.
    TestWindow window(WS_OVERLAPPEDWINDOW, bar, RECT{60, 60, 560, 420});
    // Taken before binding, so the final comparison covers the binding as well as the opened
    // drop-down.
    const auto before = Snapshot(bar);
    ASSERT_TRUE(ImmersiveMenu::BindMenuBar(window.Handle(), 2, nullptr));

    HWND dropDown = nullptr;
    bool fileConverted = false;
    // Starts as true, because the expected result is false and must come from the step inside the
    // open menu.
    bool recentConverted = true;
    std::vector<BYTE> shot;
    RECT rect{};
    // The Down key gives the drop-down a hot item for the colour check. Of the two Escape keys the
    // first closes the drop-down and the second leaves the menu bar.
    MenuLoopScript script({WaitForMenuWindow(file, &dropDown), Key(window.Handle(), VK_DOWN), Settle(), Do([&] {
                               fileConverted = IsOwnerDrawn(file, 0);
                               recentConverted = IsOwnerDrawn(recent, 0);
                               shot = ShotOf(dropDown, &rect);
                           }),
                           Key(window.Handle(), VK_ESCAPE), Key(window.Handle(), VK_ESCAPE)});
    // Alt+F opens the File drop-down of the bar.
    PostMessageW(window.Handle(), WM_SYSCOMMAND, SC_KEYMENU, L'f');
    PumpMessages(100);
    // Waits for the script for a limited number of rounds, so a menu that never opens ends in a
    // failed assertion and not in a hanging test.
    for (int i = 0; i < 100 && !script.Finished() && !script.GaveUp(); ++i) PumpMessages(50);
    ASSERT_TRUE(script.Finished());
    EXPECT_TRUE(fileConverted);
    EXPECT_FALSE(recentConverted) << "a submenu is converted when it opens";
    EXPECT_GT(testing::CountPixels(shot, StandInThemeColors(2).itemBack[1]), 500);
    EXPECT_GT(testing::CountPixels(shot, StandInThemeColors(2).itemBack[2]), 300);
    EXPECT_TRUE(testing::SaveArtifact(L"menubar-dropdown-standin-dark", shot, rect.right - rect.left,
                                      rect.bottom - rect.top));
    // Handles what is still queued after the menu loop has ended, so the bar is compared only when
    // closing is complete.
    PumpMessages(200);
    EXPECT_EQ(FirstDifference(before, Snapshot(bar)), "");

    // TrackPopupMenu's own loops are not the binding's to draw.
    HMENU context = CreatePopupMenu();
    AppendMenuW(context, MF_STRING, 41, L"Context");
    bool contextConverted = true;
    MenuLoopScript popup({WaitForMenuWindow(context, &dropDown), Do([&] {
                              contextConverted = IsOwnerDrawn(context, 0);
                          }),
                          Key(window.Handle(), VK_ESCAPE)});
    // Called directly, without ImmersiveMenu::TrackPopup, while the window is still bound. Its
    // menu must stay unconverted although the loop runs on the bound window.
    TrackPopupMenuEx(context, kFlags, 100, 100, window.Handle(), nullptr);
    EXPECT_FALSE(contextConverted);
    DestroyMenu(context);
    EXPECT_TRUE(ImmersiveMenu::UnbindMenuBar(window.Handle()));
}

} // namespace
} // namespace lorva
