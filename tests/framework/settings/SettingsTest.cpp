/*
 * Checks how the settings record travels between memory and the registry. Some tests save a record
 * and inspect the raw values; others plant raw values and inspect what loading makes of them, such
 * as numbers brought into range and files that no longer exist dropped. The registry key is shared
 * state and is cleared around each test. One field, backgroundScreenTools, is left out by Save and
 * has its own setter.
 */
#include "framework/settings/Settings.h"

#include <gtest/gtest.h>

#include "support/TempFolder.h"
#include "support/TestRegistry.h"

using lorva::Settings;
namespace t = lorva::test;

namespace {

// Gives each test an empty key and a temporary folder. Real files are needed because loading drops
// paths that do not exist.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { t::ClearLorvaKey(); }
    void TearDown() override { t::ClearLorvaKey(); }

    // Loads into a fresh record, so whatever a load leaves alone shows its default in the result.
    static Settings Loaded()
    {
        Settings s;
        s.Load();
        return s;
    }

    // Counts the values directly under the key, not those of subkeys. A key that cannot be opened
    // counts as 0, which is also the answer when nothing was ever saved.
    static DWORD ValueCount()
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, t::kLorvaKeyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) {
            return 0;
        }
        DWORD count = 0;
        RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr,
                         nullptr);
        RegCloseKey(key);
        return count;
    }

    t::TempFolder folder_;
};

TEST_F(SettingsTest, WithoutKeyEveryFieldKeepsItsDefault)
{
    Settings s = Loaded();
    // The comparison covers the record as a whole; the checks after it pin some defaults to fixed
    // values, which comparing two default records could not do.
    EXPECT_EQ(s, Settings{});
    EXPECT_EQ(s.language, L"en.ini");
    EXPECT_EQ(s.winX, INT_MIN);
    EXPECT_EQ(s.winW, 1100);
    EXPECT_EQ(s.winH, 760);
    EXPECT_TRUE(s.saveLayout);
    EXPECT_FALSE(s.singleInstance);
}

