// The information panel's window in this process, beside an owner window of the test: where it opens,
// hiding and showing again, the footer's buttons, copying to the clipboard (and a clipboard that
// another program holds), the mouse and the keys over the rows, scrolling, the frame rows and the
// theme; its pictures light and dark, with EXIF rows and scrolled, at the screen's DPI.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "dialogs/controls/ModernButton.h"
#include "framework/dpi/UiMetrics.h"
#include "framework/theme/ThemeDecision.h"
#include "framework/theme/UiPalette.h"
#include "imaging/CurrentImage.h"
#include "support/Artifacts.h"
#include "support/ClipboardText.h"
#include "support/LorvaProcess.h"
#include "support/Polling.h"
#include "support/TempFolder.h"
#include "support/TiffWriter.h"
#include "viewer/infopanel/InfoPanel.h"

namespace t = lorva::test;

namespace {

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 20000)
{
    return t::PollUntil([&] {
        t::DispatchPendingMessages();
        return done();
    }, timeoutMs);
}

LPARAM Point(int x, int y)
{
    return MAKELPARAM(x, y);
}

// Holds the clipboard open from another thread until released, as another program may.
class ClipboardHolder {
public:
    ClipboardHolder()
        : thread_([this] {
              HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
              opened_ = OpenClipboard(window) != FALSE;
              ready_ = true;
              while (!release_) {
                  Sleep(5);
              }
              if (opened_) {
                  CloseClipboard();
              }
              DestroyWindow(window);
          })
    {
        while (!ready_) {
            Sleep(5);
        }
    }
    ~ClipboardHolder()
    {
        release_ = true;
        thread_.join();
    }
    bool Opened() const { return opened_; }

private:
    std::atomic<bool> ready_{false};
    std::atomic<bool> release_{false};
    std::atomic<bool> opened_{false};
    std::thread thread_;
};

// A key with the Control key's state as the panel reads it.
void SetControlDown(bool down)
{
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

class InfoPanelWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { lorva::CurrentImage::StartGdiplus(); }

    void SetUp() override
    {
        lorva::SetDarkUi(false);
        owner_ = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 400, 300, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(owner_, nullptr);
    }
    void TearDown() override
    {
        panel_.Destroy();
        DestroyWindow(owner_);
        t::DispatchPendingMessages();
        lorva::SetDarkUi(false);
    }

    // A TIFF of the test's own with camera values, and its text in the panel.
    std::wstring WriteShot(const std::wstring& name = L"shot.tif")
    {
        const std::wstring path = folder_.PathOf(name);
        EXPECT_TRUE(t::WriteFileBytes(path, t::MakeTiff(8, 6, {t::TiffAscii(271, "Acme"), t::TiffAscii(272, "X1"),
                                                                 t::TiffRational(33434, 1, 125),
                                                                 t::TiffRational(33437, 28, 10),
                                                                 t::TiffShort(34855, 200)})));
        return path;
    }
    void ShowFile(const std::wstring& path, const lorva::AnimationStatus& status = {})
    {
        ASSERT_TRUE(panel_.Show(owner_));
        lorva::FileInformationInputs inputs;
        inputs.path = path;
        inputs.width = 8;
        inputs.height = 6;
        inputs.status = status;
        panel_.SetContent(inputs);
        ASSERT_TRUE(PumpUntil([&] { return !panel_.ReadingExif(); }));
    }
    HWND Button(const wchar_t* text) const
    {
        for (HWND child : t::ChildWindows(panel_.Window())) {
            if (t::WindowClass(child) == lorva::kModernButtonClass && t::WindowTitle(child) == text) {
                return child;
            }
        }
        return nullptr;
    }
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return SendMessageW(panel_.Window(), message, wParam, lParam);
    }
    // The middle of row `index` in client coordinates.
    POINT RowCentre(int index) const
    {
        const RECT& r = panel_.Layout().rows[static_cast<size_t>(index)].rect;
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    int Scaled(int length) const
    {
        lorva::UiMetrics metrics;
        metrics.dpi = GetDpiForWindow(panel_.Window());
        return lorva::ScaleMetric(metrics, length);
    }
    // The panel as the screen shows it, frame included, saved for a person to look at.
    void SavePicture(const std::wstring& name)
    {
        RedrawWindow(panel_.Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
        t::DispatchPendingMessages();
        Sleep(100);
        t::DispatchPendingMessages();
        RECT rect{};
        GetWindowRect(panel_.Window(), &rect);
        const std::vector<BYTE> pixels = t::CaptureScreenRect(rect);
        ASSERT_FALSE(pixels.empty());
        const int width = rect.right - rect.left;
        const UINT dpi = GetDpiForWindow(panel_.Window());
        EXPECT_TRUE(t::SaveBgrxAsPng(t::ArtifactsFolder() + L"infopanel-" + name + L"-" + std::to_wstring(dpi) + L".png",
                                     pixels.data(), width, rect.bottom - rect.top, width * 4));
    }
    // A client pixel as the screen shows it.
    COLORREF Pixel(int x, int y) const
    {
        HDC dc = GetDC(panel_.Window());
        const COLORREF color = GetPixel(dc, x, y);
        ReleaseDC(panel_.Window(), dc);
        return color;
    }

    t::TempFolder folder_;
    HWND owner_ = nullptr;
    lorva::InfoPanel panel_{lorva::CreateModernButton};
};

}  // namespace

