// The capture plug-in's host and the viewer's capture commands in this process, against the test double
// of plugins\capture.dll in a scenario folder: binding and refusals, the order of the calls, the menus,
// screenshots taken in (directly and through the annotation service's overlay), the failures, pins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screentools/annotation/AnnotationService.h"
#include "screentools/capture/CaptureHost.h"
#include "screentools/ocr/OcrService.h"
#include "screentools/support/ScreenToolsHarness.h"
#include "support/Artifacts.h"
#include "support/LorvaProcess.h"
#include "support/TestRegistry.h"
#include "framework/settings/Settings.h"
#include "viewer/commands/CommandIds.h"

using namespace lorva;
using namespace lorva::test;

namespace {

// Google Test builds a new fixture for each test, so a test starts with its own scenario folder,
// the default settings and the full double installed as capture.dll. Tests that need the other
// build replace the file themselves.
class CaptureViewerTest : public ::testing::Test {
protected:
    // A fatal assertion here keeps the test body from running, so no test goes on without its
    // double. The scenario is put into use after the install, when the file is already in place.
    void SetUp() override
    {
        ClearLorvaKey();
        GetSettings() = Settings{};
        ASSERT_TRUE(scenario_.Install(L"capture_double.dll", L"capture.dll"));
        scenario_.UseInThisProcess();
    }
    // The providers that some tests set are statics of those tests. The override is taken back
    // here, after the body has ended, so that no later test recognises text with the fake.
    void TearDown() override
    {
        ocrservice::SetProvidersForTests(nullptr);
        ClearLorvaKey();
    }

    // The current picture's pixel (B, G, R, A) at (x, y) of its only frame.
    static const uint8_t* Pixel(const ViewerWindow& window, int x, int y)
    {
        // front() needs at least one frame, so callers first wait for UnsavedCapture().
        const ImageFrame& frame = window.Image().Frames().front();
        // The offset assumes tight rows of 4 × width bytes. In a frame 320 wide, (2, 2) is pixel 2
        // × 320 + 2 = 642, which starts at byte 2568. The cast makes the product a size_t before
        // it can overflow an int.
        return &frame.pixels[(static_cast<size_t>(y) * frame.width + x) * 4];
    }

    PluginScenario scenario_;
};

// The alpha must be 255 as well, so a half-transparent picture fails here even when its colours
// are right.
bool IsColour(const uint8_t* bgra, uint8_t b, uint8_t g, uint8_t r)
{
    return bgra[0] == b && bgra[1] == g && bgra[2] == r && bgra[3] == 255;
}

// The double's four quarters.
void ExpectQuarters(const ViewerWindow& window, int width, int height, const uint8_t* (*pixel)(const ViewerWindow&, int, int))
{
    // The samples lie two pixels inside the corners, clear of the borders between the quarters.
    // For 320 x 200 they are (2, 2), (317, 2), (2, 197) and (317, 197), with the borders at x =
    // 160 and y = 100. A wrong row length would move the lower samples to other pixels.
    EXPECT_TRUE(IsColour(pixel(window, 2, 2), 0, 0, 255));                   // red
    EXPECT_TRUE(IsColour(pixel(window, width - 3, 2), 0, 255, 0));           // green
    EXPECT_TRUE(IsColour(pixel(window, 2, height - 3), 255, 0, 0));          // blue
    EXPECT_TRUE(IsColour(pixel(window, width - 3, height - 3), 0, 255, 255));  // yellow
}

// An OCR provider of the test's own, as the plug-in would be: counts its calls and answers a text.
struct FakeOcr {
    // The provider table takes plain functions without an object, so the counts have to be static.
    // They outlive a test, which is why the tests set recognizeCalls to 0 before they use it.
    static inline int recognizeCalls = 0;
    static inline uint32_t lastWidth = 0;
    static int Probe() { return 0; }
    static int Open(void** session)
    {
        // Its address serves as a session that is not null. Nothing is stored in it, and Close has
        // nothing to release.
        static int token;
        *session = &token;
        return 0;
    }
    static int Recognize(void*, const OcrRequest* request, OcrResult** result)
    {
        ++recognizeCalls;
        // The width tells the tests which picture was handed over, since the answered text is the
        // same for every request.
        lastWidth = request->image.width;
        // The record is static because the caller reads it after this function has returned. That
        // is also why FreeResult does nothing.
        static OcrResult record = {32, 0, L"captured text\r\n", 0, nullptr};
        *result = &record;
        return 0;
    }
    static void FreeResult(void*, OcrResult*) {}
    static void Close(void*) {}
    static const OcrProviderTable* Table()
    {
        // The test's override keeps this pointer beyond the call, so the table has to live as long
        // as the process.
        static const OcrProviderTable table = {64, 0, L"fake", 0, 0, Probe, Open, Recognize, FreeResult, Close};
        return &table;
    }
};

}  // namespace

