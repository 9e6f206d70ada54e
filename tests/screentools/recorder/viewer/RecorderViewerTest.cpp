// The recorder plug-in's host and the recording commands in this process, against the test doubles of
// plugins\capture.dll and plugins\recorder.dll: the capability probe on the first start and the cache
// on the next, the cache's guards, the notice's timing, the save dialog, the request's bytes, the
// messages, the audio source and the settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/settings/RecorderCapsCache.h"
#include "framework/settings/Settings.h"
#include "screentools/ViewerScreenTools.h"
#include "screentools/recorder/RecorderHost.h"
#include "screentools/recorder/RecordingCommands.h"
#include "screentools/support/ScreenToolsHarness.h"
#include "support/LorvaProcess.h"
#include "support/TestRegistry.h"
#include "viewer/commands/CommandIds.h"

using namespace lorva;
using namespace lorva::test;

namespace {

// Drives a viewer window through its menu and commands and then reads the result from three
// places: the log the plug-in doubles write, the registry and the message boxes shown. Each test
// first scripts the doubles with Behaviour, then creates a viewer; asking for its menu binds the
// recorder, and pumping messages lets the probe's notice arrive and initialise it. Restart
// imitates a later program start within the same process, so the registry cache is what carries
// over. Modal dialogs and menus block the test, so timers act inside their loops.
const wchar_t* const kCacheKey = L"Software\\Lorva\\RecorderCapsCache";

// The path the replaced save dialog returns; empty stands for a cancelled dialog.
std::wstring g_chosenPath;
std::wstring g_suggested;
int g_chosenFormat = -1;

// Replaces the save dialog through a plain function pointer, so it exchanges its data with the
// tests through the globals above. On cancel the caller's path is left untouched.
bool ChooseForTest(HWND, int format, const std::wstring& suggested, std::wstring& path)
{
    g_suggested = suggested;
    g_chosenFormat = format;
    if (g_chosenPath.empty()) {
        return false;  // cancelled
    }
    path = g_chosenPath;
    return true;
}

// The bytes of the request as the double logged them.
std::vector<uint8_t> RequestBytes(const std::string& call)
{
    std::vector<uint8_t> bytes;
    const size_t start = call.find("bytes=");
    if (start == std::string::npos) {
        return bytes;
    }
    // Starts after the six characters of "bytes=" and takes two hex digits at a time up to a space
    // or the end, so "bytes=4000 " gives 0x40, 0x00. A single digit left at the end of the text is
    // ignored.
    for (size_t i = start + 6; i + 1 < call.size() && call[i] != ' '; i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::strtoul(call.substr(i, 2).c_str(), nullptr, 16)));
    }
    return bytes;
}

// Reads a little-endian number of at most eight bytes: 0x88 0x13 0x00 0x00 gives 0x88 + (0x13 <<
// 8) = 5000. The bytes are not range-checked, so offset + size must lie within them.
uint64_t Field(const std::vector<uint8_t>& bytes, size_t offset, size_t size)
{
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i) {
        // The byte is widened to 64 bits before the shift; as an int it could not be shifted by 32
        // or more for the eight-byte fields.
        value |= uint64_t{bytes[offset + i]} << (8 * i);
    }
    return value;
}

