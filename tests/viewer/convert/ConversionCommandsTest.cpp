// The conversion commands: how a size text is read (saturating), the target's default name and the
// batch report as tables; and, in the viewer window of this process with the seam's input dialog and
// the system's dialogs answered by stand-ins: an open HEIC converted beside itself without a dialog,
// sources and targets asked for otherwise, an SVG at its own size, at 400 x 400 and at a size whose
// pixels would not fit 4 GiB, and a folder of SVG files into "png_out" with its count.
#include <gtest/gtest.h>

#include <windows.h>
#include <commdlg.h>
#include <objbase.h>

#include <climits>
#include <string>
#include <vector>

#include "framework/settings/Settings.h"
#include "imaging/Conversions.h"
#include "imaging/CurrentImage.h"
#include "support/LorvaProcess.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/convert/ConversionCommands.h"
#include "viewer/support/BuiltImageLibrary.h"
#include "viewer/support/InProcessViewer.h"
#include "viewer/support/PictureFiles.h"
#include "viewer/support/StandInDialogs.h"
#include "viewer/window/ViewerWindow.h"

namespace t = lorva::test;
namespace cmd = lorva::cmd;

namespace {

TEST(ConversionRulesTest, SizeTexts)
{
    // A missing number reads as 0 without spoiling the other side, but a text with no separator
    // gives 0 for both. In "12X34x56" the split is at the small x, so the left part "12X34" stops
    // at its X and gives 12. "20px x 10px" is split inside its first "px": the right part starts
    // with a space and another x, so it has no leading digits and gives 0.
    const struct {
        const wchar_t* text;
        int32_t width;
        int32_t height;
    } cases[] = {
        {L"512x512", 512, 512},
        {L"640X480", 640, 480},
        {L"0x0", 0, 0},
        {L"512", 0, 0},  // no separator
        {L"", 0, 0},
        {L"x300", 0, 300},  // the separator first
        {L"300x", 300, 0},
        {L"  64 x  32", 64, 32},
        {L"\t7\nx\r8", 7, 8},
        {L"+5x-7", 5, -7},
        {L"12X34x56", 12, 56},  // a small x anywhere comes before a capital one
        {L"abcx7", 0, 7},
        {L"20px x 10px", 20, 0},  // "px " after the first x reads nothing
        {L"99999999999x5", INT32_MAX, 5},  // beyond the range: its end
        {L"-99999999999x1", INT32_MIN, 1},
        {L"2147483648x2147483647", INT32_MAX, INT32_MAX},
        {L"-2147483648x000000000000000000001", INT32_MIN, 1},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a failure. The message narrows
    // the wide text character by character, which is enough because the texts are all ASCII.
    for (const auto& c : cases) {
        const lorva::OutputSize size = lorva::ParseSizeText(c.text);
        EXPECT_EQ(size.width, c.width) << std::string(c.text, c.text + wcslen(c.text));
        EXPECT_EQ(size.height, c.height) << std::string(c.text, c.text + wcslen(c.text));
    }
}

TEST(ConversionRulesTest, TargetNamesAndTheBatchReport)
{
    // Only the last extension is replaced, so "a.b.HEIF" keeps its ".b".
    EXPECT_EQ(lorva::ReplaceExtension(L"C:\\pics\\a.heic", L".jpg"), L"C:\\pics\\a.jpg");
    EXPECT_EQ(lorva::ReplaceExtension(L"C:\\pics\\a.b.HEIF", L".jpg"), L"C:\\pics\\a.b.jpg");
    // The dot in "pics.old" belongs to the folder, so the new extension is appended to the name
    // instead of cutting the path at that dot.
    EXPECT_EQ(lorva::ReplaceExtension(L"C:\\pics.old\\drawing", L".png"), L"C:\\pics.old\\drawing.png");
    EXPECT_EQ(lorva::ReplaceExtension(L"drawing", L".png"), L"drawing.png");

    EXPECT_EQ(lorva::BatchResultText(3, L"C:\\art\\png_out"), L"3 SVG file(s) converted.\r\nOutput: C:\\art\\png_out");
    // 3 + 300 + 8 characters make a path of 311, above MAX_PATH (260), so a report built in a
    // buffer of that size could not hold it.
    const std::wstring deep = L"C:\\" + std::wstring(300, L'd') + L"\\png_out";
    const std::wstring report = lorva::BatchResultText(0, deep);
    EXPECT_EQ(report, L"0 SVG file(s) converted.\r\nOutput: " + deep);  // whole, however long
}

// Returns the wired calls by value so that the window_ member can be constructed from them. This
// happens while the fixture is being constructed, before SetUp runs.
lorva::UpperLayerCalls StandInSeam()
{
    lorva::UpperLayerCalls calls;
    t::WireSeamDialogs(calls);
    return calls;
}

// The width and height attributes are the drawing's own size, which a typed "0x0" is expected to
// reproduce. The rectangle is given in percent, so it covers the drawing at whatever size it has.
std::string SvgOfSize(int width, int height)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\"><rect width=\"100%\" height=\"100%\" fill=\"#2060c0\"/></svg>";
}

class ConversionCommandsTest : public ::testing::Test {
protected:
    // Runs once, before the first test of this suite, because COM and GDI+ are set up for the
    // process or thread and not for each window.
    static void SetUpTestSuite()
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        lorva::CurrentImage::StartGdiplus();
    }

