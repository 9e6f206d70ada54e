// The rotate, resize, enhance and undo commands against a stand-in window and stand-in dialogs: what
// reaches the dialogs, the undo steps each outcome leaves, the preview working on the snapshot, the
// flyout chosen for the toolbar, the toasts, and that nothing happens in crop mode or without a picture.
#include "viewer/edit/ImageEdits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/text/LocalizedStrings.h"
#include "imaging/CurrentImage.h"
#include "support/TempFolder.h"
#include "viewer/seam/UpperLayerCalls.h"
#include "viewer/support/EditPictures.h"
#include "viewer/support/PictureFiles.h"

namespace t = lorva::test;
namespace e = lorva::edittest;
using lorva::EnhanceResult;

namespace {

// Drives lorva::ImageEdits without a real window or dialog by replacing both of its outward sides.
// StandInHost answers what the commands ask and records what they tell it, while the dialog
// functions take their answers from g_script and write into it what they were given. A test sets
// these up, issues a command, then compares counters, toasts, undo depth or pixels. SetUp renews
// g_script and points g_image at the fixture's picture; a test that needs fresh counts midway
// assigns a new DialogScript itself.
class StandInHost : public lorva::EditHost {
public:
    HWND EditWindow() const override { return window; }
    bool EditHeld() const override { return held; }
    void StopAnimationTimer() override { ++stops; }
    std::wstring RotationSaveTarget() const override { return target; }
    bool AutoSaveRotation() const override { return autoSave; }
    int32_t JpegQuality() const override { return 90; }
    void OnFileReplaced(const std::wstring& path) override { replaced.push_back(path); }
    // The command is noted before the sender is checked, so anchorAsked is set even when no anchor
    // is given. On a refusal the rectangle stays untouched.
    bool ToolbarAnchor(HWND sender, UINT command, RECT* anchor) const override
    {
        anchorAsked = command;
        if (sender == nullptr || sender != toolbar) {
            return false;
        }
        *anchor = toolbarButton;
        return true;
    }
    void RefitView() override { ++refits; }
    void UpdateTitle() override { ++titles; }
    void RefreshPanelFrames() override { ++panels; }
    // Only an immediate repaint can fail: with now false the answer is true whatever paintSucceeds
    // holds.
    bool RepaintView(bool now) override
    {
        ++repaints;
        return !now || paintSucceeds;
    }
    void ShowToast(const std::wstring& text, uint32_t lifetimeMs) override
    {
        toasts.push_back(text);
        toastMs = lifetimeMs;
    }
    void ClearToast() override { ++clears; }

