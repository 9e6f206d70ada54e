// Background standby, its tray icon and the hot key in this process, with the capture plug-in's double:
// the claim and the setting, closing that only hides, the tray's icon, messages and menu, another
// holder, the hot key's registration, forwarding and retry. The suite has a prefix of its own: the hot
// key and the standby mutex are shared by every program of one prefix.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "framework/settings/Settings.h"
#include "screentools/ViewerScreenTools.h"
#include "screentools/standby/CaptureHotkey.h"
#include "screentools/standby/ResidentStandby.h"
#include "screentools/standby/TrayIcon.h"
#include "screentools/support/ScreenToolsHarness.h"
#include "support/LorvaProcess.h"
#include "support/TestRegistry.h"
#include "viewer/commands/CommandIds.h"

using namespace lorva;
using namespace lorva::test;

namespace {

// One recorded call to the shell. The data is held by value because the caller's structure need
// not live beyond the call.
struct ShellCall {
    DWORD message;
    NOTIFYICONDATAW data;
};
std::vector<ShellCall> g_shellCalls;
bool g_shellFails = false;

// Stands in for Shell_NotifyIconW and records each call before deciding its result, so a refused
// NIM_ADD is counted too. With g_shellFails set only NIM_ADD is refused; other messages still
// succeed.
BOOL WINAPI FakeShellNotifyIcon(DWORD message, NOTIFYICONDATAW* data)
{
    g_shellCalls.push_back({message, *data});
    return g_shellFails && message == NIM_ADD ? FALSE : TRUE;
}

int Count(DWORD message)
{
    int count = 0;
    for (const ShellCall& call : g_shellCalls) {
        count += call.message == message ? 1 : 0;
    }
    return count;
}

bool MutexExists(const std::wstring& name)
{
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, (L"Local\\" + name).c_str());
    if (mutex == nullptr) {
        return false;
    }
    // An open handle would keep the mutex object alive and make later probes find it after its
    // holder has gone.
    CloseHandle(mutex);
    return true;
}

// The downcast is unchecked and relies on TestViewer being wired to the real screen tools.
Standby& StandbyOf(TestViewer& viewer)
{
    return const_cast<Standby&>(static_cast<ViewerScreenTools&>(viewer.Tools()).StandbyPart());
}

// A window of the test that records the messages it is sent or posted.
class Recorder {
public:
    Recorder()
    {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = Proc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"StandbyTestRecorder";
        // When a second Recorder is made the class already exists and this call fails; that is
        // ignored because the window can be created from the first registration.
        RegisterClassW(&windowClass);
        window_ = CreateWindowExW(0, L"StandbyTestRecorder", L"Recorder", WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), this);
        // Set only after creation, so the messages of CreateWindowExW find no object in Proc and
        // are not recorded.
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    // Destroying the window sends it further messages. They can still be recorded, because the
    // members are destroyed only after this body has run.
    ~Recorder() { DestroyWindow(window_); }
    HWND Handle() const { return window_; }
    std::vector<UINT> messages;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (auto* self = reinterpret_cast<Recorder*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
            self->messages.push_back(message);
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    HWND window_ = nullptr;
};

// Gives each test an empty registry key, default settings, the capture double as the sole plug-in
// and the fake shell. Viewers are locals of the test body, so they are gone before TearDown
// removes the fake.
class StandbyViewerTest : public ::testing::Test {
protected:
    // Runs before a test makes its viewer, which matters because a viewer may claim standby from
    // the stored setting as soon as it starts.
    void SetUp() override
    {
        ClearLorvaKey();
        GetSettings() = Settings{};
        ASSERT_TRUE(scenario_.Install(L"capture_double.dll", L"capture.dll"));
        scenario_.UseInThisProcess();
        g_shellCalls.clear();
        g_shellFails = false;
        TrayIcon::SetShellNotifyIconForTests(FakeShellNotifyIcon);
    }
    void TearDown() override
    {
        TrayIcon::SetShellNotifyIconForTests(nullptr);
        ClearLorvaKey();
    }
    PluginScenario scenario_;
    const std::wstring name_ = MakeResidentName();
};

}  // namespace

