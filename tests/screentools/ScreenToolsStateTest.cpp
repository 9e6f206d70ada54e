// The screen tools' command state and the rule that makes a menu rebuild wait.
#include <gtest/gtest.h>

#include "screentools/ScreenToolsState.h"
#include "viewer/commands/CommandIds.h"

using namespace lorva;

namespace {

// Starts from inputs that meet the conditions checked here and spoils one at a time, so a wrong
// answer points at a single rule. Everything() builds that starting set, Query() passes it with a
// command id to ScreenToolsCommandState and hands back the enabled and checked flags. The
// function's own result says whether the id belongs to the screen tools, and the first test covers
// that apart from the flags. The last test is separate: MenuRebuildMustWait takes two booleans and
// a mask of GUI thread flags and uses none of these inputs.
ScreenToolsStateInputs Everything()
{
    ScreenToolsStateInputs in;
    // The tests below take these bits away in turn: 1 | 8 disables pinning the image, so that
    // needs 4; 1 | 4 disables MP4 recording, so that needs 8; and 1 alone is enough for background
    // standby.
    in.capabilities = 1 | 4 | 8;
    in.hasImage = true;
    in.clipboardText = true;
    in.ocrAvailable = true;
    in.recorderAvailable = true;
    // One bit for each format: MP4 goes off at 6 (bit 1 missing), WMV stays on at 2, and GIF goes
    // off at 3 (bit 4 missing).
    in.recorderFormats = 7;
    // Bit n stands for audio mode n, so 15 offers modes 0 to 3.
    in.recorderAudioModes = 15;
    return in;
}

struct State {
    bool enabled;
    bool checked;
};

State Query(unsigned id, const ScreenToolsStateInputs& in)
{
    // Both flags start as true, so an expected false in a table row proves that the function wrote
    // it. It also keeps the flags defined if the id is refused.
    State state{true, true};
    EXPECT_TRUE(ScreenToolsCommandState(id, in, &state.enabled, &state.checked)) << id;
    return state;
}

}  // namespace

TEST(ScreenToolsState, OnlyTheScreenToolsIdsAreAnswered)
{
    bool enabled = true, checked = true;
    // 40063 and 40076 lie directly beside the accepted range 40064 to 40075, so an off-by-one at
    // either end shows here.
    for (unsigned id : {40052u, 40054u, 40055u, 40056u, 40057u, 40060u, 40063u, 40076u, 40040u}) {
        EXPECT_FALSE(ScreenToolsCommandState(id, Everything(), &enabled, &checked)) << id;
    }
    EXPECT_TRUE(enabled);  // nothing written
    for (unsigned id = 40064; id <= 40075; ++id) {
        EXPECT_TRUE(ScreenToolsCommandState(id, Everything(), &enabled, &checked)) << id;
    }
}

TEST(ScreenToolsState, EachIdByItsConditions)
{
    // id, what changes, enabled then.
    const struct {
        unsigned id;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        // Null means the inputs stay as Everything() made them.
        void (*change)(ScreenToolsStateInputs&);
        bool enabled;
    } rows[] = {
        {cmd::ScreenCapture, nullptr, true},
        {cmd::ScreenCapture, [](ScreenToolsStateInputs& i) { i.capabilities = 0; }, false},
        {cmd::ScreenCapture, [](ScreenToolsStateInputs& i) { i.cropMode = true; }, false},
        {cmd::ScreenCapture, [](ScreenToolsStateInputs& i) { i.busy = true; }, false},
        {cmd::PinCurrentImage, nullptr, true},
        {cmd::PinCurrentImage, [](ScreenToolsStateInputs& i) { i.capabilities = 1 | 8; }, false},
        {cmd::PinCurrentImage, [](ScreenToolsStateInputs& i) { i.hasImage = false; }, false},
        {cmd::PinCurrentImage, [](ScreenToolsStateInputs& i) { i.cropMode = true; }, false},
        {cmd::PinCurrentImage, [](ScreenToolsStateInputs& i) { i.busy = true; }, false},
        {cmd::PinClipboardText, nullptr, true},
        {cmd::PinClipboardText, [](ScreenToolsStateInputs& i) { i.clipboardText = false; }, false},
        {cmd::PinClipboardText, [](ScreenToolsStateInputs& i) { i.busy = true; }, true},  // no busy rule
        {cmd::ShowPins, [](ScreenToolsStateInputs& i) { i.busy = true; i.cropMode = true; }, true},
        {cmd::CloseAllPins, [](ScreenToolsStateInputs& i) { i.capabilities = 1; }, false},
        {cmd::EnableBackgroundStandby, [](ScreenToolsStateInputs& i) { i.capabilities = 1; }, true},
        {cmd::EnableBackgroundStandby, [](ScreenToolsStateInputs& i) { i.capabilities = 0; }, false},
        {cmd::CaptureAndRecognizeText, nullptr, true},
        {cmd::CaptureAndRecognizeText, [](ScreenToolsStateInputs& i) { i.ocrAvailable = false; }, false},
        {cmd::CaptureAndRecognizeText, [](ScreenToolsStateInputs& i) { i.busy = true; }, false},
        {cmd::RecordMp4, nullptr, true},
        {cmd::RecordMp4, [](ScreenToolsStateInputs& i) { i.capabilities = 1 | 4; }, false},
        {cmd::RecordMp4, [](ScreenToolsStateInputs& i) { i.recorderFormats = 6; }, false},
        {cmd::RecordWmv, [](ScreenToolsStateInputs& i) { i.recorderFormats = 2; }, true},
        {cmd::RecordGif, [](ScreenToolsStateInputs& i) { i.recorderFormats = 3; }, false},
        {cmd::RecordGif, [](ScreenToolsStateInputs& i) { i.recording = true; }, false},
        {cmd::RecordGif, [](ScreenToolsStateInputs& i) { i.cropMode = true; }, false},
        {cmd::RecordAudioMicrophone, nullptr, true},
        {cmd::RecordAudioMicrophone, [](ScreenToolsStateInputs& i) { i.recorderAudioModes = 3; }, false},
        {cmd::RecordAudioMicrophone, [](ScreenToolsStateInputs& i) { i.recorderFormats = 6; }, false},
        {cmd::RecordAudioMicrophone, [](ScreenToolsStateInputs& i) { i.cropMode = true; }, true},  // no crop rule
        {cmd::RecordAudioOff, [](ScreenToolsStateInputs& i) { i.busy = true; }, false},
        {cmd::RecordingSettings, nullptr, true},
        {cmd::RecordingSettings, [](ScreenToolsStateInputs& i) { i.recorderAvailable = false; }, false},
        {cmd::RecordingSettings, [](ScreenToolsStateInputs& i) { i.recording = true; }, false},
    };
    for (const auto& row : rows) {
        // Fresh inputs for each row keep one row's change from leaking into the next.
        ScreenToolsStateInputs in = Everything();
        if (row.change != nullptr) {
            row.change(in);
        }
        EXPECT_EQ(Query(row.id, in).enabled, row.enabled) << row.id;
    }
}