// Gives each test an empty Lorva registry key, default settings and both doubles in place of the
// real plug-ins. The tests share one process, so whatever is global has to be put back here.
class RecorderViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearLorvaKey();
        // The settings are one object for the whole process; without this a test would start with
        // the values an earlier one set.
        GetSettings() = Settings{};
        ASSERT_TRUE(scenario_.Install(L"capture_double.dll", L"capture.dll"));
        Install(L"recorder_double.dll");
        scenario_.UseInThisProcess();
        g_chosenPath.clear();
        g_suggested.clear();
        SetChooseRecordingFileForTests(ChooseForTest);
    }
    void TearDown() override
    {
        SetChooseRecordingFileForTests(nullptr);
        ClearLorvaKey();
    }
    // The ASSERT leaves just this function. In SetUp a failure still keeps the test body from
    // running, but in a test body the following lines go on.
    void Install(const wchar_t* variant)
    {
        ASSERT_TRUE(scenario_.Install(variant, L"recorder.dll"));
    }
    // A new binding of the same plug-in, as the next start of the program makes.
    void Restart()
    {
        // The log is cleared after the reset, so the calls a test counts afterwards belong to the
        // new binding. FirstStart depends on this, because it waits for exactly one Init.
        ResetRecorderPluginForTests();
        scenario_.ClearLog("recorder");
    }
    // The first start: the probe runs, its notice initialises the plug-in.
    void FirstStart(TestViewer& viewer)
    {
        // Building the menu is what binds the plug-in and starts the probe; the returned items do
        // not matter here.
        viewer.ScreenToolsMenuItems();
        // The probe's result reaches the viewer as a window message, so Init is not called until
        // this thread pumps messages. The wait succeeds on exactly one Init, so the log must hold
        // none beforehand.
        ASSERT_TRUE(PumpUntilTrue([&] { return CountOf(scenario_.Calls("recorder"), "Init") == 1; }));
    }

    PluginScenario scenario_;
};

using Items = std::vector<std::pair<UINT, std::wstring>>;

// Cuts the recording submenu out of the flattened menu, in which two leading spaces mark each
// level. It starts at the item "Recording" and stops at the next item without indentation; if
// there is no such heading the result is empty.
Items RecordingItems(const Items& all)
{
    Items items;
    bool inside = false;
    for (const auto& item : all) {
        if (item.second == L"Recording") {
            inside = true;
        } else if (inside && item.second.rfind(L"  ", 0) != 0) {
            break;
        }
        if (inside) {
            items.push_back(item);
        }
    }
    return items;
}

}  // namespace

TEST_F(RecorderViewerTest, TheFirstStartProbesAndTheNoticeInitialisesAndWritesTheCache)
{
    // Both numbers are bit sets: formats 7 has bits 0 to 2 for MP4, WMV and GIF, and audio_modes
    // 15 has bits 0 to 3 for the four audio sources. The 300 ms leave time for the checks below
    // while the probe is still running.
    scenario_.Behaviour("recorder", "probe_ms=300\nformats=7\naudio_modes=15\n");
    TestViewer viewer;
    EXPECT_TRUE(RecordingItems(viewer.ScreenToolsMenuItems()).empty());  // no recording menu for now
    EXPECT_TRUE(RecorderBindingState().probePending);
    EXPECT_EQ(CountOf(scenario_.Calls("recorder"), "Init"), 0);
    ASSERT_TRUE(PumpUntilTrue([&] { return CountOf(scenario_.Calls("recorder"), "Init") == 1; }));
    const auto calls = scenario_.Calls("recorder");
    // The order matters: Init must wait for the probe's callback, and the language is set on a
    // plug-in that is already initialised.
    const std::vector<std::string> expected = {"attach", "Query(1) -> 1", "StartProbe -> 0", "probe callback",
                                               "Init -> 0", "SetPluginLanguage(en.ini)"};
    EXPECT_EQ(calls, expected);
    const auto lines = scenario_.Lines("recorder");
    // Lines has one entry per logged call, in step with the expected list: index 3 is the probe
    // callback and index 4 is Init, which must run on the viewer's thread.
    EXPECT_FALSE(OnThisThread(lines[3]));  // the probe called back from a thread of its own
    EXPECT_TRUE(OnThisThread(lines[4]));
    // The cache: this system's fingerprint, the formats and audio modes.
    const auto fingerprint = ReadValueAt(HKEY_CURRENT_USER, kCacheKey, L"Fingerprint");
    ASSERT_TRUE(fingerprint.has_value());
    EXPECT_EQ(fingerprint->type, static_cast<DWORD>(REG_SZ));
    // Reads up to the terminating null that is stored as part of the REG_SZ data.
    const std::wstring text(reinterpret_cast<const wchar_t*>(fingerprint->data.data()));
    EXPECT_EQ(text.rfind(L"v1|10.0.", 0), 0u);
    EXPECT_NE(text.find(L"||"), std::wstring::npos);  // Wine has no update revision
    EXPECT_EQ(ReadValueAt(HKEY_CURRENT_USER, kCacheKey, L"Formats"), RegValue({REG_DWORD, {7, 0, 0, 0}}));
    EXPECT_EQ(ReadValueAt(HKEY_CURRENT_USER, kCacheKey, L"AudioModes"), RegValue({REG_DWORD, {15, 0, 0, 0}}));
    // Headings have no command and carry 0. The four audio sources sit one level deeper than the
    // heading above them.
    const Items recording = {
        {0, L"Recording"},
        {cmd::RecordMp4, L"  Record MP4…"},
        {cmd::RecordWmv, L"  Record WMV…"},
        {cmd::RecordGif, L"  Record GIF…"},
        {0, L"  MP4 Audio Source"},
        {cmd::RecordAudioOff, L"    Off"},
        {cmd::RecordAudioSystem, L"    System audio"},
        {cmd::RecordAudioMicrophone, L"    Microphone"},
        {cmd::RecordAudioSystemAndMicrophone, L"    System + Microphone"},
        {cmd::RecordingSettings, L"  Recording Settings"},
    };
    EXPECT_EQ(RecordingItems(viewer.ScreenToolsMenuItems()), recording);
}