TEST_F(CaptureViewerTest, EachRefusalFreesTheLibraryAndTheNextQueryLoadsItAgain)
{
    // Each row spoils one thing: a size below the double's 88 bytes, flags 14 = 2 + 4 + 8 without
    // the 1, no entry at offset 32, a failing Init, and a refused service. The last stops the host
    // before the table is asked for, hence queried = false.
    const struct {
        const char* behaviour;
        bool queried;
    } refusals[] = {
        {"table_size=80\n", true}, {"flags=14\n", true}, {"null_entries=32\n", true},
        {"init_result=1\n", true}, {"bind_result=0\n", false},
    };
    for (const auto& refusal : refusals) {
        scenario_.Behaviour("capture", refusal.behaviour);
        scenario_.ClearLog("capture");
        // A refusal shows as no capabilities at all, not as a reduced set.
        EXPECT_EQ(LoadCapturePlugin(), 0u) << refusal.behaviour;
        // This is the second query. A failed load is not remembered, so it goes through the whole
        // load again, and the counts below are 2 and not 1.
        EXPECT_FALSE(HasCaptureCapability(kCaptureCapability)) << refusal.behaviour;
        const auto calls = scenario_.Calls("capture");
        EXPECT_EQ(CountOf(calls, "attach"), 2) << refusal.behaviour;  // tried again at the second query
        EXPECT_EQ(CountOf(calls, "detach"), 2) << refusal.behaviour;  // and freed each time
        EXPECT_EQ(CountOf(calls, "Query(1)") > 0, refusal.queried) << refusal.behaviour;
        // Shutdown belongs to a successful Init. None of the rows gets that far, so the library is
        // freed without it.
        EXPECT_EQ(CountOf(calls, "Shutdown"), 0) << refusal.behaviour;
    }
    // Fixed, the same plug-in binds at the next query.
    scenario_.Behaviour("capture", "");
    // The double's default flags are 15, yet 13 is expected: the bit of value 2 is not among the
    // capabilities the host reports.
    EXPECT_EQ(LoadCapturePlugin(), 1u | 4u | 8u);
}

TEST_F(CaptureViewerTest, BindQueryInitThenTheLanguageOnce)
{
    scenario_.Behaviour("capture", "");
    EXPECT_EQ(LoadCapturePlugin(), 1u | 4u | 8u);
    // The second call answers from the binding that exists. The log compared below has one Bind,
    // one Query and one Init.
    EXPECT_EQ(LoadCapturePlugin(), 1u | 4u | 8u);
    EXPECT_TRUE(HasCaptureCapability(1 | 4));
    // An empty mask asks for nothing and is answered with false, even with the plug-in bound.
    EXPECT_FALSE(HasCaptureCapability(0));
    // Shutdown comes before the service is taken back with a null, so the plug-in still has the
    // service while it shuts down. The expected list ends without a detach.
    UnloadCapturePlugin();
    const auto calls = scenario_.Calls("capture");
    const std::vector<std::string> expected = {
        "attach", "Bind(1, size=56 version=3) -> 1", "Query(1) -> 1", "Init -> 0", "SetPluginLanguage(en.ini)",
        "Shutdown", "Bind(1, null) -> 1",
    };
    EXPECT_EQ(calls, expected);
    for (const std::string& line : scenario_.Lines("capture")) {
        EXPECT_TRUE(OnThisThread(line)) << line;  // everything on the UI thread
    }
    // The library stays loaded after the unbinding; the next query binds it again and sends the language
    // again (nothing was sent to this binding yet).
    scenario_.ClearLog("capture");
    EXPECT_EQ(LoadCapturePlugin(), 1u | 4u | 8u);
    const std::vector<std::string> again = {
        "Bind(1, size=56 version=3) -> 1", "Query(1) -> 1", "Init -> 0", "SetPluginLanguage(en.ini)"};
    EXPECT_EQ(scenario_.Calls("capture"), again);
}

