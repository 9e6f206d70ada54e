// The settings window in Lorva.exe, driven from outside: Settings (40031) opens one window over the
// disabled viewer, Customize Toolbar (40045) opens it on the Toolbar page, Esc writes nothing, keys as
// typed change a setting the viewer then applies (loop folder: Next wraps at the last file), and what
// the registry holds after OK.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/dpi/UiMetrics.h"
#include "support/LorvaProcess.h"
#include "support/Polling.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/support/PictureFiles.h"

namespace t = lorva::test;

namespace {

constexpr const wchar_t* kDialogClass = L"LorvaDlgHost";
constexpr const wchar_t* kPageClass = L"LorvaSettingsPage";
// Marks the Toolbar page: a test knows that page by its having a descendant with this id.
constexpr int kToolbarPageFirstRow = 1240;
constexpr int kResetButtons = 1250;
constexpr int kAddButton = 1248;

// The descendant with the control id (the first in creation order).
HWND Descendant(HWND parent, int id)
{
    // Hidden pages are searched too, so a test can look up a control before its page is shown.
    for (HWND child : t::ChildWindows(parent))
        if (GetDlgCtrlID(child) == id)
            return child;
    return nullptr;
}

// Each test starts the viewer as a separate process and works on its windows by messages. What a
// posted message does comes later, so the helpers poll for the result before the next step. Start
// must succeed first, because window_ is what the other helpers send to, ask for the focus or take
// the DPI from.
class SettingsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings left in the registry by an earlier run would change what the viewer starts
        // with, so the key is cleared before each test as well as after it.
        t::ClearLorvaKey();
        // The two pictures differ in size as well as name, so the title alone tells which one is
        // shown: 4 x 3 for a.png, 8 x 6 for b.png, the last file.
        ASSERT_TRUE(t::WritePng(folder_.PathOf(L"a.png"), t::SolidPicture(4, 3, 0xFF102030u)));
        ASSERT_TRUE(t::WritePng(folder_.PathOf(L"b.png"), t::SolidPicture(8, 6, 0xFF405060u)));
    }
    void TearDown() override { t::ClearLorvaKey(); }

    bool Start(const std::wstring& file = std::wstring())
    {
        // The path is quoted so that a space in the folder's name does not split it into two
        // arguments. Without a file the viewer gets an empty command line.
        if (!viewer_.Start(file.empty() ? std::wstring() : L"\"" + folder_.PathOf(file) + L"\""))
            return false;
        window_ = viewer_.WaitForWindow();
        return window_ != nullptr;
    }
    // Opens the settings window by a command and waits until it has the focus and the viewer is disabled.
    bool Open(UINT command)
    {
        // Posted, not sent: the command runs a modal window, and a send would not return until
        // that window had closed.
        viewer_.Post(window_, WM_COMMAND, command, 0);
        return viewer_.WaitForModal(window_, kDialogClass) != nullptr;
    }
    std::vector<HWND> Dialogs() const { return viewer_.Windows(kDialogClass); }
    HWND Dialog() const
    {
        const std::vector<HWND> all = Dialogs();
        return all.empty() ? nullptr : all.front();
    }
    // The focus belongs to a thread's input state, so it is asked for on the viewer's thread;
    // GetFocus here would see only this thread's own.
    HWND Focus() const { return t::FocusOnThreadOf(window_); }
    // A key typed into the focused window of the viewer's thread.
    void Type(WPARAM key) { t::PostTypedKey(Focus(), key); }
    // Tab until the focus is on the control with the id.
    bool TabTo(int id)
    {
        // The focus is checked before each Tab, so a control that already has it needs no key. The
        // 60 ms poll also gives the last Tab time to take effect, so the walk does not run past
        // the control. After 80 tries, about 5 seconds, it gives up.
        for (int i = 0; i < 80; ++i) {
            if (t::PollUntil([&] { return GetDlgCtrlID(Focus()) == id; }, 60))
                return true;
            Type(VK_TAB);
        }
        return false;
    }
    void Click(HWND button)
    {
        RECT client{};
        GetClientRect(button, &client);
        // Mouse messages carry client coordinates, so the middle is half the client size, wherever
        // the window stands on the screen.
        const LPARAM point = MAKELPARAM(client.right / 2, client.bottom / 2);
        PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, point);
        PostMessageW(button, WM_LBUTTONUP, 0, point);
    }
    bool ClosedAndViewerBack()
    {
        // Both are needed before a test goes on: the dialog's window gone and its owner enabled
        // again.
        return t::PollUntil([&] { return Dialogs().empty() && IsWindowEnabled(window_); });
    }
    bool Quit()
    {
        // An exit code other than 0 fails the test, as does a viewer that does not exit.
        return viewer_.Close() && viewer_.WaitForExit() == std::optional<DWORD>(0);
    }
    std::vector<HWND> Pages(HWND dialog) const
    {
        std::vector<HWND> pages;
        for (HWND child : t::ChildWindows(dialog))
            if (t::WindowClass(child) == kPageClass)
                pages.push_back(child);
        return pages;
    }
    int S(int length) const
    {
        lorva::UiMetrics metrics;
        metrics.dpi = GetDpiForWindow(window_);
        return lorva::ScaleMetric(metrics, length);
    }
    static std::wstring Title(const std::wstring& name, int w, int h)
    {
        // Title(L"b.png", 8, 6) gives "b.png  |  8 x 6  |  100%  -  Lorva", so a match also says
        // that the picture is shown at 100%.
        return name + L"  |  " + std::to_wstring(w) + L" x " + std::to_wstring(h) + L"  |  100%  -  Lorva";
    }

    t::TempFolder folder_;
    t::LorvaProcess viewer_;
    HWND window_ = nullptr;
};

} // namespace