TEST_F(InfoPanelWindowTest, ShowsOneOwnedToolWindowBesideItsOwnerAtScreenDpi)
{
    ASSERT_TRUE(panel_.Show(owner_));
    HWND window = panel_.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(t::WindowClass(window), L"LorvaInfoPanel");
    EXPECT_EQ(t::WindowTitle(window), L"Image Information");
    EXPECT_EQ(GetWindow(window, GW_OWNER), owner_);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_NE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
    EXPECT_NE(GetWindowLongPtrW(window, GWL_STYLE) & WS_THICKFRAME, 0);
    RECT rect{}, owner{};
    GetWindowRect(window, &rect);
    GetWindowRect(owner_, &owner);
    EXPECT_EQ(rect.right - rect.left, Scaled(460));
    EXPECT_EQ(rect.bottom - rect.top, Scaled(500));
    EXPECT_EQ(rect.top, owner.top);
    EXPECT_EQ(rect.left, owner.right + Scaled(8));
    // The footer's buttons, right-aligned.
    HWND copy = Button(L"Copy All");
    HWND close = Button(L"Close");
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(GetDlgCtrlID(copy), 4101);
    EXPECT_EQ(GetDlgCtrlID(close), 2);
    RECT client{}, closeRect{};
    GetClientRect(window, &client);
    GetWindowRect(close, &closeRect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&closeRect), 2);
    EXPECT_EQ(closeRect.right, client.right - Scaled(14));
    EXPECT_EQ(closeRect.bottom - closeRect.top, Scaled(30));
    // Without a text: the empty card's "(none)" and no rows.
    EXPECT_TRUE(panel_.Sections().empty());
}

TEST_F(InfoPanelWindowTest, APanelThatDoesNotFitOnTheRightOpensOnTheLeft)
{
    SetWindowPos(owner_, nullptr, GetSystemMetrics(SM_CXSCREEN) - 300, 10, 280, 200, SWP_NOZORDER);
    ASSERT_TRUE(panel_.Show(owner_));
    RECT rect{}, owner{};
    GetWindowRect(panel_.Window(), &rect);
    GetWindowRect(owner_, &owner);
    EXPECT_EQ(rect.right, owner.left - 8);
}