TEST_F(CaptureViewerTest, WithoutTheOptionalExportsThePluginStillBinds)
{
    // The fixture has already installed the full double under the same name. The host lets go of
    // it before the file is replaced.
    ResetCapturePluginForTests();
    ASSERT_TRUE(scenario_.Install(L"capture_double_bare.dll", L"capture.dll"));
    scenario_.ClearLog("capture");
    EXPECT_EQ(LoadCapturePlugin(), 1u | 4u | 8u);
    // This build exports neither the binding nor the language function, so their lines are missing
    // while the query and Init stay the same.
    const std::vector<std::string> expected = {"attach", "Query(1) -> 1", "Init -> 0"};
    EXPECT_EQ(scenario_.Calls("capture"), expected);
}

TEST_F(CaptureViewerTest, TheMenusFollowTheCapabilities)
{
    using Items = std::vector<std::pair<UINT, std::wstring>>;
    // An entry is a command id and its text. Headings and separators have id 0, and two leading
    // spaces mark what is inside the submenu.
    const Items withPins = {
        {0, L"Screen Tools"},
        {cmd::ScreenCapture, L"  Screen Capture…\tCtrl+Alt+S"},
        {0, L"  -"},
        {cmd::PinCurrentImage, L"  Pin Current Image"},
        {cmd::PinClipboardText, L"  Pin Clipboard Text"},
        {cmd::ShowPins, L"  Show Pins"},
        {cmd::CloseAllPins, L"  Close All Pins"},
        {0, L"  -"},
        {cmd::EnableBackgroundStandby, L"  Enable Background Standby"},
    };
    const Items withoutPins = {
        {0, L"Screen Tools"},
        {cmd::ScreenCapture, L"  Screen Capture…\tCtrl+Alt+S"},
        {0, L"  -"},
        {cmd::EnableBackgroundStandby, L"  Enable Background Standby"},
    };
    // Either way of losing the pins gives the same menu: flags 11 = 1 + 2 + 8 lacks the 4, and
    // offset 64 is where the double's table has ShowPins. Screen capture is not touched by either.
    const struct {
        const char* behaviour;
        const Items* items;
        bool pins;
    } rows[] = {
        {"", &withPins, true},
        {"null_entries=64\n", &withoutPins, false},  // flag bit 2 but no ShowPins
        {"flags=11\n", &withoutPins, false},         // no flag bit 2
    };
    for (const auto& row : rows) {
        // Without the reset the binding of the row before would stay, and the new behaviour would
        // not reach the table.
        ResetCapturePluginForTests();
        scenario_.Behaviour("capture", row.behaviour);
        TestViewer viewer;
        EXPECT_EQ(viewer.ScreenToolsMenuItems(), *row.items) << row.behaviour;
        EXPECT_TRUE(viewer.Enabled(cmd::ScreenCapture)) << row.behaviour;
        EXPECT_EQ(viewer.Enabled(cmd::ShowPins), row.pins) << row.behaviour;
        EXPECT_EQ(viewer.Enabled(cmd::CloseAllPins), row.pins) << row.behaviour;
        EXPECT_FALSE(viewer.Enabled(cmd::PinCurrentImage)) << row.behaviour;  // no picture
        // Without a text-recognition provider there is nothing to recognise with.
        EXPECT_FALSE(viewer.Enabled(cmd::CaptureAndRecognizeText)) << row.behaviour;
        // The window is gone before the next row resets the plug-in it uses.
        viewer.Destroy();
    }
    // Without the plug-in: nothing at all.
    ResetCapturePluginForTests();
    // Windows does not delete a DLL that is still loaded, so the reset has to come first.
    DeleteFileW((scenario_.Plugins() + L"capture.dll").c_str());
    TestViewer bare;
    EXPECT_TRUE(bare.ScreenToolsMenuItems().empty());
    EXPECT_FALSE(bare.Enabled(cmd::ScreenCapture));
    EXPECT_FALSE(bare.Enabled(cmd::EnableBackgroundStandby));
}

