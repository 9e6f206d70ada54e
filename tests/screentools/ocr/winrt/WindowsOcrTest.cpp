// Text recognition with the Windows OCR engine, in a prefix of its own where a stand-in for the Windows
// Runtime classes OcrEngine, SoftwareBitmap and Buffer is registered (Wine has none), and with the test
// double of plugins\ocr.dll, whose Probe takes 3 s (long past the viewer window's creation, whose menu
// bar starts the search). Discovery runs once per process, so the first test watches it from the start:
// Windows OCR is found at once, the plug-in later, announced by 0xBB22.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "framework/settings/Settings.h"
#include "screentools/ocr/OcrService.h"
#include "screentools/ocr/OcrTask.h"
#include "screentools/ocr/RecognizeText.h"
#include "screentools/ocr/WindowsOcrProvider.h"
#include "screentools/support/ScreenToolsHarness.h"
#include "support/Artifacts.h"
#include "support/LorvaProcess.h"
#include "support/TestRegistry.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/support/PictureFiles.h"

using namespace lorva;
using namespace lorva::test;

namespace {

// SetUp registers these and TearDown removes them from the same list, so a class added here is
// handled by both.
const wchar_t* const kClasses[] = {L"Windows.Media.Ocr.OcrEngine", L"Windows.Graphics.Imaging.SoftwareBitmap",
                                   L"Windows.Storage.Streams.Buffer"};

// The scenario of the whole process: the stand-in registered, the plug-in double installed.
class OcrEnvironment : public ::testing::Environment {
public:
    // Everything is in place before the first test, because the search for providers runs once per
    // process and a later change would not be seen. The capture of 300 by 120 pixels gives the 300
    // × 120 × 4 = 144000 bytes a later test looks for.
    void SetUp() override
    {
        scenario = new PluginScenario;
        ASSERT_TRUE(scenario->Install(L"winrt_ocr_standin.dll", L"winrt-ocr-standin.dll"));
        ASSERT_TRUE(scenario->Install(L"ocr_double.dll", L"ocr.dll"));
        ASSERT_TRUE(scenario->Install(L"capture_double.dll", L"capture.dll"));
        scenario->Behaviour("ocr", "probe_ms=3000\ntext=plug-in text\n");
        scenario->Behaviour("capture", "capture=image\ncapture_width=300\ncapture_height=120\n");
        scenario->UseInThisProcess();
        const std::wstring dll = scenario->Plugins() + L"winrt-ocr-standin.dll";
        for (const wchar_t* name : kClasses) {
            const std::wstring key = std::wstring(L"Software\\Microsoft\\WindowsRuntime\\ActivatableClassId\\") + name;
            WriteValueAt(HKEY_LOCAL_MACHINE, key, L"DllPath", StringRegValue(dll));
            WriteValueAt(HKEY_LOCAL_MACHINE, key, L"ActivationType", RegValue{REG_DWORD, {0, 0, 0, 0}});
        }
    }
    void TearDown() override
    {
        // The keys go before the scenario, as their DllPath values name a file in its plug-in
        // folder.
        for (const wchar_t* name : kClasses) {
            DeleteKeyTree(HKEY_LOCAL_MACHINE, std::wstring(L"Software\\Microsoft\\WindowsRuntime\\ActivatableClassId\\") + name);
        }
        delete scenario;
    }
    static inline PluginScenario* scenario = nullptr;
};

// Registered while statics are initialised, before main runs the tests. Google Test takes
// ownership and deletes the environment, so nothing here may delete it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new OcrEnvironment);

PluginScenario& Scenario()
{
    return *OcrEnvironment::scenario;
}

// The messages posted to the thread's windows, as a hook sees them.
std::vector<UINT>& Posted()
{
    static std::vector<UINT> posted;
    return posted;
}

// A message looked at with PM_NOREMOVE stays queued and would be counted again when taken, so just
// removals count. A negative code must go straight to the next hook.
LRESULT CALLBACK WatchPosted(int code, WPARAM wParam, LPARAM lParam)
{
    if (code >= 0 && wParam == PM_REMOVE) {
        Posted().push_back(reinterpret_cast<const MSG*>(lParam)->message);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// ASSERT_TRUE returns from this helper alone; the calling test goes on after a failure. The 10 s
// leave room for the plug-in's Probe of 3 s.
void WaitForBothProviders()
{
    ASSERT_TRUE(PumpUntilTrue([] { return ocrservice::GetOcrProviderMask() == (kOcrMaskWindows | kOcrMaskPlugin); },
                              10000));
}

struct Picture {
    Picture(std::vector<uint8_t> bytes, uint32_t width, uint32_t height) : pixels(std::move(bytes))
    {
        image = {32, width, height, width * 4, pixels.data(), pixels.size()};
    }
    std::vector<uint8_t> pixels;
    ImageDescriptor image;
};

// Drives the provider's table directly, without RunOcrProvider, so the codes seen are the
// provider's own. After a failure text keeps its former value, and a session that was opened is
// closed on either path.
int RunOnce(const OcrRequest& request, std::wstring& text)
{
    const OcrProviderTable* table = WindowsOcrProviderTable();
    void* session = nullptr;
    int code = table->Open(&session);
    if (code != kOcrOk) {
        return code;
    }
    OcrResult* result = nullptr;
    code = table->Recognize(session, &request, &result);
    if (code == kOcrOk) {
        // Copied before FreeResult, since the text belongs to the result.
        text = result->text;
        table->FreeResult(session, result);
    }
    table->Close(session);
    return code;
}

class WindowsOcrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearLorvaKey();  // a viewer of an earlier test saved its settings as it closed
        GetSettings() = Settings{};
        // The behaviour and the log would otherwise carry over, and call counts would include the
        // work of an earlier test.
        Scenario().Behaviour("winrt-ocr", "");
        Scenario().ClearLog("winrt-ocr");
    }
    void TearDown() override { ClearLorvaKey(); }
};

}  // namespace

