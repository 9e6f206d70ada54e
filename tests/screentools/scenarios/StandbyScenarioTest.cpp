// Two copies of Lorva at once, started from a scenario folder with the capture plug-in's double: one owns
// Ctrl+Alt+S and the other takes it over when the owner exits; a forwarded press captures in the window
// it names; standby in one instance, the other turned away; closing that hides, Exit that ends, and the
// next start on standby. The suite has a prefix of its own (the hot key and the standby mutex are shared
// by every program of one prefix).
#include <gtest/gtest.h>

#include <string>

#include "screentools/standby/ResidentStandby.h"
#include "screentools/support/ScreenToolsHarness.h"
#include "support/LorvaProcess.h"
#include "support/TestRegistry.h"

using namespace lorva;
using namespace lorva::test;

namespace {

constexpr UINT kTrayIcon = WM_APP + 0x12C;
const wchar_t* const kTarget = L"Lorva.CaptureHotkey.Target.83";
const wchar_t* const kOwner = L"Lorva.CaptureHotkey.Owner.83";

bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 8000)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!condition()) {
        if (GetTickCount64() >= deadline) {
            return false;
        }
        Sleep(20);
    }
    return true;
}

bool MutexExists(const std::wstring& name)
{
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, (L"Local\\" + name).c_str());
    if (mutex != nullptr) {
        CloseHandle(mutex);
    }
    return mutex != nullptr;
}

class StandbyScenarioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearLorvaKey();
        program_ = scenario_.InstallProgram();
        ASSERT_TRUE(scenario_.Install(L"capture_double.dll", L"capture.dll"));
        scenario_.Behaviour("capture", "capture=cancel\n");
    }
    void TearDown() override { ClearLorvaKey(); }

    HWND Start(LorvaProcess& process)
    {
        process.UseProgram(program_);
        EXPECT_TRUE(process.Start(L"", scenario_.Root()));
        return process.WaitForWindow();
    }
    int Captures(DWORD pid) const
    {
        int count = 0;
        const std::string prefix = "pid=" + std::to_string(pid) + " ";
        for (const std::string& line : scenario_.Lines("capture")) {
            count += line.rfind(prefix, 0) == 0 && line.find("StartCapture") != std::string::npos ? 1 : 0;
        }
        return count;
    }

    PluginScenario scenario_;
    std::wstring program_;
};

}  // namespace

TEST_F(StandbyScenarioTest, OneInstanceOwnsTheHotKeyAndTheOtherTakesItOver)
{
    LorvaProcess first, second;
    HWND a = Start(first);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(WaitFor([&] { return GetPropW(a, kOwner) != nullptr; }));
    HWND b = Start(second);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(WaitFor([&] { return GetPropW(b, kTarget) != nullptr; }));
    EXPECT_NE(GetPropW(a, kTarget), nullptr);
    EXPECT_EQ(GetPropW(b, kOwner), nullptr);
    // The key is taken: another registrant gets error 1409.
    EXPECT_FALSE(RegisterHotKey(nullptr, 5, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, 'S'));
    EXPECT_EQ(GetLastError(), 1409u);

    // The owner forwards a press as Capture.v1 with (0x53 << 16) | 3; only that starts a capture.
    const UINT capture = RegisterWindowMessageW(L"Lorva.ScreenTools.Capture.v1");
    second.Post(b, capture, 0, 0x530002);
    second.Send(b, WM_NULL);
    Sleep(200);
    EXPECT_EQ(Captures(second.Pid()), 0);
    second.Post(b, capture, 0, 0x530003);
    ASSERT_TRUE(WaitFor([&] { return Captures(second.Pid()) == 1; }));
    EXPECT_EQ(Captures(first.Pid()), 0);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(b) != FALSE; }));  // the cancelled capture shows it again

    // The owner exits: the other registers within its next retries.
    ASSERT_TRUE(first.Close());
    ASSERT_TRUE(first.WaitForExit().has_value());
    ASSERT_TRUE(WaitFor([&] { return GetPropW(b, kOwner) != nullptr; }, 4000));
    // A press the system delivers to the new owner captures there.
    second.Post(b, WM_HOTKEY, 1, MAKELPARAM(MOD_CONTROL | MOD_ALT, 'S'));
    ASSERT_TRUE(WaitFor([&] { return Captures(second.Pid()) == 2; }));
    ASSERT_TRUE(second.Close());
    EXPECT_EQ(second.WaitForExit(), 0u);
    EXPECT_TRUE(RegisterHotKey(nullptr, 6, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, 'S'));  // let go
    UnregisterHotKey(nullptr, 6);
}

TEST_F(StandbyScenarioTest, StandbyInOneInstanceTheOtherIsTurnedAwayAndTheNextStartIsOnStandby)
{
    const std::wstring name = MakeResidentName();
    LorvaProcess first, second;
    HWND a = Start(first);
    ASSERT_NE(a, nullptr);
    first.Send(a, WM_COMMAND, 40066);
    EXPECT_EQ(ReadDwordValue(L"backgroundScreenTools"), 1u);  // at once
    EXPECT_NE(GetPropW(a, name.c_str()), nullptr);
    EXPECT_TRUE(MutexExists(name));
    // Closing hides; the tray icon's click shows it again.
    first.Post(a, WM_CLOSE);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(a); }));
    EXPECT_TRUE(first.Running());
    first.Send(a, kTrayIcon, 1, WM_LBUTTONUP);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(a) != FALSE; }));

    // A second instance asking for standby brings the holder forward and changes nothing.
    first.Post(a, WM_CLOSE);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(a); }));
    HWND b = Start(second);
    ASSERT_NE(b, nullptr);
    second.Send(b, WM_COMMAND, 40066);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(a) != FALSE; }));
    EXPECT_EQ(GetPropW(b, name.c_str()), nullptr);
    EXPECT_EQ(ReadDwordValue(L"backgroundScreenTools"), 1u);
    ASSERT_TRUE(second.Close());
    EXPECT_EQ(second.WaitForExit(), 0u);

    // Exit ends the holder for real; the setting stays, so the next start is on standby.
    first.Post(a, WM_COMMAND, 40003);
    EXPECT_EQ(first.WaitForExit(), 0u);
    EXPECT_FALSE(MutexExists(name));
    LorvaProcess next;
    HWND c = Start(next);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(WaitFor([&] { return GetPropW(c, name.c_str()) != nullptr; }));
    next.Post(c, WM_COMMAND, 40003);
    EXPECT_EQ(next.WaitForExit(), 0u);
}
