/*
 * Checks the number parser of the recording settings on its own, then the dialog that uses such
 * values. ShowRecordingSettingsDialog blocks while the dialog is open, so a UiScript started
 * beforehand fills the fields and posts OK or Cancel from inside that call. The Settings object
 * supplies the texts shown at the start and receives the values on OK, so comparing it afterwards
 * tells a stored result from a discarded one. Loops reach the four edits by counting up from
 * kRecordFpsEdit, which needs their ids to stay consecutive and in order.
 */
#include "dialogs/recording/RecordingSettingsDialog.h"

#include <gtest/gtest.h>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/kit/DialogPlacement.h"
#include "dialogs/kit/DialogWindow.h"
#include "framework/dpi/WindowDpi.h"
#include "framework/settings/Settings.h"
#include "framework/theme/ThemeDecision.h"

using namespace lorva;
using namespace lorva::test;

namespace {

HWND Dialog()
{
    return ThreadWindow(kDialogHostClass);
}

// Looked up on every call, since each run of the dialog creates new controls.
HWND Edit(int id)
{
    return ChildWithId(Dialog(), id, L"Edit");
}

// Replaces the whole text at once; an edit's length limit applies to typing, not to text set this
// way.
void SetField(int id, const wchar_t* text)
{
    SetWindowTextW(Edit(id), text);
}

class RecordingSettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override { SetDarkUi(false); }
    UiStateGuard guard_;
    OwnerWindow owner_;
};

}  // namespace

TEST(RecordingSettingsValues, WholeNumbersWithinTheRangeOnly)
{
    // Both limits are inclusive: 60 passes for 1 to 60 and 61 fails. Signs, blanks and decimal
    // points are refused, while leading zeros are fine, so 007 gives 7. 4294967296 is 2 to the
    // power 32 and would wrap to 0 in 32 bits, which the range 0 to 86400 allows, so that row
    // catches an unchecked overflow.
    const struct {
        const wchar_t* text;
        int min;
        int max;
        bool valid;
        int value;
    } rows[] = {
        {L"15", 1, 60, true, 15},        {L"60", 1, 60, true, 60},        {L"61", 1, 60, false, 0},
        {L"-5", 1, 60, false, 0},        {L"1.5", 1, 60, false, 0},       {L"", 1, 60, false, 0},
        {L"0", 1, 60, false, 0},         {L"0", 0, 86400, true, 0},       {L"86400", 0, 86400, true, 86400},
        {L"86401", 0, 86400, false, 0},  {L" 5", 1, 60, false, 0},        {L"+5", 1, 60, false, 0},
        {L"007", 1, 60, true, 7},        {L"99999999999", 0, 86400, false, 0},
        {L"4294967296", 0, 86400, false, 0}, {L"500", 500, 50000, true, 500},
    };
    for (const auto& row : rows) {
        // -1 is outside the ranges in the table, so a valid row passes only if the parser really
        // writes its result.
        int value = -1;
        EXPECT_EQ(ParseRecordingValue(row.text, row.min, row.max, &value), row.valid)
            << std::string(row.text, row.text + wcslen(row.text));
        // For refused texts the value column is a filler and is not compared.
        if (row.valid) {
            EXPECT_EQ(value, row.value);
        }
    }
}