    // The registry key and the settings are reset before the window exists, so nothing left by an
    // earlier test can influence its creation. A failed ASSERT here makes GoogleTest skip the test
    // body, yet TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(t::BindBuiltImageLibrary()) << "build/bin/image.dll could not be loaded";
        t::ClearLorvaKey();
        lorva::GetSettings() = lorva::Settings{};
        t::ResetSeamDialogs();
        ASSERT_TRUE(t::CreateInProcessViewer(window_));
        // The recorder can only be installed once the window has been created. Without it the
        // commands would open real modal dialogs and the test would wait for a user.
        window_.UseSystemDialogs(system_.Record());
    }
    void TearDown() override { t::TearDownInProcessViewer(window_); }

    // SendMessageW returns only after the window has handled the command, so the checks can follow
    // directly. The high word of wParam is 0, as for a menu choice.
    void Command(WORD id) { SendMessageW(window_.hwnd, WM_COMMAND, id, 0); }
    std::wstring Shown() const { return window_.Folder().CurrentPath(); }

    // Copies the fixture under the wanted name, replacing a file already there. It returns a
    // value, so it can use EXPECT but not ASSERT, which needs a void function.
    std::wstring Heic(const std::wstring& name)
    {
        const std::wstring path = folder_.PathOf(name);
        EXPECT_TRUE(CopyFileW((t::TestsFolder() + L"viewer-convert-fixtures\\photo.heic").c_str(), path.c_str(), FALSE))
            << "make-fixtures.sh made no HEIC";
        return path;
    }
    std::wstring Svg(const std::wstring& name, int width, int height)
    {
        return folder_.MakeFile(name, SvgOfSize(width, height));
    }

    // Checks the container format found in the file, not its extension, and the size in pixels;
    // colours are not compared. A failed ASSERT leaves only this helper, and the calling test
    // continues.
    static void ExpectPicture(const std::wstring& path, const GUID& container, uint32_t width, uint32_t height)
    {
        const std::optional<t::ReadBackPicture> read = t::ReadPicture(path);
        ASSERT_TRUE(read.has_value()) << "no picture written";
        EXPECT_EQ(read->container, container);
        EXPECT_EQ(read->picture.width, width);
        EXPECT_EQ(read->picture.height, height);
    }

    // Members are destroyed in reverse order: the window goes first, while the dialog recorder and
    // the folder it worked with still exist.
    t::TempFolder folder_;
    t::StandInSystemDialogs system_;
    lorva::ViewerWindow window_{StandInSeam()};
};

TEST_F(ConversionCommandsTest, AnOpenHeicConvertsBesideItselfWithoutAsking)
{
    const std::wstring heic = Heic(L"photo.heic");
    const std::wstring jpeg = folder_.PathOf(L"photo.jpg");
    // This text file is no picture, so reading a JPEG back later proves that it was replaced. It
    // is also there before the folder is opened, so the conversion adds no new name and the list
    // can be compared unchanged.
    folder_.MakeFile(L"photo.jpg", "an older file of that name");
    ASSERT_TRUE(window_.OpenPath(heic));
    const std::vector<std::wstring> listed = window_.Folder().paths;
    Command(cmd::ConvertHeicToJpg);
    // Neither dialog may appear: the open file is the source, and the target is its own path with
    // .jpg, even though that file exists.
    EXPECT_TRUE(system_.openRequests.empty());
    EXPECT_TRUE(system_.saveRequests.empty());
    EXPECT_EQ(system_.boxes,
              (std::vector<t::MessageBoxShown>{{L"Converted to:\r\n" + jpeg, L"HEIC to JPG", MB_ICONINFORMATION}}));
    ExpectPicture(jpeg, GUID_ContainerFormatJpeg, 24, 12);
    EXPECT_EQ(Shown(), heic);  // the viewer stays where it was
    EXPECT_EQ(window_.Folder().paths, listed);
}