TEST(ScreenToolsState, TheChecks)
{
    // Unlike the table test, this one keeps changing the same inputs, so the order of the steps
    // matters: the audio checks at the end still see the mask and the flags set before them.
    ScreenToolsStateInputs in = Everything();
    EXPECT_FALSE(Query(cmd::ShowPins, in).checked);
    in.pinsShown = true;
    EXPECT_TRUE(Query(cmd::ShowPins, in).checked);
    EXPECT_FALSE(Query(cmd::EnableBackgroundStandby, in).checked);
    in.standbyHeld = true;
    EXPECT_TRUE(Query(cmd::EnableBackgroundStandby, in).checked);
    // A plain action has no check mark, even now that pins are shown and standby is held.
    EXPECT_FALSE(Query(cmd::ScreenCapture, in).checked);
    // The audio source: the stored mode when offered, else Off.
    in.storedAudioMode = 2;
    // The audio ids behave as one radio group: going from Off to system audio with microphone,
    // stored mode 2 may check the microphone id and must leave the others unchecked.
    for (unsigned id = cmd::RecordAudioOff; id <= cmd::RecordAudioSystemAndMicrophone; ++id) {
        EXPECT_EQ(Query(id, in).checked, id == cmd::RecordAudioMicrophone) << id;
    }
    in.recorderAudioModes = 3;  // off and system audio only
    // The stored mode is still 2, but its bit 1 << 2 = 4 is not in the mask 3, so the check falls
    // back to Off instead of vanishing.
    for (unsigned id = cmd::RecordAudioOff; id <= cmd::RecordAudioSystemAndMicrophone; ++id) {
        EXPECT_EQ(Query(id, in).checked, id == cmd::RecordAudioOff) << id;
    }
    // A stored number outside the known modes gets the same fallback as a mode that is not
    // offered.
    in.storedAudioMode = 9;
    EXPECT_TRUE(Query(cmd::RecordAudioOff, in).checked);
}

TEST(ScreenToolsState, AMenuRebuildWaitsForDialogsAndOpenMenus)
{
    EXPECT_FALSE(MenuRebuildMustWait(true, true, 0));
    // A blinking caret or a window being moved sets flags too, so testing for any nonzero value
    // would hold the rebuild back needlessly.
    EXPECT_FALSE(MenuRebuildMustWait(true, true, GUI_CARETBLINKING | GUI_INMOVESIZE));
    EXPECT_TRUE(MenuRebuildMustWait(false, true, 0));  // a modal dialog disabled the window
    EXPECT_TRUE(MenuRebuildMustWait(true, false, 0));  // the thread's state could not be read
    EXPECT_TRUE(MenuRebuildMustWait(true, true, GUI_INMENUMODE));
    EXPECT_TRUE(MenuRebuildMustWait(true, true, GUI_POPUPMENUMODE));
    // Several flags can be set together, so the menu bits have to be tested by mask and not by
    // equality.
    EXPECT_TRUE(MenuRebuildMustWait(true, true, GUI_INMENUMODE | GUI_SYSTEMMENUMODE));
}
