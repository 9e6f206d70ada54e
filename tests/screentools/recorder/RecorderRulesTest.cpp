// The recorder host's rules: the fingerprint that keys the capability cache (a pure function of the
// system's facts, so that Windows' own facts can be checked here), the suggested file name, the file
// extension check and the request a recording starts with.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/settings/Settings.h"
#include "screentools/recorder/RecorderFingerprint.h"
#include "screentools/recorder/RecordingCommands.h"

using namespace lorva;

namespace {

// Feeds hand-made facts, times, paths and settings to the recorder's helper functions and compares
// the results with literals. The fingerprint tests start from one complete machine, spoil one fact
// at a time and look at what becomes of its place in the text. One test then gathers the facts of
// the running system, where the values differ from machine to machine and the shape of the text is
// checked instead. The remaining tests cover file names, extensions and the request structure.
FileFacts Facts(uint32_t high, uint32_t low, uint32_t writeLow, uint32_t writeHigh)
{
    // The leading true marks the file as present; a default FileFacts{} reads as "missing;"
    // instead. The four numbers keep this order in the text, joined by colons: Facts(1, 42, 7, 8)
    // becomes "1:42:7:8;".
    return FileFacts{true, high, low, writeLow, writeHigh};
}

RecorderFingerprintFacts Windows10()
{
    RecorderFingerprintFacts facts;
    facts.versionKnown = true;
    facts.major = 10;
    facts.minor = 0;
    facts.build = 19045;
    facts.updateRevisionKnown = true;
    facts.updateRevision = 3803;
    facts.systemFolderKnown = true;
    // 3456789012 is above 2147483647, the largest signed 32-bit number, so a formatter that
    // treated this part as signed would print a negative number and fail the test.
    facts.mediaFoundation = Facts(0, 1933312, 3456789012u, 31012345);
    facts.mediaFoundationReadWrite = Facts(0, 638976, 123456789, 31012346);
    facts.recorder = Facts(1, 42, 7, 8);
    facts.displayKnown = true;
    facts.displayDeviceId = L"PCI\\VEN_10DE&DEV_2484&SUBSYS_146B10DE&REV_A1";
    facts.driverVersion = L"31.0.15.3623";
    return facts;
}

}  // namespace

TEST(RecorderFingerprint, AllFactsOfAWindows10Machine)
{
    EXPECT_EQ(BuildRecorderFingerprint(Windows10()),
              L"v1|10.0.19045|3803|0:1933312:3456789012:31012345;0:638976:123456789:31012346;1:42:7:8;|"
              L"PCI\\VEN_10DE&DEV_2484&SUBSYS_146B10DE&REV_A1|31.0.15.3623");
}