TEST_F(SettingsWindowTest, SettingsOpensOneWindowOverTheDisabledViewerAtScreenDpi)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open(lorva::cmd::Settings));
    HWND dialog = Dialog();
    EXPECT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(t::WindowTitle(dialog), L"Settings");
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), window_);
    EXPECT_FALSE(IsWindowEnabled(window_));
    RECT client{};
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, S(740));  // 1110 at 144 dpi
    EXPECT_EQ(client.bottom, S(540));  // 810
    const std::vector<HWND> pages = Pages(dialog);
    // All six pages exist as windows at once; only their visibility tells which one is chosen.
    ASSERT_EQ(pages.size(), 6u);
    int shown = 0;
    for (HWND page : pages)
        shown += IsWindowVisible(page) != FALSE;
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(IsWindowVisible(GetParent(Descendant(dialog, 1200))));

    // Esc closes it; nothing is written.
    {
        // The watch starts once the window is open, so writes made while the viewer started do not
        // count, and it ends before Quit, so writes at exit do not count either.
        t::RegistryWriteWatch watch(HKEY_CURRENT_USER, t::kLorvaKeyPath);
        // A watch that failed to start would report no write and let the test pass without
        // checking anything.
        ASSERT_TRUE(watch.Watching());
        Type(VK_ESCAPE);
        EXPECT_TRUE(ClosedAndViewerBack());
        // Gives a write that comes shortly after the window has closed time to be seen.
        Sleep(200);
        EXPECT_FALSE(watch.SawWrite());
    }
    EXPECT_TRUE(Quit());
}

TEST_F(SettingsWindowTest, CustomizeToolbarShowsTheToolbarPageAlone)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open(lorva::cmd::CustomizeToolbar));
    HWND dialog = Dialog();
    for (HWND page : Pages(dialog)) {
        const bool toolbarPage = Descendant(page, kToolbarPageFirstRow) != nullptr;
        // Comparing the two flags on every page checks both sides: the Toolbar page is visible and
        // each other page is hidden.
        EXPECT_EQ(IsWindowVisible(page) != FALSE, toolbarPage);
    }
    Type(VK_ESCAPE);
    EXPECT_TRUE(ClosedAndViewerBack());
    EXPECT_TRUE(Quit());
}

