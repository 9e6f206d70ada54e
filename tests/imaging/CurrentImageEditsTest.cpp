/*
 * Checks the edits of an image held in memory: turns, crops, resizes, enhancement, undo, and
 * saving to disk. The helpers build small BGRA pictures whose pixels tell their own place, bring
 * them into a CurrentImage in one of several forms, and read back either the premultiplied display
 * bitmap or the straight pixels of the editable still. Turns are measured against GDI+'s own
 * RotateFlip, the other edits against values worked out by hand or the untouched picture. Reading
 * the still may create it, so tests that care about where the pixels are held look at the display
 * first. Saved files are compared by bytes, by signature or by loading them again.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "support/TempFolder.h"
#include "imaging/CurrentImage.h"
#include "imaging/GdiplusBitmaps.h"
#include "imaging/PixelMath.h"

using namespace lorva;

namespace {

// Pixel (x, y) of a w × h picture: B = x, G = y, R = 10 x + y, opaque, so every place is told apart.
std::vector<uint8_t> Positions(int w, int h)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            // The sum wraps at 256 in larger pictures: at (36, 22) it is 382, stored as 126. Blue
            // and green still tell every place apart as long as neither side exceeds 256.
            p[2] = static_cast<uint8_t>(10 * x + y);
            p[3] = 255;
        }
    return pixels;
}

DecodedImage Frames(int w, int h, size_t count, const std::vector<uint8_t>& pixels)
{
    DecodedImage decoded;
    // Every frame gets its own copy of the same pixels, so it does not matter which one is on
    // display when an edit takes it.
    for (size_t i = 0; i < count; ++i) {
        ImageFrame frame;
        frame.width = w;
        frame.height = h;
        frame.pixels = pixels;
        frame.delayMs = 100;
        decoded.frames.push_back(frame);
    }
    // One frame is a still, two or more an animation.
    decoded.animated = count > 1;
    return decoded;
}

// A still of the given pixels (the frame list turned into a GDI+ bitmap).
void LoadStill(CurrentImage& image, int w, int h, const std::vector<uint8_t>& pixels)
{
    DecodedImage decoded = Frames(w, h, 1, pixels);
    // A failed ASSERT leaves only this helper; the calling test goes on with the image as it then
    // is.
    ASSERT_TRUE(image.AdoptFrames(decoded));
    ASSERT_TRUE(image.EnsureBitmap(true));
    // Shown reads the display bitmap, so it is built here, once the editable still exists.
    image.BuildDib();
}

// The display bitmap's pixels (premultiplied; equal to straight alpha for opaque pictures).
std::vector<uint8_t> Shown(const CurrentImage& image)
{
    // Without a display bitmap the result is empty. Two empty results compare equal, so an
    // expected value must be known to hold pixels.
    if (!image.DibBits())
        return {};
    const uint8_t* bits = image.DibBits();
    // A copy, so the pixels remain valid after a later edit replaces the display bitmap.
    return std::vector<uint8_t>(bits, bits + static_cast<size_t>(image.DibWidth()) * image.DibHeight() * 4);
}

const uint8_t* PixelAt(const std::vector<uint8_t>& pixels, int w, int x, int y)
{
    // The vector does not know its width. After a quarter turn the new width has to be passed, 2
    // for a turned 3 x 2 picture.
    return &pixels[(static_cast<size_t>(y) * w + x) * 4];
}

std::vector<uint8_t> ReadFile(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    // A file that cannot be opened gives an empty vector, the same as an empty file.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Positions with alpha from 0 to 255 across the picture.
std::vector<uint8_t> TranslucentPositions(int w, int h)
{
    std::vector<uint8_t> pixels = Positions(w, h);
    // The step 37 is odd, so the alpha values run through all 256 before they repeat. In a 37 x 23
    // picture pixel 256, at (34, 6), has alpha 0 but a colour of its own: premultiplied it becomes
    // black, while the straight form must keep the colour.
    for (size_t i = 0; i < pixels.size() / 4; ++i)
        pixels[i * 4 + 3] = static_cast<uint8_t>(i * 37 % 256);
    return pixels;
}

// The editable still's straight pixels (made when the image has none yet).
std::vector<uint8_t> StillPixels(CurrentImage& image)
{
    // This may create the GDI+ still inside the image, so it changes how the image holds its
    // pixels. Call it after the checks that depend on that.
    if (!image.EnsureBitmap(false))
        return {};
    LockedArgbBits pixels(image.Bitmap(), Gdiplus::ImageLockModeRead);
    std::vector<uint8_t> out;
    // Rows are taken one by one through Row, so the result is tightly packed whatever the distance
    // between rows in the bitmap. If the lock fails, the result stays empty.
    for (INT y = 0; pixels.Ok() && y < pixels.Height(); ++y)
        out.insert(out.end(), pixels.Row(y), pixels.Row(y) + pixels.Width() * 4);
    return out;
}

// What a turn must give: GDI+'s own quarter turn of the straight pixels, and its premultiplied form.
struct Turned {
    // An empty vector means that the reference turn itself failed; callers must rule that out
    // before comparing.
    std::vector<uint8_t> straight, shown;
    bool alpha = false;
};

Turned TurnedByGdiplus(const std::vector<uint8_t>& straight, int w, int h, bool clockwise)
{
    Turned turned;
    std::unique_ptr<Gdiplus::Bitmap> bitmap(BitmapFromBgra(w, h, straight.data()));
    // A counter-clockwise quarter turn is 270 degrees clockwise.
    if (!bitmap || bitmap->RotateFlip(clockwise ? Gdiplus::Rotate90FlipNone : Gdiplus::Rotate270FlipNone) != Gdiplus::Ok)
        return turned;
    LockedArgbBits pixels(bitmap.get(), Gdiplus::ImageLockModeRead);
    for (INT y = 0; pixels.Ok() && y < pixels.Height(); ++y)
        turned.straight.insert(turned.straight.end(), pixels.Row(y), pixels.Row(y) + pixels.Width() * 4);
    // The target must have its full size before PremultiplyPixels writes into it. The last
    // argument counts pixels, not bytes, hence the division by 4.
    turned.shown.resize(turned.straight.size());
    // The returned flag is what the tests expect from HasAlpha.
    turned.alpha = PremultiplyPixels(turned.straight.data(), turned.shown.data(), turned.straight.size() / 4);
    return turned;
}

// The ways the current image holds a still of the given straight pixels before an edit.
enum class Held { GdiplusStill, Frame, Animation, DisplayBitmap, Cropped };

const char* NameOf(Held held)
{
    switch (held) {
    case Held::GdiplusStill: return "GDI+ still";
    case Held::Frame: return "frame";
    case Held::Animation: return "animation";
    case Held::DisplayBitmap: return "display bitmap";
    case Held::Cropped: return "cropped";
    }
    return "?";
}

// Brings the same straight pixels into the image by different routes, so that a test can ask for
// one result from all of them. Some routes may leave an undo step behind, so read the undo depth
// after this call and compare with that.
void Hold(CurrentImage& image, Held held, int w, int h, const std::vector<uint8_t>& pixels)
{
    switch (held) {
    case Held::GdiplusStill:
        LoadStill(image, w, h, pixels);
        break;
    case Held::Frame:
    case Held::Animation: {
        DecodedImage decoded = Frames(w, h, held == Held::Frame ? 1 : 3, pixels);
        // Nothing asks for a bitmap here, so the pixels are still held only in the frame list when
        // the edit begins.
        ASSERT_TRUE(image.AdoptFrames(decoded));
        break;
    }
    case Held::DisplayBitmap: {
        // Replaced pixels: an opaque still lives in the display bitmap alone.
        LoadStill(image, w, h, std::vector<uint8_t>(pixels.size(), 0x80));
        // The descriptor only points at the caller's pixels, with rows of w * 4 bytes and no
        // padding.
        const ImageDescriptor d{32, static_cast<uint32_t>(w), static_cast<uint32_t>(h), static_cast<uint32_t>(w) * 4,
                                pixels.data(), pixels.size()};
        ASSERT_EQ(image.ReplacePixels(&d), 2);
        break;
    }
    case Held::Cropped: {
        // A border of other pixels around them, cut away.
        std::vector<uint8_t> framed(static_cast<size_t>(w + 3) * (h + 2) * 4, 0x55);
        // The border is two columns on the left, one on the right, and one row above and below.
        // For 5 x 3 the framed picture is 8 x 5, and the first row goes to pixel 1 * 8 + 2 = 10,
        // byte 40.
        for (int y = 0; y < h; ++y)
            std::memcpy(&framed[((static_cast<size_t>(y) + 1) * (w + 3) + 2) * 4], &pixels[static_cast<size_t>(y) * w * 4],
                        static_cast<size_t>(w) * 4);
        LoadStill(image, w + 3, h + 2, framed);
        // Right and bottom are exclusive: for a width of 5, columns 2 to 6 remain.
        ASSERT_TRUE(image.Crop(2, 1, w + 2, h + 1));
        break;
    }
    }
}


class CurrentImageEditsTest : public ::testing::Test {
protected:
    void SetUp() override { fixtures::BindNone(); }
    fixtures::TempDir temp_;
};

} // namespace

TEST_F(CurrentImageEditsTest, RotationMovesEveryPixel)
{
    CurrentImage image;
    LoadStill(image, 3, 2, Positions(3, 2));
    ASSERT_TRUE(image.Rotate90(true));
    ASSERT_EQ(image.Width(), 2);
    ASSERT_EQ(image.Height(), 3);
    std::vector<uint8_t> shown = Shown(image);
    // Clockwise: the bottom-left pixel (0, 1) comes to the top-left, the top-left (0, 0) to the top-right.
    EXPECT_EQ(PixelAt(shown, 2, 0, 0)[2], 10 * 0 + 1);
    EXPECT_EQ(PixelAt(shown, 2, 1, 0)[2], 0);
    // The former top-right pixel (2, 0) ends at the bottom-right, so three corners fix the
    // direction and rule out a mirrored result.
    EXPECT_EQ(PixelAt(shown, 2, 1, 2)[2], 10 * 2 + 0);

    ASSERT_TRUE(image.Rotate90(false));
    // The opposite turn must restore every byte, not just the size.
    EXPECT_EQ(Shown(image), Positions(3, 2));
    ASSERT_TRUE(image.Rotate90(false));
    shown = Shown(image);
    // Counter-clockwise: the top-right pixel (2, 0) comes to the top-left.
    EXPECT_EQ(PixelAt(shown, 2, 0, 0)[2], 20);
}

TEST_F(CurrentImageEditsTest, QuarterTurnsMatchGdiplusWhereverTheStillIsHeld)
{
    const Held helds[] = {Held::GdiplusStill, Held::Frame, Held::Animation, Held::DisplayBitmap, Held::Cropped};
    // The 1 x 33 picture becomes a single row, the extreme case for code that walks rows and
    // columns. All sides are odd, and none of the pictures is square, so swapped sides cannot go
    // unnoticed.
    const int sizes[][2] = {{5, 3}, {37, 23}, {1, 33}};
    for (Held held : helds)
        for (bool translucent : {false, true})
            for (const auto& size : sizes)
                for (bool clockwise : {true, false})
                    for (bool withUndo : {false, true}) {
                        const int w = size[0], h = size[1];
                        const std::vector<uint8_t> pixels = translucent ? TranslucentPositions(w, h) : Positions(w, h);
                        const Turned expected = TurnedByGdiplus(pixels, w, h, clockwise);
                        // Without this, a failed reference and a missing display would both be
                        // empty and compare equal.
                        ASSERT_FALSE(expected.straight.empty());
                        CurrentImage image;
                        Hold(image, held, w, h, pixels);
                        // Taken after Hold, because replacing pixels may already have added a
                        // step.
                        const size_t depth = image.UndoDepth();
                        const uint64_t generation = image.Generation();
                        // Both calls must give the same picture; the undo depth is the only thing
                        // that may differ between them.
                        ASSERT_TRUE(withUndo ? image.PushUndoAndRotate90(clockwise) : image.Rotate90(clockwise));
                        const std::string what = std::string(NameOf(held)) + (translucent ? " translucent " : " opaque ") +
                                                 std::to_string(w) + "x" + std::to_string(h) +
                                                 (clockwise ? " clockwise" : " counter-clockwise") +
                                                 (withUndo ? " with undo" : "");
                        EXPECT_EQ(image.Width(), h) << what;
                        EXPECT_EQ(image.Height(), w) << what;
                        EXPECT_EQ(image.DibWidth(), h) << what;
                        EXPECT_GT(image.Generation(), generation) << what;
                        // The frames show the picture before the turn, so a list left behind would
                        // contradict the new pixels.
                        EXPECT_TRUE(image.Frames().empty()) << what;
                        EXPECT_EQ(image.HasAlpha(), expected.alpha) << what;
                        EXPECT_EQ(image.UndoDepth(), depth + (withUndo ? 1 : 0)) << what;
                        // Compared inside EXPECT_TRUE so that a failure prints the case and not
                        // thousands of bytes.
                        EXPECT_TRUE(Shown(image) == expected.shown) << what;
                        // Comes last because reading the still may create it; the display was
                        // already compared as the turn left it.
                        EXPECT_TRUE(StillPixels(image) == expected.straight) << what;
                    }
}

TEST_F(CurrentImageEditsTest, UndoAfterATurnGivesBackThePictureExactly)
{
    const Held helds[] = {Held::GdiplusStill, Held::Frame, Held::DisplayBitmap, Held::Cropped};
    for (Held held : helds)
        for (bool translucent : {false, true}) {
            const int w = 37, h = 23;
            const std::vector<uint8_t> pixels = translucent ? TranslucentPositions(w, h) : Positions(w, h);
            std::vector<uint8_t> premultiplied(pixels.size());
            // The display holds premultiplied pixels and the still straight ones, so undo is
            // checked against both forms.
            const bool alpha = PremultiplyPixels(pixels.data(), premultiplied.data(), pixels.size() / 4);
            CurrentImage image;
            Hold(image, held, w, h, pixels);
            const size_t depth = image.UndoDepth();
            // Two turns put two steps on the stack: the original picture and the picture turned
            // once. The undo below takes the newer one, which leaves the original as the newest
            // step.
            ASSERT_TRUE(image.PushUndoAndRotate90(true));
            ASSERT_TRUE(image.PushUndoAndRotate90(true));
            ASSERT_TRUE(image.Undo());
            const Turned once = TurnedByGdiplus(pixels, w, h, true);
            EXPECT_TRUE(Shown(image) == once.shown) << NameOf(held) << translucent;
            // The enhance preview shows a copy of the newest step and keeps it.
            ASSERT_TRUE(image.RevertToSnapshot());
            EXPECT_TRUE(Shown(image) == premultiplied) << NameOf(held) << translucent;
            // A turn without a step of its own changes the picture but not the stack, so the
            // following undo goes straight to the original and brings the depth back to where it
            // began.
            ASSERT_TRUE(image.Rotate90(false));
            ASSERT_TRUE(image.Undo());
            EXPECT_EQ(image.UndoDepth(), depth) << NameOf(held) << translucent;
            EXPECT_EQ(image.Width(), w);
            EXPECT_EQ(image.Height(), h);
            EXPECT_EQ(image.HasAlpha(), alpha) << NameOf(held) << translucent;
            EXPECT_TRUE(Shown(image) == premultiplied) << NameOf(held) << translucent;
            // The straight colours must come back exactly. Rebuilding them from premultiplied
            // pixels would lose them where alpha is 0.
            EXPECT_TRUE(StillPixels(image) == pixels) << NameOf(held) << translucent;
        }
}

TEST_F(CurrentImageEditsTest, ATurnHandsTheDisplayBitmapToTheUndoStep)
{
    CurrentImage image;
    Hold(image, Held::DisplayBitmap, 9, 4, Positions(9, 4));
    const HBITMAP before = image.Dib();
    ASSERT_TRUE(image.PushUndoAndRotate90(false));
    // The old bitmap lives on in the undo step, so the turned picture must have a different
    // handle.
    EXPECT_NE(image.Dib(), before);
    ASSERT_TRUE(image.Undo());
    EXPECT_EQ(image.Dib(), before);  // the very bitmap, not a copy of it
    EXPECT_EQ(Shown(image), Positions(9, 4));
}

TEST_F(CurrentImageEditsTest, TurnsKeepTwentyUndoStepsToo)
{
    CurrentImage image;
    Hold(image, Held::DisplayBitmap, 6, 2, Positions(6, 2));
    // Alternately turned back and forth; 21 turns after the replaced pixels' own step.
    for (int turn = 1; turn <= 21; ++turn)
        ASSERT_TRUE(image.PushUndoAndRotate90(turn % 2 == 1));
    // Each of the 21 turns stored the picture before it, but only the newest 20 steps are kept:
    // the pictures after turns 1 to 20.
    EXPECT_EQ(image.UndoDepth(), 20u);
    for (int step = 20; step >= 1; --step) {
        ASSERT_TRUE(image.Undo()) << step;
        // Back to the picture after turn `step`: 2 wide after an odd one, 6 after an even one.
        EXPECT_EQ(image.Width(), step % 2 == 1 ? 2 : 6) << step;
    }
    // An undo with no step left is refused and leaves the picture as it is.
    EXPECT_FALSE(image.Undo());
    EXPECT_EQ(image.Width(), 2);  // after the first turn: the replaced pixels and their step are gone
}

TEST_F(CurrentImageEditsTest, AStillInTheDisplayBitmapSavesTheSameFileAsItsGdiplusStill)
{
    for (const wchar_t* name : {L"a.png", L"a.bmp", L"a.tif", L"a.jpg"}) {
        CurrentImage fromDisplay, fromStill;
        Hold(fromDisplay, Held::DisplayBitmap, 13, 7, Positions(13, 7));
        Hold(fromStill, Held::DisplayBitmap, 13, 7, Positions(13, 7));
        // From here the two images differ only in that the second also has a GDI+ still.
        ASSERT_TRUE(fromStill.EnsureBitmap(false));
        const std::wstring first = temp_.Path(std::wstring(L"display-") + name);
        const std::wstring second = temp_.Path(std::wstring(L"still-") + name);
        ASSERT_TRUE(fromDisplay.Save(first, 80));
        ASSERT_TRUE(fromStill.Save(second, 80));
        const std::vector<uint8_t> bytes = ReadFile(first);
        // Two files that were never written would both read as empty and pass for equal.
        EXPECT_FALSE(bytes.empty());
        // The third character is the first letter of the extension, enough to name the four
        // formats.
        EXPECT_TRUE(bytes == ReadFile(second)) << (name[2] == L'p' ? "png" : name[2] == L'b' ? "bmp" : name[2] == L't' ? "tif" : "jpg");
        EXPECT_EQ(fromDisplay.Bitmap(), nullptr);  // encoded where the pixels are, no still made for it
    }
}

TEST_F(CurrentImageEditsTest, AnEditTurnsAnAnimationIntoAStill)
{
    CurrentImage image;
    DecodedImage decoded = Frames(4, 3, 3, Positions(4, 3));
    ASSERT_TRUE(image.AdoptFrames(decoded));
    ASSERT_TRUE(image.Animated());
    ASSERT_TRUE(image.Rotate90(true));
    EXPECT_FALSE(image.Animated());
    // One edit takes the picture on display and drops the whole list, including the other two
    // frames.
    EXPECT_TRUE(image.Frames().empty());
    EXPECT_FALSE(image.IsMultiFrame());
    EXPECT_TRUE(image.EnsureBitmap(false));  // an editable still, whether or not it has a GDI+ bitmap yet
    EXPECT_EQ(image.Width(), 3);
}

TEST_F(CurrentImageEditsTest, CropClipsToThePictureAndRefusesEmptyRectangles)
{
    // The expected first pixel is given by its place in the source, because blue holds x and green
    // holds y. A refused crop expects the full 5 x 5 picture starting at (0, 0).
    struct Case {
        int32_t left, top, right, bottom;
        bool changes;
        int width, height, firstX, firstY;
    };
    // Right and bottom are exclusive, so columns 1 to 3 give a width of 2. The third case is cut
    // at the edge 5 in both directions: 5 - 3 = 2 wide and 5 - 2 = 3 high. Empty and reversed
    // rectangles are refused, not swapped.
    const Case cases[] = {
        {1, 1, 3, 4, true, 2, 3, 1, 1},
        {-5, -5, 2, 2, true, 2, 2, 0, 0},
        {3, 2, 100, 100, true, 2, 3, 3, 2},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, true, 5, 5, 0, 0},  // width and height need 64 bits
        {2, 1, 2, 4, false, 5, 5, 0, 0},
        {3, 1, 2, 4, false, 5, 5, 0, 0},
        {1, 3, 4, 3, false, 5, 5, 0, 0},
        {INT_MAX, 0, INT_MIN, 5, false, 5, 5, 0, 0},
        {7, 7, 9, 9, false, 5, 5, 0, 0},  // entirely outside
    };
    for (const Case& c : cases) {
        // A fresh image for each case, so a crop that went through does not shrink the next
        // source.
        CurrentImage image;
        LoadStill(image, 5, 5, Positions(5, 5));
        const uint64_t generation = image.Generation();
        EXPECT_EQ(image.Crop(c.left, c.top, c.right, c.bottom), c.changes)
            << c.left << "," << c.top << "," << c.right << "," << c.bottom;
        EXPECT_EQ(image.Width(), c.width);
        EXPECT_EQ(image.Height(), c.height);
        // The generation moves exactly when the picture changes; a refused crop must not look like
        // a new picture.
        EXPECT_EQ(image.Generation() != generation, c.changes);
        const std::vector<uint8_t> shown = Shown(image);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0], c.firstX);
        EXPECT_EQ(shown[1], c.firstY);
    }
}

TEST_F(CurrentImageEditsTest, ResizeKeepsOpaqueEdgesOpaque)
{
    CurrentImage image;
    LoadStill(image, 16, 12, Positions(16, 12));
    ASSERT_TRUE(image.Resize(7, 5));
    EXPECT_EQ(image.Width(), 7);
    EXPECT_EQ(image.Height(), 5);
    const std::vector<uint8_t> shown = Shown(image);
    ASSERT_EQ(shown.size(), 7u * 5u * 4u);
    // Scaling can blend the outermost pixels with transparency beyond the picture and lower their
    // alpha, so all 35 alpha bytes are checked, starting at byte 3.
    for (size_t i = 3; i < shown.size(); i += 4)
        ASSERT_EQ(shown[i], 255) << "pixel " << i / 4;
    EXPECT_FALSE(image.HasAlpha());
    // A side of zero or less is refused.
    EXPECT_FALSE(image.Resize(0, 5));
    EXPECT_FALSE(image.Resize(5, -1));
}

TEST_F(CurrentImageEditsTest, AFailedEditKeepsFramesBitmapAndDisplay)
{
    CurrentImage image;
    DecodedImage decoded = Frames(4, 3, 2, Positions(4, 3));
    ASSERT_TRUE(image.AdoptFrames(decoded));
    // The handle and the generation are noted first, since a failed edit has to leave the same
    // objects in place and not equal copies.
    const HBITMAP dib = image.Dib();
    const uint64_t generation = image.Generation();
    // 65535 × 65535 × 4 bytes passes the frame limit: no bitmap can be made.
    EXPECT_FALSE(image.Resize(65535, 65535));
    // At four bytes a pixel this needs about 17 GB as well, a size that does not fit in 32 bits
    // and would wrap to a small number there.
    EXPECT_FALSE(image.Resize(INT_MAX, 2));
    EXPECT_EQ(image.FrameCount(), 2u);
    EXPECT_TRUE(image.Animated());
    // No half-made still remains: the image is held by its frames alone, as before.
    EXPECT_EQ(image.Bitmap(), nullptr);
    EXPECT_EQ(image.Dib(), dib);
    EXPECT_EQ(image.Generation(), generation);
    EXPECT_EQ(image.Width(), 4);

    CurrentImage still;
    LoadStill(still, 4, 3, Positions(4, 3));
    // The pointer is compared below, so the old still must survive the failed resize itself.
    Gdiplus::Bitmap* bitmap = still.Bitmap();
    EXPECT_FALSE(still.Resize(65535, 65535));
    EXPECT_EQ(still.Bitmap(), bitmap);
    EXPECT_EQ(Shown(still), Positions(4, 3));
}

TEST_F(CurrentImageEditsTest, EnhancementWithZerosKeepsThePixelsAndRebuildsTheDisplay)
{
    CurrentImage image;
    LoadStill(image, 6, 4, Positions(6, 4));
    const uint64_t generation = image.Generation();
    // All strengths zero still counts as a successful edit: the generation rises, yet every pixel
    // keeps its exact value.
    ASSERT_TRUE(image.ApplyEnhance(EnhanceResult{}));
    EXPECT_GT(image.Generation(), generation);
    EXPECT_EQ(Shown(image), Positions(6, 4));
}

TEST_F(CurrentImageEditsTest, ColourfulnessMinusOneHundredMakesGrey)
{
    // The values are in the order B, G, R, so the first colour is blue and the third red.
    const uint8_t colours[][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {40, 200, 90}, {255, 255, 255}};
    for (const auto& bgr : colours) {
        std::vector<uint8_t> pixels;
        for (int i = 0; i < 4; ++i)
            pixels.insert(pixels.end(), {bgr[0], bgr[1], bgr[2], 255});
        CurrentImage image;
        LoadStill(image, 2, 2, pixels);
        ASSERT_TRUE(image.ApplyEnhance(EnhanceResult{0, -100, 0, 0}));
        const std::vector<uint8_t> shown = Shown(image);
        // The weights add up to 1, so white stays 255. For {40, 200, 90} the grey is 0.213 * 90 +
        // 0.715 * 200 + 0.072 * 40 = 165.05. The tolerance of 1 allows for rounding.
        const double grey = 0.213 * bgr[2] + 0.715 * bgr[1] + 0.072 * bgr[0];
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(shown[c], grey, 1.0) << int(bgr[0]) << "," << int(bgr[1]) << "," << int(bgr[2]);
        EXPECT_EQ(shown[3], 255);
    }
}

TEST_F(CurrentImageEditsTest, BrightnessAndTheKernelApplyToTheStill)
{
    CurrentImage image;
    // Nine pixels of four bytes; the loop then sets each alpha byte, so the picture is opaque
    // black.
    std::vector<uint8_t> black(36, 0);
    for (size_t i = 3; i < 36; i += 4)
        black[i] = 255;
    LoadStill(image, 3, 3, black);
    ASSERT_TRUE(image.ApplyEnhance(EnhanceResult{100, 0, 0, 0}));
    // Full brightness adds 0.6 of the range to each channel, which lifts black to 153.
    EXPECT_NEAR(Shown(image)[0], 0.6 * 255, 1.0);

    // A flat grey picture: sharpening leaves it, glow brightens it by the screen blend.
    std::vector<uint8_t> grey(36, 100);
    for (size_t i = 3; i < 36; i += 4)
        grey[i] = 255;
    LoadStill(image, 3, 3, grey);
    ASSERT_TRUE(image.ApplyEnhance(EnhanceResult{0, 0, 10, 0}));
    // With no differences between neighbours there is nothing to sharpen, so the glow below starts
    // from the same grey.
    EXPECT_EQ(Shown(image), grey);
    ASSERT_TRUE(image.ApplyEnhance(EnhanceResult{0, 0, 0, 10}));
    // Screening 100 with itself gives 255 - 155 * 155 / 255, about 160.8, rounded to 161.
    EXPECT_EQ(Shown(image)[0], 161);
}

TEST_F(CurrentImageEditsTest, TwentyUndoStepsAreKept)
{
    CurrentImage image;
    LoadStill(image, 50, 1, Positions(50, 1));
    // With no step stored, undo and revert both refuse instead of clearing the picture.
    EXPECT_FALSE(image.Undo());
    EXPECT_FALSE(image.RevertToSnapshot());
    // Edit i (1..21) makes the picture i + 1 pixels wide.
    for (int edit = 1; edit <= 21; ++edit) {
        // The step must be stored before the edit, because it holds the picture as it is at that
        // moment.
        ASSERT_TRUE(image.PushUndo());
        ASSERT_TRUE(image.Resize(edit + 1, 1));
    }
    // The 21st step pushed out the oldest, which held the 50 pixel wide original.
    EXPECT_EQ(image.UndoDepth(), 20u);
    for (int step = 20; step >= 1; --step) {
        ASSERT_TRUE(image.Undo()) << step;
        // Step 20 brings back the picture after edit 20, which is 21 wide; the last one, after
        // edit 1, is 2 wide.
        EXPECT_EQ(image.Width(), step + 1);
    }
    EXPECT_FALSE(image.Undo());
    EXPECT_EQ(image.Width(), 2);  // the state after the first edit: the original is gone
}

TEST_F(CurrentImageEditsTest, RevertingShowsTheSnapshotAndKeepsIt)
{
    CurrentImage image;
    LoadStill(image, 4, 4, Positions(4, 4));
    ASSERT_TRUE(image.PushUndo());
    ASSERT_TRUE(image.ApplyEnhance(EnhanceResult{50, 50, 3, 3}));
    // The enhancement has to change something, or the revert after it would prove nothing.
    EXPECT_NE(Shown(image), Positions(4, 4));
    ASSERT_TRUE(image.RevertToSnapshot());
    EXPECT_EQ(Shown(image), Positions(4, 4));
    EXPECT_EQ(image.UndoDepth(), 1u);
    // A second preview from the same snapshot: reverting must give the original again and not a
    // picture already enhanced.
    ASSERT_TRUE(image.ApplyEnhance(EnhanceResult{0, 0, 5, 0}));
    ASSERT_TRUE(image.RevertToSnapshot());
    EXPECT_EQ(Shown(image), Positions(4, 4));
    // Unlike reverting, undo uses the step up.
    ASSERT_TRUE(image.Undo());
    EXPECT_EQ(image.UndoDepth(), 0u);
    EXPECT_EQ(Shown(image), Positions(4, 4));
}

TEST_F(CurrentImageEditsTest, TheExtensionChoosesTheEncoder)
{
    struct Case {
        const wchar_t* name;
        const wchar_t* mime;
        std::vector<uint8_t> signature;
    };
    // Matching ignores case, and both a missing extension and one without an encoder here, such as
    // .gif, fall back to JPEG. The signature shows which format was really written.
    const Case cases[] = {
        {L"a.PNG", L"image/png", {0x89, 0x50, 0x4E, 0x47}},
        {L"a.jpe", L"image/jpeg", {0xFF, 0xD8, 0xFF}},
        {L"noextension", L"image/jpeg", {0xFF, 0xD8, 0xFF}},
        {L"a.bmp", L"image/bmp", {'B', 'M'}},
        {L"a.tif", L"image/tiff", {'I', 'I', '*'}},
        {L"a.TIFF", L"image/tiff", {'I', 'I', '*'}},
        {L"a.gif", L"image/jpeg", {0xFF, 0xD8, 0xFF}},
    };
    CurrentImage image;
    LoadStill(image, 8, 6, Positions(8, 6));
    for (const Case& c : cases) {
        EXPECT_STREQ(EncoderMimeTypeForPath(c.name), c.mime);
        const std::wstring path = temp_.Path(c.name);
        ASSERT_TRUE(image.Save(path, 90)) << std::string(c.name, c.name + wcslen(c.name));
        const std::vector<uint8_t> bytes = ReadFile(path);
        // Has to stop the test when the file is too short, since the comparison below would read
        // past its end.
        ASSERT_GE(bytes.size(), c.signature.size());
        EXPECT_TRUE(std::equal(c.signature.begin(), c.signature.end(), bytes.begin()))
            << std::string(c.name, c.name + wcslen(c.name));
    }
    // The in-place save names the file it replaces for the format.
    const std::wstring target = temp_.Path(L"rotated.tumbek.tmp");
    // The third argument decides the format in place of the target's own name, so the file must
    // start with the PNG signature although it ends in .tmp.
    ASSERT_TRUE(image.Save(target, 90, temp_.Path(L"rotated.png")));
    EXPECT_EQ(ReadFile(target)[0], 0x89);
    // A dot in a folder name does not count as the file's extension.
    EXPECT_STREQ(EncoderMimeTypeForPath(L"C:\\folder.png\\file"), L"image/jpeg");
    // A bare name equal to a known extension is taken as that extension, unlike the name without
    // one above.
    EXPECT_STREQ(EncoderMimeTypeForPath(L"png"), L"image/png");
}

TEST_F(CurrentImageEditsTest, SavingAFrameListWritesTheFrameOnDisplay)
{
    CurrentImage image;
    DecodedImage decoded = Frames(4, 3, 2, Positions(4, 3));
    ASSERT_TRUE(image.AdoptFrames(decoded));
    ASSERT_TRUE(image.Save(temp_.Path(L"frame.png"), 80));
    // Saving is no edit: both frames remain and the animation is not turned into a still.
    EXPECT_EQ(image.FrameCount(), 2u);
    CurrentImage reread;
    ASSERT_TRUE(reread.LoadFile(temp_.Path(L"frame.png")));
    EXPECT_EQ(reread.Width(), 4);
    // PNG is lossless and the picture opaque, so the loaded pixels must match exactly.
    EXPECT_EQ(Shown(reread), Positions(4, 3));
}

TEST_F(CurrentImageEditsTest, JpegQualityIsClampedIntoTheParameter)
{
    struct Case {
        int32_t quality;
        ULONG written;
    };
    for (const Case c : {Case{150, 100}, Case{-5, 0}, Case{0, 0}, Case{100, 100}, Case{73, 73}}) {
        Gdiplus::EncoderParameters params{};
        // The odd starting value shows that the quality is really written, also when the result is
        // 0.
        ULONG storage = 12345;
        ASSERT_TRUE(BuildEncoderParameters(L"image/jpeg", c.quality, &params, &storage));
        EXPECT_EQ(params.Count, 1u);
        const GUID quality = {0x1D5BE4B5, 0xFA4A, 0x452D, {0x9C, 0xDD, 0x5D, 0xB3, 0x51, 0x05, 0xE7, 0xEB}};
        EXPECT_TRUE(IsEqualGUID(params.Parameter[0].Guid, quality));
        EXPECT_EQ(params.Parameter[0].Type, static_cast<ULONG>(Gdiplus::EncoderParameterValueTypeLong));
        EXPECT_EQ(params.Parameter[0].NumberOfValues, 1u);
        // The parameter points at the caller's variable and holds no copy, so that variable must
        // live until the encoder has used the parameters.
        ASSERT_EQ(params.Parameter[0].Value, &storage);
        EXPECT_EQ(storage, c.written) << c.quality;
    }
    Gdiplus::EncoderParameters params{};
    ULONG storage = 0;
    // PNG and BMP get no quality setting; false means that there are no parameters to pass.
    EXPECT_FALSE(BuildEncoderParameters(L"image/png", 50, &params, &storage));
    EXPECT_FALSE(BuildEncoderParameters(L"image/bmp", 50, &params, &storage));
}

TEST_F(CurrentImageEditsTest, EncoderLookupIsExact)
{
    CLSID png{}, again{};
    const int index = GetEncoderClsid(L"image/png", &png);
    // Index 0 is a valid result, so failure is told by -1 and not by zero.
    EXPECT_GE(index, 0);
    EXPECT_EQ(GetEncoderClsid(L"image/png", &again), index);
    EXPECT_TRUE(IsEqualGUID(png, again));
    // The class id may be left out when only the index is wanted.
    EXPECT_GE(GetEncoderClsid(L"image/jpeg", nullptr), 0);
    // Case, a trailing space and an unknown type are all misses: the lookup does not normalise the
    // name.
    EXPECT_EQ(GetEncoderClsid(L"IMAGE/PNG", &again), -1);
    EXPECT_EQ(GetEncoderClsid(L"image/png ", &again), -1);
    EXPECT_EQ(GetEncoderClsid(L"image/none", &again), -1);
    EXPECT_EQ(GetEncoderClsid(nullptr, &again), -1);
}

TEST_F(CurrentImageEditsTest, AFailingSaveKeepsTheOldFileAndLeavesNoTemporary)
{
    CurrentImage image;
    LoadStill(image, 8, 6, Positions(8, 6));
    const std::vector<uint8_t> old = {'o', 'l', 'd', ' ', 'b', 'y', 't', 'e', 's'};
    const std::wstring target = temp_.Write(L"held.png", old);
    {
        // Another program holds the file open without delete sharing: it cannot be replaced.
        HANDLE held = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(image.Save(target, 80));
        // The handle must be closed before the later save, which expects to replace this same
        // file.
        CloseHandle(held);
    }
    EXPECT_EQ(ReadFile(target), old);
    // The whole listing is compared, so a temporary file left by the failed save would show under
    // any name.
    EXPECT_EQ(test::FolderListing(temp_.Dir()), std::vector<std::wstring>{L"held.png"});

    // The missing folders are not created for the caller; the save fails and leaves nothing
    // behind.
    EXPECT_FALSE(image.Save(temp_.Path(L"missing\\folder\\out.png"), 80));
    EXPECT_EQ(test::FolderListing(temp_.Dir()), std::vector<std::wstring>{L"held.png"});
    EXPECT_FALSE(image.Save(L"", 80));

    // The same image and target now succeed, so the refusal above came from the open handle alone.
    ASSERT_TRUE(image.Save(target, 80));
    EXPECT_EQ(ReadFile(target)[0], 0x89);
    EXPECT_EQ(test::FolderListing(temp_.Dir()), std::vector<std::wstring>{L"held.png"});

    CurrentImage empty;
    // An image that never loaded anything has no pixels to write, and no empty file may appear for
    // it.
    EXPECT_FALSE(empty.Save(temp_.Path(L"empty.png"), 80));
    EXPECT_EQ(test::FolderListing(temp_.Dir()).size(), 1u);
}