TEST_F(RecorderViewerTest, TheNextStartSeedsFromTheCacheBeforeInitWithoutAProbe)
{
    // Formats 3 is MP4 and WMV without GIF, and audio 3 is Off and System audio. Values other than
    // the full set show that the second menu comes from what was cached.
    scenario_.Behaviour("recorder", "probe_ms=100\nformats=3\naudio_modes=3\n");
    {
        // The inner scope destroys the first viewer before Restart drops the binding it used.
        TestViewer first;
        FirstStart(first);
    }
    Restart();
    TestViewer viewer;
    // No messages are pumped between creating the viewer and this call, so the items can come from
    // the cache alone.
    const Items recording = RecordingItems(viewer.ScreenToolsMenuItems());
    ASSERT_FALSE(recording.empty());  // at once
    EXPECT_EQ(recording[1].first, cmd::RecordMp4);
    EXPECT_EQ(recording[2].first, cmd::RecordWmv);
    // With GIF not offered, the audio heading follows directly after WMV, at index 3.
    EXPECT_EQ(recording[3].second, L"  MP4 Audio Source");
    const auto calls = scenario_.Calls("recorder");
    // "attach" appears again because Restart makes the plug-in load afresh. Seed has to come
    // before Init, and neither StartProbe nor a callback may appear.
    const std::vector<std::string> expected = {"attach", "Query(1) -> 1", "Seed(formats=3 audio=3) -> 1", "Init -> 0",
                                               "SetPluginLanguage(en.ini)"};
    EXPECT_EQ(calls, expected);
}