// Exercises the claim without a viewer. Two things can refuse it, a window carrying the property
// and a mutex owned elsewhere, and each is brought about separately.
TEST(ResidentStandbyClaim, OneHolderPerNameAndItsFailures)
{
    const std::wstring name = MakeResidentName();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    ASSERT_EQ(name.rfind(L"Lorva.ScreenTools.Resident.S-1-5-", 0), 0u) << std::string(name.begin(), name.end());
    Recorder first, second;
    // The suffix keeps these claims apart from the name that viewers in the other tests use.
    ResidentStandby a(name + L".test");
    ResidentStandby b(name + L".test");
    EXPECT_EQ(ResidentStandby(L"").Acquire(first.Handle()), ResidentStandby::kFailed);
    EXPECT_EQ(a.Acquire(nullptr), ResidentStandby::kFailed);
    EXPECT_EQ(a.Acquire(first.Handle()), ResidentStandby::kTaken);
    EXPECT_EQ(a.Acquire(first.Handle()), ResidentStandby::kTaken);  // held already
    // Both objects live on this thread, and a thread that owns a Win32 mutex can acquire it again,
    // so the mutex alone would not turn b away.
    EXPECT_EQ(b.Acquire(second.Handle()), ResidentStandby::kHeldElsewhere);  // the property shows it
    EXPECT_EQ(FindWindowWithProperty(name + L".test"), first.Handle());
    a.Release();
    EXPECT_EQ(FindWindowWithProperty(name + L".test"), nullptr);
    // A holder whose window is gone but whose mutex another thread still holds.
    std::atomic<bool> held{false}, done{false};
    // A second thread is needed for the mutex to refuse at all. It sets no window property, so the
    // refusal below can come only from the mutex.
    std::thread holder([&] {
        HANDLE mutex = CreateMutexW(nullptr, TRUE, (L"Local\\" + name + L".test").c_str());
        // Set after the mutex is created and owned, so the main thread cannot try its claim too
        // early.
        held = true;
        while (!done) {
            Sleep(5);
        }
        // A mutex can be released only by the thread that owns it, hence the wait for done inside
        // this thread.
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    });
    while (!held) {
        Sleep(5);
    }
    EXPECT_EQ(b.Acquire(second.Handle()), ResidentStandby::kHeldElsewhere);
    done = true;
    // Joining ensures that the mutex has been given up before b tries again.
    holder.join();
    EXPECT_EQ(b.Acquire(second.Handle()), ResidentStandby::kTaken);  // abandoned or released: taken
}

