// Animated WebP through img_anim_: frames, delays from timestamps, loop count, rewinding, and a
// one-frame file refused. The files come from libwebp's animation encoder (lossless).
#include <gtest/gtest.h>

#include <webp/encode.h>
#include <webp/mux.h>

#include "codec/CodecLibrary.h"
#include "codec/anim/AnimLibrary.h"
#include "support/TempFolder.h"

using namespace AnimTest;
using lorva::test::WriteFileBytes;

namespace {

// Frames of one solid B, G, R, A colour each, shown at the given timestamps; `end` closes the last one.
Bytes MakeWebp(int w, int h, const std::vector<uint32_t>& argb, const std::vector<int>& timestamps, int end,
               int loops)
{
    WebPAnimEncoderOptions options;
    WebPAnimEncoderOptionsInit(&options);
    options.anim_params.loop_count = loops;
    options.allow_mixed = 0;
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(w, h, &options);
    WebPConfig config;
    WebPConfigInit(&config);
    config.lossless = 1;
    for (size_t i = 0; i < argb.size(); ++i) {
        WebPPicture picture;
        WebPPictureInit(&picture);
        picture.use_argb = 1;
        picture.width = w;
        picture.height = h;
        WebPPictureAlloc(&picture);
        for (int p = 0; p < w * h; ++p) picture.argb[p] = argb[i];
        WebPAnimEncoderAdd(encoder, &picture, timestamps[i], &config);
        WebPPictureFree(&picture);
    }
    WebPAnimEncoderAdd(encoder, nullptr, end, nullptr);
    WebPData data;
    WebPDataInit(&data);
    WebPAnimEncoderAssemble(encoder, &data);
    Bytes out(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    WebPAnimEncoderDelete(encoder);
    return out;
}

}  // namespace

TEST(WebpAnim, FramesDelaysLoopsAndReset)
{
    const Bytes webp = MakeWebp(3, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}, {0, 100, 250}, 400, 2);
    ASSERT_FALSE(webp.empty());
    for (int mode = 0; mode < 2; ++mode) {
        Info info{};
        AnimHandle h;
        const std::wstring path = CodecTest::ScratchPath(L"anim.webp");
        if (mode == 0) {
            h.h = Api().openMemory(webp.data(), uint32_t(webp.size()), &info);
        } else {
            ASSERT_TRUE(WriteFileBytes(path, webp));
            h.h = Api().open(path.c_str(), &info);
        }
        ASSERT_NE(h.h, nullptr) << "mode " << mode;
        EXPECT_EQ(info.width, 3u);
        EXPECT_EQ(info.height, 2u);
        EXPECT_EQ(info.loopCount, 2u);
        EXPECT_EQ(info.frameCount, 3u);
        const std::vector<Frame> frames = ReadAll(h.h, info);
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_EQ(frames[0].bgra[0], 0);    // red frame: B
        EXPECT_EQ(frames[0].bgra[2], 255);  // R
        EXPECT_EQ(frames[1].bgra[1], 255);
        EXPECT_EQ(frames[2].bgra[0], 255);
        EXPECT_EQ(frames[2].bgra[3], 255);
        EXPECT_EQ(frames[0].delayMs, 100);
        EXPECT_EQ(frames[1].delayMs, 150);
        EXPECT_EQ(frames[2].delayMs, 150);
        ASSERT_EQ(Api().reset(h.h), 1);
        const std::vector<Frame> again = ReadAll(h.h, info);
        ASSERT_EQ(again.size(), 3u);
        EXPECT_EQ(again[0].bgra, frames[0].bgra);
        EXPECT_EQ(again[0].delayMs, 100);
        Bytes canvas(3 * 2 * 4, 0xAB);
        ASSERT_EQ(Api().reset(h.h), 1);
        EXPECT_EQ(Api().next(h.h, canvas.data(), uint32_t(canvas.size() - 1), nullptr), 0);
        EXPECT_EQ(canvas, Bytes(24, 0xAB));
        Api().close(h.h);
        h.h = nullptr;
        if (mode == 1) {
            EXPECT_TRUE(DeleteFileW(path.c_str()));
        }
    }
}

TEST(WebpAnim, OneFrameIsRefused)
{
    const Bytes webp = MakeWebp(2, 2, {0xFFFF0000u}, {0}, 100, 0);
    ASSERT_FALSE(webp.empty());
    Info info{};
    EXPECT_EQ(Api().openMemory(webp.data(), uint32_t(webp.size()), &info), nullptr);
    // A file cut in half holds less than its RIFF header announces: refused, from memory and by path.
    Bytes broken = MakeWebp(2, 2, {0xFFFF0000u, 0xFF00FF00u}, {0, 50}, 100, 0);
    broken.resize(broken.size() / 2);
    AnimHandle h{Api().openMemory(broken.data(), uint32_t(broken.size()), &info)};
    EXPECT_EQ(h.h, nullptr);
    const std::wstring path = CodecTest::ScratchPath(L"cut.webp");
    ASSERT_TRUE(WriteFileBytes(path, broken));
    AnimHandle fromFile{Api().open(path.c_str(), &info)};
    EXPECT_EQ(fromFile.h, nullptr);
    EXPECT_TRUE(DeleteFileW(path.c_str()));
}