TEST_F(RecorderViewerTest, OnlyAValidCacheOfThisFingerprintSeeds)
{
    scenario_.Behaviour("recorder", "probe_ms=50\nformats=7\naudio_modes=15\n");
    {
        // A genuine first start writes the cache, which supplies the real fingerprint of this
        // system for the rows below.
        TestViewer first;
        FirstStart(first);
    }
    // Every row but the last has the right fingerprint, so its bits decide. Formats 9 is 8 + 1,
    // and bit 3 is no format; audio 2 lacks bit 0, the "off" mode that must be there. The last row
    // has perfectly good bits and fails by its fingerprint alone.
    const struct {
        const char* what;
        DWORD formats;
        DWORD audioModes;
        bool otherFingerprint;
        bool seeds;
    } rows[] = {
        {"WMV only with system audio", 2, 3, false, false},  // without MP4 the audio modes must be exactly 1
        {"WMV only, audio off", 2, 1, false, true},
        {"a format bit beyond GIF", 9, 1, false, false},
        {"no audio-off bit", 1, 2, false, false},
        {"another system", 7, 15, true, false},
    };
    const auto fingerprint = ReadValueAt(HKEY_CURRENT_USER, kCacheKey, L"Fingerprint");
    ASSERT_TRUE(fingerprint.has_value());
    for (const auto& row : rows) {
        // The bytes are the little-endian form of a DWORD; one byte is enough because the table's
        // values are below 256. All three cache values are written for each row, so no row depends
        // on what the previous one left.
        WriteValueAt(HKEY_CURRENT_USER, kCacheKey, L"Formats",
                     RegValue{REG_DWORD, {static_cast<BYTE>(row.formats), 0, 0, 0}});
        WriteValueAt(HKEY_CURRENT_USER, kCacheKey, L"AudioModes",
                     RegValue{REG_DWORD, {static_cast<BYTE>(row.audioModes), 0, 0, 0}});
        WriteValueAt(HKEY_CURRENT_USER, kCacheKey, L"Fingerprint",
                     row.otherFingerprint ? StringRegValue(L"v1|6.1.7601||nosys;nosys;missing;|") : *fingerprint);
        Restart();
        TestViewer viewer;
        viewer.ScreenToolsMenuItems();
        const auto calls = scenario_.Calls("recorder");
        // The two checks complement each other: a cache that is accepted spares the probe, and one
        // that is refused must lead to a probe instead of leaving the recorder unbound.
        EXPECT_EQ(CountOf(calls, "Seed(") == 1, row.seeds) << row.what;
        EXPECT_EQ(CountOf(calls, "StartProbe ->") == 1, !row.seeds) << row.what;
        viewer.Destroy();
    }
}

TEST_F(RecorderViewerTest, TheFaultsExportForbidsTheCache)
{
    // Drops any existing binding first, so that the next viewer binds the variant installed on the
    // next line.
    ResetRecorderPluginForTests();
    Install(L"recorder_double_faults.dll");
    scenario_.Behaviour("recorder", "probe_ms=50\nformats=7\naudio_modes=15\n");
    // A cache that would be valid is neither read nor written.
    {
        TestViewer viewer;
        FirstStart(viewer);
    }
    // The probe and Init have both taken place by now, which is the point where the ordinary
    // double's cache would have been written.
    EXPECT_FALSE(ReadValueAt(HKEY_CURRENT_USER, kCacheKey, L"Formats").has_value());
    // "anything" is a marker: a start that wrote the cache would replace it with a real
    // fingerprint beginning with "v1|", and the last check of the test would notice.
    SaveRecorderCapsCache(L"anything", 7, 15);
    // Created after the test's own write, so that this write is not reported as one by the viewer.
    RegistryWriteWatch watch(HKEY_CURRENT_USER, kCacheKey);
    ASSERT_TRUE(watch.Watching());
    Restart();
    TestViewer viewer;
    FirstStart(viewer);
    EXPECT_FALSE(watch.SawWrite());
    EXPECT_EQ(CountOf(scenario_.Calls("recorder"), "Seed("), 0);
    EXPECT_EQ(CountOf(scenario_.Calls("recorder"), "UNEXPECTED"), 0);
    EXPECT_EQ(ReadValueAt(HKEY_CURRENT_USER, kCacheKey, L"Fingerprint"), StringRegValue(L"anything"));
}