    HWND window = reinterpret_cast<HWND>(0x1234);
    HWND toolbar = reinterpret_cast<HWND>(0x5678);
    RECT toolbarButton = {300, 10, 332, 42};
    bool held = false;
    bool autoSave = false;
    bool paintSucceeds = true;
    std::wstring target;
    std::vector<std::wstring> replaced;
    std::vector<std::wstring> toasts;
    uint32_t toastMs = 0;
    // Mutable because ToolbarAnchor is const yet has to record what it was asked.
    mutable UINT anchorAsked = 0;
    int stops = 0, refits = 0, titles = 0, panels = 0, repaints = 0, clears = 0;
};

// What the stand-in dialogs do and saw.
struct DialogScript {
    // Enhance: the values the user "moves" the sliders through (each previewed), the ones it ends with
    // and what the dialog returns.
    std::vector<EnhanceResult> previews;
    EnhanceResult final;
    bool result = true;
    // What the preview calls returned and the shown centre pixel after each.
    std::vector<bool> previewResults;
    // Grows in step with previewResults, one entry for each element of previews, so equal indexes
    // belong to the same preview.
    std::vector<uint32_t> previewPixels;
    int dialogCalls = 0, flyoutCalls = 0;
    RECT flyoutAnchor = {};
    HWND owner = nullptr;
    // Resize.
    int32_t askedWidth = 0, askedHeight = 0;
    lorva::ResizeRequest presetSeen;
    lorva::ResizeRequest answer{0, 0, true};
};
DialogScript g_script;
// The preview callback returns just a bool, so RunEnhance needs this pointer to see the pixels a
// preview produced. It must point at the picture under edit before an enhance dialog opens.
const lorva::CurrentImage* g_image = nullptr;

// Reads the pixel at row height/2, column width/2 and packs its B, G, R, A bytes as 0xAARRGGBB.
// For 48 x 32 that is row 16, column 24, byte offset (16 * 48 + 24) * 4 = 3168. The image must
// hold a bitmap, as DibBits is not checked for null.
uint32_t CentrePixel(const lorva::CurrentImage& image)
{
    const uint8_t* p = image.DibBits() + (static_cast<size_t>(image.DibHeight() / 2) * image.DibWidth() +
                                          image.DibWidth() / 2) * 4;
    return static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
}

bool RunEnhance(const lorva::EnhancePreviewCallback& preview, EnhanceResult& values)
{
    for (const EnhanceResult& v : g_script.previews) {
        g_script.previewResults.push_back(preview(v));
        g_script.previewPixels.push_back(CentrePixel(*g_image));
    }
    // The values are handed back on confirmation only; after a cancel the caller's struct is as it
    // was passed in.
    if (g_script.result) {
        values = g_script.final;
    }
    return g_script.result;
}

bool StandInEnhanceDialog(HWND owner, const lorva::EnhancePreviewCallback& preview, EnhanceResult& values)
{
    ++g_script.dialogCalls;
    g_script.owner = owner;
    return RunEnhance(preview, values);
}

bool StandInEnhanceFlyout(HWND owner, const RECT& anchor, const lorva::EnhancePreviewCallback& preview,
                          EnhanceResult& values)
{
    ++g_script.flyoutCalls;
    g_script.owner = owner;
    g_script.flyoutAnchor = anchor;
    return RunEnhance(preview, values);
}

// Notes the size and the incoming request first, because a confirmed answer overwrites that same
// request.
bool StandInResizeDialog(HWND, int32_t width, int32_t height, lorva::ResizeRequest& request)
{
    g_script.askedWidth = width;
    g_script.askedHeight = height;
    g_script.presetSeen = request;
    if (!g_script.result) {
        return false;
    }
    request = g_script.answer;
    return true;
}

lorva::UpperLayerCalls StandInDialogs()
{
    lorva::UpperLayerCalls calls;
    calls.showEnhanceDialog = StandInEnhanceDialog;
    calls.showEnhanceFlyout = StandInEnhanceFlyout;
    calls.showResizeDialog = StandInResizeDialog;
    return calls;
}

// Each test gets a new folder holding a 48 x 32 PNG of four coloured quarters, loaded into image_,
// with original_ keeping its centre pixel for later comparison.
class ImageEditsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { lorva::CurrentImage::StartGdiplus(); }
    void SetUp() override
    {
        // The script is a global and outlives each fixture, so counts and previews of the previous
        // test would carry over without this.
        g_script = DialogScript{};
        g_image = &image_;
        path_ = folder_.PathOf(L"q.png");
        ASSERT_TRUE(t::WritePng(path_, e::Quarters(48, 32)));
        ASSERT_TRUE(image_.LoadFile(path_));
        original_ = CentrePixel(image_);
    }

    t::TempFolder folder_;
    std::wstring path_;
    lorva::CurrentImage image_;
    uint32_t original_ = 0;
    StandInHost host_;
    lorva::UpperLayerCalls dialogs_ = StandInDialogs();
    // Declared last because members are built in declaration order, and this one is constructed
    // from image_, dialogs_ and host_.
    lorva::ImageEdits edits_{image_, dialogs_, host_};
};