TEST_F(SettingsWindowTest, KeysAsTypedTurnLoopingOnAndNextWrapsAtTheLastFile)
{
    ASSERT_TRUE(Start(L"b.png"));
    // Next must not be sent before b.png is loaded, or the title check after it would prove
    // nothing.
    ASSERT_TRUE(viewer_.WaitForTitle(window_, Title(L"b.png", 8, 6)));
    viewer_.Send(window_, WM_COMMAND, lorva::cmd::Next, 0);  // the last file, looping off: stays
    EXPECT_EQ(t::WindowTitle(window_), Title(L"b.png", 8, 6));

    ASSERT_TRUE(Open(lorva::cmd::Settings));
    HWND dialog = Dialog();
    HWND rail = Descendant(dialog, 1198);
    Type(VK_TAB);  // to the rail
    // Each key goes to whatever window has the focus when it is posted, so its effect is awaited
    // before the next one is typed.
    ASSERT_TRUE(t::PollUntil([&] { return Focus() == rail; }, 3000));
    Type(VK_DOWN);  // the General page
    // The control's parent is its page, so the parent becoming visible shows that the rail has
    // switched pages.
    ASSERT_TRUE(t::PollUntil([&] { return IsWindowVisible(GetParent(Descendant(dialog, 1216))) != FALSE; }, 3000));
    Type(VK_UP);  // back to View
    ASSERT_TRUE(t::PollUntil([&] { return IsWindowVisible(GetParent(Descendant(dialog, 1207))) != FALSE; }, 3000));
    ASSERT_TRUE(TabTo(1207));  // "Loop folder when reaching last/first image"
    Type(VK_SPACE);
    // The box is read back before the focus moves on, so that OK is not pressed before the Space
    // has been handled.
    ASSERT_TRUE(t::PollUntil([&] { return SendMessageW(Descendant(dialog, 1207), BM_GETCHECK, 0, 0) == BST_CHECKED; }));
    ASSERT_TRUE(TabTo(IDOK));
    Type(VK_RETURN);
    ASSERT_TRUE(ClosedAndViewerBack());

    viewer_.Send(window_, WM_COMMAND, lorva::cmd::Next, 0);
    // From b.png, the last of two files, Next now goes round to a.png; the same command left the
    // title unchanged before looping was on.
    EXPECT_EQ(t::WindowTitle(window_), Title(L"a.png", 4, 3));
    // Read while the viewer is still running, so the value must have been stored by now and not
    // only at exit.
    EXPECT_EQ(t::ReadDwordValue(L"loopFolder"), std::optional<DWORD>(1));
    EXPECT_TRUE(Quit());
}

TEST_F(SettingsWindowTest, TheRegistryAfterOkKeepsUnlistedValuesAndGetsTheButtonList)
{
    // Stored before the viewer starts, so that it finds them there; OK must leave both numbers as
    // they are.
    t::WriteDwordValue(L"zoomSpeed", 5);
    t::WriteDwordValue(L"longImageMode", 7);
    t::WriteStringValue(L"toolbarButtons", L"");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open(lorva::cmd::Settings));
    Type(VK_RETURN);  // OK
    ASSERT_TRUE(ClosedAndViewerBack());
    // The viewer has exited before the registry is read, so the checks also cover anything it
    // writes on its way out.
    ASSERT_TRUE(Quit());
    EXPECT_EQ(t::ReadDwordValue(L"zoomSpeed"), std::optional<DWORD>(5));
    EXPECT_EQ(t::ReadDwordValue(L"longImageMode"), std::optional<DWORD>(7));
    EXPECT_EQ(t::ReadStringValue(L"toolbarButtons"), std::optional<std::wstring>(L"7,8,3,4,5,6,9,10,11,12,13,1,17,14"));

    // Reset, Add (the first available button after the first entry), OK.
    t::WriteStringValue(L"toolbarButtons", L"3,4");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Open(lorva::cmd::CustomizeToolbar));
    HWND dialog = Dialog();
    // Both clicks are posted to the same thread and handled in order, so Add works on the list
    // that Reset has restored. The stored 3,4 is replaced by the list starting 7,8,3, and Add puts
    // 15 after the first entry, giving 7,15,8,3 and the rest unchanged.
    Click(Descendant(dialog, kResetButtons));
    Click(Descendant(dialog, kAddButton));
    ASSERT_TRUE(TabTo(IDOK));
    Type(VK_RETURN);
    ASSERT_TRUE(ClosedAndViewerBack());
    ASSERT_TRUE(Quit());
    EXPECT_EQ(t::ReadStringValue(L"toolbarButtons"),
              std::optional<std::wstring>(L"7,15,8,3,4,5,6,9,10,11,12,13,1,17,14"));
    // The two numbers have now come through a second OK, this time with an edited button list.
    EXPECT_EQ(t::ReadDwordValue(L"zoomSpeed"), std::optional<DWORD>(5));
    EXPECT_EQ(t::ReadDwordValue(L"longImageMode"), std::optional<DWORD>(7));
}