TEST(RecorderFingerprint, EachMissingFactHasItsPlace)
{
    // The two kinds of missing fact differ: an unknown version disappears together with its bar
    // ("v1|3803|"), while an unknown update revision leaves an empty field ("10.0.19045||"). A
    // missing display drops both the device id and the driver version with the bar between them,
    // but a missing driver version alone keeps that bar. Without the system folder the two Media
    // Foundation files read "nosys;", yet the recorder's own file is still described.
    const struct {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(RecorderFingerprintFacts&);
        const wchar_t* expected;
    } rows[] = {
        {"no version", [](RecorderFingerprintFacts& f) { f.versionKnown = false; },
         L"v1|3803|0:1933312:3456789012:31012345;0:638976:123456789:31012346;1:42:7:8;|"
         L"PCI\\VEN_10DE&DEV_2484&SUBSYS_146B10DE&REV_A1|31.0.15.3623"},
        {"no update revision", [](RecorderFingerprintFacts& f) { f.updateRevisionKnown = false; },
         L"v1|10.0.19045||0:1933312:3456789012:31012345;0:638976:123456789:31012346;1:42:7:8;|"
         L"PCI\\VEN_10DE&DEV_2484&SUBSYS_146B10DE&REV_A1|31.0.15.3623"},
        {"no system folder", [](RecorderFingerprintFacts& f) { f.systemFolderKnown = false; },
         L"v1|10.0.19045|3803|nosys;nosys;1:42:7:8;|PCI\\VEN_10DE&DEV_2484&SUBSYS_146B10DE&REV_A1|31.0.15.3623"},
        {"missing files",
         [](RecorderFingerprintFacts& f) {
             f.mediaFoundationReadWrite = FileFacts{};
             f.recorder = FileFacts{};
         },
         L"v1|10.0.19045|3803|0:1933312:3456789012:31012345;missing;missing;|"
         L"PCI\\VEN_10DE&DEV_2484&SUBSYS_146B10DE&REV_A1|31.0.15.3623"},
        {"no display", [](RecorderFingerprintFacts& f) { f.displayKnown = false; },
         L"v1|10.0.19045|3803|0:1933312:3456789012:31012345;0:638976:123456789:31012346;1:42:7:8;|"},
        {"no driver version", [](RecorderFingerprintFacts& f) { f.driverVersion.clear(); },
         L"v1|10.0.19045|3803|0:1933312:3456789012:31012345;0:638976:123456789:31012346;1:42:7:8;|"
         L"PCI\\VEN_10DE&DEV_2484&SUBSYS_146B10DE&REV_A1|"},
    };
    for (const auto& row : rows) {
        // Each row changes a fresh copy, so one row's missing fact does not carry over into the
        // next.
        RecorderFingerprintFacts facts = Windows10();
        row.change(facts);
        EXPECT_EQ(BuildRecorderFingerprint(facts), row.expected) << row.what;
    }
    // With nothing known the version is left out, the revision is empty, both system files are
    // "nosys;", the recorder is "missing;" and the text ends at the bar before the display.
    EXPECT_EQ(BuildRecorderFingerprint(RecorderFingerprintFacts{}), L"v1||nosys;nosys;missing;|");
}

TEST(RecorderFingerprint, ThisSystemsFacts)
{
    // One real run: Wine reports Windows 10 without an update revision; the program's own file stands
    // in for the recorder's.
    const RecorderFingerprintFacts facts = GatherRecorderFingerprintFacts(GetModuleHandleW(nullptr));
    EXPECT_TRUE(facts.versionKnown);
    EXPECT_EQ(facts.major, 10u);
    EXPECT_TRUE(facts.systemFolderKnown);
    EXPECT_TRUE(facts.recorder.present);
    const std::wstring text = BuildRecorderFingerprint(facts);
    const std::wstring version = L"v1|10." + std::to_wstring(facts.minor) + L"." + std::to_wstring(facts.build) + L"|";
    // rfind with position 0 can match at the start only, so this is a "starts with" check. The
    // closing bar in the expected prefix makes sure the build number ends there.
    EXPECT_EQ(text.rfind(version, 0), 0u) << std::string(text.begin(), text.end());
    size_t bars = 0;
    for (wchar_t c : text) {
        bars += c == L'|' ? 1 : 0;
    }
    // Five bars separate the six parts: v1, version, revision, files, device id and driver
    // version. Without a display the last two parts and the bar between them are gone, which
    // leaves four. The count holds only with a known version, which is checked above.
    EXPECT_EQ(bars, facts.displayKnown ? 5u : 4u);
}