TEST_F(RecorderViewerTest, ANoticeDuringAPopupMenuIsHandledAfterTheMenuCloses)
{
    // A minute is far longer than the test runs, so the only notice is the one posted by the timer
    // below.
    scenario_.Behaviour("recorder", "probe_ms=60000\nformats=7\naudio_modes=15\n");
    TestViewer viewer;
    viewer.ScreenToolsMenuItems();  // the probe starts and never ends by itself
    ASSERT_TRUE(RecorderBindingState().probePending);
    HMENU popup = CreatePopupMenu();
    AppendMenuW(popup, MF_STRING, 1, L"Item");
    // A timer callback is a plain function and cannot capture, so its state lives in a static. The
    // -1 tells "never looked" from a true count of 0.
    struct Steps {
        HWND window;
        int tick = 0;
        int initsDuringMenu = -1;
        const PluginScenario* scenario;
    };
    static Steps steps;
    // A static keeps its values when the test is repeated in one process, so everything is set
    // again here.
    steps = Steps{viewer.Handle(), 0, -1, &scenario_};
    // Inside the menu's loop: post the notice, wait 400 ms, look, close the menu.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
        // The menu's own message loop dispatches the timer. The notice is posted at tick 1 and the
        // log read at tick 9, which is 8 * 50 = 400 ms later: time enough for a notice that was
        // not held back to show up as an Init.
        ++steps.tick;
        if (steps.tick == 1) {
            PostMessageW(steps.window, kRecorderCapsChangedMessage, 0, 0);
        } else if (steps.tick == 9) {
            steps.initsDuringMenu = CountOf(steps.scenario->Calls("recorder"), "Init");
            EndMenu();
        }
    });
    SetForegroundWindow(viewer.Handle());
    // Blocks until EndMenu is called in the timer. TPM_RETURNCMD hands the choice back as the
    // return value, so no WM_COMMAND reaches the viewer.
    TrackPopupMenu(popup, TPM_RETURNCMD, 100, 100, 0, viewer.Handle(), nullptr);
    // A timer without a window belongs to the thread and would go on firing in later tests.
    KillTimer(nullptr, timer);
    DestroyMenu(popup);
    EXPECT_EQ(steps.initsDuringMenu, 0);  // held back while the menu was open
    const ULONGLONG closed = GetTickCount64();
    // The held notice must be dealt with promptly once the menu is gone: the wait allows 2
    // seconds, but the check below demands less than one.
    ASSERT_TRUE(PumpUntilTrue([&] { return CountOf(scenario_.Calls("recorder"), "Init") == 1; }, 2000));
    EXPECT_LT(GetTickCount64() - closed, 1000u);
    // One notice, one initialisation.
    PumpMessagesFor(300);
    // The extra 300 ms of pumping would reveal a notice that was both held back and handled a
    // second time.
    EXPECT_EQ(CountOf(scenario_.Calls("recorder"), "Init"), 1);
}

TEST_F(RecorderViewerTest, SaveRecordingSuggestsTheTimeAndRefusesAnotherExtension)
{
    // The real save dialog: its title and file name, then a ".mov" for MP4.
    SetChooseRecordingFileForTests(nullptr);
    scenario_.Behaviour("recorder", "probe_ms=20\n");
    TestViewer viewer;
    FirstStart(viewer);
    ASSERT_TRUE(viewer.Enabled(cmd::RecordMp4));
    // Static because the timer's lambda cannot capture, and cleared because statics survive a
    // repeated run.
    static std::wstring title, name, target;
    title.clear();
    name.clear();
    target = scenario_.Root() + L"clip.mov";
    // The save dialog blocks the command below, so this timer fires inside the dialog's loop and
    // plays the user. It returns without doing anything until the dialog is visible.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
        HWND dialog = ThreadWindowTitled(L"Save Recording");
        if (dialog == nullptr || !IsWindowVisible(dialog)) {
            return;
        }
        title = WindowTitle(dialog);
        for (HWND child : ChildWindows(dialog)) {
            // Once a name has been read, further edit controls are left alone, so the suggestion
            // is not overwritten by another control's text.
            if (WindowClass(child) == L"Edit" && name.empty()) {
                name = WindowTitle(child);
                SetWindowTextW(child, target.c_str());
            }
        }
        // Stopped before the dialog is confirmed, so a later tick cannot fill it in again. IDOK is
        // posted, which lets this callback return before the dialog closes.
        KillTimer(nullptr, id);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    SYSTEMTIME before = {};
    GetLocalTime(&before);
    ModalWatcher boxes;
    viewer.Command(cmd::RecordMp4);
    KillTimer(nullptr, timer);
    PumpUntilTrue([&] { return !boxes.SeenWindows().empty(); });
    EXPECT_EQ(title, L"Save Recording");
    // The seconds go on while the dialog opens, so the length and the year are compared rather
    // than the whole name. The ASSERT also guarantees that the substr calls below stay within the
    // string.
    ASSERT_EQ(name.size(), std::wstring(L"Lorva-20240305-070809.mp4").size()) << std::string(name.begin(), name.end());
    // Ten characters are the six of "Lorva-" and the four digits of the year.
    EXPECT_EQ(name.substr(0, 10), L"Lorva-" + std::to_wstring(before.wYear));
    EXPECT_EQ(name.substr(name.size() - 4), L".mp4");
    ASSERT_EQ(boxes.SeenWindows().size(), 1u);
    EXPECT_EQ(boxes.SeenWindows()[0].text, L"Use the selected recording format's file extension.");
    // The extension is checked before the region is selected, so a refused name leaves the capture
    // plug-in uncalled.
    EXPECT_EQ(CountOf(scenario_.Calls("capture"), "SelectRecordingRegion"), 0);
    EXPECT_FALSE(viewer.Tools().Capturing());
}