TEST_F(ImageEditsTest, CancellingTheEnhanceDialogRestoresThePictureAndLeavesNoUndoStep)
{
    // The zero in the middle exposes stacked previews: if each one worked on the result of the
    // last, the second would still show the change made by 60.
    g_script.previews = {EnhanceResult{60, 0, 0, 0}, EnhanceResult{0, 0, 0, 0}, EnhanceResult{-60, 40, 0, 0}};
    g_script.result = false;
    edits_.Enhance(nullptr);
    EXPECT_EQ(g_script.dialogCalls, 1);
    EXPECT_EQ(g_script.flyoutCalls, 0);
    EXPECT_EQ(g_script.owner, host_.window);
    // Each preview starts from the picture as it was: zero shows the original again.
    ASSERT_EQ(g_script.previewPixels.size(), 3u);
    EXPECT_NE(g_script.previewPixels[0], original_);
    EXPECT_EQ(g_script.previewPixels[1], original_);
    EXPECT_NE(g_script.previewPixels[2], original_);
    EXPECT_EQ(g_script.previewResults, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(CentrePixel(image_), original_);
    EXPECT_EQ(image_.UndoDepth(), 0u);
    EXPECT_TRUE(host_.toasts.empty());  // the modal dialog's cancel says nothing
    EXPECT_EQ(host_.clears, 1);
    EXPECT_EQ(host_.stops, 1);
}

TEST_F(ImageEditsTest, ConfirmingZeroLeavesNoStepAndConfirmingValuesLeavesOne)
{
    g_script.previews = {EnhanceResult{60, 0, 0, 0}};
    // The preview has already altered the shown picture, so confirming zero must bring the
    // original back and not merely skip the undo step.
    g_script.final = EnhanceResult{};
    edits_.Enhance(nullptr);
    EXPECT_EQ(CentrePixel(image_), original_);
    EXPECT_EQ(image_.UndoDepth(), 0u);

    g_script = DialogScript{};
    // Two different previews before the confirmation: had 20 and 60 added up, or 60 been applied
    // again on closing, the centre pixel could differ from the last preview's.
    g_script.previews = {EnhanceResult{20, 0, 0, 0}, EnhanceResult{60, 0, 0, 0}};
    g_script.final = EnhanceResult{60, 0, 0, 0};
    edits_.Enhance(nullptr);
    EXPECT_EQ(image_.UndoDepth(), 1u);
    // The final values applied once to the original, as the last preview showed them.
    EXPECT_EQ(CentrePixel(image_), g_script.previewPixels.back());
    EXPECT_NE(CentrePixel(image_), original_);
    edits_.Undo();
    EXPECT_EQ(CentrePixel(image_), original_);
    EXPECT_EQ(image_.UndoDepth(), 0u);
}

TEST_F(ImageEditsTest, TheToolbarOpensTheFlyoutAtItsButton)
{
    // No previews are scripted here, so the undo step below comes from the confirmed values alone.
    g_script.final = EnhanceResult{0, 50, 0, 0};
    edits_.Enhance(host_.toolbar);
    // The host is asked for the rectangle of the button with this command id.
    EXPECT_EQ(host_.anchorAsked, 40026u);
    EXPECT_EQ(g_script.flyoutCalls, 1);
    EXPECT_EQ(g_script.dialogCalls, 0);
    EXPECT_TRUE(EqualRect(&g_script.flyoutAnchor, &host_.toolbarButton));
    EXPECT_EQ(image_.UndoDepth(), 1u);

    // A flyout that fails restores the picture and says why.
    g_script = DialogScript{};
    g_script.previews = {EnhanceResult{50, 0, 0, 0}};
    g_script.result = false;
    // This is the picture with the first flyout's values applied, not original_. The failed flyout
    // must return to it and leave the one earlier undo step in place.
    const uint32_t before = CentrePixel(image_);
    edits_.Enhance(host_.toolbar);
    EXPECT_EQ(CentrePixel(image_), before);
    EXPECT_EQ(image_.UndoDepth(), 1u);
    ASSERT_EQ(host_.toasts.size(), 1u);
    EXPECT_EQ(host_.toasts[0], lorva::GetLocalizedString(lorva::kTextEnhanceUnavailable));
    EXPECT_EQ(host_.toastMs, 2200u);

    // From the menu (no sender) the modal dialog opens.
    g_script = DialogScript{};
    g_script.result = false;
    edits_.Enhance(nullptr);
    EXPECT_EQ(g_script.dialogCalls, 1);
    EXPECT_EQ(g_script.flyoutCalls, 0);
}

TEST_F(ImageEditsTest, APreviewThatCannotPaintSaysSo)
{
    // Makes the immediate repaint report failure, which the preview passes on to the dialog as
    // false.
    host_.paintSucceeds = false;
    g_script.previews = {EnhanceResult{0, 0, 5, 0}};
    g_script.result = false;
    edits_.Enhance(nullptr);
    EXPECT_EQ(g_script.previewResults, (std::vector<bool>{false}));
    // Outside a dialog there is no snapshot to preview from.
    EXPECT_FALSE(edits_.PreviewEnhancement(EnhanceResult{10, 0, 0, 0}));
    EXPECT_EQ(CentrePixel(image_), original_);
}

TEST_F(ImageEditsTest, EnhanceNeedsAPictureAndNoCrop)
{
    host_.held = true;
    edits_.Enhance(nullptr);
    ASSERT_EQ(host_.toasts.size(), 1u);
    EXPECT_EQ(host_.toasts[0], L"Finish or cancel cropping before using Enhance View.");
    EXPECT_EQ(g_script.dialogCalls, 0);

    lorva::CurrentImage empty;
    // Shares host_, so the toast count continues at two. The host is still held as well, yet the
    // toast is about the missing picture, which shows that this condition is tested before crop
    // mode.
    lorva::ImageEdits edits(empty, dialogs_, host_);
    edits.Enhance(nullptr);
    ASSERT_EQ(host_.toasts.size(), 2u);
    EXPECT_EQ(host_.toasts[1], L"Open an image before using Enhance View.");
    EXPECT_EQ(host_.toastMs, 2200u);
    EXPECT_EQ(g_script.dialogCalls, 0);
    EXPECT_EQ(empty.UndoDepth(), 0u);
}

TEST_F(ImageEditsTest, ResizeAsksWithTheSizeAndKeepsWhatTheDialogAnswers)
{
    g_script.result = false;
    edits_.Resize();
    EXPECT_EQ(g_script.askedWidth, 48);
    EXPECT_EQ(g_script.askedHeight, 32);
    // The dialog starts from an empty request, 0 x 0 with the aspect kept; the current size
    // travels in the separate width and height arguments.
    EXPECT_EQ(g_script.presetSeen.width, 0);
    EXPECT_EQ(g_script.presetSeen.height, 0);
    EXPECT_TRUE(g_script.presetSeen.keepAspect);
    EXPECT_EQ(image_.UndoDepth(), 0u);
    EXPECT_EQ(image_.DibWidth(), 48);
    EXPECT_EQ(host_.refits, 0);

    g_script.result = true;
    // Half the width with the aspect kept would give 24 x 16. A height of 10 therefore shows that
    // the answer is used exactly as given.
    g_script.answer = lorva::ResizeRequest{24, 10, false};
    edits_.Resize();
    EXPECT_EQ(image_.DibWidth(), 24);
    EXPECT_EQ(image_.DibHeight(), 10);
    EXPECT_EQ(image_.UndoDepth(), 1u);
    EXPECT_EQ(host_.refits, 1);
    EXPECT_EQ(host_.titles, 1);
    EXPECT_EQ(host_.panels, 1);
    // The cancelled call counts too: the timer is stopped before the dialog's answer is known,
    // while the refit, title and panel updates follow only a real resize.
    EXPECT_EQ(host_.stops, 2);
    edits_.Undo();
    EXPECT_EQ(image_.DibWidth(), 48);
}

TEST_F(ImageEditsTest, RotationTurnsThePictureAndUndoTurnsItBack)
{
    edits_.Rotate(true);
    EXPECT_EQ(image_.DibWidth(), 32);
    EXPECT_EQ(image_.DibHeight(), 48);
    EXPECT_EQ(e::ShownQuarters(image_).topLeft, e::kBlue);
    // One turn clockwise and two back leave a net quarter turn anticlockwise, which brings the
    // original top right quarter, green, to the top left.
    edits_.Rotate(false);
    edits_.Rotate(false);
    EXPECT_EQ(e::ShownQuarters(image_).topLeft, e::kGreen);
    // Opposite turns do not cancel out in the history: each one is a step of its own, so three
    // undos are needed to reach the red corner again.
    EXPECT_EQ(image_.UndoDepth(), 3u);
    EXPECT_EQ(host_.refits, 3);
    EXPECT_EQ(host_.titles, 3);
    EXPECT_TRUE(host_.replaced.empty());  // auto-save is off
    for (int i = 0; i < 3; ++i) {
        edits_.Undo();
    }
    EXPECT_EQ(e::ShownQuarters(image_).topLeft, e::kRed);
    // The count is taken after the three undos, so the check below isolates the undo that finds
    // nothing to do.
    const int refits = host_.refits;
    edits_.Undo();  // nothing left: the view stays as it is
    EXPECT_EQ(host_.refits, refits);
}

TEST_F(ImageEditsTest, InCropModeRotateAndResizeDoNothing)
{
    // The toolbar sends its commands without asking the command state.
    host_.held = true;
    edits_.Rotate(true);
    edits_.Resize();
    EXPECT_EQ(image_.DibWidth(), 48);
    EXPECT_EQ(image_.UndoDepth(), 0u);
    // Still the initial 0; had the resize dialog opened, it would have recorded 48.
    EXPECT_EQ(g_script.askedWidth, 0);
    EXPECT_EQ(host_.stops, 0);
}

TEST_F(ImageEditsTest, WithAutoSaveTheTurnIsWrittenAndTheCachesForgetTheFile)
{
    host_.autoSave = true;
    host_.target = path_;
    edits_.Rotate(true);
    EXPECT_EQ(host_.replaced, std::vector<std::wstring>{path_});
    // A second image reads the file from disk, because image_ would be 32 wide even if nothing had
    // been written.
    lorva::CurrentImage back;
    ASSERT_TRUE(back.LoadFile(path_));
    EXPECT_EQ(back.DibWidth(), 32);

    // No target (an archive entry) or a name that is not written: nothing happens to any file.
    host_.replaced.clear();
    host_.target.clear();
    edits_.Rotate(true);
    // The content is no picture at all; the name alone has to rule the file out.
    const std::wstring webp = folder_.MakeFile(L"x.webp", "webp bytes");
    host_.target = webp;
    edits_.Rotate(true);
    EXPECT_TRUE(host_.replaced.empty());
    // Just q.png and x.webp, so no temporary file was left behind either.
    EXPECT_EQ(t::FolderListing(folder_.Path()).size(), 2u);
}

}  // namespace