// Every field gets a value other than its default (inside its load range); the registry is then checked
// by the value names and types the program's key is known by, so a misspelt name or a wrong type shows.
TEST_F(SettingsTest, EveryFieldRoundTripsUnderItsOwnNameAndType)
{
    Settings s;
    s.wheelAction = 1;
    s.altWheelZoom = false;
    s.dblAction = 2;
    s.zoomSpeed = 1;
    s.maxZoom = 32;
    s.longImageMode = 2;
    s.actualTopAlign = true;
    s.transparency = false;
    s.highestQuality = true;
    s.noInterpOnZoom = true;
    s.gpuAccel = false;
    s.loopFolder = true;
    s.resetZoomOnSwitch = false;
    s.filmstripVisible = true;
    s.filmstripPos = 0;
    s.thumbSize = 2;
    s.singleInstance = true;
    s.autoSaveRot = true;
    s.permanentDelete = true;
    s.jpegQuality = 95;
    s.deleteConfirm = false;
    s.escExit = false;
    s.escExitBorderless = false;
    s.pageButtonStyle = 1;
    s.disableRoundedCorners = true;
    s.inheritCaptionColor = false;
    s.autoUpdate = false;
    s.ocrProvider = 2;
    // Set here although Save skips it, so that the checks below can prove it is neither written
    // nor loaded back.
    s.backgroundScreenTools = true;
    s.recordAudioMode = 3;
    s.recordFps = 30;
    s.recordGifFps = 10;
    s.recordBitrateKbps = 8000;
    s.recordDurationSeconds = 600;
    s.gpsProvider = 1;
    s.ignoreICC = true;
    s.saveLayout = false;
    s.svgAutoBg = false;
    s.thumbHeic = false;
    s.thumbPsd = false;
    s.thumbTga = false;
    s.thumbSvg = false;
    s.shellContextMenu = true;
    s.saveRecent = true; // the default, but off would drop the list this test checks
    s.reopenLast = true;
    s.welcomeShown = true;
    // The file must exist, or the load further down would clear the path and the records would
    // differ.
    s.lastFile = folder_.MakeFile(L"last.png");
    s.recentFiles = {folder_.MakeFile(L"a.jpg"), folder_.MakeFile(L"b.png")};
    s.winX = -7;
    s.winY = 33;
    s.winW = 900;
    s.winH = 640;
    s.winMaximized = true;
    s.toolbarVisible = false;
    s.toolbarAutoHide = true;
    s.toolbarDock = 1;
    s.toolbarAlign = 2;
    s.toolbarButtons = {40001, 40005, -3};
    s.colorTheme = 3;
    s.customCaptionColor = RGB(0x12, 0x34, 0x56);
    s.language = L"de.ini";
    s.Save();

    struct Expected {
        const wchar_t* name;
        DWORD value;
    };
    // Flags are stored as 0 or 1. The negative position -7 is kept as its 32-bit pattern. RGB puts
    // red in the lowest byte, so 0x12, 0x34, 0x56 is stored as 0x563412.
    const Expected dwords[] = {
        {L"wheelAction", 1}, {L"altWheelZoom", 0}, {L"dblAction", 2}, {L"zoomSpeed", 1}, {L"maxZoom", 32},
        {L"longImageMode", 2}, {L"actualTopAlign", 1}, {L"transparency", 0}, {L"highestQuality", 1},
        {L"noInterpOnZoom", 1}, {L"gpuAccel", 0}, {L"loopFolder", 1}, {L"resetZoomOnSwitch", 0},
        {L"filmstripVisible", 1}, {L"filmstripPos", 0}, {L"thumbSize", 2}, {L"singleInstance", 1},
        {L"autoSaveRot", 1}, {L"permanentDelete", 1}, {L"jpegQuality", 95}, {L"deleteConfirm", 0},
        {L"escExit", 0}, {L"escExitBorderless", 0}, {L"pageButtonStyle", 1}, {L"disableRoundedCorners", 1},
        {L"inheritCaptionColor", 0}, {L"autoUpdate", 0}, {L"ocrProvider", 2}, {L"recordAudioMode", 3},
        {L"recordFps", 30}, {L"recordGifFps", 10}, {L"recordBitrateKbps", 8000}, {L"recordDurationSeconds", 600},
        {L"gpsProvider", 1}, {L"ignoreICC", 1}, {L"saveLayout", 0}, {L"svgAutoBg", 0}, {L"thumbHeic", 0},
        {L"thumbPsd", 0}, {L"thumbTga", 0}, {L"thumbSvg", 0}, {L"shellContextMenu", 1}, {L"saveRecent", 1},
        {L"reopenLast", 1}, {L"welcomeShown", 1}, {L"winX", static_cast<DWORD>(-7)}, {L"winY", 33},
        {L"winW", 900}, {L"winH", 640}, {L"winMaximized", 1}, {L"toolbarVisible", 0}, {L"toolbarAutoHide", 1},
        {L"toolbarDock", 1}, {L"toolbarAlign", 2}, {L"colorTheme", 3}, {L"customCaptionColor", 0x563412},
    };
    for (const Expected& e : dwords) {
        EXPECT_EQ(t::ReadDwordValue(e.name), std::optional<DWORD>(e.value)) << "value " << testing::PrintToString(e.name);
    }
    EXPECT_EQ(t::ReadStringValue(L"lastFile"), s.lastFile);
    EXPECT_EQ(t::ReadStringValue(L"language"), std::wstring(L"de.ini"));
    EXPECT_EQ(t::ReadStringValue(L"toolbarButtons"), std::wstring(L"40001,40005,-3"));
    EXPECT_EQ(t::ReadMultiStringValue(L"recentFiles"), s.recentFiles);
    EXPECT_FALSE(t::ReadValue(L"backgroundScreenTools").has_value());
    // Nothing else: every value of the key is one of those above.
    EXPECT_EQ(ValueCount(), std::size(dwords) + 4);

    Settings back = Loaded();
    EXPECT_FALSE(back.backgroundScreenTools); // never written by Save
    // The one field known to differ is set by hand, so that the comparison can cover all the
    // others at once.
    back.backgroundScreenTools = true;
    EXPECT_EQ(back, s);
}