TEST_F(RecorderViewerTest, TheRequestCarriesTheRegionPathAndSettings)
{
    // Flags 3 sets bits 0 and 1, so the 1 expected at offset 48 shows that the second bit is
    // masked out.
    scenario_.Behaviour("recorder", "probe_ms=20\nflags=3\n");
    Settings& settings = GetSettings();
    settings.recordFps = 25;
    settings.recordGifFps = 10;
    settings.recordBitrateKbps = 6000;
    settings.recordDurationSeconds = 5;
    settings.recordAudioMode = 3;
    TestViewer viewer;
    FirstStart(viewer);
    // GIF takes its own frame rate of 10, while MP4 and WMV share 25. Audio mode 3 is set
    // throughout, yet only the MP4 row expects it in the request. The capital extension in
    // "loop.GIF" has to be accepted.
    const struct {
        UINT command;
        uint32_t format;
        uint32_t fps;
        uint64_t audio;
        const wchar_t* file;
    } rows[] = {
        {cmd::RecordMp4, 0, 25, 3, L"clip.mp4"},
        {cmd::RecordGif, 2, 10, 0, L"loop.GIF"},
        {cmd::RecordWmv, 1, 25, 0, L"clip.wmv"},
    };
    for (const auto& row : rows) {
        g_chosenPath = scenario_.Root() + row.file;
        // Cleared for each row, so the StartRecording found below is this row's and not an earlier
        // one's.
        scenario_.ClearLog("recorder");
        ModalWatcher boxes;
        // The command returns while the region is still being chosen; the recording starts and
        // finishes during the pumping below. That is why the hidden window and Capturing can be
        // checked in between.
        viewer.Command(row.command);
        EXPECT_EQ(g_chosenFormat, static_cast<int>(row.format));
        EXPECT_TRUE(viewer.Tools().Capturing());  // the region is being chosen
        EXPECT_FALSE(IsWindowVisible(viewer.Handle()));
        ASSERT_TRUE(PumpUntilTrue([&] { return !boxes.SeenWindows().empty(); }));
        const auto calls = scenario_.Calls("recorder");
        const int start = IndexOf(calls, "StartRecording(");
        ASSERT_GE(start, 0);
        const std::vector<uint8_t> bytes = RequestBytes(calls[static_cast<size_t>(start)]);
        // An ASSERT, because Field reads up to offset 64 without checking the length.
        ASSERT_EQ(bytes.size(), 64u);
        // The offsets are the binary layout the plug-in reads, so a field that is moved or resized
        // fails here. Bytes 20 to 31 are not compared; the path is looked up in the log's text
        // instead.
        EXPECT_EQ(Field(bytes, 0, 4), 64u);
        EXPECT_EQ(Field(bytes, 4, 4), 10u);   // the region the capture plug-in chose
        EXPECT_EQ(Field(bytes, 8, 4), 20u);
        EXPECT_EQ(Field(bytes, 12, 4), 330u);
        EXPECT_EQ(Field(bytes, 16, 4), 260u);
        EXPECT_EQ(Field(bytes, 32, 4), row.fps);
        // Units are converted on the way: 6000 kbit/s becomes 6000000 bit/s, and 5 seconds become
        // 5000 ms in the next field.
        EXPECT_EQ(Field(bytes, 36, 4), 6000000u);
        EXPECT_EQ(Field(bytes, 40, 4), 5000u);
        EXPECT_EQ(Field(bytes, 44, 4), row.format);
        EXPECT_EQ(Field(bytes, 48, 8), 1u);  // bit 0 of the table's flags 3
        EXPECT_EQ(Field(bytes, 56, 8), row.audio);
        const std::string path(g_chosenPath.begin(), g_chosenPath.end());
        EXPECT_NE(calls[static_cast<size_t>(start)].find("path=" + path), std::string::npos);
        EXPECT_EQ(boxes.SeenWindows()[0].text, L"Recording saved:\n" + g_chosenPath);
        EXPECT_TRUE(IsWindowVisible(viewer.Handle()));
        EXPECT_FALSE(viewer.Tools().Capturing());
        // Recording is asked of the concrete class, hence the cast from the type Tools() returns.
        EXPECT_FALSE(static_cast<ViewerScreenTools&>(viewer.Tools()).Recording());
    }
}