TEST_F(CaptureViewerTest, AScreenshotBecomesTheUnsavedCurrentPicture)
{
    // Rows padded by 8 bytes: the host copies them tight.
    scenario_.Behaviour("capture", "capture=image\ncapture_width=320\ncapture_height=200\ncapture_row_padding=8\n");
    TestViewer viewer;
    // The command is enabled only with a bound plug-in, so the lines of the loading are in the log
    // by now and the next line drops them.
    ASSERT_TRUE(viewer.Enabled(cmd::ScreenCapture));
    scenario_.ClearLog("capture");
    viewer.Command(cmd::ScreenCapture);
    // The command returns while the capture still runs. The double ends it from a timer after 20
    // ms, which cannot fire until messages are pumped, so the state in between can be checked
    // here.
    EXPECT_TRUE(viewer.Tools().Capturing());
    EXPECT_FALSE(IsWindowVisible(viewer.Handle()));  // hidden while the plug-in captures
    EXPECT_FALSE(viewer.Enabled(cmd::ScreenCapture));  // busy
    ASSERT_TRUE(PumpUntilTrue([&] { return viewer.Window().UnsavedCapture(); }));
    EXPECT_FALSE(viewer.Tools().Capturing());
    EXPECT_TRUE(IsWindowVisible(viewer.Handle()));
    EXPECT_EQ(WindowTitle(viewer.Handle()), L"Screenshot (unsaved)  |  320 x 200  |  100%  -  Lorva");
    ASSERT_EQ(viewer.Window().Image().Frames().size(), 1u);
    EXPECT_EQ(viewer.Window().Image().Frames().front().width, 320);
    // The double's rows are 320 × 4 + 8 = 1288 bytes long and the frame's are 1280. Had the
    // padding been kept, the lower samples would be off.
    ExpectQuarters(viewer.Window(), 320, 200, Pixel);
    const auto lines = scenario_.Lines("capture");
    // At least the start of the capture and its completion must be there, or the loop below would
    // prove nothing.
    ASSERT_GE(lines.size(), 2u);
    for (const std::string& line : lines) {
        EXPECT_TRUE(OnThisThread(line)) << line;  // the completion came on the UI thread
    }
}

TEST_F(CaptureViewerTest, ACancelShowsAVisibleViewerAgainAndLeavesAHiddenOneHidden)
{
    scenario_.Behaviour("capture", "capture=cancel\n");
    for (const bool visible : {true, false}) {
        // The watcher exists before the command runs, so a box opened at once would be seen too.
        ModalWatcher boxes;
        TestViewer viewer(visible);
        viewer.Command(cmd::ScreenCapture);
        ASSERT_TRUE(PumpUntilTrue([&] { return !viewer.Tools().Capturing(); }));
        // The capture is already over here. The extra time lets a late box or a late change of
        // visibility show itself.
        PumpMessagesFor(100);
        EXPECT_EQ(IsWindowVisible(viewer.Handle()) != FALSE, visible);
        EXPECT_TRUE(boxes.SeenWindows().empty());  // a cancel is silent
        EXPECT_FALSE(viewer.Window().UnsavedCapture());
    }
}

TEST_F(CaptureViewerTest, FailuresAreReportedAndNothingIsRecognised)
{
    // The service gets the address of this record, and TearDown takes it back only after the
    // body's locals are gone. A local record would dangle in between.
    static ocrservice::ProviderOverride providers;
    providers.mask = kOcrMaskPlugin;
    providers.plugin = FakeOcr::Table();
    ocrservice::SetProvidersForTests(&providers);
    // The rows cover both ways to fail: a start that is refused in the call itself, and a
    // completion that brings an error code or a bad image. Codes 1 and 4 end silently, while
    // "fail", which is code 5, gets a box. "broken" reports success with a stride of 1279 for 320
    // pixels, so the host has to check the image itself.
    const struct {
        const char* behaviour;
        UINT command;
        const wchar_t* box;  // null: no box
    } rows[] = {
        {"capture=fail\n", cmd::ScreenCapture, L"Unable to receive screenshot."},
        {"capture=code:1\n", cmd::ScreenCapture, nullptr},  // the annotation service's codes: no message
        {"capture=code:4\n", cmd::CaptureAndRecognizeText, nullptr},
        {"start_result=3\n", cmd::ScreenCapture, L"Unable to capture the desktop."},
        {"capture=broken\n", cmd::CaptureAndRecognizeText, L"Unable to receive screenshot."},
    };
    for (const auto& row : rows) {
        scenario_.Behaviour("capture", row.behaviour);
        FakeOcr::recognizeCalls = 0;
        ModalWatcher boxes;
        TestViewer viewer;
        ASSERT_TRUE(viewer.Enabled(row.command)) << row.behaviour;
        viewer.Command(row.command);
        ASSERT_TRUE(PumpUntilTrue([&] { return !viewer.Tools().Capturing(); })) << row.behaviour;
        // An expected box may take up to 3 seconds. Where none is expected, 200 ms of quiet have
        // to do. The result is not used because the checks below look at the boxes.
        PumpUntilTrue([&] { return !boxes.SeenWindows().empty(); }, row.box != nullptr ? 3000 : 200);
        if (row.box != nullptr) {
            ASSERT_EQ(boxes.SeenWindows().size(), 1u) << row.behaviour;
            EXPECT_EQ(boxes.SeenWindows()[0].caption, L"Lorva");
            EXPECT_EQ(boxes.SeenWindows()[0].text, row.box) << row.behaviour;
        } else {
            EXPECT_TRUE(boxes.SeenWindows().empty()) << row.behaviour;
        }
        EXPECT_TRUE(IsWindowVisible(viewer.Handle())) << row.behaviour;
        EXPECT_FALSE(viewer.Window().UnsavedCapture()) << row.behaviour;
        // No failed capture may lead to text recognition, not even when the command was the one
        // that captures and recognises.
        EXPECT_EQ(FakeOcr::recognizeCalls, 0) << row.behaviour;
    }
}