TEST_F(SettingsTest, BackgroundScreenToolsIsWrittenOnlyByItsSetter)
{
    Settings s;
    s.SetBackgroundScreenTools(true);
    EXPECT_TRUE(s.backgroundScreenTools);
    // The setter writes its own value at once and nothing else; it does not save the whole record.
    EXPECT_EQ(ValueCount(), 1u);
    EXPECT_EQ(t::ReadDwordValue(L"backgroundScreenTools"), std::optional<DWORD>(1));
    EXPECT_TRUE(Loaded().backgroundScreenTools);

    s.backgroundScreenTools = false; // changed in memory only
    // Saving must leave the stored 1 alone although the field in memory is false, so an ordinary
    // save cannot switch this setting.
    s.Save();
    EXPECT_EQ(t::ReadDwordValue(L"backgroundScreenTools"), std::optional<DWORD>(1));
    EXPECT_TRUE(Loaded().backgroundScreenTools);

    s.SetBackgroundScreenTools(false);
    EXPECT_EQ(t::ReadDwordValue(L"backgroundScreenTools"), std::optional<DWORD>(0));
}

// One row of the correction table: the raw number stored under a value name, the field it is
// loaded into, and the number expected there.
struct RangeCase {
    const wchar_t* name;
    DWORD stored;
    // A pointer to member lets one test body check any int field of the record.
    int Settings::*field;
    int loaded;
};

// Taking over the settings fixture means that each row runs as its own test with a cleared key, so
// rows for the same value name do not affect each other.
class SettingsRangeTest : public SettingsTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(SettingsRangeTest, OutOfRangeValuesAreCorrectedAtLoad)
{
    const RangeCase& c = GetParam();
    t::WriteDwordValue(c.name, c.stored);
    EXPECT_EQ(Loaded().*(c.field), c.loaded);
}

// Turns a negative number into the DWORD with the same bits, since the registry has no signed
// type: -5 becomes 0xFFFFFFFB and must load as -5 again before it is checked.
constexpr DWORD Neg(int v) { return static_cast<DWORD>(v); }

// Two kinds of correction appear. Some numbers move to the nearest limit: maxZoom 100 becomes 64,
// and 1 or -5 becomes 2. Others fall back to a fixed value: recordFps 61 becomes 15, ocrProvider 3
// becomes 1, recordBitrateKbps 499 becomes 4000 and recordDurationSeconds 86401 becomes 0. Rows at
// a limit, such as 500 for the bitrate, show that the limit itself is still accepted.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsRangeTest,
    ::testing::Values(
        RangeCase{L"maxZoom", 100, &Settings::maxZoom, 64}, RangeCase{L"maxZoom", 1, &Settings::maxZoom, 2},
        RangeCase{L"maxZoom", 64, &Settings::maxZoom, 64}, RangeCase{L"maxZoom", Neg(-5), &Settings::maxZoom, 2},
        RangeCase{L"jpegQuality", 0, &Settings::jpegQuality, 1},
        RangeCase{L"jpegQuality", Neg(-20), &Settings::jpegQuality, 1},
        RangeCase{L"jpegQuality", 101, &Settings::jpegQuality, 100},
        RangeCase{L"jpegQuality", 1, &Settings::jpegQuality, 1},
        RangeCase{L"wheelAction", 2, &Settings::wheelAction, 1},
        RangeCase{L"wheelAction", Neg(-1), &Settings::wheelAction, 0},
        RangeCase{L"dblAction", 3, &Settings::dblAction, 2}, RangeCase{L"dblAction", Neg(-4), &Settings::dblAction, 0},
        RangeCase{L"filmstripPos", 5, &Settings::filmstripPos, 1},
        RangeCase{L"thumbSize", 3, &Settings::thumbSize, 2},
        RangeCase{L"thumbSize", Neg(-1), &Settings::thumbSize, 0},
        RangeCase{L"toolbarAlign", 9, &Settings::toolbarAlign, 2},
        RangeCase{L"toolbarDock", 2, &Settings::toolbarDock, 1},
        RangeCase{L"colorTheme", 4, &Settings::colorTheme, 3},
        RangeCase{L"colorTheme", Neg(-2), &Settings::colorTheme, 0},
        RangeCase{L"pageButtonStyle", 7, &Settings::pageButtonStyle, 1},
        RangeCase{L"gpsProvider", 2, &Settings::gpsProvider, 1},
        RangeCase{L"ocrProvider", Neg(-1), &Settings::ocrProvider, 1},
        RangeCase{L"ocrProvider", 3, &Settings::ocrProvider, 1},
        RangeCase{L"ocrProvider", 0, &Settings::ocrProvider, 0},
        RangeCase{L"ocrProvider", 2, &Settings::ocrProvider, 2},
        RangeCase{L"recordAudioMode", 4, &Settings::recordAudioMode, 0},
        RangeCase{L"recordAudioMode", Neg(-1), &Settings::recordAudioMode, 0},
        RangeCase{L"recordAudioMode", 3, &Settings::recordAudioMode, 3},
        RangeCase{L"recordFps", 0, &Settings::recordFps, 15}, RangeCase{L"recordFps", 61, &Settings::recordFps, 15},
        RangeCase{L"recordFps", 60, &Settings::recordFps, 60}, RangeCase{L"recordFps", 1, &Settings::recordFps, 1},
        RangeCase{L"recordGifFps", 51, &Settings::recordGifFps, 15},
        RangeCase{L"recordGifFps", 50, &Settings::recordGifFps, 50},
        RangeCase{L"recordBitrateKbps", 499, &Settings::recordBitrateKbps, 4000},
        RangeCase{L"recordBitrateKbps", 50001, &Settings::recordBitrateKbps, 4000},
        RangeCase{L"recordBitrateKbps", 500, &Settings::recordBitrateKbps, 500},
        RangeCase{L"recordDurationSeconds", 86401, &Settings::recordDurationSeconds, 0},
        RangeCase{L"recordDurationSeconds", Neg(-1), &Settings::recordDurationSeconds, 0},
        RangeCase{L"recordDurationSeconds", 86400, &Settings::recordDurationSeconds, 86400},
        // Unranged numbers load as stored: a saved width of 0 stays 0 (the placement is then not restored).
        RangeCase{L"winW", 0, &Settings::winW, 0}, RangeCase{L"winX", Neg(-32000), &Settings::winX, -32000},
        RangeCase{L"zoomSpeed", 77, &Settings::zoomSpeed, 77}));

