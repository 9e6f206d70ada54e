/*
 * Checks the decoding path that turns a WIC frame into upright BGRA pixels: reading the stored
 * orientation, mapping it to transform codes, choosing a colour profile, and copying with size
 * limits. Most cases build a scripted doubles::Frame, hand it to the library function together
 * with the shared real factory, then look at the result and at the counters the double kept.
 * Reference counts are part of what is tested, so the tests are careful about who owns each
 * reference. The last test instead decodes a CMYK JPEG from the fixtures folder through a real
 * decoder.
 */
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "WicDoubles.h"
#include "framework/platform/ComPtr.h"
#include "imaging/ImageLibrary.h"
#include "imaging/WicDecode.h"

using namespace lorva;

namespace {

// Gives the tests a borrowed factory and a builder for small frames with predictable pixels.
class WicDecodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixtures::BindNone();
        factory_ = SharedWicFactory();
        // A fatal assertion in SetUp keeps the test body from running, so the tests can use
        // factory_ without checking it.
        ASSERT_NE(factory_, nullptr);
    }

    // A frame of `w` × `h` whose pixel n is {n, 10 + n, 20 + n, 255}.
    static doubles::Frame* NewFrame(UINT w, UINT h)
    {
        // The new frame starts with one reference, which the caller's ComPtr takes over without
        // adding another.
        auto* frame = new doubles::Frame;
        frame->width = w;
        frame->height = h;
        frame->pixels.resize(static_cast<size_t>(w) * h * 4);
        for (size_t n = 0; n < static_cast<size_t>(w) * h; ++n) {
            // The channel values wrap at 256, so pixels stay distinct only in small frames; the
            // tests use at most three pixels.
            frame->pixels[n * 4] = static_cast<uint8_t>(n);
            frame->pixels[n * 4 + 1] = static_cast<uint8_t>(10 + n);
            frame->pixels[n * 4 + 2] = static_cast<uint8_t>(20 + n);
            frame->pixels[n * 4 + 3] = 255;
        }
        return frame;
    }

    // Borrowed from SharedWicFactory; the fixture never releases it.
    IWICImagingFactory* factory_ = nullptr;
};

} // namespace

TEST_F(WicDecodeTest, ReadOrientationQueriesInOrderAndSkipsValuesThatDoNotCount)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough because the scripts are lambdas that capture nothing.
        void (*script)(doubles::QueryReader&);
        uint32_t expected;
    } cases[] = {
        {"nothing stored", [](doubles::QueryReader&) {}, 1},
        {"EXIF 6 in the JPEG path", [](doubles::QueryReader& r) { r.SetUInt(L"/app1/ifd/{ushort=274}", VT_UI2, 6); }, 6},
        {"first gives 0, second gives 3",
         [](doubles::QueryReader& r) {
             // 0 lies outside the valid 1 to 8, so it must count as missing and let the second
             // query answer.
             r.SetUInt(L"/app1/ifd/{ushort=274}", VT_UI2, 0);
             r.SetUInt(L"/ifd/{ushort=274}", VT_UI2, 3);
         },
         3},
        {"negative VT_I2 does not count",
         [](doubles::QueryReader& r) {
             // The sign has to survive: -6 must be neither taken as 6 nor end the search, so the
             // third query's 8 wins.
             r.SetUInt(L"/app1/ifd/{ushort=274}", VT_I2, -6);
             r.SetUInt(L"System.Photo.Orientation", VT_I4, 8);
         },
         8},
        {"9 does not stop the search",
         [](doubles::QueryReader& r) {
             // 9 is one past the highest orientation, the upper edge of the range check.
             r.SetUInt(L"/ifd/{ushort=274}", VT_UI4, 9);
             r.SetUInt(L"System.Photo.Orientation", VT_UI1, 5);
         },
         5},
        {"a string value does not count",
         [](doubles::QueryReader& r) { r.SetString(L"/app1/ifd/{ushort=274}", L"6"); }, 1},
        {"VT_I4 2", [](doubles::QueryReader& r) { r.SetUInt(L"/ifd/{ushort=274}", VT_I4, 2); }, 2},
    };
    for (const Case& c : cases) {
        ComPtr<doubles::Frame> frame(NewFrame(1, 1));
        // The frame owns this single reference and releases it in its destructor, so no ComPtr
        // holds the reader here.
        frame->reader = new doubles::QueryReader;
        c.script(*frame->reader);
        EXPECT_EQ(ReadOrientation(frame.Get()), c.expected) << c.what;
        // GetMetadataQueryReader adds a reference for the caller, so a count back at 1 means
        // ReadOrientation gave its own up.
        EXPECT_EQ(frame->reader->Refs(), 1u) << c.what << ": the reader is released";
    }
    ComPtr<doubles::Frame> frame(NewFrame(1, 1));
    EXPECT_EQ(ReadOrientation(frame.Get()), 1u) << "no query reader";
    EXPECT_EQ(ReadOrientation(nullptr), 1u);

    ComPtr<doubles::QueryReader> reader(new doubles::QueryReader);
    reader->SetUInt(L"System.Photo.Orientation", VT_UI2, 4);
    // Two owners need two references: the local ComPtr and the frame, whose destructor releases
    // its reader.
    reader->AddRef();
    frame->reader = reader.Get();
    EXPECT_EQ(ReadOrientation(frame.Get()), 4u);
    // Only the last name has a value, so all three must be asked, in this order; the double logs a
    // name even when the lookup misses.
    const std::vector<std::wstring> order = {L"/app1/ifd/{ushort=274}", L"/ifd/{ushort=274}", L"System.Photo.Orientation"};
    EXPECT_EQ(reader->asked, order);
}