TEST_F(WindowsOcrTest, WindowsOcrIsFoundAtOnceAndTheLatePlugInIsAnnounced)
{
    // The window's menu bar asks for the providers as it is built: the search starts there.
    const ULONGLONG searchStart = GetTickCount64();
    TestViewer viewer;  // its window is where the notices go
    // Watches this thread alone, the one whose loop takes the viewer's notices out of the queue; a
    // notice still queued at this point is counted when it is taken.
    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, WatchPosted, nullptr, GetCurrentThreadId());
    const ULONGLONG start = GetTickCount64();
    const uint32_t first = viewer.Tools().OcrProviderMask();
    const ULONGLONG waited = GetTickCount64() - start;
    EXPECT_EQ(first, kOcrMaskWindows);  // the plug-in's Probe still runs
    // Well under the 3000 ms of the plug-in's Probe, so the call did not wait for it.
    EXPECT_LT(waited, 1400u);           // at most 750 ms, with slack for a loaded machine
    EXPECT_TRUE(viewer.Tools().IsOcrAvailable());
    EXPECT_EQ(viewer.Tools().ChooseOcrProvider(), kOcrProviderWindows);
    const auto items = viewer.ScreenToolsMenuItems();
    ASSERT_EQ(items.size(), 10u);  // the Screen Tools submenu only: no provider submenu with one provider
    EXPECT_EQ(items[2].first, cmd::CaptureAndRecognizeText);
    // Each provider found is announced: Windows OCR at once, the plug-in after its Probe.
    ASSERT_TRUE(PumpUntilTrue([] {
        return std::count(Posted().begin(), Posted().end(), ocrservice::kOcrProvidersChangedMessage) == 2;
    }, 8000));
    UnhookWindowsHookEx(hook);
    // Counted from before the viewer was built, because the Probe may have started during that;
    // 100 ms are allowed off its 3000.
    EXPECT_GE(GetTickCount64() - searchStart, 2900u);
    EXPECT_EQ(viewer.Tools().OcrProviderMask(), kOcrMaskWindows | kOcrMaskPlugin);
    HMENU menu = CreatePopupMenu();
    viewer.Tools().AppendOcrProviderMenu(menu);
    const std::vector<std::pair<UINT, std::wstring>> providers = {
        {0, L"OCR Provider"},
        {cmd::OcrDisabled, L"  Disabled"},
        {cmd::OcrWindowsProvider, L"  Windows OCR"},
        {cmd::OcrPluginProvider, L"  Optional Plugin (plugins/ocr.dll)"},
    };
    EXPECT_EQ(MenuItems(menu), providers);
    DestroyMenu(menu);
    // The choice is saved.
    EXPECT_TRUE(viewer.Tools().OnCommand(cmd::OcrPluginProvider));
    EXPECT_EQ(ReadDwordValue(L"ocrProvider"), 2u);
    EXPECT_EQ(viewer.Tools().ChooseOcrProvider(), kOcrProviderPlugin);
    // Both providers stay in the mask; the setting alone makes recognition unavailable.
    EXPECT_TRUE(viewer.Tools().OnCommand(cmd::OcrDisabled));
    EXPECT_FALSE(viewer.Tools().IsOcrAvailable());
    // "Capture and Recognize Text…" stays in the menu while a provider is usable, disabled by the setting.
    EXPECT_EQ(viewer.ScreenToolsMenuItems()[2].first, cmd::CaptureAndRecognizeText);
    EXPECT_FALSE(viewer.Enabled(cmd::CaptureAndRecognizeText));
}