TEST_F(RecordingSettingsDialogTest, OkStoresTheFourValuesAndCancelNothing)
{
    Settings settings;
    // Four different values, so a field showing its neighbour's setting would be noticed.
    settings.recordFps = 15;
    settings.recordGifFps = 12;
    settings.recordBitrateKbps = 4000;
    settings.recordDurationSeconds = 0;
    std::wstring shown[4];
    int limit = 0;
    UiScript script;
    script.WaitForFocusIn(kDialogHostClass)
        .Then([&] {
            for (int i = 0; i < 4; ++i) {
                shown[i] = WindowTitle(Edit(kRecordFpsEdit + i));
            }
            limit = static_cast<int>(SendMessageW(Edit(kRecordFpsEdit), EM_GETLIMITTEXT, 0, 0));
            // The first three values differ from the ones loaded, so a field that is not written
            // back fails below.
            SetField(kRecordFpsEdit, L"30");
            SetField(kRecordGifFpsEdit, L"50");
            SetField(kRecordBitrateEdit, L"50000");
            SetField(kRecordDurationEdit, L"0");  // stop manually
        })
        .Then([] { PostMessageW(Dialog(), WM_COMMAND, IDOK, 0); });
    script.Start();
    EXPECT_TRUE(ShowRecordingSettingsDialog(owner_.Handle(), settings));
    EXPECT_EQ(shown[0], L"15");
    EXPECT_EQ(shown[1], L"12");
    EXPECT_EQ(shown[2], L"4000");
    EXPECT_EQ(shown[3], L"0");
    EXPECT_EQ(limit, 8);
    EXPECT_EQ(settings.recordFps, 30);
    EXPECT_EQ(settings.recordGifFps, 50);
    EXPECT_EQ(settings.recordBitrateKbps, 50000);
    EXPECT_EQ(settings.recordDurationSeconds, 0);
    // The steps write to locals of this test, so the script must be done before they are
    // destroyed.
    PumpUntil([&] { return script.Finished(); });

    // The second run reuses the settings just stored: the frame rate is 30, the field is changed
    // to 5, and after Cancel it must still be 30.
    UiScript cancel;
    cancel.WaitForFocusIn(kDialogHostClass)
        .Then([] { SetField(kRecordFpsEdit, L"5"); })
        .Then([] { PostMessageW(Dialog(), WM_COMMAND, IDCANCEL, 0); });
    cancel.Start();
    EXPECT_FALSE(ShowRecordingSettingsDialog(owner_.Handle(), settings));
    EXPECT_EQ(settings.recordFps, 30);
    PumpUntil([&] { return cancel.Finished(); });
}

TEST_F(RecordingSettingsDialogTest, AWrongValueKeepsTheDialogOpenWithTheMessageAndTheFieldSelected)
{
    // Each row: the field, its text; the others stay valid. The first failing field in the order
    // 1001..1004 is the one reported.
    const struct {
        int field;
        const wchar_t* text;
    } rows[] = {
        {kRecordFpsEdit, L"61"},    {kRecordFpsEdit, L"-5"},      {kRecordFpsEdit, L"1.5"},
        {kRecordFpsEdit, L""},      {kRecordGifFpsEdit, L"0"},    {kRecordBitrateEdit, L"499"},
        {kRecordDurationEdit, L"86401"},
    };
    for (const auto& row : rows) {
        // Each row starts from default settings, so the field set by the row is the only one that
        // can be wrong.
        Settings settings;
        std::wstring message;
        HWND focus = nullptr;
        HWND expectedFocus = nullptr;
        // The selection is expected to start at 0, so beginning with 1 makes a skipped read fail.
        DWORD selStart = 1, selEnd = 0;
        bool open = false;
        UiScript script;
        script.WaitForFocusIn(kDialogHostClass)
            .Then([&] {
                SetField(row.field, row.text);
                // Remembered before OK is posted, to be compared with the focus once the dialog
                // has refused the value.
                expectedFocus = Edit(row.field);
            })
            .Then([] { PostMessageW(Dialog(), WM_COMMAND, IDOK, 0); })
            .Then([&] {
                // Runs a step after OK was posted, so the dialog has had its turn to close or to
                // show the message.
                open = Dialog() != nullptr;
                message = WindowTitle(ChildWithId(Dialog(), kRecordingMessageId));
                focus = GetFocus();
                // The edit writes both ends of the selection through these pointers. Everything
                // must be selected, so for 86401 they are 0 and 5.
                SendMessageW(expectedFocus, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart),
                             reinterpret_cast<LPARAM>(&selEnd));
            })
            .Then([] { PostMessageW(Dialog(), WM_COMMAND, IDCANCEL, 0); });
        script.Start();
        // False comes from the script's final Cancel. A refused OK leaves the dialog open, so
        // without that step this call would not return.
        EXPECT_FALSE(ShowRecordingSettingsDialog(owner_.Handle(), settings));
        const std::string what(row.text, row.text + wcslen(row.text));
        EXPECT_TRUE(open) << what;
        EXPECT_EQ(message, L"Enter whole numbers within the ranges shown above.") << what;
        EXPECT_EQ(focus, expectedFocus) << what;
        EXPECT_EQ(selStart, 0u) << what;
        EXPECT_EQ(selEnd, static_cast<DWORD>(wcslen(row.text))) << what;
        EXPECT_EQ(settings.recordFps, Settings{}.recordFps) << what;
        PumpUntil([&] { return script.Finished(); });
    }
}

