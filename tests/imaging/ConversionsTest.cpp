// The conversions through the program's own codec library: HEIC to JPEG, SVG to PNG with its size and
// background rules, a folder of SVGs with its progress, and failures that leave existing files intact.
#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include <string>
#include <utility>
#include <vector>

#include "Fixtures.h"
#include "imaging/Conversions.h"
#include "imaging/FrameChains.h"
#include "imaging/ImageLibrary.h"

using namespace lorva;

namespace {

std::vector<uint8_t> Text(const char* text)
{
    // The terminating zero is left out, so a file written from this holds exactly the characters
    // of the text.
    return std::vector<uint8_t>(text, text + strlen(text));
}

bool Decode(const std::wstring& path, ImageFrame& out)
{
    DecodedImage image;
    // A decoder that succeeds with an empty frame list counts as a failure too, since the next
    // step takes frame 0.
    if (!DecodeFileFrames(path, SharedWicFactory(), image) || image.frames.empty())
        return false;
    // Only the first frame is kept; it is moved out because the decoded image ends with this call.
    out = std::move(image.frames[0]);
    return true;
}

const uint8_t* Pixel(const ImageFrame& f, int x, int y)
{
    // Rows follow each other without padding, four bytes a pixel in the order B, G, R, A. In a
    // picture 24 wide, pixel (3, 6) starts at byte (6 * 24 + 3) * 4 = 588. The caller must keep x
    // and y inside the picture: nothing is checked here.
    return &f.pixels[(static_cast<size_t>(y) * f.width + x) * 4];
}

std::vector<uint8_t> ReadBytes(const std::wstring& path)
{
    std::vector<uint8_t> bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // A file that cannot be opened reads as empty, so comparing it with non-empty earlier bytes
    // fails as it should.
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    LARGE_INTEGER size{};
    // Files of 16 MiB and more come back empty, and so does a short read: a partial content never
    // passes for the whole.
    if (GetFileSizeEx(file, &size) && size.QuadPart < (1 << 24)) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) || got != bytes.size())
            bytes.clear();
    }
    CloseHandle(file);
    return bytes;
}

bool Exists(const std::wstring& path)
{
    // True for a folder as well as for a file, since only the presence of attributes is asked.
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}


// A 64 x 64 source whose pixels cannot be read: the encoder fails after it has started writing.
class UnreadableSource : public IWICBitmapSource {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        // No reference is counted here, which fits the fixed answers of AddRef and Release below.
        if (iid == IID_IUnknown || iid == IID_IWICBitmapSource) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The object lives on the test's stack, so the counts are constants and Release never deletes
    // it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetSize(UINT* w, UINT* h) override
    {
        *w = 64;
        *h = 64;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPixelFormat(WICPixelFormatGUID* format) override
    {
        *format = GUID_WICPixelFormat32bppBGRA;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetResolution(double* x, double* y) override
    {
        *x = *y = 96.0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CopyPalette(IWICPalette*) override { return WINCODEC_ERR_PALETTEUNAVAILABLE; }
    // Size, format and resolution are answered with success, so the encoder has no reason to stop
    // before it asks for pixels; this is where it fails.
    HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect*, UINT, UINT, BYTE*) override { return E_FAIL; }
};

// The rectangle covers the whole 100 x 50 picture in pure green, so a drawn pixel has G = 255 and
// B = R = 0, clearly apart from a blue background.
const char kRectSvg[] =
    "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'>"
    "<rect x='0' y='0' width='100' height='50' fill='#00ff00'/></svg>";

// The conversions through the library the build always makes: its absence is a failure.
class ConversionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so no test calls a conversion with the
        // library missing. TearDown still runs.
        ASSERT_TRUE(fixtures::BindBuiltLibrary()) << "bin\\image.dll is missing";
        // The two sets of exports are checked apart, so a library that loads but lacks one of them
        // is reported by what it lacks.
        ASSERT_NE(ImageLib().img_svg_load_file, nullptr) << "image.dll without its SVG exports";
        ASSERT_NE(ImageLib().img_load_heif_file, nullptr) << "image.dll without its HEIF exports";
    }
    // The binding is reached without any object and outlives a test, so each test gives it up for
    // the next one.
    void TearDown() override { UnloadImageLibrary(); }
    fixtures::TempDir temp;
};