TEST_F(WindowsOcrTest, TheEngineGetsPremultipliedBgra8AndLinesEndInCrLf)
{
    WaitForBothProviders();
    Scenario().Behaviour("winrt-ocr", "lines=Hello|World\n");
    // Two pixels as B, G, R, A, the first about half transparent. Its 200 becomes (200 × 128 +
    // 127) / 255 = 25727 / 255, cut to 100; the second, with alpha 255, keeps its values.
    Picture picture({200, 100, 50, 128, 10, 20, 30, 255}, 2, 1);
    OcrRequest request = {};
    request.size = 72;
    request.image = picture.image;
    std::wstring text;
    EXPECT_EQ(RunOnce(request, text), kOcrOk);
    EXPECT_EQ(text, L"Hello\r\nWorld\r\n");
    const auto calls = Scenario().Calls("winrt-ocr");
    const int copy = IndexOf(calls, "CreateCopyWithAlphaFromBuffer(");
    ASSERT_GE(copy, 0);
    // (c × a + 127) / 255 for each colour: 100, 50, 25.
    EXPECT_EQ(calls[static_cast<size_t>(copy)],
              "CreateCopyWithAlphaFromBuffer(format=87 alpha=0 w=2 h=1 length=8 first=100,50,25,128)");
    EXPECT_GE(IndexOf(calls, "Buffer.Create(8)"), 0);
    EXPECT_EQ(CountOf(calls, "UNEXPECTED"), 0);
    // The request rules of the built-in provider.
    request.features = 1;
    EXPECT_EQ(RunOnce(request, text), kOcrUnsupported);
    // Put back to 0 so that the next refusal can come from the language alone.
    request.features = 0;
    request.language = L"en-US";
    EXPECT_EQ(RunOnce(request, text), kOcrUnsupported);
    request.language = nullptr;
    // Two pixels need 8 bytes a row.
    request.image.stride = 7;
    EXPECT_EQ(RunOnce(request, text), kOcrBadRequest);
    // A session belongs to the thread that opened it.
    request.image.stride = 8;
    const OcrProviderTable* table = WindowsOcrProviderTable();
    void* session = nullptr;
    ASSERT_EQ(table->Open(&session), kOcrOk);
    int elsewhere = -1;
    // The thread is joined at once, so session, request and elsewhere outlive it and the code is
    // written before it is read. Close runs on the thread that called Open.
    std::thread([&] {
        OcrResult* result = nullptr;
        elsewhere = table->Recognize(session, &request, &result);
    }).join();
    table->Close(session);
    EXPECT_EQ(elsewhere, kOcrBadRequest);
    EXPECT_STREQ(table->name, L"windows");
}

TEST_F(WindowsOcrTest, AnEngineThatCannotBeMadeIsUnusable)
{
    WaitForBothProviders();
    const OcrProviderTable* table = WindowsOcrProviderTable();
    Scenario().Behaviour("winrt-ocr", "engine=null\n");
    // Probe answers anew at each call: no engine means no language, an engine call that fails
    // means failure, and with the behaviour cleared it succeeds again. An earlier answer is not
    // kept.
    EXPECT_EQ(table->Probe(), kOcrNoLanguage);
    Picture picture(std::vector<uint8_t>(16, 0xFF), 2, 2);
    OcrRequest request = {};
    request.size = 72;
    request.image = picture.image;
    std::wstring text;
    EXPECT_EQ(RunOnce(request, text), kOcrNoLanguage);
    Scenario().Behaviour("winrt-ocr", "engine=fail\n");
    EXPECT_EQ(table->Probe(), kOcrFailed);
    Scenario().Behaviour("winrt-ocr", "");
    EXPECT_EQ(table->Probe(), kOcrOk);
}

TEST_F(WindowsOcrTest, AHangingRecognitionIsCancelledOnce)
{
    WaitForBothProviders();
    GetSettings().ocrProvider = kOcrProviderWindows;
    Scenario().Behaviour("winrt-ocr", "operation=hang\n");
    Picture picture(std::vector<uint8_t>(64, 0x80), 4, 4);
    std::wstring text, message;
    ocrservice::Task task;
    ASSERT_TRUE(task.Start(&picture.image));
    // The cancel must meet a running operation; sent earlier, it could stop the worker before
    // RecognizeAsync and there would be nothing to cancel.
    ASSERT_TRUE(PumpUntilTrue([] { return IndexOf(Scenario().Calls("winrt-ocr"), "RecognizeAsync") >= 0; }));
    PumpMessagesFor(100);
    task.Cancel();
    task.Wait();
    EXPECT_EQ(task.GetResult(&text, &message), kOcrCancelled);
    ASSERT_TRUE(PumpUntilTrue([] { return !ocrservice::OcrBusy(); }));  // the operation ended, the worker too
    // Read after the worker has ended, so a second Cancel sent late would be in the log as well.
    EXPECT_EQ(CountOf(Scenario().Calls("winrt-ocr"), "Cancel"), 1);
}

