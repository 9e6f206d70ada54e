// The command state: which commands are enabled and checked for snapshots of the window's state, and
// the ellipsis rule of the menu labels.
#include "viewer/commands/CommandState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lorva {
namespace {

// A still picture from a folder of three, shown from a file that exists.
CommandInputs Still()
{
    CommandInputs in;
    in.hasImage = true;
    in.count = 3;
    in.index = 1;
    // The .png extension keeps both single-file conversions disabled for this snapshot. Tests of
    // those commands replace the path.
    in.currentPath = L"C:\\pictures\\b.png";
    in.currentPathExists = true;
    in.annotationService = true;
    return in;
}

// Turns on undo, the clipboard bitmap and text recognition, which Still() leaves off. With these
// conditions met, a disabled Undo, Paste or Recognize Text can only come from crop mode.
CommandInputs Cropping()
{
    CommandInputs in = Still();
    in.cropMode = true;
    in.undoAvailable = true;
    in.clipboardHasBitmap = true;
    in.ocrAvailable = true;
    return in;
}

// An entry of an archive whose file exists.
CommandInputs ArchiveEntry()
{
    CommandInputs in = Still();
    in.archive = true;
    // The character 0x1F separates the archive's path from the entry's name. The literal has to be
    // split after it: a hex escape takes in every hex digit that follows, so joining the parts
    // would make the 0 and 1 of "01.png" part of the escape.
    in.currentPath = L"C:\\pictures\\comic.cbz\x1F" L"01.png";
    // The combined path names no file on disk, while the archive itself exists. This pair of flags
    // is what turns Delete, Rename and Open With off but leaves Open File Location on.
    in.currentPathExists = false;
    in.containerExists = true;
    // Only this one of the table's snapshots has the codec library, which is why the batch
    // conversion row reads "---e".
    in.heifAvailable = true;
    return in;
}

// The state of every id as one letter per snapshot: '-' disabled, 'e' enabled, 'c' checked only,
// 'E' enabled and checked.
std::string Letters(cmd::CommandId id, const std::vector<CommandInputs>& snapshots)
{
    // The letters come out in the order of the snapshots, so position n of an expected string
    // belongs to snapshot n. For example, a command that is disabled, then enabled, then enabled
    // and checked gives "-eE".
    std::string letters;
    for (const CommandInputs& in : snapshots) {
        const CommandState state = ComputeCommandState(id, in);
        letters += state.enabled ? (state.checked ? 'E' : 'e') : (state.checked ? 'c' : '-');
    }
    return letters;
}

TEST(CommandState, TableOverNoPictureStillCropModeAndArchive)
{
    CommandInputs none;
    // The grid is on by default, as the 'E' of the other three snapshots shows. Clearing it here
    // lets the table cover the unchecked state too.
    none.transparencyGrid = false;
    // Every string in the table depends on this order. A snapshot added or moved here means
    // changing all the rows.
    const std::vector<CommandInputs> snapshots = {none, Still(), Cropping(), ArchiveEntry()};
    struct Row {
        cmd::CommandId id;
        const char* letters;  // none, still, crop mode, archive entry
    };
    // The same '-' can have different causes. Undo, Paste and Recognize Text are off for the still
    // because their own condition is missing, but off in crop mode although it is met. The check
    // mark is independent of being enabled: Fit To Window reads 'c' without a picture.
    const Row rows[] = {
        // Image tools need a picture and no crop mode.
        {cmd::SaveAs, "-e-e"},
        {cmd::RotateLeft, "-e-e"},
        {cmd::RotateRight, "-e-e"},
        {cmd::Copy, "-e-e"},
        {cmd::Resize, "-e-e"},
        {cmd::EnhanceView, "-e-e"},
        {cmd::ZoomIn, "-e-e"},
        {cmd::ZoomOut, "-e-e"},
        {cmd::Fill, "-e-e"},
        // Fit is checked while auto-fit is on (the default), actual size is not then.
        {cmd::FitToWindow, "cEcE"},
        {cmd::ActualSize, "-e-e"},
        // Navigation stops in crop mode.
        {cmd::Previous, "-e-e"},
        {cmd::Next, "-e-e"},
        // File commands need the file on disk; an archive entry has none.
        {cmd::Delete, "-e--"},
        {cmd::Rename, "-e--"},
        {cmd::MoveTo, "-e--"},
        {cmd::OpenWith, "-ee-"},
        {cmd::SetAsWallpaper, "-ee-"},
        // Copy To also takes a valid archive entry; Open File Location the existing archive file.
        {cmd::CopyTo, "-e-e"},
        {cmd::OpenFileLocation, "-eee"},
        {cmd::Information, "-eee"},
        // Crop stays enabled, and checked, in crop mode.
        {cmd::Crop, "-eEe"},
        {cmd::Undo, "----"},
        {cmd::Paste, "----"},
        {cmd::RecognizeTextInImage, "----"},
        {cmd::SearchByDateTaken, "ee-e"},
        {cmd::Filmstrip, "-eee"},
        // The toggles, Exit and Open stay as they are in crop mode.
        {cmd::TransparencyGrid, "eEEE"},
        {cmd::LoopFolder, "eeee"},
        {cmd::FullScreen, "eeee"},
        {cmd::FramelessMode, "eeee"},
        {cmd::Exit, "eeee"},
        {cmd::Open, "eeee"},
        // The conversions need the codec library and a file of their kind.
        {cmd::ConvertHeicToJpg, "----"},
        {cmd::ConvertSvgToPng, "----"},
        {cmd::BatchConvertSvgToPng, "---e"},
        {cmd::PlayPause, "----"},
        {cmd::NextFrame, "----"},
        {cmd::AnnotateImage, "-e-e"},
        {cmd::ToolbarTop, "EEEE"},
        {cmd::ToolbarBottom, "eeee"},
        {cmd::AutoHideToolbar, "eeee"},
        {cmd::ImageInformationPanel, "eeee"},
        {cmd::ClearRecent, "eeee"},
        {cmd::RecentFileFirst, "eeee"},
        {cmd::LanguageFirst + 3, "eeee"},
    };
    for (const Row& row : rows) {
        // Letters() returns a std::string, so this compares the text and not the pointers.
        EXPECT_EQ(Letters(row.id, snapshots), row.letters) << "command " << row.id;
    }
}

TEST(CommandState, CropModeStillAllowsWhatWorksOnTheFileAndTheToggles)
{
    // One snapshot serves the whole test, and only cropMode changes further down. That makes crop
    // mode the sole reason for the difference between the first and the last loop.
    CommandInputs in = Cropping();
    for (cmd::CommandId id : {cmd::Previous, cmd::Next, cmd::ZoomIn, cmd::ZoomOut, cmd::RotateLeft, cmd::SaveAs,
                              cmd::Copy, cmd::Paste, cmd::Undo, cmd::EnhanceView, cmd::Resize, cmd::Delete,
                              cmd::Rename, cmd::MoveTo, cmd::RecognizeTextInImage, cmd::AnnotateImage}) {
        EXPECT_FALSE(ComputeCommandState(id, in).enabled) << id;
    }
    for (cmd::CommandId id : {cmd::Crop, cmd::OpenFileLocation, cmd::OpenWith, cmd::SetAsWallpaper,
                              cmd::TransparencyGrid, cmd::HighestQualityDisplay, cmd::Exit}) {
        EXPECT_TRUE(ComputeCommandState(id, in).enabled) << id;
    }
    // Out of crop mode the same snapshot allows them.
    in.cropMode = false;
    // These are the three commands whose other conditions Cropping() fills in.
    for (cmd::CommandId id : {cmd::Paste, cmd::Undo, cmd::RecognizeTextInImage}) {
        EXPECT_TRUE(ComputeCommandState(id, in).enabled) << id;
    }
}

TEST(CommandState, PreviousAndNextFollowTheListEndsAndTheLoopSetting)
{
    struct Row {
        std::size_t count, index;
        // Previous comes before Next in these rows. Both are bool, so a swapped pair would still
        // compile.
        bool loop, previous, next;
    };
    // At index 2 of 3 without looping, Next has run out and Previous is left; with looping both
    // are enabled. The row with 2 items at index 1 checks that the end is taken from the count and
    // not from a fixed position.
    const Row rows[] = {
        {0, 0, true, false, false}, {1, 0, true, false, false},  // one picture: loop needs two
        {1, 0, false, false, false}, {3, 0, false, false, true}, {3, 2, false, true, false},
        {3, 2, true, true, true},    {3, 0, true, true, true},   {2, 1, false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.count << " items at " << row.index << " loop " << row.loop);
        CommandInputs in = Still();
        in.count = row.count;
        in.index = row.index;
        in.loopFolder = row.loop;
        EXPECT_EQ(ComputeCommandState(cmd::Previous, in).enabled, row.previous);
        EXPECT_EQ(ComputeCommandState(cmd::Next, in).enabled, row.next);
        // The filmstrip depends on the count alone: one item is enough, and neither the position
        // nor the loop setting matters.
        EXPECT_EQ(ComputeCommandState(cmd::Filmstrip, in).enabled, row.count >= 1);
    }
}

TEST(CommandState, ZoomLimits)
{
    struct Row {
        int maxZoom;
        double zoom;
        bool zoomIn, zoomOut;
    };
    // The rows near a limit are 0.000001 apart to pin down on which side equality falls. With
    // maxZoom 16, 15.999998 can still zoom in and 15.999999 cannot. With maxZoom 0 the limit is
    // taken as 2, so 1.5 still allows zooming in.
    const Row rows[] = {
        {16, 1.0, true, true},
        {16, 15.999998, true, true},
        {16, 15.999999, false, true},
        {2, 1.999998, true, true},
        {2, 1.999999, false, true},  // maxZoom less 1e-6
        {1, 1.999999, false, true},  // a stored value below 2 counts as 2
        {0, 1.5, true, true},
        {16, 0.020002, true, true},
        {16, 0.020001, true, false},  // 0.020001 or less
        {16, 0.02, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "maxZoom " << row.maxZoom << " zoom " << row.zoom);
        CommandInputs in = Still();
        in.maxZoom = row.maxZoom;
        in.zoom = row.zoom;
        EXPECT_EQ(ComputeCommandState(cmd::ZoomIn, in).enabled, row.zoomIn);
        EXPECT_EQ(ComputeCommandState(cmd::ZoomOut, in).enabled, row.zoomOut);
    }
}

TEST(CommandState, ZoomChecksOfActualSizeFitAndFill)
{
    struct Row {
        bool autoFit, fill;
        double zoom;
        bool actual, fit, filled;
    };
    // At most one of the three is checked in a row. Fill wins over auto-fit when both flags are
    // set, and either flag keeps Actual Size unchecked even at a zoom of exactly 1.0. Otherwise
    // Actual Size allows a small deviation: 1.0009 counts as 1, 1.0011 does not, and then nothing
    // is checked.
    const Row rows[] = {
        {true, false, 1.0, false, true, false},   {false, false, 1.0, true, false, false},
        {false, false, 1.0009, true, false, false}, {false, false, 1.0011, false, false, false},
        {false, true, 1.0, false, false, true},    {true, true, 1.0, false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.autoFit << row.fill << " " << row.zoom);
        CommandInputs in = Still();
        in.autoFit = row.autoFit;
        in.fill = row.fill;
        in.zoom = row.zoom;
        EXPECT_EQ(ComputeCommandState(cmd::ActualSize, in).checked, row.actual);
        EXPECT_EQ(ComputeCommandState(cmd::FitToWindow, in).checked, row.fit);
        EXPECT_EQ(ComputeCommandState(cmd::Fill, in).checked, row.filled);
    }
    // Without a picture actual size is never checked.
    CommandInputs none;
    // Auto-fit is on by default and would itself keep Actual Size unchecked, so it is cleared to
    // leave the missing picture as the reason.
    none.autoFit = false;
    EXPECT_FALSE(ComputeCommandState(cmd::ActualSize, none).checked);
}

TEST(CommandState, BorderlessAndFullScreen)
{
    struct Row {
        bool fullScreen, borderless, maximized, enabled;
    };
    // Full screen disables the command whatever the other flags say. Outside it, being maximised
    // only blocks switching the borderless mode on: with the window maximised, borderless off
    // gives disabled and borderless on gives enabled.
    const Row rows[] = {
        {false, false, false, true},  {false, false, true, false},  // not switched on while maximised
        {false, true, true, true},    {false, true, false, true},   // always switched off outside full screen
        {true, false, false, false},  {true, true, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.fullScreen << row.borderless << row.maximized);
        CommandInputs in = Still();
        in.fullScreen = row.fullScreen;
        in.borderless = row.borderless;
        in.maximized = row.maximized;
        const CommandState state = ComputeCommandState(cmd::FramelessMode, in);
        EXPECT_EQ(state.enabled, row.enabled);
        // The check mark follows the flag in every row, also where the command is disabled.
        EXPECT_EQ(state.checked, row.borderless);
        // The parentheses around the expected state are needed: the preprocessor does not treat
        // braces as grouping, so the comma inside them would otherwise split the macro's
        // arguments.
        EXPECT_EQ(ComputeCommandState(cmd::FullScreen, in), (CommandState{true, row.fullScreen}));
    }
}

TEST(CommandState, TogglesAreCheckedByTheirFlags)
{
    CommandInputs in = Still();
    // The one flag set to false, so that the rows also cover an unchecked toggle.
    in.transparencyGrid = false;
    in.loopFolder = true;
    in.highestQuality = true;
    in.autoSaveRotate = true;
    in.alwaysOnTop = true;
    in.filmstripShown = true;
    in.infoPanelVisible = true;
    in.toolbarAutoHide = true;
    // The dock value 1 stands for the bottom. The two toolbar rows together check that choosing
    // one side unchecks the other.
    in.toolbarDock = 1;
    const std::pair<cmd::CommandId, bool> rows[] = {
        {cmd::TransparencyGrid, false}, {cmd::LoopFolder, true},        {cmd::HighestQualityDisplay, true},
        {cmd::AutoSaveAfterRotate, true}, {cmd::AlwaysOnTop, true},     {cmd::Filmstrip, true},
        {cmd::ImageInformationPanel, true}, {cmd::AutoHideToolbar, true}, {cmd::ToolbarTop, false},
        {cmd::ToolbarBottom, true},
    };
    for (const auto& [id, checked] : rows) {
        // Comparing the whole state also checks that each toggle stays enabled whether or not it
        // is checked.
        EXPECT_EQ(ComputeCommandState(id, in), (CommandState{true, checked})) << id;
    }
}

TEST(CommandState, PlaybackCommandsNeedFramesAPictureAndNoCropMode)
{
    // Each snapshot up to the cropping one adds a single flag to the one before, so neighbouring
    // letters below differ because of that flag.
    CommandInputs icon = Still();
    icon.multiFrame = true;
    CommandInputs animation = icon;
    animation.animating = true;
    CommandInputs playing = animation;
    playing.playing = true;
    CommandInputs cropping = playing;
    cropping.cropMode = true;
    CommandInputs none;
    none.multiFrame = true;  // frames without a picture count for nothing
    none.animating = true;
    none.playing = true;
    const std::vector<CommandInputs> snapshots = {Still(), icon, animation, playing, cropping, none};
    // The check mark follows the playing flag alone, so it stays in crop mode and without a
    // picture although the command is disabled there: 'c', not '-'. Playing needs an animation,
    // whereas the frame steps below need only several frames and already work for the icon.
    EXPECT_EQ(Letters(cmd::PlayPause, snapshots), "--eEcc");
    EXPECT_EQ(Letters(cmd::NextFrame, snapshots), "-eee--");
    EXPECT_EQ(Letters(cmd::PreviousFrame, snapshots), "-eee--");
}

TEST(CommandState, AnnotateImageNeedsAStillAnIdleServiceAndNoCropOrSelection)
{
    CommandInputs still = Still();
    still.annotationService = true;
    struct Row {
        const char* what;
        void (*change)(CommandInputs&);
        bool enabled;
    };
    const Row rows[] = {
        {"a still", [](CommandInputs&) {}, true},
        {"no image", [](CommandInputs& in) { in.hasImage = false; }, false},
        {"several frames", [](CommandInputs& in) { in.multiFrame = true; }, false},
        {"crop mode", [](CommandInputs& in) { in.cropMode = true; }, false},
        {"a capture in progress", [](CommandInputs& in) { in.selectionInProgress = true; }, false},
        {"a session already open", [](CommandInputs& in) { in.annotationSessionActive = true; }, false},
        {"no annotation service", [](CommandInputs& in) { in.annotationService = false; }, false},
        {"an empty folder list", [](CommandInputs& in) { in.count = 0; }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CommandInputs in = still;
        row.change(in);
        // The expected check mark is false in every row, so an open session disables the command
        // without checking it.
        EXPECT_EQ(ComputeCommandState(cmd::AnnotateImage, in), (CommandState{row.enabled, false}));
    }
    // Annotate is answered before the screen tools are asked.
    still.screenTools = CommandState{false, true};
    EXPECT_EQ(ComputeCommandState(cmd::AnnotateImage, still), (CommandState{true, false}));
}

TEST(CommandState, TheScreenToolsAnswerForTheirOwnIds)
{
    CommandInputs in = Still();
    // With screenTools left at its default the command is enabled and unchecked.
    EXPECT_EQ(ComputeCommandState(cmd::ScreenCapture, in), (CommandState{true, false}));
    // Both fields are the opposite of the default, so the next comparison shows that each of them
    // is passed on.
    in.screenTools = CommandState{false, true};
    EXPECT_EQ(ComputeCommandState(cmd::ScreenCapture, in), (CommandState{false, true}));
}

TEST(CommandState, TextRecognitionProviders)
{
    struct Row {
        // Provider n is usable when the bit of value 1 << n is set: 2 stands for provider 1, 4 for
        // provider 2, and 6 for both. There is no bit for "Disabled", which is provider 0.
        std::uint32_t mask;
        int provider;
        const char* letters;  // 40055, 40056, 40057
    };
    const Row rows[] = {
        {0, 0, "c--"},  // nothing usable: all grey, "Disabled" checked
        {2, 1, "-c-"},  // one provider: no choice to make
        {4, 2, "--c"},
        {6, 1, "eEe"},  // both: every item, the chosen one checked
        {6, 0, "Eee"},
        {6, 2, "eeE"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "mask " << row.mask << " provider " << row.provider);
        CommandInputs in = Still();
        in.ocrProviderMask = row.mask;
        in.ocrProvider = row.provider;
        std::string letters;
        // Relies on the three ids being consecutive and in the order of the letters. Each call
        // gets a single snapshot and adds one letter, so the result is three letters long.
        for (cmd::CommandId id = cmd::OcrDisabled; id <= cmd::OcrPluginProvider; ++id) {
            letters += Letters(id, {in});
        }
        EXPECT_EQ(letters, row.letters);
    }
    // Recognize Text is switched by ocrAvailable. The provider mask keeps its default here and
    // does not have to be set for the command to be enabled.
    CommandInputs in = Still();
    EXPECT_FALSE(ComputeCommandState(cmd::RecognizeTextInImage, in).enabled);
    in.ocrAvailable = true;
    EXPECT_TRUE(ComputeCommandState(cmd::RecognizeTextInImage, in).enabled);
}

TEST(CommandState, PasteNeedsABitmapOnTheClipboard)
{
    // The default snapshot has no picture and is not in crop mode, so the clipboard flag is the
    // only thing that changes the result.
    CommandInputs in;
    EXPECT_FALSE(ComputeCommandState(cmd::Paste, in).enabled);
    in.clipboardHasBitmap = true;
    EXPECT_TRUE(ComputeCommandState(cmd::Paste, in).enabled);  // no picture needed
}

TEST(CommandState, ConversionsByExtensionAndLibrary)
{
    struct Row {
        const wchar_t* path;
        bool library, exists, archive;
        bool heic, svg, batch;
    };
    // A single-file conversion needs the library, an existing file that is not an archive entry,
    // and a matching extension in any letter case. The batch conversion follows the library column
    // alone, even with an empty path. In the archive row the literal is split because the b of
    // "b.heic" is a hex digit and would be read as part of the escape.
    const Row rows[] = {
        {L"C:\\p\\a.heic", true, true, false, true, false, true},
        {L"C:\\p\\a.HEIF", true, true, false, true, false, true},
        {L"C:\\p\\a.Svg", true, true, false, false, true, true},
        {L"C:\\p\\a.heic", false, true, false, false, false, false},
        {L"C:\\p\\a.heic", true, false, false, false, false, true},   // the file is gone
        {L"C:\\p\\a.zip\x1F" L"b.heic", true, true, true, false, false, true},
        {L"C:\\p\\a.png", true, true, false, false, false, true},
        {L"", true, false, false, false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.library << row.exists << row.archive);
        CommandInputs in = Still();
        in.currentPath = row.path;
        in.heifAvailable = row.library;
        in.currentPathExists = row.exists;
        in.archive = row.archive;
        EXPECT_EQ(ComputeCommandState(cmd::ConvertHeicToJpg, in).enabled, row.heic);
        EXPECT_EQ(ComputeCommandState(cmd::ConvertSvgToPng, in).enabled, row.svg);
        EXPECT_EQ(ComputeCommandState(cmd::BatchConvertSvgToPng, in).enabled, row.batch);
    }
}

TEST(CommandState, ArchiveWhoseFileIsGoneAndEntriesBeyondTheList)
{
    // The changes to this snapshot add up. Copy To is still enabled after the archive file is
    // marked as gone, so its later change to disabled comes from the index alone.
    CommandInputs in = ArchiveEntry();
    in.containerExists = false;
    EXPECT_FALSE(ComputeCommandState(cmd::OpenFileLocation, in).enabled);
    EXPECT_TRUE(ComputeCommandState(cmd::Information, in).enabled);  // a picture is still shown
    EXPECT_TRUE(ComputeCommandState(cmd::CopyTo, in).enabled);
    // Valid positions run from 0 to count - 1, so with 3 entries the index 3 is the first one past
    // the end.
    in.index = in.count;  // no valid entry
    EXPECT_FALSE(ComputeCommandState(cmd::CopyTo, in).enabled);
    // A file that was deleted behind the window's back turns the file commands off.
    CommandInputs gone = Still();
    // For an ordinary file this flag also disables Copy To, unlike for an archive entry, whose
    // path is not expected to exist on disk.
    gone.currentPathExists = false;
    for (cmd::CommandId id :
         {cmd::Delete, cmd::Rename, cmd::MoveTo, cmd::CopyTo, cmd::OpenWith, cmd::OpenFileLocation}) {
        EXPECT_FALSE(ComputeCommandState(id, gone).enabled) << id;
    }
}

TEST(CommandState, UndoNeedsAPictureAndASnapshot)
{
    CommandInputs in = Still();
    EXPECT_FALSE(ComputeCommandState(cmd::Undo, in).enabled);
    in.undoAvailable = true;
    EXPECT_TRUE(ComputeCommandState(cmd::Undo, in).enabled);
    // The undo snapshot is still available at this point, so the missing picture alone disables
    // the command.
    in.hasImage = false;
    EXPECT_FALSE(ComputeCommandState(cmd::Undo, in).enabled);
}

TEST(MenuEllipsisMode, DeleteFollowsConfirmationAndHeicTheCurrentFile)
{
    struct Row {
        cmd::CommandId id;
        const wchar_t* path;
        bool confirm;
        int mode;
    };
    // Delete looks only at the confirmation setting: 1 with it, 0 without. The HEIC conversion
    // looks only at the path: 0 when its extension is .heic or .heif in any letter case, and 1 for
    // another file or an empty path. Commands with no such rule give -1, whatever the path and
    // setting.
    const Row rows[] = {
        {cmd::Delete, L"C:\\a.png", true, 1},         {cmd::Delete, L"C:\\a.png", false, 0},
        {cmd::ConvertHeicToJpg, L"", true, 1},        {cmd::ConvertHeicToJpg, L"C:\\a.png", true, 1},
        {cmd::ConvertHeicToJpg, L"C:\\a.HEIC", true, 0}, {cmd::ConvertHeicToJpg, L"C:\\a.heif", false, 0},
        {cmd::Open, L"C:\\a.png", true, -1},          {cmd::Rename, L"", false, -1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(MenuEllipsisMode(row.id, row.path, row.confirm), row.mode) << row.id;
    }
}

}  // namespace
}  // namespace lorva