// Encoding needs only the shared WIC factory, no codec library.
class EncodeTest : public ::testing::Test {
protected:
    void SetUp() override { fixtures::BindNone(); }
    void TearDown() override { UnloadImageLibrary(); }
    fixtures::TempDir temp;
};

} // namespace

TEST_F(ConversionsTest, HeicToJpegDecodesBack)
{
    const std::wstring heic = fixtures::TestFolder() + L"imaging_fixtures\\conv.heic";
    ASSERT_TRUE(Exists(heic)) << "make-fixtures.sh makes it with heif-enc";
    const std::wstring out = temp.Path(L"conv.jpg");
    // The text is filled beforehand to show that a successful conversion does not write to it, not
    // even to clear it.
    std::wstring error = L"untouched";
    ASSERT_TRUE(ConvertHeifToJpeg(heic, out, &error));
    EXPECT_EQ(error, L"untouched");
    ImageFrame f;
    ASSERT_TRUE(Decode(out, f));
    EXPECT_EQ(f.width, 24);
    EXPECT_EQ(f.height, 12);
    // Both points lie well inside their halves of the 24 x 12 picture, at the middle row: red on
    // the left, blue on the right. JPEG is lossy, so the channels are held against limits, not
    // exact values.
    const uint8_t* left = Pixel(f, 3, 6);
    const uint8_t* right = Pixel(f, 20, 6);
    EXPECT_GT(left[2], 200);
    EXPECT_LT(left[0], 60);
    EXPECT_GT(right[0], 200);
    EXPECT_LT(right[2], 60);
    EXPECT_EQ(lorva::test::FolderListing(temp.Dir()).size(), 1u) << "no temporary file stays behind";
}

TEST_F(ConversionsTest, BadHeicFailsAndKeepsAnExistingTarget)
{
    // The name ends in .heic but the content is text, so the failure must come from decoding,
    // after the target already exists.
    const std::wstring bad = temp.Write(L"bad.heic", Text("not a heif file at all, only text"));
    const std::vector<uint8_t> previous = Text("the user's own file");
    const std::wstring out = temp.Write(L"keep.jpg", previous);
    std::wstring error;
    EXPECT_FALSE(ConvertHeifToJpeg(bad, out, &error));
    EXPECT_EQ(error, L"Failed to decode HEIF/HEIC file.");
    // The bytes are compared, not just the presence of the file: a target truncated or opened for
    // writing too early would show here.
    EXPECT_EQ(ReadBytes(out), previous);
}

TEST_F(EncodeTest, FailedEncodeKeepsTheExistingTargetAndLeavesNoPartialFile)
{
    const std::vector<uint8_t> previous = Text("the user's own picture");
    const std::wstring out = temp.Write(L"keep.png", previous);
    // The failure comes from the source's pixels, so the target path itself is perfectly writable
    // in both calls below.
    UnreadableSource source;
    std::wstring error;
    EXPECT_FALSE(EncodeWicBitmapToFile(&source, out, GUID_ContainerFormatPng, &error));
    EXPECT_EQ(error, L"Failed to encode image (unsupported format or codec error).");
    EXPECT_EQ(ReadBytes(out), previous);
    // The same failure with a name that does not exist yet: there is no old file to keep, and none
    // may appear.
    EXPECT_FALSE(EncodeWicBitmapToFile(&source, temp.Path(L"new.png"), GUID_ContainerFormatPng, &error));
    EXPECT_FALSE(Exists(temp.Path(L"new.png")));
    // The single entry is keep.png; a leftover temporary file under whatever name would raise the
    // count.
    EXPECT_EQ(lorva::test::FolderListing(temp.Dir()).size(), 1u);
}