TEST_F(SettingsTest, NumbersAreReadFromValuesOfAnyTypeUpToFourBytes)
{
    // Two bytes replace the low half of the current value (the default 16 = 0x10).
    const BYTE two[] = {0x20, 0x00};
    // The bytes 20 00 laid over 10 00 00 00 give 0x20, which is 32. That lies between 2 and 64, so
    // the range correction does not blur the result.
    t::WriteBinaryValue(L"maxZoom", two, sizeof(two));
    // Eight bytes do not fit: the default stays.
    const BYTE eight[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    // The first byte is 1, a valid quality, so cutting the data to four bytes would load 1 and not
    // the default 80.
    t::WriteBinaryValue(L"jpegQuality", eight, sizeof(eight));
    // Any non-zero number is true.
    t::WriteDwordValue(L"loopFolder", 5);
    t::WriteDwordValue(L"gpuAccel", 0);
    Settings s = Loaded();
    EXPECT_EQ(s.maxZoom, 0x20);
    EXPECT_EQ(s.jpegQuality, 80);
    EXPECT_TRUE(s.loopFolder);
    EXPECT_FALSE(s.gpuAccel);
}

TEST_F(SettingsTest, ToolbarButtonsSkipEmptyPiecesAndConvertLikeTheRuntime)
{
    // The empty piece is dropped, " 40007" loses its space, "abc" becomes 0, and "12x" is read up
    // to its first non-digit as 12.
    t::WriteStringValue(L"toolbarButtons", L"40001,,40005, 40007,abc,-2,12x");
    EXPECT_EQ(Loaded().toolbarButtons, (std::vector<int>{40001, 40005, 40007, 0, -2, 12}));

    // A missing value replaces the list in memory with an empty one.
    t::ClearLorvaKey();
    // An unrelated value makes the key exist, so the load meets a missing value and not a missing
    // key.
    t::WriteDwordValue(L"maxZoom", 8);
    Settings s;
    s.toolbarButtons = {1, 2};
    s.Load();
    EXPECT_TRUE(s.toolbarButtons.empty());

    s.Save();
    // An empty button list is stored as an empty text, whereas an empty recent list has its value
    // deleted.
    EXPECT_EQ(t::ReadStringValue(L"toolbarButtons"), std::wstring());
}

TEST_F(SettingsTest, RecentFilesKeepTenDistinctExistingFilesInOrder)
{
    std::vector<std::wstring> stored;
    // Twelve files are two more than the list may hold, so the limit is reached even after the bad
    // entries are gone.
    for (int i = 0; i < 12; ++i) {
        stored.push_back(folder_.MakeFile(L"r" + std::to_wstring(i) + L".png"));
    }
    // The same path in capitals names the same file on Windows, so it must count as a duplicate of
    // the second entry.
    std::wstring duplicate = stored[1];
    for (wchar_t& c : duplicate) {
        c = static_cast<wchar_t>(towupper(c));
    }
    // The stored order becomes r0, r1, R1, missing, r2 up to r11, which makes fourteen entries.
    stored.insert(stored.begin() + 2, duplicate);
    stored.insert(stored.begin() + 3, folder_.PathOf(L"missing.png"));
    t::WriteMultiStringValue(L"recentFiles", stored);

    // The duplicate and the missing file take no place among the ten: r0 to r9 remain, and r10 and
    // r11 fall off the end.
    std::vector<std::wstring> want;
    for (int i = 0; i < 10; ++i) {
        want.push_back(folder_.PathOf(L"r" + std::to_wstring(i) + L".png"));
    }
    EXPECT_EQ(Loaded().recentFiles, want);
}

TEST_F(SettingsTest, RecentFilesAreDroppedAndDeletedWhileTheyAreNotKept)
{
    t::WriteMultiStringValue(L"recentFiles", {folder_.MakeFile(L"a.png")});
    t::WriteDwordValue(L"saveRecent", 0);
    Settings s;
    // An entry already in memory shows that the load empties the list and does not merely skip
    // reading it.
    s.recentFiles = {L"in memory"};
    s.Load();
    EXPECT_TRUE(s.recentFiles.empty());
    // The loaded record carries the switched-off flag, so saving it also removes the list still
    // stored from before.
    s.Save();
    EXPECT_FALSE(t::ReadValue(L"recentFiles").has_value());
}

TEST_F(SettingsTest, RecentFilesOfAnotherTypeAreIgnored)
{
    // The path exists, so only the type of the value can be the reason for ignoring it.
    t::WriteStringValue(L"recentFiles", folder_.MakeFile(L"a.png"));
    EXPECT_TRUE(Loaded().recentFiles.empty());

    // An empty list deletes the value instead of writing an empty REG_MULTI_SZ.
    Settings s;
    s.Save();
    EXPECT_FALSE(t::ReadValue(L"recentFiles").has_value());
}

TEST_F(SettingsTest, LanguageAndLastFileAreCorrectedAtLoad)
{
    // An empty language name falls back to the default file, and the path of a file that is not
    // there is cleared.
    t::WriteStringValue(L"language", L"");
    t::WriteStringValue(L"lastFile", folder_.PathOf(L"gone.png"));
    Settings s = Loaded();
    EXPECT_EQ(s.language, L"en.ini");
    EXPECT_TRUE(s.lastFile.empty());

    const std::wstring existing = folder_.MakeFile(L"here.png");
    t::WriteStringValue(L"lastFile", existing);
    EXPECT_EQ(Loaded().lastFile, existing);
}

TEST_F(SettingsTest, TextsLongerThanTheReadBufferKeepTheCurrentValue)
{
    // With its terminator this text takes 512 characters and still loads whole. The 600 characters
    // below do not fit and are not cut short: the default language stays.
    t::WriteStringValue(L"language", std::wstring(511, L'x'));
    EXPECT_EQ(Loaded().language, std::wstring(511, L'x'));
    t::WriteStringValue(L"language", std::wstring(600, L'y'));
    EXPECT_EQ(Loaded().language, L"en.ini");
}

TEST(SettingsRecord, TheProcessRecordIsOneObject)
{
    // Callers must share one record; if each call made its own, a change made through one would be
    // lost to the others.
    EXPECT_EQ(&lorva::GetSettings(), &lorva::GetSettings());
}

} // namespace