TEST_F(CaptureViewerTest, CaptureAndRecognizeRecognisesTheNewPicture)
{
    static ocrservice::ProviderOverride providers;
    providers.mask = kOcrMaskPlugin;
    providers.plugin = FakeOcr::Table();
    ocrservice::SetProvidersForTests(&providers);
    scenario_.Behaviour("capture", "capture=image\ncapture_width=240\ncapture_height=120\n");
    FakeOcr::recognizeCalls = 0;
    ModalWatcher dialogs;
    TestViewer viewer;
    // With a provider present the menu has one more entry, in third place after the heading and
    // Screen Capture.
    const auto items = viewer.ScreenToolsMenuItems();
    EXPECT_EQ(items[2], (std::pair<UINT, std::wstring>(cmd::CaptureAndRecognizeText, L"  Capture and Recognize Text…")));
    viewer.Command(cmd::CaptureAndRecognizeText);
    ASSERT_TRUE(PumpUntilTrue([&] { return !dialogs.SeenWindows().empty(); }));
    EXPECT_EQ(dialogs.SeenWindows()[0].caption, L"OCR Result");
    EXPECT_EQ(dialogs.SeenWindows()[0].text, L"captured text\r\n");
    EXPECT_EQ(FakeOcr::recognizeCalls, 1);
    // 240 differs from the double's default width of 320, so the number also shows that this
    // scenario's capture was used.
    EXPECT_EQ(FakeOcr::lastWidth, 240u);  // the capture, not the picture before it
    EXPECT_TRUE(viewer.Window().UnsavedCapture());
    // The setting 0 disables the command but it stays in the menu.
    GetSettings().ocrProvider = 0;
    EXPECT_FALSE(viewer.Enabled(cmd::CaptureAndRecognizeText));
    EXPECT_EQ(viewer.ScreenToolsMenuItems()[2].first, cmd::CaptureAndRecognizeText);
}