TEST_F(WicDecodeTest, OrientationTables)
{
    // Indexed by orientation, with slot 0 unused. WIC combines a rotation in the low bits with
    // flip flags: orientation 5 gives 9, which is 1 (90° clockwise) plus 8 (horizontal flip).
    const uint32_t wic[9] = {0, 0, 8, 2, 16, 9, 1, 11, 3};
    // GDI+ numbers its combinations from 0 to 7, so the same orientation 5 is 5 here, and the
    // vertical flip of orientation 4 is 6, a half turn plus a horizontal flip.
    const uint32_t gdiplus[9] = {0, 0, 4, 2, 6, 5, 1, 7, 3};
    for (uint32_t o = 1; o <= 8; ++o) {
        EXPECT_EQ(OrientationToWicTransform(o), wic[o]) << o;
        EXPECT_EQ(OrientationToRotateFlip(o), gdiplus[o]) << o;
    }
    EXPECT_EQ(OrientationToWicTransform(9), 0u);
}

TEST_F(WicDecodeTest, CmykFormatsAndFallbackProfilePath)
{
    EXPECT_TRUE(IsCmykPixelFormat(GUID_WICPixelFormat32bppCMYK));
    EXPECT_TRUE(IsCmykPixelFormat(GUID_WICPixelFormat40bppCMYKAlpha));
    EXPECT_TRUE(IsCmykPixelFormat(GUID_WICPixelFormat64bppCMYK));
    EXPECT_TRUE(IsCmykPixelFormat(GUID_WICPixelFormat80bppCMYKAlpha));
    EXPECT_FALSE(IsCmykPixelFormat(GUID_WICPixelFormat32bppBGRA));
    EXPECT_EQ(CmykFallbackProfilePath(L"C:\\windows\\system32"),
              L"C:\\windows\\system32\\spool\\drivers\\color\\RSWOP.icm");
    EXPECT_EQ(CmykFallbackProfilePath(L""), L"");
    // The limit applies to the folder's own length: 260 characters give an empty path, while 259
    // still give one although the appended part makes the result longer.
    EXPECT_EQ(CmykFallbackProfilePath(std::wstring(260, L'a')), L"");
    EXPECT_FALSE(CmykFallbackProfilePath(std::wstring(259, L'a')).empty());
}