TEST_F(WindowsOcrTest, RecognizeTextInImageEndsInTheResultWindow)
{
    WaitForBothProviders();
    GetSettings().ocrProvider = kOcrProviderWindows;
    // 500 ms of recognition give the 30 ms timer several chances to see the progress dialog.
    Scenario().Behaviour("winrt-ocr", "lines=Invoice 2024-117|Total 48.50 EUR\ncomplete_ms=500\n");
    TestViewer viewer;
    viewer.Command(cmd::ScreenCapture);
    ASSERT_TRUE(PumpUntilTrue([&] { return viewer.Window().UnsavedCapture(); }));
    // Static because a timer callback is a plain function and its lambda can capture nothing; they
    // are cleared by hand since a repeated run of the test would find the old values.
    static bool progressSeen = false;
    static std::wstring resultTitle, resultText;
    progressSeen = false;
    resultTitle.clear();
    resultText.clear();
    // The command further down returns after the result window is closed, so this timer does the
    // looking and the closing from within the message loops that run meanwhile.
    const UINT_PTR timer = SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR, DWORD) {
        if (ThreadWindowTitled(L"Text Recognition") != nullptr) {
            progressSeen = true;
        }
        HWND result = ThreadWindowTitled(L"OCR Result");
        // resultTitle doubles as the mark that the window was handled: later ticks return here and
        // do not post a second WM_CLOSE.
        if (result == nullptr || !IsWindowVisible(result) || !resultTitle.empty()) {
            return;
        }
        resultTitle = WindowTitle(result);
        for (HWND child : ChildWindows(result)) {
            if (WindowClass(child) == L"Edit" && resultText.empty()) {
                resultText = WindowTitle(child);
            }
        }
        // Paints the window and its children before returning, or the screen copy below could show
        // unpainted parts.
        RedrawWindow(result, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
        RECT rect = {};
        GetWindowRect(result, &rect);
        const std::vector<BYTE> shot = CaptureScreenRect(rect);
        SaveBgrxAsPng(ArtifactsFolder() + L"ocr-result.png", shot.data(), rect.right - rect.left,
                      rect.bottom - rect.top, (rect.right - rect.left) * 4);
        // Posted, not sent, so the callback finishes before the window starts to close.
        PostMessageW(result, WM_CLOSE, 0, 0);
    });
    viewer.Command(cmd::RecognizeTextInImage);
    KillTimer(nullptr, timer);

    EXPECT_TRUE(progressSeen);
    EXPECT_EQ(resultTitle, L"OCR Result");
    EXPECT_EQ(resultText, L"Invoice 2024-117\r\nTotal 48.50 EUR\r\n");
    const auto calls = Scenario().Calls("winrt-ocr");
    EXPECT_GE(IndexOf(calls, "CreateCopyWithAlphaFromBuffer(format=87 alpha=0 w=300 h=120 length=144000 first=0,0,255,255)"),
              0);
}

TEST_F(WindowsOcrTest, APictureFileIsDecodedForRecognition)
{
    WaitForBothProviders();
    GetSettings().ocrProvider = kOcrProviderWindows;
    Scenario().Behaviour("winrt-ocr", "lines=from a file\n");
    TempFolder folder;
    const std::wstring path = folder.PathOf(L"words.png");
    ASSERT_TRUE(WritePng(path, SolidPicture(40, 20, 0xFF336699)));
    std::wstring text, message;
    EXPECT_TRUE(RecognizeImageFile(path, text, message, nullptr));
    EXPECT_EQ(text, L"from a file\r\n");
    EXPECT_GE(IndexOf(Scenario().Calls("winrt-ocr"), "CreateCopyWithAlphaFromBuffer(format=87 alpha=0 w=40 h=20"), 0);
    // Plain text under a .png name: decoding fails, which has a message of its own, and the text
    // of the successful run above is emptied.
    const std::wstring broken = folder.MakeFile(L"broken.png", "not a picture");
    EXPECT_FALSE(RecognizeImageFile(broken, text, message, nullptr));
    EXPECT_EQ(message, L"Unable to decode OCR input.");
    EXPECT_TRUE(text.empty());
    // The plug-in provider, chosen by the setting.
    GetSettings().ocrProvider = kOcrProviderPlugin;
    EXPECT_TRUE(RecognizeImageFile(path, text, message, nullptr));
    // The same file went to the other provider after a change of the setting alone; its text
    // arrives as given, with no CR LF added.
    EXPECT_EQ(text, L"plug-in text");
}