TEST_F(InfoPanelWindowTest, ClosingHidesAndShowingAgainReusesTheWindow)
{
    ASSERT_TRUE(panel_.Show(owner_));
    HWND window = panel_.Window();
    // The caption's close button.
    Send(WM_CLOSE);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_FALSE(panel_.Visible());
    EXPECT_TRUE(panel_.Exists());
    ASSERT_TRUE(panel_.Show(owner_));
    EXPECT_EQ(panel_.Window(), window);
    EXPECT_TRUE(panel_.Visible());
    // Esc.
    Send(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_FALSE(panel_.Visible());
    ASSERT_TRUE(panel_.Show(owner_));
    // "Close".
    HWND close = Button(L"Close");
    ASSERT_NE(close, nullptr);
    Send(WM_COMMAND, MAKEWPARAM(2, BN_CLICKED), reinterpret_cast<LPARAM>(close));
    EXPECT_FALSE(panel_.Visible());
    EXPECT_EQ(panel_.Window(), window);
    // Destroy ends it; Show makes a new one.
    panel_.Destroy();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(panel_.Exists());
    EXPECT_FALSE(panel_.Visible());
    // Without its window the panel ignores its content.
    lorva::FileInformationInputs inputs;
    inputs.path = L"C:\\x.png";
    panel_.SetContent(inputs);
    panel_.UpdateFrameInfo(lorva::AnimationStatus{});
    panel_.ApplyTheme();
    EXPECT_TRUE(panel_.Text().empty());
    ASSERT_TRUE(panel_.Show(owner_));
    EXPECT_TRUE(IsWindow(panel_.Window()));
}

TEST_F(InfoPanelWindowTest, CopyAllPutsEveryCardOnTheClipboard)
{
    const std::wstring path = WriteShot();
    ShowFile(path);
    ASSERT_EQ(panel_.Sections().size(), 2u);
    EXPECT_EQ(panel_.Sections()[1].title, L"Shooting parameters");
    const std::wstring expected = panel_.CopyAllText();
    EXPECT_EQ(expected.rfind(L"[File Information]\r\nFile Name: shot.tif\r\nFile Type: tif image\r\n", 0), 0u) << expected;
    EXPECT_NE(expected.find(L"Path: " + path + L"\r\n\r\n[Shooting parameters]\r\nMake: Acme\r\nModel: X1\r\n"
                            L"Exposure time: 1/125\r\n"),
              std::wstring::npos)
        << expected;
    EXPECT_FALSE(panel_.Copied());
    Send(WM_COMMAND, MAKEWPARAM(4101, BN_CLICKED), reinterpret_cast<LPARAM>(Button(L"Copy All")));
    EXPECT_EQ(t::ClipboardText(), expected);
    EXPECT_TRUE(panel_.Copied());
    EXPECT_EQ(GetFocus(), panel_.Window());  // the keys go on acting on the rows
    // The hint goes after its time.
    Send(WM_TIMER, 1);
    EXPECT_FALSE(panel_.Copied());
}

TEST_F(InfoPanelWindowTest, AClipboardHeldElsewhereCopiesNothingAndShowsNoHint)
{
    ShowFile(WriteShot());
    {
        ClipboardHolder holder;
        ASSERT_TRUE(holder.Opened());
        Send(WM_COMMAND, MAKEWPARAM(4101, BN_CLICKED), 0);
        EXPECT_FALSE(panel_.Copied());
    }
    EXPECT_NE(t::ClipboardText(), panel_.CopyAllText());
    // Once free, the same command copies.
    Send(WM_COMMAND, MAKEWPARAM(4101, BN_CLICKED), 0);
    EXPECT_TRUE(panel_.Copied());
    EXPECT_EQ(t::ClipboardText(), panel_.CopyAllText());
}

TEST_F(InfoPanelWindowTest, TheMouseAndTheKeysSelectRowsToCopy)
{
    ShowFile(WriteShot());
    // Hovering follows the pointer inside the content area; leaving ends it.
    POINT second = RowCentre(1);
    Send(WM_MOUSEMOVE, 0, Point(second.x, second.y));
    EXPECT_EQ(panel_.Hovered(), 1);
    Send(WM_MOUSEMOVE, 0, Point(2, 2));
    EXPECT_EQ(panel_.Hovered(), -1);
    Send(WM_MOUSEMOVE, 0, Point(second.x, second.y));
    Send(WM_MOUSELEAVE);
    EXPECT_EQ(panel_.Hovered(), -1);

    // A press selects (outside the rows: none); a double-click copies the selected row.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, Point(second.x, second.y));
    EXPECT_EQ(panel_.Selected(), 1);
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, Point(second.x, second.y));
    EXPECT_EQ(t::ClipboardText(), L"File Type: tif image");
    Send(WM_LBUTTONDOWN, MK_LBUTTON, Point(2, 2));
    EXPECT_EQ(panel_.Selected(), -1);

    // Down from none: the first row; Up at the first stays; Ctrl+C copies the selected row.
    Send(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(panel_.Selected(), 0);
    Send(WM_KEYDOWN, VK_UP);
    EXPECT_EQ(panel_.Selected(), 0);
    Send(WM_KEYDOWN, VK_DOWN);
    Send(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(panel_.Selected(), 2);
    SetControlDown(true);
    Send(WM_KEYDOWN, 'C');
    SetControlDown(false);
    EXPECT_EQ(t::ClipboardText().rfind(L"File Size: ", 0), 0u);
    // The last row stays the last.
    for (int i = 0; i < 40; ++i) {
        Send(WM_KEYDOWN, VK_DOWN);
    }
    EXPECT_EQ(panel_.Selected(), static_cast<int>(panel_.Layout().rows.size()) - 1);
    // Ctrl+C without a selection copies everything.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, Point(2, 2));
    SetControlDown(true);
    Send(WM_KEYDOWN, 'C');
    SetControlDown(false);
    EXPECT_EQ(t::ClipboardText(), panel_.CopyAllText());
}

TEST_F(InfoPanelWindowTest, ScrollingByWheelAndByKeysAtScreenDpi)
{
    ShowFile(WriteShot());
    // Too short for its rows.
    SetWindowPos(panel_.Window(), nullptr, 0, 0, Scaled(460), Scaled(260), SWP_NOMOVE | SWP_NOZORDER);
    const lorva::PanelLayout layout = panel_.Layout();
    ASSERT_GT(layout.maxScroll, Scaled(48));
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_EQ(panel_.ScrollOffset(), Scaled(48));
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(WHEEL_DELTA * 3)), 0);
    EXPECT_EQ(panel_.ScrollOffset(), 0);
    // Down to the last row brings it into view, 8 pixels above the footer.
    for (size_t i = 0; i < layout.rows.size(); ++i) {
        Send(WM_KEYDOWN, VK_DOWN);
    }
    const lorva::PanelLayout bottom = panel_.Layout();
    EXPECT_EQ(bottom.rows.back().rect.bottom, bottom.contentBottom - Scaled(8));
    SavePicture(L"scrolled");
    // Up to the first row brings it back, 8 pixels below the top.
    for (size_t i = 0; i < layout.rows.size(); ++i) {
        Send(WM_KEYDOWN, VK_UP);
    }
    EXPECT_EQ(panel_.Layout().rows.front().rect.top, Scaled(8));
    // A new text starts at the top without a selection.
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    lorva::FileInformationInputs inputs;
    inputs.path = folder_.PathOf(L"other.png");
    panel_.SetContent(inputs);
    EXPECT_EQ(panel_.ScrollOffset(), 0);
    EXPECT_EQ(panel_.Selected(), -1);
}

