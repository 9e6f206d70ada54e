// A GIF longer than the frame list holds, opened through the program's own codec library: it streams,
// its frames are counted by the scan, and it plays through the end of a pass into the next.
#include <gtest/gtest.h>

#include <functional>

#include "Fixtures.h"
#include "support/GifWriter.h"
#include "imaging/AnimStreamSession.h"
#include "imaging/CurrentImage.h"
#include "imaging/ImageLibrary.h"
#include "imaging/MultiFrameDecoders.h"

using namespace lorva;

namespace {

// `count` frames of 4 x 4, frame i filled with palette entry i % 4, 20 ms each, looping forever.
std::vector<uint8_t> LongGif(int count)
{
    const std::vector<uint8_t> palette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    std::vector<lorva::test::GifFrame> frames;
    for (int i = 0; i < count; ++i) {
        lorva::test::GifFrame f;
        f.width = 4;
        f.height = 4;
        f.indices.assign(16, static_cast<uint8_t>(i % 4));
        f.delayCs = 2;
        f.disposal = 1;
        frames.push_back(std::move(f));
    }
    return lorva::test::MakeGif(4, 4, palette, frames, {0});
}

bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000)
{
    const ULONGLONG until = GetTickCount64() + timeoutMs;
    while (!done()) {
        if (GetTickCount64() >= until)
            return false;
        Sleep(5);
    }
    return true;
}

} // namespace

TEST(StreamedGifTest, LongGifStreamsCountsAndWraps)
{
    ASSERT_TRUE(fixtures::BindBuiltLibrary()) << "bin\\image.dll is missing";
    ASSERT_TRUE(ImageLib().HasAnimationFile()) << "image.dll without its animation decoder";
    CurrentImage::StartGdiplus();

    const int count = 2100;
    fixtures::TempDir temp;
    const std::wstring path = temp.Write(L"long.gif", LongGif(count));
    DecodedImage decoded;
    ASSERT_TRUE(OpenAnimationFile(path, decoded, true));
    ASSERT_TRUE(decoded.stream) << "more frames than the frame list holds";
    EXPECT_TRUE(decoded.frames.empty());

    CurrentImage current;
    ASSERT_TRUE(current.AdoptFrames(decoded));
    EXPECT_TRUE(current.IsAnimating());
    EXPECT_EQ(current.Width(), 4);
    ASSERT_TRUE(WaitUntil([&] { return current.FrameCount() == static_cast<uint64_t>(count); }))
        << current.FrameCount();

    int code = -1;
    bool wrapped = false;
    for (int i = 1; i < count; ++i) {
        ASSERT_TRUE(current.NextStreamFrame(true, true, &wrapped, &code)) << i << " code " << code;
        ASSERT_EQ(current.CurrentFrame(), static_cast<size_t>(i));
        const uint8_t* p = current.DibBits();
        const int entry = i % 4;
        // B, G, R of the palette entry.
        const uint8_t expected[4][3] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}};
        ASSERT_EQ(p[0], expected[entry][0]) << i;
        ASSERT_EQ(p[1], expected[entry][1]) << i;
        ASSERT_EQ(p[2], expected[entry][2]) << i;
    }
    EXPECT_EQ(current.FrameDelay(0), 20);
    EXPECT_FALSE(current.NextStreamFrame(true, true, &wrapped, &code));
    EXPECT_EQ(code, FrameStepEnd);
    ASSERT_TRUE(current.NextStreamFrame(false, true, &wrapped, &code));
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(current.CurrentFrame(), 0u);
    EXPECT_TRUE(current.PrevFrame(false, nullptr, &code));
    EXPECT_EQ(current.CurrentFrame(), static_cast<size_t>(count - 1));
    current.Clear();
    UnloadImageLibrary();
}