TEST_F(ConversionCommandsTest, WithAnotherPictureOpenSourceAndTargetAreAskedFor)
{
    // The HEIC lies in the same folder, but the open picture is a PNG, so the command has to ask
    // for its source.
    const std::wstring heic = Heic(L"photo.heic");
    const std::wstring png = folder_.PathOf(L"other.png");
    ASSERT_TRUE(t::WritePng(png, t::SolidPicture(4, 4, 0xFF000000)));
    ASSERT_TRUE(window_.OpenPath(png));

    Command(cmd::ConvertHeicToJpg);  // the source dialog cancelled
    ASSERT_EQ(system_.openRequests.size(), 1u);
    EXPECT_EQ(system_.openRequests[0].filters,
              (std::vector<lorva::FileFilter>{{L"HEIF/HEIC", L"*.heic;*.heif"}, {L"All Files", L"*.*"}}));
    EXPECT_EQ(system_.openRequests[0].flags, static_cast<DWORD>(OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST));
    EXPECT_EQ(system_.openRequests[0].bufferLength, 1040u);
    EXPECT_TRUE(system_.saveRequests.empty());

    // The answer stays set, so the next command gets this source as well and only the target
    // answer changes.
    system_.openAnswer = heic;
    Command(cmd::ConvertHeicToJpg);  // the target dialog cancelled
    ASSERT_EQ(system_.saveRequests.size(), 1u);
    // The proposed name is the source's file name with its extension exchanged, without the
    // folder.
    EXPECT_EQ(system_.saveRequests[0].fileName, L"photo.jpg");
    EXPECT_EQ(system_.saveRequests[0].filters, (std::vector<lorva::FileFilter>{{L"JPEG", L"*.jpg"}}));
    EXPECT_EQ(system_.saveRequests[0].defaultExtension, L"jpg");
    EXPECT_EQ(system_.saveRequests[0].flags, static_cast<DWORD>(OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT));
    EXPECT_TRUE(system_.boxes.empty());
    // Only photo.heic and other.png are there: two cancelled runs have written nothing.
    EXPECT_EQ(t::FolderListing(folder_.Path()).size(), 2u);

    const std::wstring chosen = folder_.PathOf(L"chosen.jpg");
    system_.saveAnswer = chosen;
    Command(cmd::ConvertHeicToJpg);
    ExpectPicture(chosen, GUID_ContainerFormatJpeg, 24, 12);
    EXPECT_EQ(system_.boxes.size(), 1u);

    // A damaged source reports the conversion's own text.
    system_.openAnswer = folder_.MakeFile(L"damaged.heic", "not a heif file at all");
    system_.saveAnswer = folder_.PathOf(L"damaged.jpg");
    Command(cmd::ConvertHeicToJpg);
    // ASSERT guards the index used next. Box 0 is the success message of the previous run.
    ASSERT_EQ(system_.boxes.size(), 2u);
    EXPECT_EQ(system_.boxes[1], (t::MessageBoxShown{L"Failed to decode HEIF/HEIC file.", L"HEIC to JPG", MB_ICONERROR}));
    EXPECT_EQ(Shown(), png);
}

TEST_F(ConversionCommandsTest, SvgAtItsOwnSizeAtATypedSizeAndNotBeyondWhatFits)
{
    const std::wstring svg = Svg(L"drawing.svg", 120, 60);
    const std::wstring target = folder_.PathOf(L"drawing.png");
    ASSERT_TRUE(window_.OpenPath(svg));
    const std::wstring converted = L"Converted to:\r\n" + target;

    t::SeamDialogs().inputAnswer = L"0x0";
    Command(cmd::ConvertSvgToPng);
    ASSERT_EQ(t::SeamDialogs().inputs.size(), 1u);
    EXPECT_EQ(t::SeamDialogs().inputs[0].title, L"SVG to PNG");
    EXPECT_EQ(t::SeamDialogs().inputs[0].prompt, L"Output size (e.g. 512x512, or 0x0 for intrinsic):");
    EXPECT_EQ(t::SeamDialogs().inputs[0].initialText, L"0x0");
    ExpectPicture(target, GUID_ContainerFormatPng, 120, 60);

    // The drawing is 2:1 but the result is square: a typed size is taken as it stands and not
    // fitted to the drawing's proportions.
    t::SeamDialogs().inputAnswer = L"400X400";
    Command(cmd::ConvertSvgToPng);  // the file of that name is replaced without asking
    ExpectPicture(target, GUID_ContainerFormatPng, 400, 400);
    EXPECT_TRUE(system_.openRequests.empty());
    EXPECT_TRUE(system_.saveRequests.empty());
    // The parentheses select the count constructor, which gives two equal boxes, one for each
    // conversion so far.
    EXPECT_EQ(system_.boxes, (std::vector<t::MessageBoxShown>(2, {converted, L"SVG to PNG", MB_ICONINFORMATION})));

    // 40000 x 30000 x 4 bytes is above 4 GiB - 1: refused before a bitmap is made; the file stays.
    const std::string before = t::ReadFileBytes(target);
    t::SeamDialogs().inputAnswer = L"40000x30000";
    Command(cmd::ConvertSvgToPng);
    // Both numbers are beyond int32_t and are read as INT32_MAX. Four bytes for each of those
    // pixels come to about 1.8e19, more than a signed 64-bit number holds, so the size check has
    // to cope with that as well.
    t::SeamDialogs().inputAnswer = L"99999999999x99999999999";
    Command(cmd::ConvertSvgToPng);
    ASSERT_EQ(system_.boxes.size(), 4u);
    const t::MessageBoxShown tooLarge{lorva::kOutputTooLargeText, L"SVG to PNG", MB_ICONERROR};
    EXPECT_EQ(system_.boxes[2], tooLarge);
    EXPECT_EQ(system_.boxes[3], tooLarge);
    // Equal bytes show that the refusals left the 400 x 400 picture of the earlier run untouched.
    EXPECT_EQ(t::ReadFileBytes(target), before);

    // Cancelling the size ends the command silently: the count stays at four, with neither a
    // success nor an error box.
    t::SeamDialogs().inputAnswer = std::nullopt;  // cancelled
    Command(cmd::ConvertSvgToPng);
    EXPECT_EQ(system_.boxes.size(), 4u);
    EXPECT_EQ(Shown(), svg);
}