TEST_F(WicDecodeTest, ColourManagedConversionChoosesTheEmbeddedProfile)
{
    // Without a profile: a plain format converter.
    {
        ComPtr<doubles::Frame> frame(NewFrame(2, 1));
        ComPtr<IWICBitmapSource> out;
        ASSERT_TRUE(ConvertWicColorManaged(factory_, frame.Get(), frame.Get(), GUID_WICPixelFormat32bppBGRA, out.Put()));
        ComPtr<IWICFormatConverter> converter;
        // Asking for the converter interface tells which kind of object came back, since both
        // results are handed out as IWICBitmapSource.
        EXPECT_TRUE(SUCCEEDED(out.As(converter)));
        EXPECT_EQ(frame->colorContextCalls, 1) << "only the count was asked";
    }
    // An EXIF colour space first, then a profile: the profile is used, through a colour transform.
    {
        ComPtr<doubles::Frame> frame(NewFrame(2, 1));
        // The profile is deliberately second, so code that looked only at the first context would
        // miss it.
        frame->contextTypes = {2, 1};
        ComPtr<IWICBitmapSource> out;
        ASSERT_TRUE(ConvertWicColorManaged(factory_, frame.Get(), frame.Get(), GUID_WICPixelFormat32bppBGRA, out.Put()));
        EXPECT_EQ(frame->colorContextCalls, 2) << "count, then the contexts";
        ComPtr<IWICColorTransform> transform;
        EXPECT_TRUE(SUCCEEDED(out.As(transform))) << "the transform, not the plain converter";
    }
    // Only an EXIF colour space: no profile, plain converter.
    {
        ComPtr<doubles::Frame> frame(NewFrame(2, 1));
        frame->contextTypes = {2};
        ComPtr<IWICBitmapSource> out;
        ASSERT_TRUE(ConvertWicColorManaged(factory_, frame.Get(), frame.Get(), GUID_WICPixelFormat32bppBGRA, out.Put()));
        ComPtr<IWICColorTransform> transform;
        EXPECT_FALSE(SUCCEEDED(out.As(transform)));
    }
    // A null factory or source fails and clears what *out held.
    {
        ComPtr<doubles::Frame> frame(NewFrame(1, 1));
        IWICBitmapSource* out = frame.Get();
        // This extra reference is the one `out` holds; the call must release it even though it
        // fails, which brings the count back to 1.
        frame->AddRef();
        EXPECT_FALSE(ConvertWicColorManaged(nullptr, frame.Get(), frame.Get(), GUID_WICPixelFormat32bppBGRA, &out));
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(frame->Refs(), 1u);
        EXPECT_FALSE(ConvertWicColorManaged(factory_, nullptr, nullptr, GUID_WICPixelFormat32bppBGRA, &out));
    }
}

TEST_F(WicDecodeTest, DecodeOrientedFrameTurnsUprightAndCopiesPixels)
{
    {
        ComPtr<doubles::Frame> frame(NewFrame(2, 1));
        ImageFrame out;
        ASSERT_TRUE(DecodeOrientedFrame(factory_, frame.Get(), out));
        EXPECT_EQ(out.width, 2);
        EXPECT_EQ(out.height, 1);
        EXPECT_EQ(out.delayMs, 0);
        // The source is already BGRA and opaque, so with no orientation the bytes must come
        // through unchanged.
        EXPECT_EQ(out.pixels, frame->pixels);
    }
    // Orientation 4 flips vertically: the bottom row comes first.
    {
        ComPtr<doubles::Frame> frame(NewFrame(1, 2));
        frame->reader = new doubles::QueryReader;
        frame->reader->SetUInt(L"/app1/ifd/{ushort=274}", VT_UI2, 4);
        ImageFrame out;
        ASSERT_TRUE(DecodeOrientedFrame(factory_, frame.Get(), out));
        ASSERT_EQ(out.pixels.size(), 8u);
        // The first byte of pixel n is n, and the frame is one pixel wide, so offset 0 is the top
        // row and offset 4 the bottom one; 1 then 0 means the rows were swapped.
        EXPECT_EQ(out.pixels[0], 1);
        EXPECT_EQ(out.pixels[4], 0);
    }
    // Orientation 6 swaps the sides (where the platform's rotator can copy at all).
    {
        ComPtr<doubles::Frame> frame(NewFrame(3, 1));
        frame->reader = new doubles::QueryReader;
        frame->reader->SetUInt(L"/app1/ifd/{ushort=274}", VT_UI2, 6);
        ImageFrame out;
        // When the turn cannot be copied nothing is checked, so this block only constrains a
        // successful decode.
        if (DecodeOrientedFrame(factory_, frame.Get(), out)) {
            EXPECT_EQ(out.width, 1);
            EXPECT_EQ(out.height, 3);
        }
    }
}