TEST_F(InfoPanelWindowTest, FrameRowsChangeInPlace)
{
    lorva::AnimationStatus status;
    status.multiFrame = true;
    status.animating = true;
    status.frameCount = 4;
    status.delayMs = 50;
    ShowFile(folder_.MakeFile(L"spin.gif"), status);
    Send(WM_KEYDOWN, VK_DOWN);  // a selection survives the frame rows' refresh
    status.frameIndex = 2;
    panel_.UpdateFrameInfo(status);
    EXPECT_NE(panel_.CopyAllText().find(L"[Animation]\r\nFrame Count: 4\r\nCurrent Frame: 3 / 4\r\n"),
              std::wstring::npos);
    EXPECT_EQ(panel_.Selected(), 0);
}

TEST_F(InfoPanelWindowTest, ThePanelFollowsTheThemeAtScreenDpi)
{
    ShowFile(WriteShot());
    const lorva::PanelLayout layout = panel_.Layout();
    // Inside the first card, right of its last row's text: the card's fill.
    const RECT& row = layout.rows[2].rect;
    const int x = row.right - Scaled(4);
    const int y = row.top + Scaled(3);
    HWND lightCopy = Button(L"Copy All");
    EXPECT_FALSE(panel_.Dark());
    SavePicture(L"light");
    EXPECT_EQ(Pixel(x, y), lorva::GetUiPalette(false).surface);
    EXPECT_EQ(Pixel(2, 2), lorva::GetUiPalette(false).windowBack);

    lorva::SetDarkUi(true);
    panel_.ApplyTheme();
    t::DispatchPendingMessages();
    EXPECT_TRUE(panel_.Dark());
    // The buttons are made again in the dark colours.
    EXPECT_FALSE(IsWindow(lightCopy));
    ASSERT_NE(Button(L"Copy All"), nullptr);
    SavePicture(L"dark");
    EXPECT_EQ(Pixel(x, y), lorva::GetUiPalette(true).surface);
    EXPECT_EQ(Pixel(2, 2), lorva::GetUiPalette(true).windowBack);

    // A selected and a hovered row, and the hint after a copy, for the pictures.
    Send(WM_KEYDOWN, VK_DOWN);
    const POINT third = RowCentre(3);
    Send(WM_MOUSEMOVE, 0, Point(third.x, third.y));
    Send(WM_COMMAND, MAKEWPARAM(4101, BN_CLICKED), 0);
    SavePicture(L"dark-selected");
    lorva::SetDarkUi(false);
    panel_.ApplyTheme();
    SavePicture(L"light-selected");
}