TEST(RecordingFiles, TheSuggestedNameAndTheExtensionCheck)
{
    // One-digit values show the zero padding: 7:08:09 on 5 March has to give "20240305-070809", so
    // that names have one length and sort by time.
    SYSTEMTIME time = {};
    time.wYear = 2024;
    time.wMonth = 3;
    time.wDay = 5;
    time.wHour = 7;
    time.wMinute = 8;
    time.wSecond = 9;
    EXPECT_EQ(SuggestedRecordingName(time, L"mp4"), L"Lorva-20240305-070809.mp4");
    time.wMonth = 12;
    time.wDay = 31;
    time.wHour = 23;
    // Minute and second are still 8 and 9 from above, hence "230809".
    EXPECT_EQ(SuggestedRecordingName(time, RecordingExtension(kRecordFormatGif)), L"Lorva-20241231-230809.gif");
    // The letter case is ignored, and just the last extension of the file name counts:
    // "clip.mp4.mov" is a .mov, and the dot in the folder "Videos.mp4" gives "clip" no extension.
    // The same .wmv path passes or fails depending on the format asked for.
    const struct {
        const wchar_t* path;
        int format;
        bool accepted;
    } rows[] = {
        {L"C:\\Videos\\clip.mp4", kRecordFormatMp4, true},
        {L"C:\\Videos\\CLIP.MP4", kRecordFormatMp4, true},
        {L"C:\\Videos\\clip.mov", kRecordFormatMp4, false},
        {L"C:\\Videos\\clip.mp4.mov", kRecordFormatMp4, false},
        {L"C:\\Videos\\clip.mp4x", kRecordFormatMp4, false},
        {L"C:\\Videos.mp4\\clip", kRecordFormatMp4, false},
        {L"C:\\Videos\\clip", kRecordFormatMp4, false},
        {L"C:\\Videos\\clip.wmv", kRecordFormatWmv, true},
        {L"C:\\Videos\\clip.wmv", kRecordFormatMp4, false},
        {L"C:\\Pictures\\loop.Gif", kRecordFormatGif, true},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(HasRecordingExtension(row.path, row.format), row.accepted)
            << std::string(row.path, row.path + wcslen(row.path));
    }
}

TEST(RecordingFiles, TheRequestCarriesTheSettingsOfItsFormat)
{
    Settings settings;
    settings.recordFps = 30;
    settings.recordGifFps = 12;
    settings.recordBitrateKbps = 8000;
    settings.recordDurationSeconds = 90;
    const RECT region = {10, 20, 330, 260};
    const std::wstring path = L"C:\\Videos\\clip.mp4";
    const RecordingRequest mp4 = BuildRecordingRequest(region, path, kRecordFormatMp4, 2, 0x3, settings);
    EXPECT_EQ(mp4.size, 64u);
    EXPECT_EQ(mp4.region.left, 10);
    EXPECT_EQ(mp4.region.bottom, 260);
    // This compares addresses, not text: the request borrows the string's buffer, so the path has
    // to outlive the request and stay unchanged while it is in use.
    EXPECT_EQ(mp4.outputPath, path.c_str());
    EXPECT_EQ(mp4.framesPerSecond, 30u);
    // The settings hold kilobits and seconds, the request bits and milliseconds: 8000 * 1000 =
    // 8000000 and 90 * 1000 = 90000.
    EXPECT_EQ(mp4.bitsPerSecond, 8000000u);
    EXPECT_EQ(mp4.stopAfterMs, 90000u);
    EXPECT_EQ(mp4.format, 0u);
    EXPECT_EQ(mp4.flag, 1u);  // bit 0 of the table's flags only
    EXPECT_EQ(mp4.audioMode, 2u);
    // The flags are 0x2 this time, so bit 0 is clear and the request's flag must be 0; audio mode
    // 2 is passed in and must be dropped.
    const RecordingRequest gif = BuildRecordingRequest(region, path, kRecordFormatGif, 2, 0x2, settings);
    EXPECT_EQ(gif.framesPerSecond, 12u);
    EXPECT_EQ(gif.format, 2u);
    EXPECT_EQ(gif.flag, 0u);
    EXPECT_EQ(gif.audioMode, 0u);  // no audio but for MP4
    EXPECT_EQ(BuildRecordingRequest(region, path, kRecordFormatWmv, 3, 1, settings).audioMode, 0u);
}
