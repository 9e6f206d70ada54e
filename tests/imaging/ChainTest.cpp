/*
 * Checks which decoder an image reaches, and in what order, when it is loaded as a file, from
 * memory or into CurrentImage. Small generated images go through these entry points while a double
 * of the image library records its calls and gives results set by a script. A case configures the
 * double, decodes, then compares the recorded calls and the resulting frames; configuring starts a
 * new record, so the comparison must come before the next case. The last tests run with no library
 * bound, which leaves the work to WIC.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Fixtures.h"
#include "imaging/CurrentImage.h"
#include "imaging/FrameChains.h"
#include "imaging/ImageLibrary.h"
#include "imaging/MultiFrameDecoders.h"

using namespace lorva;
using fixtures::GifFrame;

namespace {

// Used under many file names on purpose. The double's stills are 3 x 2, its HEIF images 5 x 4 and
// its SVGs 4 x 2, so a single 2 x 2 frame under a .bmp or .svg name shows that WIC read the bytes.
std::vector<uint8_t> Png2x2() { return fixtures::EncodeWic(GUID_ContainerFormatPng, {fixtures::Solid(2, 2, 9, 8, 7)}); }

std::vector<uint8_t> ThreeFrameGif()
{
    return fixtures::MakeGif(2, 2, std::vector<GifFrame>(3, GifFrame{0, 0, 2, 2, {0, 1, 2, 3}, 4, 0, -1}));
}

std::vector<uint8_t> ThreeIconSizes()
{
    // The largest image comes last, so a primary frame of 64 x 64 can't be the result of simply
    // taking the first.
    return fixtures::MakeIco({{fixtures::Solid(16, 16, 1, 2, 3), false},
                              {fixtures::Solid(32, 32, 4, 5, 6), false},
                              {fixtures::Solid(64, 64, 7, 8, 9), true}});
}

std::vector<uint8_t> ThreePageTiff()
{
    // Pages of 3 x 3 can't be confused with the double's 3 x 2 still.
    return fixtures::EncodeWic(GUID_ContainerFormatTiff, {fixtures::Solid(3, 3, 1, 1, 1), fixtures::Solid(3, 3, 2, 2, 2),
                                                          fixtures::Solid(3, 3, 3, 3, 3)});
}

// How many frames should come out, and the size of the primary one.
struct Expect {
    size_t frames;
    int width, height;
};

class ChainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Binding comes first, because the shared WIC factory is gone after an unload until the
        // library is set up again.
        ASSERT_TRUE(fixtures::BindDouble(L"imaging_double.dll"));
        factory_ = SharedWicFactory();
        ASSERT_NE(factory_, nullptr);
    }
    void TearDown() override
    {
        const DoubleCounters c = fixtures::DoubleCount();
        EXPECT_EQ(c.animOpen, c.animClose) << "every animation handle is closed";
        EXPECT_EQ(c.svgOpen, c.svgClose) << "every SVG handle is closed";
    }

    void Check(const DecodedImage& out, const Expect& e, const std::string& what)
    {
        // Stops here on a wrong count, so that the lines below don't index frames that aren't
        // there.
        ASSERT_EQ(out.frames.size(), e.frames) << what;
        if (e.frames == 0)
            return;
        EXPECT_EQ(out.frames[out.primaryFrame].width, e.width) << what;
        EXPECT_EQ(out.frames[out.primaryFrame].height, e.height) << what;
        for (const ImageFrame& f : out.frames)
            EXPECT_TRUE(f.IsValid()) << what;
    }

    IWICImagingFactory* factory_ = nullptr;
    fixtures::TempDir temp_;
};

struct OrderCase {
    const char* name;
    std::vector<uint8_t> (*content)();
    // Changes the default script for one case. The lambdas in the table capture nothing, so they
    // convert to this plain function pointer.
    void (*script)(DoubleScript&);
    const char* calls;
    Expect expect;
};

void Defaults(DoubleScript&) {}

// The calls are listed in the order they are made. For icon.ico and pages.tif the still decode is
// called as well, yet the three frames that come out are WIC's, as their sizes show.
const OrderCase kFileOrder[] = {
    {"anim.png", Png2x2, Defaults, "anim_open anim_close", {3, 2, 2}},
    {"still.png", Png2x2, [](DoubleScript& s) { s.animFrames = 1; }, "anim_open anim_close", {1, 2, 2}},
    {"anim.gif", ThreeFrameGif, Defaults, "anim_open anim_close", {3, 2, 2}},
    // The library's animation decoder refuses: its first-frame decode wins over WIC's compositing.
    {"refused.gif", ThreeFrameGif, [](DoubleScript& s) { s.animEnabled = 0; }, "anim_open 3rd_load", {1, 3, 2}},
    {"photo.jpg", Png2x2, Defaults, "3rd_load", {1, 3, 2}},
    {"photo.heic", Png2x2, Defaults, "heif_file", {1, 5, 4}},
    {"refused.heic", Png2x2, [](DoubleScript& s) { s.heifEnabled = 0; }, "heif_file 3rd_load", {1, 3, 2}},
    {"drawing.svg", Png2x2, Defaults, "svg_load_file svg_render svg_close", {1, 4, 2}},
    // A 0 × 0 SVG renders nothing; the library refuses SVG as a still; WIC (which reads the bytes) ends it.
    {"empty.svg", Png2x2, [](DoubleScript& s) { s.svgWidth = s.svgHeight = 0; }, "svg_load_file svg_close 3rd_load",
     {1, 2, 2}},
    {"icon.ico", ThreeIconSizes, Defaults, "3rd_load", {3, 64, 64}},
    {"pages.tif", ThreePageTiff, Defaults, "3rd_load", {3, 3, 3}},
    {"plain.bmp", Png2x2, [](DoubleScript& s) { s.stillEnabled = 0; }, "3rd_load", {1, 2, 2}},
};

} // namespace

TEST_F(ChainTest, FileChainOrderWithTheLibrary)
{
    for (const OrderCase& c : kFileOrder) {
        DoubleScript script;
        c.script(script);
        fixtures::ConfigureDouble(script);
        // Widens the name one character at a time, which is enough because the names are plain
        // ASCII.
        std::wstring name(c.name, c.name + strlen(c.name));
        const std::wstring path = temp_.Write(name, c.content());
        DecodedImage out;
        EXPECT_TRUE(DecodeFileFrames(path, factory_, out)) << c.name;
        EXPECT_EQ(fixtures::DoubleCalls(), c.calls) << c.name;
        Check(out, c.expect, c.name);
        if (std::string(c.name) == "drawing.svg") {
            // Pixels are stored blue first, so byte 0 is the blue of the first pixel.
            EXPECT_EQ(out.frames[0].pixels[0], 255) << "the rendered SVG's blue";
        }
    }
}

TEST_F(ChainTest, MemoryChainOrderWithTheLibrary)
{
    struct Case {
        // Chooses the chain in place of a path. It may be a whole file name or just an extension,
        // as the "jpg" row shows.
        const wchar_t* hint;
        std::vector<uint8_t> (*content)();
        void (*script)(DoubleScript&);
        const char* calls;
        Expect expect;
    } cases[] = {
        {L"anim.png", Png2x2, Defaults, "anim_open_memory anim_close", {3, 2, 2}},
        {L"photo.jpg", Png2x2, Defaults, "3rd_load_memory", {1, 3, 2}},
        {L"jpg", Png2x2, Defaults, "3rd_load_memory", {1, 3, 2}},
        {L"photo.heif", Png2x2, Defaults, "heif_memory", {1, 5, 4}},
        {L"drawing.svg", Png2x2, Defaults, "svg_load_memory svg_render svg_close", {1, 4, 2}},
        {L"empty.svg", Png2x2, [](DoubleScript& s) { s.svgWidth = s.svgHeight = 0; },
         "svg_load_memory svg_close 3rd_load_memory", {1, 2, 2}},
        {L"icon.ico", ThreeIconSizes, Defaults, "3rd_load_memory", {3, 64, 64}},
        {L"pages.tiff", ThreePageTiff, Defaults, "3rd_load_memory", {3, 3, 3}},
        {L"refused.gif", ThreeFrameGif, [](DoubleScript& s) { s.animEnabled = 0; s.stillEnabled = 0; },
         "anim_open_memory 3rd_load_memory", {3, 2, 2}},
    };
    for (const Case& c : cases) {
        DoubleScript script;
        c.script(script);
        fixtures::ConfigureDouble(script);
        const std::vector<uint8_t> bytes = c.content();
        DecodedImage out;
        EXPECT_TRUE(DecodeMemoryFrames(bytes.data(), bytes.size(), c.hint, factory_, out));
        EXPECT_EQ(fixtures::DoubleCalls(), c.calls);
        Check(out, c.expect, "memory");
    }
    // An empty hint fails before anything is read or called.
    fixtures::ConfigureDouble(DoubleScript{});
    const std::vector<uint8_t> png = Png2x2();
    DecodedImage out;
    EXPECT_FALSE(DecodeMemoryFrames(png.data(), png.size(), L"", factory_, out));
    EXPECT_FALSE(DecodeMemoryFrames(nullptr, 5, L"x.png", factory_, out));
    EXPECT_FALSE(DecodeMemoryFrames(png.data(), 0, L"x.png", factory_, out));
    EXPECT_FALSE(DecodeMemoryFrames(png.data(), png.size(), L"x.png", nullptr, out));
    EXPECT_FALSE(DecodeFileFrames(L"", factory_, out));
    // One empty record covers all five refusals above, so none of them got as far as the library.
    EXPECT_EQ(fixtures::DoubleCalls(), "");
}

TEST_F(ChainTest, FortyMebibyteGifIsNotTriedAsAnAnimation)
{
    std::vector<uint8_t> gif = ThreeFrameGif();
    // At 41,943,040 bytes the file is already too large for the animation attempt. The padding
    // follows the trailer, so the GIF itself is unchanged.
    gif.resize(40 * 1024 * 1024, 0);   // bytes after the trailer
    const std::wstring path = temp_.Write(L"huge.gif", gif);
    DecodedImage out;
    ASSERT_TRUE(DecodeFileFrames(path, factory_, out));
    EXPECT_EQ(fixtures::DoubleCalls(), "3rd_load");
    Check(out, {1, 3, 2}, "40 MiB GIF");
    EXPECT_FALSE(out.animated);
}

TEST_F(ChainTest, EagerAnimationBudgets)
{
    // The double reports the size and frame count from its script, so this small file can stand
    // for each of the animations below.
    const std::wstring path = temp_.Write(L"long.gif", ThreeFrameGif());
    // Each row meets one limit. 2,500 frames of 40,000 bytes are 100 MB, under 128 MiB, so there
    // the cap of 2,000 frames decides. 17,000 x 10 needs only 680,000 bytes and is refused for its
    // width. 16,384 x 2,049 x 4 is 65,536 bytes above 128 MiB.
    struct Case {
        const char* what;
        uint32_t w, h, frames;
        size_t expected;   // 0: refused
    } cases[] = {
        {"2,500 frames of 100 x 100 keep the first 2,000", 100, 100, 2500, 2000},
        {"40 frames of 4 MiB keep the 32 that fit 128 MiB", 1024, 1024, 40, 32},
        {"exactly 32 frames of 4 MiB", 1024, 1024, 32, 32},
        {"17,000 x 10 is refused", 17000, 10, 3, 0},
        {"16,384 x 2,049 is above 128 MiB a frame", 16384, 2049, 1, 0},
        {"no frame at all", 4, 4, 0, 0},
    };
    for (const Case& c : cases) {
        DoubleScript script;
        script.animWidth = c.w;
        script.animHeight = c.h;
        script.animFrames = c.frames;
        fixtures::ConfigureDouble(script);
        DecodedImage out;
        EXPECT_EQ(OpenAnimationFile(path, out, false), c.expected > 0) << c.what;
        EXPECT_EQ(out.frames.size(), c.expected) << c.what;
        // A single frame would not count as an animation, and neither does a refused file.
        EXPECT_EQ(out.animated, c.expected > 1) << c.what;
        if (c.expected) {
            EXPECT_EQ(out.loopCount, 3u) << c.what;
            EXPECT_EQ(out.frames.back().delayMs, 40) << c.what;
            // The double writes the frame index into the first byte, cut to 8 bits: the last of
            // 2,000 frames, index 1,999, gives 207.
            EXPECT_EQ(out.frames.back().pixels[0], static_cast<uint8_t>(c.expected - 1)) << c.what << ": frames in order";
        }
        // The counters cover this case alone. A refused animation has been opened too, so it needs
        // its one close just as much.
        const DoubleCounters counters = fixtures::DoubleCount();
        EXPECT_EQ(counters.animOpen, 1) << c.what;
        EXPECT_EQ(counters.animClose, 1) << c.what;
    }
}

TEST_F(ChainTest, LibraryBindingState)
{
    EXPECT_TRUE(IsHeifAvailable());
    EXPECT_TRUE(ImageLib().HasAnimationFile());
    EXPECT_TRUE(ImageLib().HasSvgFile());
    // A second call changes nothing and returns the first result.
    const auto before = ImageLib().img_3rd_load;
    EXPECT_TRUE(LoadImageLibraryFrom(fixtures::TestFolder() + L"imaging_double_nosvg.dll", nullptr));
    EXPECT_EQ(ImageLib().img_3rd_load, before);
    EXPECT_EQ(GetModuleHandleW(L"imaging_double_nosvg.dll"), nullptr);

    // Binding runs img_3rd_init once.
    UnloadImageLibrary();
    // Unloading clears the function pointers and the shared factory, so neither may be used from
    // an earlier binding.
    EXPECT_EQ(ImageLib().img_3rd_load, nullptr);
    EXPECT_EQ(SharedWicFactory(), nullptr);
    LoadImageLibraryFrom(fixtures::TestFolder() + L"imaging_double.dll", nullptr);
    EXPECT_EQ(fixtures::DoubleCalls(), "init");
    EXPECT_NE(SharedWicFactory(), nullptr);
}

TEST_F(ChainTest, LibraryWithoutSvgRenderDecodesHeifButNeverSvg)
{
    // Replaces the library bound in SetUp. The shared factory is fetched again below instead of
    // using factory_, which belongs to the earlier binding.
    ASSERT_TRUE(fixtures::BindDouble(L"imaging_double_nosvg.dll"));
    EXPECT_TRUE(IsHeifAvailable());
    // One missing SVG function switches the whole SVG path off, so nothing is loaded that could
    // not be rendered. HEIF does not depend on it.
    EXPECT_FALSE(ImageLib().HasSvgFile());
    const std::wstring svg = temp_.Write(L"drawing.svg", Png2x2());
    DecodedImage out;
    EXPECT_TRUE(DecodeFileFrames(svg, SharedWicFactory(), out));
    EXPECT_EQ(fixtures::DoubleCalls(), "3rd_load") << "no SVG call";
    Check(out, {1, 2, 2}, "through WIC");
    const std::wstring heic = temp_.Write(L"photo.heic", Png2x2());
    EXPECT_TRUE(DecodeFileFrames(heic, SharedWicFactory(), out));
    Check(out, {1, 5, 4}, "HEIF");
}

TEST_F(ChainTest, CurrentImageOrderDiffersFromTheCaches)
{
    // Compare kFileOrder: there refused.gif calls the still decode and gives one 3 x 2 frame, here
    // WIC's three frames win without that call. Icons and TIFF pages likewise reach WIC with no
    // library call at all.
    struct Case {
        const char* name;
        std::vector<uint8_t> (*content)();
        void (*script)(DoubleScript&);
        const char* calls;
        size_t frames;   // 0: a still bitmap
        int width, height;
    } cases[] = {
        // WIC's composited frames come before the library's still decode here.
        {"refused.gif", ThreeFrameGif, [](DoubleScript& s) { s.animEnabled = 0; }, "anim_open", 3, 2, 2},
        {"anim.gif", ThreeFrameGif, Defaults, "anim_open anim_close", 3, 2, 2},
        {"icon.ico", ThreeIconSizes, Defaults, "", 3, 64, 64},
        {"pages.tif", ThreePageTiff, Defaults, "", 3, 3, 3},
        {"photo.jpg", Png2x2, Defaults, "3rd_load", 0, 3, 2},
        {"photo.heic", Png2x2, Defaults, "heif_file", 0, 5, 4},
        {"drawing.svg", Png2x2, Defaults, "svg_load_file svg_render svg_close", 0, 4, 2},
        {"empty.svg", Png2x2, [](DoubleScript& s) { s.svgWidth = s.svgHeight = 0; }, "svg_load_file svg_close 3rd_load",
         0, 2, 2},
    };
    for (const Case& c : cases) {
        DoubleScript script;
        c.script(script);
        fixtures::ConfigureDouble(script);
        const std::wstring path = temp_.Write(std::wstring(c.name, c.name + strlen(c.name)), c.content());
        CurrentImage image;
        ASSERT_TRUE(image.LoadFile(path)) << c.name;
        EXPECT_EQ(fixtures::DoubleCalls(), c.calls) << c.name;
        // A still leaves the frame list empty, which is why its rows expect 0 frames rather than
        // 1.
        EXPECT_EQ(image.Frames().size(), c.frames) << c.name;
        if (c.frames == 0) {
            // A still: its editable bitmap is there, or made from the display bitmap when asked.
            EXPECT_TRUE(image.EnsureBitmap(false)) << c.name;
            EXPECT_NE(image.Bitmap(), nullptr) << c.name;
        } else {
            EXPECT_EQ(image.Bitmap(), nullptr) << c.name;  // made from the frame on display when asked
        }
        EXPECT_EQ(image.Width(), c.width) << c.name;
        EXPECT_EQ(image.Height(), c.height) << c.name;
        EXPECT_NE(image.Dib(), nullptr) << c.name;
    }
}

TEST(NoLibrary, EveryWicFormatStillDecodes)
{
    // These tests don't use the fixture, since its SetUp would bind the double.
    fixtures::BindNone();
    EXPECT_FALSE(IsHeifAvailable());
    IWICImagingFactory* factory = SharedWicFactory();
    ASSERT_NE(factory, nullptr);
    fixtures::TempDir temp;
    // Three different channel values, so that swapped colour channels would show.
    const fixtures::Picture picture = fixtures::Solid(3, 2, 10, 20, 30);
    struct Case {
        const wchar_t* name;
        std::vector<uint8_t> bytes;
        size_t frames;
    } cases[] = {
        {L"a.png", fixtures::EncodeWic(GUID_ContainerFormatPng, {picture}), 1},
        {L"a.jpg", fixtures::EncodeWic(GUID_ContainerFormatJpeg, {picture}), 1},
        {L"a.bmp", fixtures::EncodeWic(GUID_ContainerFormatBmp, {picture}), 1},
        {L"a.gif", fixtures::EncodeWic(GUID_ContainerFormatGif, {picture}), 1},
        {L"anim.gif", ThreeFrameGif(), 3},
        {L"a.tif", fixtures::EncodeWic(GUID_ContainerFormatTiff, {picture}), 1},
        {L"pages.tif", ThreePageTiff(), 3},
        {L"a.ico", ThreeIconSizes(), 3},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.bytes.empty());
        const std::wstring path = temp.Write(c.name, c.bytes);
        DecodedImage file, memory;
        EXPECT_TRUE(DecodeFileFrames(path, factory, file));
        EXPECT_EQ(file.frames.size(), c.frames);
        EXPECT_TRUE(DecodeMemoryFrames(c.bytes.data(), c.bytes.size(), c.name, factory, memory));
        EXPECT_EQ(memory.frames.size(), c.frames);
        CurrentImage image, fromMemory;
        EXPECT_TRUE(image.LoadFile(path));
        EXPECT_TRUE(fromMemory.LoadMemory(c.bytes.data(), c.bytes.size(), c.name));
        EXPECT_GT(image.Width(), 0);
        // Loading by path and from memory have to agree on the size.
        EXPECT_EQ(fromMemory.Width(), image.Width());
        const std::wstring name = c.name;
        if (name == L"a.png" || name == L"a.bmp" || name == L"a.tif") {   // the lossless ones
            ASSERT_EQ(file.frames.size(), 1u);
            EXPECT_EQ(file.frames[0].width, 3);
            // Byte 2 is red, the last of the three values given to Solid. JPEG and GIF are left
            // out because they need not keep colours exactly.
            EXPECT_EQ(file.frames[0].pixels[2], 30);
        }
    }
}

TEST(NoLibrary, NeverLoadedFromTheCurrentDirectory)
{
    fixtures::TempDir planted;
    ASSERT_TRUE(CopyFileW((fixtures::TestFolder() + L"imaging_double.dll").c_str(), planted.Path(L"image.dll").c_str(),
                          FALSE));
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(planted.Dir().c_str()));
    // Needed first: while a library is bound, another load would just return the earlier result.
    UnloadImageLibrary();
    const bool heif = LoadImageLibrary();   // nothing beside the test program, nothing in the system folders
    // The current directory belongs to the whole process, so it is put back before the checks.
    // Windows also can't remove a directory that is still current, and the temporary one has to go
    // at the end.
    SetCurrentDirectoryW(previous);
    EXPECT_FALSE(heif);
    EXPECT_EQ(ImageLib().img_3rd_load, nullptr);
    // The file does exist in the directory that was current, so the missing module shows that this
    // directory was not searched.
    EXPECT_EQ(GetModuleHandleW(L"image.dll"), nullptr);
    UnloadImageLibrary();
}