TEST_F(RecorderViewerTest, EachFailureHasItsMessageAndACancelNone)
{
    // A null box has two meanings, told apart by started: if the recording started, the "saved"
    // message with the chosen path is expected, otherwise no box at all. A refused start, result
    // 7, still counts as started, because the column records whether StartRecording was called.
    const struct {
        const char* capture;
        const char* recorder;
        const wchar_t* box;  // null: none
        bool started;
    } rows[] = {
        {"select_result=4\n", "", L"Unable to select recording region. Check capture plugin version.", false},
        {"region=cancel\n", "", nullptr, false},
        {"", "start_result=7\n", L"Unable to start recording. Select a region within one monitor.", true},
        {"", "done=failed\ndone_hr=0x80004005\n",
         L"Recording failed (0x80004005). Check the encoder, recording size/rate, and audio device. A partial output "
         L"may remain.",
         true},
        {"", "done=nullpath\n", nullptr, true},  // a report without a path names the chosen one
    };
    for (const auto& row : rows) {
        // Both scripts are written for each row, even when empty, so that a failure scripted for
        // one row does not return in the next.
        scenario_.Behaviour("capture", row.capture);
        scenario_.Behaviour("recorder", std::string("probe_ms=20\n") + row.recorder);
        Restart();
        g_chosenPath = scenario_.Root() + L"clip.mp4";
        ModalWatcher boxes;
        TestViewer viewer;
        FirstStart(viewer);
        viewer.Command(cmd::RecordMp4);
        ASSERT_TRUE(PumpUntilTrue([&] { return !viewer.Tools().Capturing(); })) << row.capture << row.recorder;
        // The result is not checked on purpose: in the cancelled row the wait runs its full 1.5
        // seconds, which gives an unwanted box time to appear.
        PumpUntilTrue([&] { return !boxes.SeenWindows().empty(); }, 1500);
        const std::wstring expected = row.box != nullptr ? row.box
                                      : row.started     ? L"Recording saved:\n" + g_chosenPath
                                                        : L"";
        if (expected.empty()) {
            EXPECT_TRUE(boxes.SeenWindows().empty()) << row.capture;
        } else {
            ASSERT_EQ(boxes.SeenWindows().size(), 1u) << row.capture << row.recorder;
            EXPECT_EQ(boxes.SeenWindows()[0].caption, L"Lorva");
            EXPECT_EQ(boxes.SeenWindows()[0].text, expected) << row.capture << row.recorder;
        }
        EXPECT_EQ(CountOf(scenario_.Calls("recorder"), "StartRecording(") == 1, row.started);
        EXPECT_TRUE(IsWindowVisible(viewer.Handle()));
        EXPECT_FALSE(static_cast<ViewerScreenTools&>(viewer.Tools()).Recording());
    }
    // A cancelled save dialog starts nothing.
    g_chosenPath.clear();
    // The rows above selected regions too; without clearing, their calls would be counted here.
    scenario_.ClearLog("capture");
    TestViewer viewer;
    viewer.Command(cmd::RecordMp4);
    EXPECT_EQ(CountOf(scenario_.Calls("capture"), "SelectRecordingRegion"), 0);
    EXPECT_TRUE(IsWindowVisible(viewer.Handle()));
}