TEST_F(ConversionsTest, SvgToPngSizesAndBackground)
{
    const std::wstring svg = temp.Write(L"rect.svg", Text(kRectSvg));
    {
        const std::wstring out = temp.Path(L"own.png");
        std::wstring error;
        // Width and height 0 take the size from the SVG itself, here 100 x 50.
        ASSERT_TRUE(ConvertSvgToPng(svg, out, 0, 0, &error, 0)) << std::string(error.begin(), error.end());
        ImageFrame f;
        ASSERT_TRUE(Decode(out, f));
        EXPECT_EQ(f.width, 100);
        EXPECT_EQ(f.height, 50);
        const uint8_t* p = Pixel(f, 50, 25);
        EXPECT_EQ(p[1], 255);
        EXPECT_EQ(p[3], 255);
    }
    {
        const std::wstring out = temp.Path(L"large.png");
        // The low byte of the background is blue and the high byte alpha, as the sampled pixel
        // shows. A null error pointer is allowed.
        ASSERT_TRUE(ConvertSvgToPng(svg, out, 400, 400, nullptr, 0xFF0000FF));
        ImageFrame f;
        ASSERT_TRUE(Decode(out, f));
        EXPECT_EQ(f.width, 400);
        EXPECT_EQ(f.height, 400);
        // The drawing starts at the top-left corner. If the 2:1 picture were scaled to 400 x 200
        // and centred, it would begin at row 100 and this point would be blue.
        const uint8_t* drawn = Pixel(f, 10, 10);
        EXPECT_EQ(drawn[1], 255);
        EXPECT_EQ(drawn[0], 0);
        // Row 300 lies below the drawing even at a scaled height of 200, so the background must
        // show: the picture is not stretched to fill the square.
        const uint8_t* beyond = Pixel(f, 300, 300);
        EXPECT_EQ(beyond[0], 255) << "background blue";
        EXPECT_EQ(beyond[1], 0);
        EXPECT_EQ(beyond[3], 255);
    }
    {
        // No width, height or viewBox: 512 x 512.
        const std::wstring sizeless = temp.Write(
            L"sizeless.svg", Text("<svg xmlns='http://www.w3.org/2000/svg'></svg>"));
        const std::wstring out = temp.Path(L"sizeless.png");
        ASSERT_TRUE(ConvertSvgToPng(sizeless, out, 0, 0, nullptr, 0));
        ImageFrame f;
        ASSERT_TRUE(Decode(out, f));
        EXPECT_EQ(f.width, 512);
        EXPECT_EQ(f.height, 512);
    }
}