TEST_F(CaptureViewerTest, ThroughTheAnnotationServiceTheDraggedRegionIsTaken)
{
    // The plug-in runs the capture through the service it was lent: the overlay titled "Lorva Screen
    // Capture" over the double's desktop; a drag and Enter give the region.
    scenario_.Behaviour("capture", "capture=service\ndesktop_left=0\ndesktop_top=0\ndesktop_width=1280\ndesktop_height=800\n");
    TestViewer viewer;
    viewer.Command(cmd::ScreenCapture);
    HWND canvas = nullptr;
    // The overlay is looked up by its title, and the condition keeps the handle for the messages
    // below. It must also be visible, because the input is sent to it straight away.
    ASSERT_TRUE(PumpUntilTrue([&] { return (canvas = ThreadWindowTitled(L"Lorva Screen Capture")) != nullptr &&
                                           IsWindowVisible(canvas); }));
    EXPECT_FALSE(IsWindowVisible(viewer.Handle()));
    const auto send = [&](UINT message, WPARAM keys, int x, int y) {
        SendMessageW(canvas, message, keys, MAKELPARAM(x, y));
    };
    // The drag from (540, 300) to (740, 500) is 200 x 200 around (640, 400), the middle of the
    // 1280 x 800 desktop. Each quarter of the region therefore has one colour, and ExpectQuarters
    // works for it as for a whole screenshot.
    send(WM_MOUSEMOVE, 0, 540, 300);
    send(WM_LBUTTONDOWN, MK_LBUTTON, 540, 300);
    send(WM_MOUSEMOVE, MK_LBUTTON, 640, 400);
    send(WM_MOUSEMOVE, MK_LBUTTON, 740, 500);
    send(WM_LBUTTONUP, 0, 740, 500);
    // The overlay gets time to paint the selection before the screen is copied for the artifact.
    PumpMessagesFor(200);
    RECT screen = {0, 0, 1280, 800};
    const std::vector<BYTE> shot = CaptureScreenRect(screen);
    ASSERT_FALSE(shot.empty());
    EXPECT_TRUE(SaveBgrxAsPng(ArtifactsFolder() + L"capture-overlay.png", shot.data(), 1280, 800, 1280 * 4));
    // Releasing the button only leaves the selection standing. Enter takes it, and that ends the
    // session.
    SendMessageW(canvas, WM_KEYDOWN, VK_RETURN, 0);
    ASSERT_TRUE(PumpUntilTrue([&] { return viewer.Window().UnsavedCapture(); }));
    EXPECT_EQ(WindowTitle(viewer.Handle()), L"Screenshot (unsaved)  |  200 x 200  |  100%  -  Lorva");
    ExpectQuarters(viewer.Window(), 200, 200, Pixel);
    EXPECT_TRUE(IsWindowVisible(viewer.Handle()));
    // The service must be free again, or the next capture through it could not begin.
    EXPECT_EQ(annotation::GetAnnotationService()->IsAnnotationSessionActive(), 0u);
}

TEST_F(CaptureViewerTest, TheMonitorKeyOverASmallerDesktopTakesTheDesktopsSize)
{
    scenario_.Behaviour("capture",
                        "capture=service\ndesktop_left=100\ndesktop_top=100\ndesktop_width=600\ndesktop_height=400\n");
    // The desktop covers 100 to 700 across and 100 to 500 down, so the pointer is inside it when
    // the monitor is chosen.
    SetCursorPos(300, 300);
    TestViewer viewer;
    viewer.Command(cmd::ScreenCapture);
    HWND canvas = nullptr;
    ASSERT_TRUE(PumpUntilTrue([&] { return (canvas = ThreadWindowTitled(L"Lorva Screen Capture")) != nullptr; }));
    SendMessageW(canvas, WM_KEYDOWN, 'M', 0);
    SendMessageW(canvas, WM_KEYDOWN, VK_RETURN, 0);
    ASSERT_TRUE(PumpUntilTrue([&] { return viewer.Window().UnsavedCapture(); }));
    // The size is the desktop's 600 x 400, not that of the monitor under the pointer.
    EXPECT_EQ(WindowTitle(viewer.Handle()), L"Screenshot (unsaved)  |  600 x 400  |  100%  -  Lorva");
}