TEST_F(RecorderViewerTest, TheAudioSourceIsSavedAndAModeNotOfferedIsNotSent)
{
    scenario_.Behaviour("recorder", "probe_ms=20\naudio_modes=15\n");
    {
        TestViewer viewer;
        FirstStart(viewer);
        EXPECT_TRUE(viewer.Checked(cmd::RecordAudioOff));
        EXPECT_TRUE(viewer.Tools().OnCommand(cmd::RecordAudioMicrophone));
        EXPECT_EQ(ReadDwordValue(L"recordAudioMode"), 2u);
        EXPECT_TRUE(viewer.Checked(cmd::RecordAudioMicrophone));
    }
    // A recorder with system audio only (modes 0 and 1): Microphone is not applied, and the stored
    // mode 2 records without audio.
    scenario_.Behaviour("recorder", "probe_ms=20\naudio_modes=3\n");
    // The cache lies below the Lorva key and still holds audio modes 15 from the first part. Left
    // there, it would seed the next start and Microphone would be offered again.
    ClearLorvaKey();
    Restart();
    // Set in memory, as the stored value has just been deleted. Mode 2 needs bit 2, which is 4,
    // and 3 does not contain it.
    GetSettings().recordAudioMode = 2;
    TestViewer viewer;
    FirstStart(viewer);
    EXPECT_FALSE(viewer.Enabled(cmd::RecordAudioMicrophone));
    EXPECT_FALSE(viewer.Tools().OnCommand(cmd::RecordAudioMicrophone));  // goes on down the command list
    // The menu shows the mode that will really be used, not the stored one.
    EXPECT_TRUE(viewer.Checked(cmd::RecordAudioOff));
    g_chosenPath = scenario_.Root() + L"clip.mp4";
    ModalWatcher boxes;
    viewer.Command(cmd::RecordMp4);
    ASSERT_TRUE(PumpUntilTrue([&] { return !boxes.SeenWindows().empty(); }));
    const auto calls = scenario_.Calls("recorder");
    const int start = IndexOf(calls, "StartRecording(");
    ASSERT_GE(start, 0);
    // Offset 56 is the request's audio mode: 0, although the setting is 2.
    EXPECT_EQ(Field(RequestBytes(calls[static_cast<size_t>(start)]), 56, 8), 0u);
}

TEST_F(RecorderViewerTest, TheRecordingSettingsAreSavedOnOk)
{
    scenario_.Behaviour("recorder", "probe_ms=20\n");
    TestViewer viewer;
    FirstStart(viewer);
    ASSERT_TRUE(viewer.Enabled(cmd::RecordingSettings));
    // The settings dialog is modal too, so the timer edits it from within its loop, then stops
    // itself and posts OK.
    const UINT_PTR timer = SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR id, DWORD) {
        HWND dialog = ThreadWindowTitled(L"Recording Settings");
        if (dialog == nullptr || !IsWindowVisible(dialog)) {
            return;
        }
        KillTimer(nullptr, id);
        // As the checks below show, control 1001 ends up in recordFps and 1004 in
        // recordDurationSeconds.
        SetDlgItemTextW(dialog, 1001, L"24");
        SetDlgItemTextW(dialog, 1004, L"120");
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    viewer.Command(cmd::RecordingSettings);
    KillTimer(nullptr, timer);
    EXPECT_EQ(ReadDwordValue(L"recordFps"), 24u);
    EXPECT_EQ(ReadDwordValue(L"recordDurationSeconds"), 120u);
    // The running program must use the new rate at once, so the settings in memory are checked as
    // well as the registry.
    EXPECT_EQ(GetSettings().recordFps, 24);
}