TEST_F(ConversionsTest, SvgFailuresReportAndLoseNothing)
{
    const std::wstring broken = temp.Write(L"broken.svg", Text("<svg <<<< not xml"));
    std::wstring error;
    // The broken source is refused before any output file appears.
    EXPECT_FALSE(ConvertSvgToPng(broken, temp.Path(L"broken.png"), 0, 0, &error, 0));
    EXPECT_EQ(error, L"Failed to parse SVG file.");
    EXPECT_FALSE(Exists(temp.Path(L"broken.png")));

    // A target that cannot be written: a folder of that name.
    const std::wstring svg = temp.Write(L"rect.svg", Text(kRectSvg));
    const std::wstring blocked = temp.Path(L"blocked.png");
    RemoveDirectoryW(blocked.c_str());   // left by an earlier run whose process id is reused
    ASSERT_TRUE(CreateDirectoryW(blocked.c_str(), nullptr));
    // The error string still holds the parse message from above, so the check also proves that a
    // new failure replaces the old text.
    EXPECT_FALSE(ConvertSvgToPng(svg, blocked, 0, 0, &error, 0));
    EXPECT_EQ(error, L"Failed to encode image (unsupported format or codec error).");
    EXPECT_TRUE(GetFileAttributesW(blocked.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    // Only the sources and the folder remain: no partial output.
    EXPECT_EQ(lorva::test::FolderListing(temp.Dir()).size(), 3u);

    // An existing PNG is replaced only by a complete one.
    const std::wstring existing = temp.Write(L"existing.png", Text("old"));
    // The earlier content is no picture at all, so decoding it to a width of 100 proves that it
    // was replaced.
    ASSERT_TRUE(ConvertSvgToPng(svg, existing, 0, 0, &error, 0));
    ImageFrame f;
    ASSERT_TRUE(Decode(existing, f));
    EXPECT_EQ(f.width, 100);

    std::wstring unavailable;
    // A null bitmap is reported by text instead of being used.
    EncodeWicBitmapToFile(nullptr, temp.Path(L"x.png"), GUID_ContainerFormatPng, &unavailable);
    EXPECT_EQ(unavailable, L"WIC factory or bitmap unavailable.");
    RemoveDirectoryW(blocked.c_str());
}

TEST_F(ConversionsTest, FolderConversionWithProgress)
{
    // The sources get a folder apart from the output, so the results cannot mix with the files to
    // be converted.
    fixtures::TempDir source;
    source.Write(L"a.svg", Text(kRectSvg));
    // Upper case: the extension has to match whatever its case, and the output name still finds
    // b.png.
    source.Write(L"b.SVG", Text(kRectSvg));
    source.Write(L"c.txt", Text("text"));
    // Counted and reported in the progress, but not converted. The text file and the folder d.svg
    // are not counted at all, which leaves a total of 3 and a result of 2.
    source.Write(L"e.svg", Text("<svg <<<< broken"));
    RemoveDirectoryW(source.Path(L"d.svg").c_str());
    ASSERT_TRUE(CreateDirectoryW(source.Path(L"d.svg").c_str(), nullptr));
    // Neither level exists when the conversion starts, so it has to create both.
    const std::wstring out = temp.Path(L"nested\\pngs");
    for (const wchar_t* name : {L"\\a.png", L"\\b.png"})
        DeleteFileW((out + name).c_str());
    // RemoveDirectoryW takes away only empty folders: first the files, then the inner folder, then
    // the outer one.
    RemoveDirectoryW(out.c_str());
    RemoveDirectoryW(temp.Path(L"nested").c_str());

    std::vector<std::pair<size_t, size_t>> calls;
    const int32_t converted = ConvertSvgFolderToPng(source.Dir(), out, 0, 0,
                                                    [&](size_t done, size_t total) { calls.push_back({done, total}); }, 0);
    EXPECT_EQ(converted, 2);
    ASSERT_EQ(calls.size(), 3u);
    // The callback gets (1, 3), (2, 3), (3, 3): the count starts at one, the total stays the same,
    // and the broken file moves the progress on like the others.
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].first, i + 1);
        EXPECT_EQ(calls[i].second, 3u);
    }
    ImageFrame f;
    ASSERT_TRUE(Decode(out + L"\\a.png", f));
    EXPECT_EQ(f.width, 100);
    EXPECT_TRUE(Decode(out + L"\\b.png", f));
    EXPECT_FALSE(Exists(out + L"\\e.png"));
    EXPECT_FALSE(Exists(out + L"\\d.png"));

    // A source folder that cannot be listed gives -1, distinct from 0 converted files, and no
    // output folder is made for it.
    EXPECT_EQ(ConvertSvgFolderToPng(source.Path(L"missing"), temp.Path(L"never"), 0, 0, nullptr, 0), -1);
    EXPECT_FALSE(Exists(temp.Path(L"never")));
    for (const wchar_t* name : {L"\\a.png", L"\\b.png"})
        DeleteFileW((out + name).c_str());
    RemoveDirectoryW(out.c_str());
    RemoveDirectoryW(temp.Path(L"nested").c_str());
    RemoveDirectoryW(source.Path(L"d.svg").c_str());
}

TEST(ConversionsWithoutLibraryTest, RefuseWithTheirTexts)
{
    // The binding belongs to the whole process, so anything an earlier test left bound is dropped
    // first.
    UnloadImageLibrary();
    fixtures::TempDir temp;
    std::wstring error;
    // The source files do not exist either, yet the text names the library: the missing capability
    // is what gets reported.
    EXPECT_FALSE(ConvertHeifToJpeg(temp.Path(L"a.heic"), temp.Path(L"a.jpg"), &error));
    EXPECT_EQ(error, L"HEIF capability unavailable (image.dll not found).");
    EXPECT_FALSE(ConvertSvgToPng(temp.Path(L"a.svg"), temp.Path(L"a.png"), 0, 0, &error, 0));
    EXPECT_EQ(error, L"SVG capability unavailable (image.dll not found).");
    // The source folder exists but is empty; the answer is still -1 and not 0, and the output
    // folder is not created.
    EXPECT_EQ(ConvertSvgFolderToPng(temp.Dir(), temp.Path(L"out"), 0, 0, nullptr, 0), -1);
    EXPECT_FALSE(Exists(temp.Path(L"out")));
}