TEST_F(CaptureViewerTest, PinningThePictureHandsOverStraightAlphaRows)
{
    // A half-transparent screenshot: its display bitmap is premultiplied, the pin gets it back with
    // straight alpha in rows of 4 × width.
    scenario_.Behaviour("capture", "capture=image\ncapture_width=6\ncapture_height=4\ncapture_alpha=128\n");
    TestViewer viewer;
    EXPECT_FALSE(viewer.Enabled(cmd::PinCurrentImage));  // no picture yet
    viewer.Command(cmd::ScreenCapture);
    ASSERT_TRUE(PumpUntilTrue([&] { return viewer.Window().UnsavedCapture(); }));
    ASSERT_TRUE(viewer.Enabled(cmd::PinCurrentImage));
    scenario_.ClearLog("capture");
    viewer.Command(cmd::PinCurrentImage);
    // This repeats the rounding of both conversions. Red 255 at alpha 128 becomes (255 × 128 +
    // 127) / 255 = 128, and back (128 × 255 + 64) / 128 = 255. Rounding can carry the way back
    // past 255, hence the limit.
    const auto straight = [](uint32_t channel, uint32_t alpha) {
        const uint32_t premultiplied = (channel * alpha + 127) / 255;
        const uint32_t back = (premultiplied * 255 + alpha / 2) / alpha;
        return back > 255 ? 255u : back;
    };
    const std::string first = "0,0," + std::to_string(straight(255, 128)) + ",128";  // red, half transparent
    // Six pixels make a stride of 24, and four rows make 96 bytes. A successful pin is followed by
    // ShowPins(1), so a new pin is visible at once.
    const std::vector<std::string> expected = {
        "PinImage(size=32 w=6 h=4 stride=24 bytes=96 first=" + first + ") -> 0", "ShowPins(1)"};
    EXPECT_EQ(scenario_.Calls("capture"), expected);
    EXPECT_TRUE(viewer.Checked(cmd::ShowPins));
    // A refused pin says so and shows nothing.
    scenario_.Behaviour("capture", "pin_image_result=2\n");
    scenario_.ClearLog("capture");
    {
        ModalWatcher boxes;
        viewer.Command(cmd::PinCurrentImage);
        PumpUntilTrue([&] { return !boxes.SeenWindows().empty(); });
        ASSERT_EQ(boxes.SeenWindows().size(), 1u);
        EXPECT_EQ(boxes.SeenWindows()[0].text, L"Unable to create pin. Check plugin, input and pin limits.");
    }
    // ShowPins follows a successful pin only. After a refusal the plug-in is left as it was.
    EXPECT_EQ(CountOf(scenario_.Calls("capture"), "ShowPins"), 0);
    // In crop mode or while a capture runs the picture is not pinned; that is the state table's part.
}

TEST_F(CaptureViewerTest, ClipboardTextUpTo65536CharactersIsPinned)
{
    scenario_.Behaviour("capture", "");
    TestViewer viewer;
    // The assertion inside leaves the lambda and not the test, so a clipboard that cannot be
    // opened shows up in the checks that follow.
    const auto putText = [&](size_t length) {
        ASSERT_TRUE(OpenClipboard(viewer.Handle()));
        // Emptying makes the viewer's window the owner of the clipboard, which has to happen
        // before data is set.
        EmptyClipboard();
        // One more character is allocated for the terminating zero, which the pinned length does
        // not count.
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (length + 1) * sizeof(wchar_t));
        auto* text = static_cast<wchar_t*>(GlobalLock(memory));
        std::fill(text, text + length, L'x');
        text[length] = L'\0';
        GlobalUnlock(memory);
        // From here the system owns the memory, so it is not freed.
        SetClipboardData(CF_UNICODETEXT, memory);
        CloseClipboard();
    };
    putText(65536);
    ASSERT_TRUE(viewer.Enabled(cmd::PinClipboardText));
    scenario_.ClearLog("capture");
    viewer.Command(cmd::PinClipboardText);
    const std::vector<std::string> pinned = {"PinText(length=65536) -> 0", "ShowPins(1)"};
    EXPECT_EQ(scenario_.Calls("capture"), pinned);
    // One character over the limit. The host refuses it itself: the message appears and PinText is
    // not called.
    putText(65537);
    scenario_.ClearLog("capture");
    ModalWatcher boxes;
    viewer.Command(cmd::PinClipboardText);
    ASSERT_TRUE(PumpUntilTrue([&] { return !boxes.SeenWindows().empty(); }));
    EXPECT_EQ(boxes.SeenWindows()[0].text, L"Unable to create pin. Check plugin, input and pin limits.");
    EXPECT_EQ(CountOf(scenario_.Calls("capture"), "PinText"), 0);
    // Show Pins toggles, Close All Pins closes.
    scenario_.ClearLog("capture");
    // The pins are still shown from the successful pin above, so the first toggle hides them and
    // the second shows them again.
    viewer.Command(cmd::ShowPins);
    EXPECT_FALSE(viewer.Checked(cmd::ShowPins));
    viewer.Command(cmd::ShowPins);
    EXPECT_TRUE(viewer.Checked(cmd::ShowPins));
    viewer.Command(cmd::CloseAllPins);
    const std::vector<std::string> toggles = {"ShowPins(0)", "ShowPins(1)", "CloseAllPins"};
    EXPECT_EQ(scenario_.Calls("capture"), toggles);
    // The clipboard belongs to the whole desktop session, so the test's text is removed. An empty
    // clipboard also disables the command.
    OpenClipboard(viewer.Handle());
    EmptyClipboard();
    CloseClipboard();
    EXPECT_FALSE(viewer.Enabled(cmd::PinClipboardText));
}