// Follows one viewer through standby on, close, restore, off, on again and Exit, then starts a
// second viewer to check that the stored setting is enough to claim standby.
TEST_F(StandbyViewerTest, StandbyIsClaimedAtOnceAndClosingOnlyHidesTheWindow)
{
    {
        TestViewer viewer;
        ASSERT_TRUE(viewer.Enabled(cmd::EnableBackgroundStandby));
        EXPECT_FALSE(viewer.Checked(cmd::EnableBackgroundStandby));
        viewer.Command(cmd::EnableBackgroundStandby);
        EXPECT_EQ(ReadDwordValue(L"backgroundScreenTools"), 1u);  // written at once
        EXPECT_TRUE(viewer.Checked(cmd::EnableBackgroundStandby));
        EXPECT_NE(GetPropW(viewer.Handle(), name_.c_str()), nullptr);
        EXPECT_TRUE(MutexExists(name_));
        ASSERT_EQ(Count(NIM_ADD), 1);
        // This refers to an element of g_shellCalls, so it must not be used after a further shell
        // call, which can grow the vector and move its elements.
        const NOTIFYICONDATAW& added = g_shellCalls[0].data;
        // 976 is the full size of NOTIFYICONDATAW in a 64-bit build.
        EXPECT_EQ(added.cbSize, 976u);
        EXPECT_EQ(added.hWnd, viewer.Handle());
        EXPECT_EQ(added.uID, 1u);
        EXPECT_EQ(added.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
        EXPECT_EQ(added.uCallbackMessage, 0x812Cu);
        EXPECT_NE(added.hIcon, nullptr);
        EXPECT_STREQ(added.szTip, L"Lorva — Background standby");

        // Sent rather than posted, so the close has been handled when the checks run: the window
        // must still exist, only hidden.
        SendMessageW(viewer.Handle(), WM_CLOSE, 0, 0);
        ASSERT_TRUE(IsWindow(viewer.Handle()));
        EXPECT_FALSE(IsWindowVisible(viewer.Handle()));
        // The icon's callback carries the icon's id in wParam and the mouse message in lParam.
        SendMessageW(viewer.Handle(), kTrayIconMessage, kTrayIconId, WM_LBUTTONUP);
        EXPECT_TRUE(IsWindowVisible(viewer.Handle()));

        // Off again: the setting, the claim and the icon go; the window stays.
        viewer.Command(cmd::EnableBackgroundStandby);
        EXPECT_EQ(ReadDwordValue(L"backgroundScreenTools"), 0u);
        EXPECT_EQ(GetPropW(viewer.Handle(), name_.c_str()), nullptr);
        EXPECT_FALSE(MutexExists(name_));
        EXPECT_EQ(Count(NIM_DELETE), 1);
        // Standby goes on again so that Exit is tried while a plain close would only hide the
        // window, and so that the setting is left on for the second viewer.
        viewer.Command(cmd::EnableBackgroundStandby);
        // The Exit command closes for real.
        viewer.Command(cmd::Exit);
        EXPECT_FALSE(IsWindow(viewer.Handle()));
        EXPECT_FALSE(MutexExists(name_));
    }
    // The setting stays on: the next start is on standby again.
    GetSettings() = Settings{};
    // The settings in memory were just reset to their defaults, so this viewer has to get the
    // setting from what was stored.
    TestViewer next;
    EXPECT_TRUE(StandbyOf(next).Held());
    EXPECT_TRUE(StandbyOf(next).TrayShown());
    EXPECT_TRUE(next.Checked(cmd::EnableBackgroundStandby));
}

// Explorer loses its tray icons when it restarts and announces the new taskbar with the registered
// TaskbarCreated message. The test sends that message directly to the viewer.
TEST_F(StandbyViewerTest, TheIconComesBackWhenExplorerRestarts)
{
    TestViewer viewer;
    viewer.Command(cmd::EnableBackgroundStandby);
    ASSERT_EQ(Count(NIM_ADD), 1);
    SendMessageW(viewer.Handle(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    // The first add plus the one made for the broadcast; a third would mean that the broadcast is
    // also obeyed after standby is switched off.
    EXPECT_EQ(Count(NIM_ADD), 2);
    EXPECT_TRUE(StandbyOf(viewer).TrayShown());
    // Without the claim the broadcast adds nothing.
    viewer.Command(cmd::EnableBackgroundStandby);
    SendMessageW(viewer.Handle(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_EQ(Count(NIM_ADD), 2);
}

// Turning standby on must be undone completely when no icon can be made, since a hidden window
// without an icon would leave the user no way back to it.
TEST_F(StandbyViewerTest, AnIconTheShellRefusesDropsTheClaimAndShowsTheWindow)
{
    g_shellFails = true;
    // Starts hidden, so its being visible later shows that the failure path brought it up.
    TestViewer viewer(false);
    viewer.Command(cmd::EnableBackgroundStandby);
    EXPECT_EQ(viewer.Window().ToastText(), L"Unable to create the tray icon. Closing this window will exit Lorva.");
    EXPECT_FALSE(StandbyOf(viewer).Held());
    EXPECT_FALSE(MutexExists(name_));
    EXPECT_TRUE(IsWindowVisible(viewer.Handle()));
    // No value at all was stored, unlike switching standby off, which writes 0.
    EXPECT_FALSE(ReadDwordValue(L"backgroundScreenTools").has_value());
    // Closing now closes.
    SendMessageW(viewer.Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(viewer.Handle()));
}

// Covers a claim refused by another window, first when the user asks for standby and then at
// start-up. Only the user's request shows a toast.
TEST_F(StandbyViewerTest, AnotherHolderIsAskedToShowItselfAndTheSettingStays)
{
    Recorder holder;
    // The property alone makes this window look like a holder; the value 1 merely has to be
    // non-null for the property to be found.
    SetPropW(holder.Handle(), name_.c_str(), reinterpret_cast<HANDLE>(1));
    TestViewer viewer;
    viewer.Command(cmd::EnableBackgroundStandby);
    EXPECT_EQ(viewer.Window().ToastText(), L"Another Lorva window is already on standby.");
    // A posted message reaches the Recorder only when this thread pumps.
    PumpMessagesFor(50);
    // A registered message name yields the same number throughout the session, so the test can
    // look up the one the viewer uses.
    const UINT show = RegisterWindowMessageW(L"Lorva.ScreenTools.ShowResident.v1");
    EXPECT_EQ(std::count(holder.messages.begin(), holder.messages.end(), show), 1);
    EXPECT_FALSE(StandbyOf(viewer).Held());
    EXPECT_FALSE(ReadDwordValue(L"backgroundScreenTools").has_value());
    RemovePropW(holder.Handle(), name_.c_str());
    // A start with the setting on next to a holder stays silent.
    GetSettings().SetBackgroundScreenTools(true);
    // Must be in place before the second viewer is made, because the claim is tried during its
    // start.
    SetPropW(holder.Handle(), name_.c_str(), reinterpret_cast<HANDLE>(1));
    TestViewer second;
    EXPECT_TRUE(second.Window().ToastText().empty());
    EXPECT_FALSE(StandbyOf(second).Held());
    RemovePropW(holder.Handle(), name_.c_str());
}

// The same message is sent before and after the claim to a window that starts hidden, so only the
// claim can account for the different outcome.
TEST_F(StandbyViewerTest, ShowResidentRestoresOnlyTheHolder)
{
    const UINT show = RegisterWindowMessageW(L"Lorva.ScreenTools.ShowResident.v1");
    TestViewer viewer(false);
    SendMessageW(viewer.Handle(), show, 0, 0);
    EXPECT_FALSE(IsWindowVisible(viewer.Handle()));  // not on standby: ignored
    viewer.Command(cmd::EnableBackgroundStandby);
    SendMessageW(viewer.Handle(), show, 0, 0);
    EXPECT_TRUE(IsWindowVisible(viewer.Handle()));
}

// Opens the real menu twice, once to read it and once to choose from it. Showing a popup blocks in
// the menu's own message loop, so a timer set beforehand has to do the work from inside that loop.
TEST_F(StandbyViewerTest, TheTrayMenuIsARealPopupOfTheCapabilities)
{
    TestViewer viewer;
    viewer.Command(cmd::EnableBackgroundStandby);
    // Static because a timer callback must be a lambda without captures, and such a lambda can
    // still reach a static local.
    static std::vector<std::pair<UINT, std::wstring>> items;
    items.clear();
    const UINT_PTR timer = SetTimer(nullptr, 0, 40, [](HWND, UINT, UINT_PTR id, DWORD) {
        // #32768 is the system's window class for popup menus. Until one is visible the callback
        // returns and tries again on the next tick.
        HWND popup = FindWindowW(L"#32768", nullptr);
        if (popup == nullptr || !IsWindowVisible(popup)) {
            return;
        }
        KillTimer(nullptr, id);
        HMENU menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
        // The entries are copied while the menu is still open; EndMenu then lets the blocked
        // SendMessageW below return.
        items = MenuItems(menu);
        EndMenu();
    });
    SendMessageW(viewer.Handle(), kTrayIconMessage, kTrayIconId, WM_RBUTTONUP);
    // Stops the timer if its callback never found a menu; otherwise it is already gone.
    KillTimer(nullptr, timer);
    // Recognition and MP4 recording are missing because only the capture double is installed.
    const std::vector<std::pair<UINT, std::wstring>> expected = {
        {kTrayOpen, L"Open Lorva"},
        {kTrayCapture, L"Screen Capture…\tCtrl+Alt+S"},
        {kTrayPins, L"Show / Hide Pins"},
        {kTrayExit, L"Exit"},
    };
    EXPECT_EQ(items, expected);
    EXPECT_TRUE(IsWindow(viewer.Handle()));
    // Chosen from the keyboard: the last item, Exit, closes the window for real.
    const UINT_PTR choose = SetTimer(nullptr, 0, 40, [](HWND, UINT, UINT_PTR id, DWORD) {
        HWND popup = FindWindowW(L"#32768", nullptr);
        if (popup == nullptr || !IsWindowVisible(popup)) {
            return;
        }
        KillTimer(nullptr, id);
        // With nothing selected yet, Up goes to the last entry, and Return chooses it. Both are
        // posted so that the menu's loop takes them from the queue in this order.
        PostMessageW(popup, WM_KEYDOWN, VK_UP, 0);
        PostMessageW(popup, WM_KEYDOWN, VK_RETURN, 0);
    });
    SendMessageW(viewer.Handle(), kTrayIconMessage, kTrayIconId, WM_CONTEXTMENU);
    KillTimer(nullptr, choose);
    EXPECT_FALSE(IsWindow(viewer.Handle()));
}

// Follows the hot key from a refused registration through takeover, a press and the forwarded
// message to its release. The Recorder's window plays the other program, since a combination can
// be registered only once whichever window asks.
TEST_F(StandbyViewerTest, TheHotKeyIsRegisteredForwardedAndTakenOverAfterItsOwner)
{
    Recorder other;
    // Another program holds Ctrl+Alt+S first: no key, a toast, retries.
    ASSERT_TRUE(RegisterHotKey(other.Handle(), 7, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, 'S'));
    TestViewer viewer;
    // Refers into the viewer's screen tools, so it is used only before viewer.Destroy().
    const CaptureHotkey& hotkey = StandbyOf(viewer).Hotkey();
    EXPECT_TRUE(hotkey.IsSetUp());
    EXPECT_FALSE(hotkey.Registered());
    EXPECT_EQ(viewer.Window().ToastText(), L"Ctrl+Alt+S is unavailable. Use Screen Capture from the menu.");
    // Target is present even without the key, while Owner appears only with a successful
    // registration. The 83 in both names is the key code of S, 0x53.
    EXPECT_NE(GetPropW(viewer.Handle(), L"Lorva.CaptureHotkey.Target.83"), nullptr);
    EXPECT_EQ(GetPropW(viewer.Handle(), L"Lorva.CaptureHotkey.Owner.83"), nullptr);
    UnregisterHotKey(other.Handle(), 7);
    ASSERT_TRUE(PumpUntilTrue([&] { return hotkey.Registered(); }, 2500));  // within a second or so
    EXPECT_NE(GetPropW(viewer.Handle(), L"Lorva.CaptureHotkey.Owner.83"), nullptr);
    // Now another registrant is refused.
    EXPECT_FALSE(RegisterHotKey(other.Handle(), 8, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, 'S'));
    // 1409 is ERROR_HOTKEY_ALREADY_REGISTERED. It is read directly after the refused call, before
    // anything else can change the last error.
    EXPECT_EQ(GetLastError(), 1409u);

    // A press (as the system delivers it) goes to the foreground target, here the viewer itself.
    scenario_.Behaviour("capture", "capture=cancel\n");
    // Clears earlier entries so that the single done(cancel) awaited below belongs to this press.
    scenario_.ClearLog("capture");
    SetForegroundWindow(viewer.Handle());
    // WM_HOTKEY holds the modifiers in the low word of lParam and the key in the high word.
    // MOD_NOREPEAT affects registration only and is not part of a delivered press.
    PostMessageW(viewer.Handle(), WM_HOTKEY, kCaptureHotkeyId, MAKELPARAM(MOD_CONTROL | MOD_ALT, 'S'));
    ASSERT_TRUE(PumpUntilTrue([&] { return CountOf(scenario_.Calls("capture"), "done(cancel)") == 1; }));
    // The forwarded message must carry exactly (virtual key << 16) | modifiers.
    const UINT capture = RegisterWindowMessageW(L"Lorva.ScreenTools.Capture.v1");
    // The previous capture must be over first, or a missing StartCapture could be due to it and
    // not to the message.
    PumpUntilTrue([&] { return !viewer.Tools().Capturing(); });
    scenario_.ClearLog("capture");
    // The key 0x53 with modifiers 2 is Ctrl+S without Alt, so it must be ignored. The accepted
    // value ends in 3, MOD_CONTROL (2) plus MOD_ALT (1).
    SendMessageW(viewer.Handle(), capture, 0, 0x530002);
    EXPECT_EQ(CountOf(scenario_.Calls("capture"), "StartCapture"), 0);
    SendMessageW(viewer.Handle(), capture, 0, 0x530003);
    EXPECT_EQ(CountOf(scenario_.Calls("capture"), "StartCapture"), 1);
    PumpUntilTrue([&] { return !viewer.Tools().Capturing(); });
    // While disabled (a modal dialog) the press starts nothing.
    scenario_.ClearLog("capture");
    EnableWindow(viewer.Handle(), FALSE);
    SendMessageW(viewer.Handle(), capture, 0, 0x530003);
    // Enabled again before the check, so the window is usable whatever the check finds.
    EnableWindow(viewer.Handle(), TRUE);
    EXPECT_EQ(CountOf(scenario_.Calls("capture"), "StartCapture"), 0);
    // Destroyed by hand while the other window still exists, so that window can prove the
    // combination is free again.
    viewer.Destroy();
    EXPECT_TRUE(RegisterHotKey(other.Handle(), 9, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, 'S'));  // released
    UnregisterHotKey(other.Handle(), 9);
}