TEST_F(WicDecodeTest, DecodeOrientedFrameRefusesEmptyHugeAndFailingFrames)
{
    struct Case {
        const char* what;
        UINT w, h;
        HRESULT copy;
    } cases[] = {
        {"0 x 0", 0, 0, S_OK},
        {"0 wide", 0, 5, S_OK},
        {"100000 x 100000 (40 GB)", 100000, 100000, S_OK},
        {"65536 x 16384 (4 GiB, beyond a 32-bit buffer)", 65536, 16384, S_OK},
        {"copy fails", 2, 1, E_FAIL},
    };
    for (const Case& c : cases) {
        ComPtr<doubles::Frame> frame(new doubles::Frame);
        frame->width = c.w;
        frame->height = c.h;
        // The refused sizes get no pixel data, since they must be turned down before any copy; the
        // failing copy gets the 8 bytes that 2 × 1 needs.
        frame->pixels.assign(c.copy == S_OK ? 0 : 8, 0);
        frame->copyResult = c.copy;
        ImageFrame out;
        EXPECT_FALSE(DecodeOrientedFrame(factory_, frame.Get(), out)) << c.what;
        EXPECT_TRUE(out.pixels.empty()) << c.what;
        // The E_FAIL case is left out because there the copy has to be tried in order to fail.
        if (c.copy == S_OK) {
            EXPECT_EQ(frame->copyCalls, 0) << c.what << ": nothing was copied";
        }
    }
    ImageFrame out;
    EXPECT_FALSE(DecodeOrientedFrame(nullptr, nullptr, out));
}

TEST_F(WicDecodeTest, CmykJpegComesOutAsBgra)
{
    const std::wstring path = fixtures::TestFolder() + L"imaging_fixtures\\cmyk.jpg";
    ASSERT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES) << "make-fixtures.sh makes it with ImageMagick";
    ComPtr<IWICBitmapDecoder> decoder;
    ASSERT_TRUE(CreateWicDecoderFromFile(factory_, path, decoder.Put()));
    ComPtr<IWICBitmapFrameDecode> frame;
    ASSERT_TRUE(SUCCEEDED(decoder->GetFrame(0, frame.Put())));
    GUID format{};
    frame->GetPixelFormat(&format);
    EXPECT_TRUE(IsCmykPixelFormat(format)) << "the fixture is stored as CMYK";
    ImageFrame out;
    ASSERT_TRUE(DecodeOrientedFrame(factory_, frame.Get(), out));
    ASSERT_EQ(out.width, 32);
    ASSERT_EQ(out.height, 8);
    // Row 4, column 2 of a 32-pixel-wide image starts at byte (4 * 32 + 2) * 4 = 520. Both samples
    // sit well inside their halves, away from the middle where JPEG compression blurs the edge.
    const uint8_t* left = out.pixels.data() + (4 * 32 + 2) * 4;
    const uint8_t* right = out.pixels.data() + (4 * 32 + 29) * 4;
    // In BGRA order byte 2 is red and byte 0 is blue, so the left half must be reddish and the
    // right half bluish. The wide margins allow for the CMYK conversion and JPEG loss.
    EXPECT_GT(left[2], 150);
    EXPECT_LT(left[0], 100);
    EXPECT_GT(right[0], 150);
    EXPECT_LT(right[2], 100);
    EXPECT_EQ(left[3], 255);
}