TEST_F(ConversionCommandsTest, AFolderOfSvgFilesGoesIntoPngOut)
{
    const std::wstring art = folder_.PathOf(L"art");
    ASSERT_TRUE(CreateDirectoryW(art.c_str(), nullptr));
    // Two of the three files count: the extension matches in either case, and the PNG is passed
    // over. The outputs keep the spelling of the base names, hence "B.png".
    Svg(L"art\\a.svg", 30, 20);
    Svg(L"art\\B.SVG", 10, 10);
    ASSERT_TRUE(t::WritePng(folder_.PathOf(L"art\\c.png"), t::SolidPicture(2, 2, 0xFF000000)));

    system_.browseAnswer = art;
    t::SeamDialogs().inputAnswer = L"0x0";
    Command(cmd::BatchConvertSvgToPng);
    ASSERT_EQ(system_.browseTitles.size(), 1u);
    EXPECT_EQ(system_.browseTitles[0], L"Select folder containing SVG files");
    ASSERT_EQ(t::SeamDialogs().inputs.size(), 1u);
    EXPECT_EQ(t::SeamDialogs().inputs[0].title, L"Batch SVG to PNG");
    EXPECT_EQ(t::SeamDialogs().inputs[0].initialText, L"0x0");
    const std::wstring out = art + L"\\png_out";
    EXPECT_EQ(system_.boxes, (std::vector<t::MessageBoxShown>{
                                 {L"2 SVG file(s) converted.\r\nOutput: " + out, L"Batch SVG", MB_ICONINFORMATION}}));
    // With "0x0" each drawing keeps its own size, so one batch yields pictures of different sizes.
    ExpectPicture(out + L"\\a.png", GUID_ContainerFormatPng, 30, 20);
    ExpectPicture(out + L"\\B.png", GUID_ContainerFormatPng, 10, 10);

    // A folder without SVG files is still a success and reports a count of 0, whereas a folder
    // that does not exist is an error.
    const std::wstring empty = folder_.PathOf(L"empty");
    ASSERT_TRUE(CreateDirectoryW(empty.c_str(), nullptr));
    system_.browseAnswer = empty;
    Command(cmd::BatchConvertSvgToPng);
    system_.browseAnswer = folder_.PathOf(L"gone");
    Command(cmd::BatchConvertSvgToPng);
    ASSERT_EQ(system_.boxes.size(), 3u);
    EXPECT_EQ(system_.boxes[1], (t::MessageBoxShown{L"0 SVG file(s) converted.\r\nOutput: " + empty + L"\\png_out",
                                                    L"Batch SVG", MB_ICONINFORMATION}));
    EXPECT_EQ(system_.boxes[2], (t::MessageBoxShown{L"Batch conversion failed.", L"Batch SVG", MB_ICONERROR}));

    system_.browseAnswer = std::nullopt;  // no folder chosen: nothing asked further
    Command(cmd::BatchConvertSvgToPng);
    // Three inputs after four commands: the size was asked for the missing folder too, but not
    // after the folder dialog was cancelled.
    EXPECT_EQ(t::SeamDialogs().inputs.size(), 3u);
    EXPECT_EQ(system_.boxes.size(), 3u);
}

}  // namespace