TEST_F(RecordingSettingsDialogTest, LayoutInUnitsScaledAtScreenDpi)
{
    Settings settings;
    RECT client{};
    // Entries 0 to 3 are the edits, 4 the message, 5 OK and 6 Cancel; the units table below has to
    // keep the same order.
    RECT rects[7] = {};
    UiScript script;
    script.WaitForFocusIn(kDialogHostClass)
        .Then([&] {
            client = ClientRectOf(Dialog());
            for (int i = 0; i < 4; ++i) {
                rects[i] = ChildRect(Edit(kRecordFpsEdit + i));
            }
            rects[4] = ChildRect(ChildWithId(Dialog(), kRecordingMessageId));
            rects[5] = ChildRect(ChildWithId(Dialog(), IDOK, L"Button"));
            rects[6] = ChildRect(ChildWithId(Dialog(), IDCANCEL, L"Button"));
        })
        .Then([] { PostMessageW(Dialog(), WM_COMMAND, IDCANCEL, 0); });
    script.Start();
    // The return value is ignored because the script only measures and then cancels.
    ShowRecordingSettingsDialog(owner_.Handle(), settings);
    const UINT dpi = GetWindowDpi(owner_.Handle());
    const double d = ModalScaleFactor(true, dpi, 1.0);
    // The cast truncates, so 0.5 is added to round: at a scale of 1.1, 432 units are 475.2 and
    // give 475.
    EXPECT_EQ(client.right, static_cast<LONG>(560 * d + 0.5));
    EXPECT_EQ(client.bottom, static_cast<LONG>(432 * d + 0.5));
    // The edits are 112 by 28 units, the first two side by side. The buttons are 70 by 26 with a
    // gap of 8, and Cancel ends 8 units before the right edge at 560.
    const RECT units[7] = {{24, 127, 136, 155},  {300, 127, 412, 155}, {24, 201, 136, 229}, {24, 287, 136, 315},
                           {24, 342, 536, 380},  {404, 392, 474, 418}, {482, 392, 552, 418}};
    for (int i = 0; i < 7; ++i) {
        const RECT expected = ScaledChildRect(units[i], d);
        EXPECT_EQ(rects[i].left, expected.left) << i;
        EXPECT_EQ(rects[i].top, expected.top) << i;
        EXPECT_EQ(rects[i].right, expected.right) << i;
        EXPECT_EQ(rects[i].bottom, expected.bottom) << i;
        // At this dpi the result is also held against plain doubling, without the scaling helper:
        // the message must span 48,684 to 1072,760.
        if (dpi == 192) {
            EXPECT_EQ(rects[i].left, 2 * units[i].left) << i;
            EXPECT_EQ(rects[i].top, 2 * units[i].top) << i;
            EXPECT_EQ(rects[i].right, 2 * units[i].right) << i;
            EXPECT_EQ(rects[i].bottom, 2 * units[i].bottom) << i;
        }
    }
    PumpUntil([&] { return script.Finished(); });
}
