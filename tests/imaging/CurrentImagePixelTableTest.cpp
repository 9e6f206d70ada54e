// What the current image holds for each fixture, through the real codec library and the whole load
// chain (animation decoder, WIC frames, the codec library's stills, WIC on its worker), by path
// and from memory: the decoded frames, the display bitmap (size, alpha flag, premultiplied pixels) and
// the editable still, recorded as hashes; then the same for a row of edits with undo and for replaced
// pixels. Any change in how a picture travels from the decoder to the screen (channel order, rows,
// rounding, premultiplication, orientation, alpha) shows here. When a change is meant, the failure
// message prints the new table.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "imaging/CurrentImage.h"
#include "imaging/GdiplusBitmaps.h"
#include "imaging/ImageLibrary.h"
#include "support/Fnv.h"

using namespace lorva;

namespace {

using lorva::test::Fnv;

// The decoded frames and what is known about them.
uint64_t HashFrames(const CurrentImage& image)
{
    // The fields go into one running hash in a fixed order, so the result depends on the order of
    // the calls as well as on the values. Moving, adding or dropping an Add here changes the
    // "load", "enhance", "rotate", "undo" and "replace" rows of kTable, even when the image itself
    // is the same.
    Fnv fnv;
    // The count goes in first, so an image without frames still leaves a mark of its own: the loop
    // then adds nothing and only the fields after it follow. The cast gives the hash a 64-bit
    // value whatever the width of size_t in the build.
    fnv.Add(static_cast<uint64_t>(image.Frames().size()));
    for (const ImageFrame& frame : image.Frames()) {
        // Size and delay are hashed next to the pixels because the pixel bytes alone don't tell
        // the shape: a 4 by 2 frame and a 2 by 4 frame can hold the same 32 bytes.
        fnv.Add(frame.width);
        fnv.Add(frame.height);
        fnv.Add(frame.delayMs);
        // The whole buffer is hashed at its own length rather than at width * height * 4, so a
        // frame whose buffer has grown or shrunk shows up even when its stated size is unchanged.
        fnv.Add(frame.pixels.data(), frame.pixels.size());
    }
    // Which frame is current belongs to the state as well: two images with equal frames but a
    // different one selected must not hash alike.
    fnv.Add(static_cast<uint64_t>(image.CurrentFrame()));
    fnv.Add(image.Animated());
    fnv.Add(image.LoopCount());
    // Only the presence of the stream is recorded. Its address differs from run to run, so hashing
    // the pointer itself would make the recorded numbers useless.
    fnv.Add(image.Stream() != nullptr);
    return fnv.Value();
}

// The display bitmap: its size, the alpha flag and the premultiplied pixels.
uint64_t HashDib(const CurrentImage& image)
{
    // The image's own size and the size of the display bitmap are hashed separately, so the row
    // also catches the two drifting apart, for example when a quarter turn updates one pair and
    // not the other.
    Fnv fnv;
    fnv.Add(image.Width());
    fnv.Add(image.Height());
    fnv.Add(image.DibWidth());
    fnv.Add(image.DibHeight());
    fnv.Add(image.HasAlpha());
    // As with the stream above, the handle's value is of no use in a recorded hash, so just its
    // existence goes in. This also keeps an image without a bitmap apart from one that has it.
    fnv.Add(image.Dib() != nullptr);
    // Without bits the pixel part is left out and the hash rests on the fields above. Otherwise
    // the rows are read as one block: at 4 bytes a pixel a DIB row needs no padding, so a 29 by 19
    // bitmap is 29 * 19 * 4 = 2204 bytes. The cast comes before the multiplications so that they
    // run in size_t and not in int.
    if (image.DibBits())
        fnv.Add(image.DibBits(), static_cast<size_t>(image.DibWidth()) * image.DibHeight() * 4);
    return fnv.Value();
}

// The editable still (straight alpha), made when the image has none yet.
uint64_t HashStill(CurrentImage& image)
{
    // The image is taken by non-const reference because the still may have to be built here. Walk
    // relies on that side effect: after each of its still steps the image holds an editable
    // bitmap, provided that EnsureBitmap succeeded.
    Fnv fnv;
    // The small return values stand for failures: 0 when no still could be made, 1 below when its
    // pixels could not be locked. In the printed table they appear as 0x0000000000000000 and
    // 0x0000000000000001, which tells a failed step from a changed picture at a glance.
    if (!image.EnsureBitmap(false))
        return 0;
    // The lock is for reading only, so GDI+ has nothing to write back into the bitmap when it is
    // released, and taking the hash leaves the still as it was. The lock object lives until the
    // function returns, which keeps the row pointers valid through the loop.
    LockedArgbBits pixels(image.Bitmap(), Gdiplus::ImageLockModeRead);
    if (!pixels.Ok())
        return 1;
    // Width and height are hashed before the rows for the same reason as with the frames: a still
    // and its quarter turn have equally many bytes, and for a plain colour even the same ones.
    fnv.Add(pixels.Width());
    fnv.Add(pixels.Height());
    // Rows are fetched one at a time and only width * 4 bytes of each are hashed. The distance
    // between locked rows may be larger than that, or negative for a bottom-up bitmap, and neither
    // the filler bytes nor the storage order should reach the hash.
    for (INT y = 0; y < pixels.Height(); ++y)
        fnv.Add(pixels.Row(y), static_cast<size_t>(pixels.Width()) * 4);
    return fnv.Value();
}

// Reads a whole file into memory. A file that can't be opened gives an empty vector and no error,
// because the iterator meets the end of the stream at once; the test catches that with its check
// for empty bytes before it uses the fixture.
std::vector<uint8_t> ReadFileBytes(const std::wstring& path)
{
    // Binary mode matters on Windows: in text mode each CR LF pair would be turned into LF and a
    // 0x1A byte could end the reading early, which would damage compressed image data.
    std::ifstream in(path.c_str(), std::ios::binary);
    // istreambuf_iterator hands over the raw characters, where istream_iterator would skip those
    // that count as white space. Each char is converted to uint8_t modulo 256, so a byte read as
    // -1 arrives as 255 and nothing is lost.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Straight B, G, R, A noise of the image's size for ReplacePixels, opaque or with varying alpha.
std::vector<uint8_t> Noise(int32_t width, int32_t height, bool alpha)
{
    // There is no row padding: a row takes width * 4 bytes, which is the stride Walk gives in its
    // ImageDescriptor. The first factor is cast so that the product is computed in size_t.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    // The seed is fixed and the state is local, so each call with the same arguments returns the
    // same bytes; the recorded hashes depend on that. The seed must not be zero, since shifting
    // and xoring zero gives zero again and the picture would come out blank.
    uint32_t state = 0x2545F491u;
    for (size_t i = 0; i < pixels.size(); ++i) {
        // One step of a 32-bit xorshift generator, where the shifts 13, 17 and 5 and their order
        // belong together. From the seed, the state goes to 0x9BD7D491, then 0x9BD7997A, and the
        // last step gives a top byte of 0xE1, so the first blue value is 225.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // In each group of four, index 3 is alpha. The generator has already moved on when the
        // opaque variant writes 255, so both variants have the same blue, green and red bytes and
        // differ in alpha alone. Skipping the generator for the opaque alpha would change those
        // colours and with them the recorded hashes.
        pixels[i] = (i % 4 == 3 && !alpha) ? 255 : static_cast<uint8_t>(state >> 24);
    }
    return pixels;
}

// One hashed moment in the life of a picture. Walk returns these in the order in which the steps
// ran, and the test compares them by position, so the order is part of the result.
struct Step {
    // Compared as text with Row::step, and also printed into the replacement table, so renaming a
    // step here means renaming it in kTable.
    std::string label;
    // Either the mixed hash made by the record lambda or, for labels ending in "still", the bare
    // value of HashStill. The two kinds are not comparable with each other.
    uint64_t hash;
};

// One picture through loading, the edits with undo and replaced pixels; every step's state hashed.
std::vector<Step> Walk(const std::wstring& path, const std::vector<uint8_t>* bytes, const std::wstring& hint)
{
    // A picture that loads yields 17 steps: three around the load, six for the edits and their
    // undo, three for each of the two replacements, and two for the last undo. One that fails to
    // load yields only the first three.
    std::vector<Step> steps;
    CurrentImage image;
    // A non-null bytes pointer selects loading from memory, and then path is not used; with a null
    // pointer the file is loaded and hint is not used. The hint carries the fixture's file name,
    // since a memory block has no name of its own.
    const bool loaded = bytes ? image.LoadMemory(bytes->data(), bytes->size(), hint) : image.LoadFile(path);
    // Hashes the shown state, the caller's extra value and the undo depth into one step. A call
    // such as record("rotate", image.Rotate90(true)) runs the edit first, because arguments are
    // evaluated before the body, so the step describes the image after the edit and extra holds
    // what the edit returned.
    auto record = [&](const std::string& label, uint64_t extra = 0) {
        Fnv fnv;
        fnv.Add(HashFrames(image));
        fnv.Add(HashDib(image));
        fnv.Add(extra);
        // The depth is part of the row so that an edit which leaves a wrong number of undo levels
        // is noticed even if the pixels are right.
        fnv.Add(static_cast<uint64_t>(image.UndoDepth()));
        // The label is copied into the step, so it is fine that callers pass temporaries such as
        // name + " again".
        steps.push_back({label, fnv.Value()});
    };
    // A load that worked adds 1 as extra while "after still" adds the default 0, so these two rows
    // differ even when the state is the same (0xe2ff... and 0x9401... for photo.png). Compare each
    // with its own recorded value, not with the other.
    record("load", loaded);
    // The still is made last in each step: making it must not change what is shown.
    steps.push_back({"still", HashStill(image)});
    // Hashes the frames and the display bitmap once more now that the still exists. This is the
    // row that moves if building the still disturbs the frames, the bitmap or the undo depth.
    record("after still");
    // After a failed load there is nothing to edit, so the walk ends with three steps. The test's
    // later rows then sit at the wrong positions, and it reports mismatched names from there on
    // besides the hashes.
    if (!loaded)
        return steps;
    // The undo level is pushed before the enhancement, so that the later Undo has the unedited
    // picture to go back to. Pushed after it, the level would hold the enhanced pixels.
    const bool pushed = image.PushUndo();
    const bool enhanced = image.ApplyEnhance(EnhanceResult{12, -30, 2, 1});
    // Packs both results into one number: 3 when both calls succeeded, 1 when only the push did, 2
    // when only the enhancement did and 0 for neither. Each outcome therefore gives a different
    // hash input.
    record("enhance", pushed + 2 * enhanced);
    steps.push_back({"enhance still", HashStill(image)});
    // The turn acts on the enhanced picture, not on the loaded one, so this row covers both edits
    // together. For a 29 by 19 fixture the recorded state is 19 by 29, which is why the fixtures
    // are not square: a mix-up of the sides would go unseen on a square one.
    record("rotate", image.Rotate90(true));
    steps.push_back({"rotate still", HashStill(image)});
    // A single Undo goes back past the turn and the enhancement. For photo.png the recorded "undo"
    // hash equals the "load" hash, undo depth included. For photo.gif, pages.tif, anim.gif and
    // icon.ico the two differ while "still" and "undo still" agree: the picture comes back, but
    // not all of the decoded state that was hashed at load.
    record("undo", image.Undo());
    steps.push_back({"undo still", HashStill(image)});
    // Opaque pixels come first and varying alpha second. The order counts, because the undo after
    // the loop is expected to land on the opaque picture.
    for (bool alpha : {false, true}) {
        // The noise is made to the image's present size, which is that of the loaded picture again
        // after the undo. The replaced pixels thus depend on the size alone, and the fixtures of
        // 29 by 19 share their "replace" hashes, as do plasma.jpg and plasma.webp.
        const std::vector<uint8_t> noise = Noise(image.Width(), image.Height(), alpha);
        // The descriptor gives 32 bits a pixel, the size, the stride and the length, and points
        // into noise without owning it. So noise has to stay alive and unchanged until both
        // ReplacePixels calls below are done. For 29 by 19 the stride is 116 and the length 2204.
        const ImageDescriptor d{32, static_cast<uint32_t>(image.Width()), static_cast<uint32_t>(image.Height()),
                                static_cast<uint32_t>(image.Width()) * 4, noise.data(), noise.size()};
        const std::string name = alpha ? "replace alpha" : "replace";
        // The result of ReplacePixels goes in as extra, so a change in what it reports shows even
        // when the picture is the same.
        record(name, image.ReplacePixels(&d));
        steps.push_back({name + " still", HashStill(image)});
        // The same pixels are put in a second time, now over a picture that already holds them.
        // The row is recorded separately because return value and undo depth are hashed too: for
        // photo.png it is 0x59d7... after 0xcce4... for the first replacement, although the pixels
        // given are identical.
        record(name + " again", image.ReplacePixels(&d));
    }
    // One Undo leaves both replacements with alpha behind: the recorded hash is that of the opaque
    // "replace again" row, and the still below matches "replace still". If each replacement pushed
    // a level of its own, this would land on the picture with alpha instead.
    record("undo replace", image.Undo());
    steps.push_back({"undo replace still", HashStill(image)});
    return steps;
}

// A picture file held in memory. The test writes the bytes to disk for the path run and passes the
// same vector for the memory run, so both runs start from identical data.
struct Fixture {
    // Serves as the name of the file written to the temporary folder, as the hint for loading from
    // memory and as the first part of the row's fixture text. Names must therefore be unique in
    // the list and plain ASCII.
    std::wstring name;
    // Left empty when a fixture file could not be read; the test stops on that rather than
    // recording a failed load.
    std::vector<uint8_t> bytes;
};

// Builds the fixtures in the order of the rows in kTable. Ten are encoded or assembled here from
// small pictures, and five are read from the test folder. A new one adds 34 rows, 17 steps by path
// and 17 from memory, at the same place in the table.
std::vector<Fixture> MakeFixtures()
{
    using fixtures::EncodeWic;
    // The lambda is called on the spot, so that the picture can be filled in several steps and
    // still be const afterwards.
    const fixtures::Picture photo = [] {
        // An odd width makes row handling visible: at 3 bytes a pixel a row is 87 bytes and a BMP
        // pads it to 88. The 29 is repeated in the column and row formulas below and in the alpha
        // ramp, so the width can't be changed here alone.
        fixtures::Picture p{29, 19, {}};
        p.bgra = Noise(29, 19, false);
        for (size_t i = 0; i < p.bgra.size(); i += 4) {  // smooth it a little, so that JPEG keeps detail
            // Blue is a quarter of the noise plus 6 for each column, at most 63 + 28 * 6 = 231, so
            // the sum stays within a byte. The first pixel has noise 225 and column 0, which gives
            // 225 / 4 = 56. Red and alpha are left as Noise made them.
            p.bgra[i] = static_cast<uint8_t>(p.bgra[i] / 4 + (i / 4 % 29) * 6);
            // Green rises down the picture instead: i / 4 is the pixel index and dividing it by 29
            // gives the row. The maximum is 63 + 18 * 9 = 225. With blue rising across and green
            // rising down, a mirrored or turned picture can't pass for the original.
            p.bgra[i + 1] = static_cast<uint8_t>(p.bgra[i + 1] / 4 + (i / 4 / 29) * 9);
        }
        return p;
    }();
    // Starts as a copy, so alpha and photo have the same colours and any difference between their
    // rows comes from the alpha channel.
    fixtures::Picture alpha = photo;
    // Starting at 3 and stepping by 4 touches the alpha bytes only. Alpha climbs by 9 a column,
    // from 0 at the left edge to 28 * 9 = 252 at the right: i = 7 is pixel 1 and gets 9, i = 119
    // is pixel 29, the start of the second row, and gets 0 again. No pixel is fully opaque, and
    // the first column is fully transparent.
    for (size_t i = 3; i < alpha.bgra.size(); i += 4)
        alpha.bgra[i] = static_cast<uint8_t>((i / 4 % 29) * 9);
    // Goes into icon.ico as its first entry, before the larger alpha picture. The recorded still
    // of icon.ico equals that of alpha.png, so the image shows the larger entry although it comes
    // second.
    const fixtures::Picture small = fixtures::Solid(16, 16, 10, 200, 30, 128);
    // Some rows agree across formats and help to read a failure. photo.png and photo.bmp match
    // throughout, and so does alpha.bmp, whose alpha doesn't survive the trip. single.tif matches
    // alpha.png, so there it does. pages.tif has the still of photo.png, which means its first
    // page is the one shown. A change that hits just one of such a group points at that format's
    // decoder.
    std::vector<Fixture> list = {
        {L"photo.png", EncodeWic(GUID_ContainerFormatPng, {photo})},
        {L"alpha.png", EncodeWic(GUID_ContainerFormatPng, {alpha})},
        {L"photo.jpg", EncodeWic(GUID_ContainerFormatJpeg, {photo})},
        {L"photo.bmp", EncodeWic(GUID_ContainerFormatBmp, {photo})},
        {L"alpha.bmp", EncodeWic(GUID_ContainerFormatBmp, {alpha})},
        {L"photo.gif", EncodeWic(GUID_ContainerFormatGif, {photo})},
        {L"single.tif", EncodeWic(GUID_ContainerFormatTiff, {alpha})},
        {L"pages.tif", EncodeWic(GUID_ContainerFormatTiff, {photo, alpha})},
        {L"anim.gif", fixtures::MakeGif(8, 6, {{0, 0, 8, 6, std::vector<uint8_t>(48, 0), 10, 0, -1},
                                              {2, 1, 4, 4, std::vector<uint8_t>(16, 2), 20, 1, 3},
                                              {0, 0, 8, 6, std::vector<uint8_t>(48, 1), 30, 2, -1}})},
        {L"icon.ico", fixtures::MakeIco({{small, false}, {alpha, true}})},
    };
    // These come as ready files since they need content that isn't encoded here. The "enhance
    // still" of turned.jpg has the same hash as the "rotate still" of plasma.jpg, so once loaded
    // it is plasma.jpg with a quarter turn: a lost orientation shows in its rows.
    for (const wchar_t* made : {L"cmyk.jpg", L"conv.heic", L"turned.jpg", L"plasma.jpg", L"plasma.webp"})
        list.push_back({made, ReadFileBytes(fixtures::TestFolder() + L"imaging_fixtures\\" + made)});
    // The order of the list decides the order of the rows, so sorting it or inserting in the
    // middle shifts the comparison with the table.
    return list;
}

// One recorded expectation. The test pairs it with the step at the same index, and the two names
// are there to prove that the pairing is right and to make a failure readable.
struct Row {
    // Fixture name and way of loading in one text, such as "photo.png file", built by the test
    // from the file name and the " file" or " memory" ending.
    const char* fixture;
    // The label from Walk, spelled exactly as there. Plain pointers to string literals keep the
    // table free of allocations.
    const char* step;
    // Rows of the same fixture by path and from memory hold the same hash: the two ways in are
    // expected to lead to the same image.
    uint64_t hash;
};

// Recorded from the current image as it was built before its stills were decoded straight into the
// display bitmap; by path ("file") and from memory ("memory").
const Row kTable[] = {
    {"photo.png file", "load", 0xe2fff82da43901fdull},
    {"photo.png file", "still", 0x4bc10635e12b1087ull},
    {"photo.png file", "after still", 0x9401e2659123e9bcull},
    {"photo.png file", "enhance", 0x87d7f0b98a1e1fa1ull},
    {"photo.png file", "enhance still", 0xd898584d488891fbull},
    {"photo.png file", "rotate", 0xaf8a0e08ec2d18d0ull},
    {"photo.png file", "rotate still", 0xf71ce67330dac92full},
    {"photo.png file", "undo", 0xe2fff82da43901fdull},
    {"photo.png file", "undo still", 0x4bc10635e12b1087ull},
    {"photo.png file", "replace", 0xcce45a0566adf62cull},
    {"photo.png file", "replace still", 0xd9ced2a3044b2ab7ull},
    {"photo.png file", "replace again", 0x59d7fddf8fa1a2afull},
    {"photo.png file", "replace alpha", 0xecef5ab1569eb99bull},
    {"photo.png file", "replace alpha still", 0xf7510be626420f75ull},
    {"photo.png file", "replace alpha again", 0xc00254553df6a958ull},
    {"photo.png file", "undo replace", 0x59d7fddf8fa1a2afull},
    {"photo.png file", "undo replace still", 0xd9ced2a3044b2ab7ull},
    {"photo.png memory", "load", 0xe2fff82da43901fdull},
    {"photo.png memory", "still", 0x4bc10635e12b1087ull},
    {"photo.png memory", "after still", 0x9401e2659123e9bcull},
    {"photo.png memory", "enhance", 0x87d7f0b98a1e1fa1ull},
    {"photo.png memory", "enhance still", 0xd898584d488891fbull},
    {"photo.png memory", "rotate", 0xaf8a0e08ec2d18d0ull},
    {"photo.png memory", "rotate still", 0xf71ce67330dac92full},
    {"photo.png memory", "undo", 0xe2fff82da43901fdull},
    {"photo.png memory", "undo still", 0x4bc10635e12b1087ull},
    {"photo.png memory", "replace", 0xcce45a0566adf62cull},
    {"photo.png memory", "replace still", 0xd9ced2a3044b2ab7ull},
    {"photo.png memory", "replace again", 0x59d7fddf8fa1a2afull},
    {"photo.png memory", "replace alpha", 0xecef5ab1569eb99bull},
    {"photo.png memory", "replace alpha still", 0xf7510be626420f75ull},
    {"photo.png memory", "replace alpha again", 0xc00254553df6a958ull},
    {"photo.png memory", "undo replace", 0x59d7fddf8fa1a2afull},
    {"photo.png memory", "undo replace still", 0xd9ced2a3044b2ab7ull},
    {"alpha.png file", "load", 0xafa2f76f7f672865ull},
    {"alpha.png file", "still", 0x55e75d8fa233ec7eull},
    {"alpha.png file", "after still", 0x60a4e1a76c521024ull},
    {"alpha.png file", "enhance", 0x76a1ba9bf699e147ull},
    {"alpha.png file", "enhance still", 0x8d86e7dc1ac10eb6ull},
    {"alpha.png file", "rotate", 0xf995a711dc3374bfull},
    {"alpha.png file", "rotate still", 0xa3c2a243d05931ceull},
    {"alpha.png file", "undo", 0xafa2f76f7f672865ull},
    {"alpha.png file", "undo still", 0x55e75d8fa233ec7eull},
    {"alpha.png file", "replace", 0xcce45a0566adf62cull},
    {"alpha.png file", "replace still", 0xd9ced2a3044b2ab7ull},
    {"alpha.png file", "replace again", 0x59d7fddf8fa1a2afull},
    {"alpha.png file", "replace alpha", 0xecef5ab1569eb99bull},
    {"alpha.png file", "replace alpha still", 0xf7510be626420f75ull},
    {"alpha.png file", "replace alpha again", 0xc00254553df6a958ull},
    {"alpha.png file", "undo replace", 0x59d7fddf8fa1a2afull},
    {"alpha.png file", "undo replace still", 0xd9ced2a3044b2ab7ull},
    {"alpha.png memory", "load", 0xafa2f76f7f672865ull},
    {"alpha.png memory", "still", 0x55e75d8fa233ec7eull},
    {"alpha.png memory", "after still", 0x60a4e1a76c521024ull},
    {"alpha.png memory", "enhance", 0x76a1ba9bf699e147ull},
    {"alpha.png memory", "enhance still", 0x8d86e7dc1ac10eb6ull},
    {"alpha.png memory", "rotate", 0xf995a711dc3374bfull},
    {"alpha.png memory", "rotate still", 0xa3c2a243d05931ceull},
    {"alpha.png memory", "undo", 0xafa2f76f7f672865ull},
    {"alpha.png memory", "undo still", 0x55e75d8fa233ec7eull},
    {"alpha.png memory", "replace", 0xcce45a0566adf62cull},
    {"alpha.png memory", "replace still", 0xd9ced2a3044b2ab7ull},
    {"alpha.png memory", "replace again", 0x59d7fddf8fa1a2afull},
    {"alpha.png memory", "replace alpha", 0xecef5ab1569eb99bull},
    {"alpha.png memory", "replace alpha still", 0xf7510be626420f75ull},
    {"alpha.png memory", "replace alpha again", 0xc00254553df6a958ull},
    {"alpha.png memory", "undo replace", 0x59d7fddf8fa1a2afull},
    {"alpha.png memory", "undo replace still", 0xd9ced2a3044b2ab7ull},
    {"photo.jpg file", "load", 0x75e8f0f7a3a64a9cull},
    {"photo.jpg file", "still", 0xb1d96a0ebf0fd33aull},
    {"photo.jpg file", "after still", 0xc4e706bfb6bb62ddull},
    {"photo.jpg file", "enhance", 0xef36eae1d668a006ull},
    {"photo.jpg file", "enhance still", 0xab881e6f71212294ull},
    {"photo.jpg file", "rotate", 0x5121112325f4f952ull},
    {"photo.jpg file", "rotate still", 0xbe5b2bba91c718b0ull},
    {"photo.jpg file", "undo", 0x75e8f0f7a3a64a9cull},
    {"photo.jpg file", "undo still", 0xb1d96a0ebf0fd33aull},
    {"photo.jpg file", "replace", 0xcce45a0566adf62cull},
    {"photo.jpg file", "replace still", 0xd9ced2a3044b2ab7ull},
    {"photo.jpg file", "replace again", 0x59d7fddf8fa1a2afull},
    {"photo.jpg file", "replace alpha", 0xecef5ab1569eb99bull},
    {"photo.jpg file", "replace alpha still", 0xf7510be626420f75ull},
    {"photo.jpg file", "replace alpha again", 0xc00254553df6a958ull},
    {"photo.jpg file", "undo replace", 0x59d7fddf8fa1a2afull},
    {"photo.jpg file", "undo replace still", 0xd9ced2a3044b2ab7ull},
    {"photo.jpg memory", "load", 0x75e8f0f7a3a64a9cull},
    {"photo.jpg memory", "still", 0xb1d96a0ebf0fd33aull},
    {"photo.jpg memory", "after still", 0xc4e706bfb6bb62ddull},
    {"photo.jpg memory", "enhance", 0xef36eae1d668a006ull},
    {"photo.jpg memory", "enhance still", 0xab881e6f71212294ull},
    {"photo.jpg memory", "rotate", 0x5121112325f4f952ull},
    {"photo.jpg memory", "rotate still", 0xbe5b2bba91c718b0ull},
    {"photo.jpg memory", "undo", 0x75e8f0f7a3a64a9cull},
    {"photo.jpg memory", "undo still", 0xb1d96a0ebf0fd33aull},
    {"photo.jpg memory", "replace", 0xcce45a0566adf62cull},
    {"photo.jpg memory", "replace still", 0xd9ced2a3044b2ab7ull},
    {"photo.jpg memory", "replace again", 0x59d7fddf8fa1a2afull},
    {"photo.jpg memory", "replace alpha", 0xecef5ab1569eb99bull},
    {"photo.jpg memory", "replace alpha still", 0xf7510be626420f75ull},
    {"photo.jpg memory", "replace alpha again", 0xc00254553df6a958ull},
    {"photo.jpg memory", "undo replace", 0x59d7fddf8fa1a2afull},
    {"photo.jpg memory", "undo replace still", 0xd9ced2a3044b2ab7ull},
    {"photo.bmp file", "load", 0xe2fff82da43901fdull},
    {"photo.bmp file", "still", 0x4bc10635e12b1087ull},
    {"photo.bmp file", "after still", 0x9401e2659123e9bcull},
    {"photo.bmp file", "enhance", 0x87d7f0b98a1e1fa1ull},
    {"photo.bmp file", "enhance still", 0xd898584d488891fbull},
    {"photo.bmp file", "rotate", 0xaf8a0e08ec2d18d0ull},
    {"photo.bmp file", "rotate still", 0xf71ce67330dac92full},
    {"photo.bmp file", "undo", 0xe2fff82da43901fdull},
    {"photo.bmp file", "undo still", 0x4bc10635e12b1087ull},
    {"photo.bmp file", "replace", 0xcce45a0566adf62cull},
    {"photo.bmp file", "replace still", 0xd9ced2a3044b2ab7ull},
    {"photo.bmp file", "replace again", 0x59d7fddf8fa1a2afull},
    {"photo.bmp file", "replace alpha", 0xecef5ab1569eb99bull},
    {"photo.bmp file", "replace alpha still", 0xf7510be626420f75ull},
    {"photo.bmp file", "replace alpha again", 0xc00254553df6a958ull},
    {"photo.bmp file", "undo replace", 0x59d7fddf8fa1a2afull},
    {"photo.bmp file", "undo replace still", 0xd9ced2a3044b2ab7ull},
    {"photo.bmp memory", "load", 0xe2fff82da43901fdull},
    {"photo.bmp memory", "still", 0x4bc10635e12b1087ull},
    {"photo.bmp memory", "after still", 0x9401e2659123e9bcull},
    {"photo.bmp memory", "enhance", 0x87d7f0b98a1e1fa1ull},
    {"photo.bmp memory", "enhance still", 0xd898584d488891fbull},
    {"photo.bmp memory", "rotate", 0xaf8a0e08ec2d18d0ull},
    {"photo.bmp memory", "rotate still", 0xf71ce67330dac92full},
    {"photo.bmp memory", "undo", 0xe2fff82da43901fdull},
    {"photo.bmp memory", "undo still", 0x4bc10635e12b1087ull},
    {"photo.bmp memory", "replace", 0xcce45a0566adf62cull},
    {"photo.bmp memory", "replace still", 0xd9ced2a3044b2ab7ull},
    {"photo.bmp memory", "replace again", 0x59d7fddf8fa1a2afull},
    {"photo.bmp memory", "replace alpha", 0xecef5ab1569eb99bull},
    {"photo.bmp memory", "replace alpha still", 0xf7510be626420f75ull},
    {"photo.bmp memory", "replace alpha again", 0xc00254553df6a958ull},
    {"photo.bmp memory", "undo replace", 0x59d7fddf8fa1a2afull},
    {"photo.bmp memory", "undo replace still", 0xd9ced2a3044b2ab7ull},
    {"alpha.bmp file", "load", 0xe2fff82da43901fdull},
    {"alpha.bmp file", "still", 0x4bc10635e12b1087ull},
    {"alpha.bmp file", "after still", 0x9401e2659123e9bcull},
    {"alpha.bmp file", "enhance", 0x87d7f0b98a1e1fa1ull},
    {"alpha.bmp file", "enhance still", 0xd898584d488891fbull},
    {"alpha.bmp file", "rotate", 0xaf8a0e08ec2d18d0ull},
    {"alpha.bmp file", "rotate still", 0xf71ce67330dac92full},
    {"alpha.bmp file", "undo", 0xe2fff82da43901fdull},
    {"alpha.bmp file", "undo still", 0x4bc10635e12b1087ull},
    {"alpha.bmp file", "replace", 0xcce45a0566adf62cull},
    {"alpha.bmp file", "replace still", 0xd9ced2a3044b2ab7ull},
    {"alpha.bmp file", "replace again", 0x59d7fddf8fa1a2afull},
    {"alpha.bmp file", "replace alpha", 0xecef5ab1569eb99bull},
    {"alpha.bmp file", "replace alpha still", 0xf7510be626420f75ull},
    {"alpha.bmp file", "replace alpha again", 0xc00254553df6a958ull},
    {"alpha.bmp file", "undo replace", 0x59d7fddf8fa1a2afull},
    {"alpha.bmp file", "undo replace still", 0xd9ced2a3044b2ab7ull},
    {"alpha.bmp memory", "load", 0xe2fff82da43901fdull},
    {"alpha.bmp memory", "still", 0x4bc10635e12b1087ull},
    {"alpha.bmp memory", "after still", 0x9401e2659123e9bcull},
    {"alpha.bmp memory", "enhance", 0x87d7f0b98a1e1fa1ull},
    {"alpha.bmp memory", "enhance still", 0xd898584d488891fbull},
    {"alpha.bmp memory", "rotate", 0xaf8a0e08ec2d18d0ull},
    {"alpha.bmp memory", "rotate still", 0xf71ce67330dac92full},
    {"alpha.bmp memory", "undo", 0xe2fff82da43901fdull},
    {"alpha.bmp memory", "undo still", 0x4bc10635e12b1087ull},
    {"alpha.bmp memory", "replace", 0xcce45a0566adf62cull},
    {"alpha.bmp memory", "replace still", 0xd9ced2a3044b2ab7ull},
    {"alpha.bmp memory", "replace again", 0x59d7fddf8fa1a2afull},
    {"alpha.bmp memory", "replace alpha", 0xecef5ab1569eb99bull},
    {"alpha.bmp memory", "replace alpha still", 0xf7510be626420f75ull},
    {"alpha.bmp memory", "replace alpha again", 0xc00254553df6a958ull},
    {"alpha.bmp memory", "undo replace", 0x59d7fddf8fa1a2afull},
    {"alpha.bmp memory", "undo replace still", 0xd9ced2a3044b2ab7ull},
    {"photo.gif file", "load", 0x2070a823effddc04ull},
    {"photo.gif file", "still", 0xdaa1c69e939a47cbull},
    {"photo.gif file", "after still", 0x6f6ebdec0312f445ull},
    {"photo.gif file", "enhance", 0xa6a5591139c85e4aull},
    {"photo.gif file", "enhance still", 0x7a5363d10596a184ull},
    {"photo.gif file", "rotate", 0x2fbb4ab926a98696ull},
    {"photo.gif file", "rotate still", 0x32a5c2748bc244b0ull},
    {"photo.gif file", "undo", 0xcd32cb31d372703full},
    {"photo.gif file", "undo still", 0xdaa1c69e939a47cbull},
    {"photo.gif file", "replace", 0xcce45a0566adf62cull},
    {"photo.gif file", "replace still", 0xd9ced2a3044b2ab7ull},
    {"photo.gif file", "replace again", 0x59d7fddf8fa1a2afull},
    {"photo.gif file", "replace alpha", 0xecef5ab1569eb99bull},
    {"photo.gif file", "replace alpha still", 0xf7510be626420f75ull},
    {"photo.gif file", "replace alpha again", 0xc00254553df6a958ull},
    {"photo.gif file", "undo replace", 0x59d7fddf8fa1a2afull},
    {"photo.gif file", "undo replace still", 0xd9ced2a3044b2ab7ull},
    {"photo.gif memory", "load", 0x2070a823effddc04ull},
    {"photo.gif memory", "still", 0xdaa1c69e939a47cbull},
    {"photo.gif memory", "after still", 0x6f6ebdec0312f445ull},
    {"photo.gif memory", "enhance", 0xa6a5591139c85e4aull},
    {"photo.gif memory", "enhance still", 0x7a5363d10596a184ull},
    {"photo.gif memory", "rotate", 0x2fbb4ab926a98696ull},
    {"photo.gif memory", "rotate still", 0x32a5c2748bc244b0ull},
    {"photo.gif memory", "undo", 0xcd32cb31d372703full},
    {"photo.gif memory", "undo still", 0xdaa1c69e939a47cbull},
    {"photo.gif memory", "replace", 0xcce45a0566adf62cull},
    {"photo.gif memory", "replace still", 0xd9ced2a3044b2ab7ull},
    {"photo.gif memory", "replace again", 0x59d7fddf8fa1a2afull},
    {"photo.gif memory", "replace alpha", 0xecef5ab1569eb99bull},
    {"photo.gif memory", "replace alpha still", 0xf7510be626420f75ull},
    {"photo.gif memory", "replace alpha again", 0xc00254553df6a958ull},
    {"photo.gif memory", "undo replace", 0x59d7fddf8fa1a2afull},
    {"photo.gif memory", "undo replace still", 0xd9ced2a3044b2ab7ull},
    {"single.tif file", "load", 0xafa2f76f7f672865ull},
    {"single.tif file", "still", 0x55e75d8fa233ec7eull},
    {"single.tif file", "after still", 0x60a4e1a76c521024ull},
    {"single.tif file", "enhance", 0x76a1ba9bf699e147ull},
    {"single.tif file", "enhance still", 0x8d86e7dc1ac10eb6ull},
    {"single.tif file", "rotate", 0xf995a711dc3374bfull},
    {"single.tif file", "rotate still", 0xa3c2a243d05931ceull},
    {"single.tif file", "undo", 0xafa2f76f7f672865ull},
    {"single.tif file", "undo still", 0x55e75d8fa233ec7eull},
    {"single.tif file", "replace", 0xcce45a0566adf62cull},
    {"single.tif file", "replace still", 0xd9ced2a3044b2ab7ull},
    {"single.tif file", "replace again", 0x59d7fddf8fa1a2afull},
    {"single.tif file", "replace alpha", 0xecef5ab1569eb99bull},
    {"single.tif file", "replace alpha still", 0xf7510be626420f75ull},
    {"single.tif file", "replace alpha again", 0xc00254553df6a958ull},
    {"single.tif file", "undo replace", 0x59d7fddf8fa1a2afull},
    {"single.tif file", "undo replace still", 0xd9ced2a3044b2ab7ull},
    {"single.tif memory", "load", 0xafa2f76f7f672865ull},
    {"single.tif memory", "still", 0x55e75d8fa233ec7eull},
    {"single.tif memory", "after still", 0x60a4e1a76c521024ull},
    {"single.tif memory", "enhance", 0x76a1ba9bf699e147ull},
    {"single.tif memory", "enhance still", 0x8d86e7dc1ac10eb6ull},
    {"single.tif memory", "rotate", 0xf995a711dc3374bfull},
    {"single.tif memory", "rotate still", 0xa3c2a243d05931ceull},
    {"single.tif memory", "undo", 0xafa2f76f7f672865ull},
    {"single.tif memory", "undo still", 0x55e75d8fa233ec7eull},
    {"single.tif memory", "replace", 0xcce45a0566adf62cull},
    {"single.tif memory", "replace still", 0xd9ced2a3044b2ab7ull},
    {"single.tif memory", "replace again", 0x59d7fddf8fa1a2afull},
    {"single.tif memory", "replace alpha", 0xecef5ab1569eb99bull},
    {"single.tif memory", "replace alpha still", 0xf7510be626420f75ull},
    {"single.tif memory", "replace alpha again", 0xc00254553df6a958ull},
    {"single.tif memory", "undo replace", 0x59d7fddf8fa1a2afull},
    {"single.tif memory", "undo replace still", 0xd9ced2a3044b2ab7ull},
    {"pages.tif file", "load", 0x3170d736a8303586ull},
    {"pages.tif file", "still", 0x4bc10635e12b1087ull},
    {"pages.tif file", "after still", 0x806eecfebb454dc7ull},
    {"pages.tif file", "enhance", 0x87d7f0b98a1e1fa1ull},
    {"pages.tif file", "enhance still", 0xd898584d488891fbull},
    {"pages.tif file", "rotate", 0xaf8a0e08ec2d18d0ull},
    {"pages.tif file", "rotate still", 0xf71ce67330dac92full},
    {"pages.tif file", "undo", 0xe2fff82da43901fdull},
    {"pages.tif file", "undo still", 0x4bc10635e12b1087ull},
    {"pages.tif file", "replace", 0xcce45a0566adf62cull},
    {"pages.tif file", "replace still", 0xd9ced2a3044b2ab7ull},
    {"pages.tif file", "replace again", 0x59d7fddf8fa1a2afull},
    {"pages.tif file", "replace alpha", 0xecef5ab1569eb99bull},
    {"pages.tif file", "replace alpha still", 0xf7510be626420f75ull},
    {"pages.tif file", "replace alpha again", 0xc00254553df6a958ull},
    {"pages.tif file", "undo replace", 0x59d7fddf8fa1a2afull},
    {"pages.tif file", "undo replace still", 0xd9ced2a3044b2ab7ull},
    {"pages.tif memory", "load", 0x3170d736a8303586ull},
    {"pages.tif memory", "still", 0x4bc10635e12b1087ull},
    {"pages.tif memory", "after still", 0x806eecfebb454dc7ull},
    {"pages.tif memory", "enhance", 0x87d7f0b98a1e1fa1ull},
    {"pages.tif memory", "enhance still", 0xd898584d488891fbull},
    {"pages.tif memory", "rotate", 0xaf8a0e08ec2d18d0ull},
    {"pages.tif memory", "rotate still", 0xf71ce67330dac92full},
    {"pages.tif memory", "undo", 0xe2fff82da43901fdull},
    {"pages.tif memory", "undo still", 0x4bc10635e12b1087ull},
    {"pages.tif memory", "replace", 0xcce45a0566adf62cull},
    {"pages.tif memory", "replace still", 0xd9ced2a3044b2ab7ull},
    {"pages.tif memory", "replace again", 0x59d7fddf8fa1a2afull},
    {"pages.tif memory", "replace alpha", 0xecef5ab1569eb99bull},
    {"pages.tif memory", "replace alpha still", 0xf7510be626420f75ull},
    {"pages.tif memory", "replace alpha again", 0xc00254553df6a958ull},
    {"pages.tif memory", "undo replace", 0x59d7fddf8fa1a2afull},
    {"pages.tif memory", "undo replace still", 0xd9ced2a3044b2ab7ull},
    {"anim.gif file", "load", 0x6aae85f2a5d5f641ull},
    {"anim.gif file", "still", 0x9a437102ee6253cbull},
    {"anim.gif file", "after still", 0x1bb0702a92c0de00ull},
    {"anim.gif file", "enhance", 0x76949814e07ae251ull},
    {"anim.gif file", "enhance still", 0x37310a4a8a26c1abull},
    {"anim.gif file", "rotate", 0xd9176d27373e4fdeull},
    {"anim.gif file", "rotate still", 0xf56026227684620bull},
    {"anim.gif file", "undo", 0x8f8a6c643248118cull},
    {"anim.gif file", "undo still", 0x9a437102ee6253cbull},
    {"anim.gif file", "replace", 0x08eab0a0f68a6cccull},
    {"anim.gif file", "replace still", 0x6cd8c33361a16c95ull},
    {"anim.gif file", "replace again", 0x95de547b1f7e194full},
    {"anim.gif file", "replace alpha", 0x307ee8c9a131c725ull},
    {"anim.gif file", "replace alpha still", 0x6d95dab315cfe266ull},
    {"anim.gif file", "replace alpha again", 0xbf6fc39593afa6e6ull},
    {"anim.gif file", "undo replace", 0x95de547b1f7e194full},
    {"anim.gif file", "undo replace still", 0x6cd8c33361a16c95ull},
    {"anim.gif memory", "load", 0x6aae85f2a5d5f641ull},
    {"anim.gif memory", "still", 0x9a437102ee6253cbull},
    {"anim.gif memory", "after still", 0x1bb0702a92c0de00ull},
    {"anim.gif memory", "enhance", 0x76949814e07ae251ull},
    {"anim.gif memory", "enhance still", 0x37310a4a8a26c1abull},
    {"anim.gif memory", "rotate", 0xd9176d27373e4fdeull},
    {"anim.gif memory", "rotate still", 0xf56026227684620bull},
    {"anim.gif memory", "undo", 0x8f8a6c643248118cull},
    {"anim.gif memory", "undo still", 0x9a437102ee6253cbull},
    {"anim.gif memory", "replace", 0x08eab0a0f68a6cccull},
    {"anim.gif memory", "replace still", 0x6cd8c33361a16c95ull},
    {"anim.gif memory", "replace again", 0x95de547b1f7e194full},
    {"anim.gif memory", "replace alpha", 0x307ee8c9a131c725ull},
    {"anim.gif memory", "replace alpha still", 0x6d95dab315cfe266ull},
    {"anim.gif memory", "replace alpha again", 0xbf6fc39593afa6e6ull},
    {"anim.gif memory", "undo replace", 0x95de547b1f7e194full},
    {"anim.gif memory", "undo replace still", 0x6cd8c33361a16c95ull},
    {"icon.ico file", "load", 0xd2225e72f5e43a8aull},
    {"icon.ico file", "still", 0x55e75d8fa233ec7eull},
    {"icon.ico file", "after still", 0x2120743b08f952cbull},
    {"icon.ico file", "enhance", 0x76a1ba9bf699e147ull},
    {"icon.ico file", "enhance still", 0x8d86e7dc1ac10eb6ull},
    {"icon.ico file", "rotate", 0xf995a711dc3374bfull},
    {"icon.ico file", "rotate still", 0xa3c2a243d05931ceull},
    {"icon.ico file", "undo", 0xafa2f76f7f672865ull},
    {"icon.ico file", "undo still", 0x55e75d8fa233ec7eull},
    {"icon.ico file", "replace", 0xcce45a0566adf62cull},
    {"icon.ico file", "replace still", 0xd9ced2a3044b2ab7ull},
    {"icon.ico file", "replace again", 0x59d7fddf8fa1a2afull},
    {"icon.ico file", "replace alpha", 0xecef5ab1569eb99bull},
    {"icon.ico file", "replace alpha still", 0xf7510be626420f75ull},
    {"icon.ico file", "replace alpha again", 0xc00254553df6a958ull},
    {"icon.ico file", "undo replace", 0x59d7fddf8fa1a2afull},
    {"icon.ico file", "undo replace still", 0xd9ced2a3044b2ab7ull},
    {"icon.ico memory", "load", 0xd2225e72f5e43a8aull},
    {"icon.ico memory", "still", 0x55e75d8fa233ec7eull},
    {"icon.ico memory", "after still", 0x2120743b08f952cbull},
    {"icon.ico memory", "enhance", 0x76a1ba9bf699e147ull},
    {"icon.ico memory", "enhance still", 0x8d86e7dc1ac10eb6ull},
    {"icon.ico memory", "rotate", 0xf995a711dc3374bfull},
    {"icon.ico memory", "rotate still", 0xa3c2a243d05931ceull},
    {"icon.ico memory", "undo", 0xafa2f76f7f672865ull},
    {"icon.ico memory", "undo still", 0x55e75d8fa233ec7eull},
    {"icon.ico memory", "replace", 0xcce45a0566adf62cull},
    {"icon.ico memory", "replace still", 0xd9ced2a3044b2ab7ull},
    {"icon.ico memory", "replace again", 0x59d7fddf8fa1a2afull},
    {"icon.ico memory", "replace alpha", 0xecef5ab1569eb99bull},
    {"icon.ico memory", "replace alpha still", 0xf7510be626420f75ull},
    {"icon.ico memory", "replace alpha again", 0xc00254553df6a958ull},
    {"icon.ico memory", "undo replace", 0x59d7fddf8fa1a2afull},
    {"icon.ico memory", "undo replace still", 0xd9ced2a3044b2ab7ull},
    {"cmyk.jpg file", "load", 0x4429f4f1ca7636ccull},
    {"cmyk.jpg file", "still", 0xe95634e80b30782dull},
    {"cmyk.jpg file", "after still", 0x93280ab9dd8b4f0dull},
    {"cmyk.jpg file", "enhance", 0xb10f50c64560988eull},
    {"cmyk.jpg file", "enhance still", 0xe99e711b478e540dull},
    {"cmyk.jpg file", "rotate", 0x06a8b358a5b61a4eull},
    {"cmyk.jpg file", "rotate still", 0xb9d8ad581207b27dull},
    {"cmyk.jpg file", "undo", 0x4429f4f1ca7636ccull},
    {"cmyk.jpg file", "undo still", 0xe95634e80b30782dull},
    {"cmyk.jpg file", "replace", 0x83c914a81b4995a1ull},
    {"cmyk.jpg file", "replace still", 0x3fcebb84f880dc5full},
    {"cmyk.jpg file", "replace again", 0x32cdc7ee3eaa4a22ull},
    {"cmyk.jpg file", "replace alpha", 0x4a64cc5e0bb4547aull},
    {"cmyk.jpg file", "replace alpha still", 0x9a067e94ae5adb61ull},
    {"cmyk.jpg file", "replace alpha again", 0xbb73f192193674b9ull},
    {"cmyk.jpg file", "undo replace", 0x32cdc7ee3eaa4a22ull},
    {"cmyk.jpg file", "undo replace still", 0x3fcebb84f880dc5full},
    {"cmyk.jpg memory", "load", 0x4429f4f1ca7636ccull},
    {"cmyk.jpg memory", "still", 0xe95634e80b30782dull},
    {"cmyk.jpg memory", "after still", 0x93280ab9dd8b4f0dull},
    {"cmyk.jpg memory", "enhance", 0xb10f50c64560988eull},
    {"cmyk.jpg memory", "enhance still", 0xe99e711b478e540dull},
    {"cmyk.jpg memory", "rotate", 0x06a8b358a5b61a4eull},
    {"cmyk.jpg memory", "rotate still", 0xb9d8ad581207b27dull},
    {"cmyk.jpg memory", "undo", 0x4429f4f1ca7636ccull},
    {"cmyk.jpg memory", "undo still", 0xe95634e80b30782dull},
    {"cmyk.jpg memory", "replace", 0x83c914a81b4995a1ull},
    {"cmyk.jpg memory", "replace still", 0x3fcebb84f880dc5full},
    {"cmyk.jpg memory", "replace again", 0x32cdc7ee3eaa4a22ull},
    {"cmyk.jpg memory", "replace alpha", 0x4a64cc5e0bb4547aull},
    {"cmyk.jpg memory", "replace alpha still", 0x9a067e94ae5adb61ull},
    {"cmyk.jpg memory", "replace alpha again", 0xbb73f192193674b9ull},
    {"cmyk.jpg memory", "undo replace", 0x32cdc7ee3eaa4a22ull},
    {"cmyk.jpg memory", "undo replace still", 0x3fcebb84f880dc5full},
    {"conv.heic file", "load", 0x7c98810d49f8b49bull},
    {"conv.heic file", "still", 0x0ec8805a71de3e51ull},
    {"conv.heic file", "after still", 0x2d9a6b4536e39c5aull},
    {"conv.heic file", "enhance", 0xb2e31a80808bfc85ull},
    {"conv.heic file", "enhance still", 0xa135e72dc39c44d1ull},
    {"conv.heic file", "rotate", 0x62f29af413a7b3f1ull},
    {"conv.heic file", "rotate still", 0xa6c6b8403fccc2e1ull},
    {"conv.heic file", "undo", 0x7c98810d49f8b49bull},
    {"conv.heic file", "undo still", 0x0ec8805a71de3e51ull},
    {"conv.heic file", "replace", 0x0033d2e67714e567ull},
    {"conv.heic file", "replace still", 0x49a7e3961085e8a6ull},
    {"conv.heic file", "replace again", 0x73402f0c4e2138e4ull},
    {"conv.heic file", "replace alpha", 0xf2fff29366d8f1d8ull},
    {"conv.heic file", "replace alpha still", 0x5d5b3563b6fbd3a2ull},
    {"conv.heic file", "replace alpha again", 0x1fecf8ef7f81021bull},
    {"conv.heic file", "undo replace", 0x73402f0c4e2138e4ull},
    {"conv.heic file", "undo replace still", 0x49a7e3961085e8a6ull},
    {"conv.heic memory", "load", 0x7c98810d49f8b49bull},
    {"conv.heic memory", "still", 0x0ec8805a71de3e51ull},
    {"conv.heic memory", "after still", 0x2d9a6b4536e39c5aull},
    {"conv.heic memory", "enhance", 0xb2e31a80808bfc85ull},
    {"conv.heic memory", "enhance still", 0xa135e72dc39c44d1ull},
    {"conv.heic memory", "rotate", 0x62f29af413a7b3f1ull},
    {"conv.heic memory", "rotate still", 0xa6c6b8403fccc2e1ull},
    {"conv.heic memory", "undo", 0x7c98810d49f8b49bull},
    {"conv.heic memory", "undo still", 0x0ec8805a71de3e51ull},
    {"conv.heic memory", "replace", 0x0033d2e67714e567ull},
    {"conv.heic memory", "replace still", 0x49a7e3961085e8a6ull},
    {"conv.heic memory", "replace again", 0x73402f0c4e2138e4ull},
    {"conv.heic memory", "replace alpha", 0xf2fff29366d8f1d8ull},
    {"conv.heic memory", "replace alpha still", 0x5d5b3563b6fbd3a2ull},
    {"conv.heic memory", "replace alpha again", 0x1fecf8ef7f81021bull},
    {"conv.heic memory", "undo replace", 0x73402f0c4e2138e4ull},
    {"conv.heic memory", "undo replace still", 0x49a7e3961085e8a6ull},
    {"turned.jpg file", "load", 0x3a8a28a47460a232ull},
    {"turned.jpg file", "still", 0x0c5a0ebe8dff22f4ull},
    {"turned.jpg file", "after still", 0x89883e6c8775ba73ull},
    {"turned.jpg file", "enhance", 0xc5d4fc410edc1241ull},
    {"turned.jpg file", "enhance still", 0x68a9eaa94087aa24ull},
    {"turned.jpg file", "rotate", 0xfe4c61d9183f9978ull},
    {"turned.jpg file", "rotate still", 0xdea997838dd4ddacull},
    {"turned.jpg file", "undo", 0x3a8a28a47460a232ull},
    {"turned.jpg file", "undo still", 0x0c5a0ebe8dff22f4ull},
    {"turned.jpg file", "replace", 0x4edc04100d2567d2ull},
    {"turned.jpg file", "replace still", 0x25341d439ab8ab25ull},
    {"turned.jpg file", "replace again", 0x9fd750c9e9c4b351ull},
    {"turned.jpg file", "replace alpha", 0x500dde505557f8acull},
    {"turned.jpg file", "replace alpha still", 0xe2ff3323f81c1661ull},
    {"turned.jpg file", "replace alpha again", 0x7cfae4ac6e0008efull},
    {"turned.jpg file", "undo replace", 0x9fd750c9e9c4b351ull},
    {"turned.jpg file", "undo replace still", 0x25341d439ab8ab25ull},
    {"turned.jpg memory", "load", 0x3a8a28a47460a232ull},
    {"turned.jpg memory", "still", 0x0c5a0ebe8dff22f4ull},
    {"turned.jpg memory", "after still", 0x89883e6c8775ba73ull},
    {"turned.jpg memory", "enhance", 0xc5d4fc410edc1241ull},
    {"turned.jpg memory", "enhance still", 0x68a9eaa94087aa24ull},
    {"turned.jpg memory", "rotate", 0xfe4c61d9183f9978ull},
    {"turned.jpg memory", "rotate still", 0xdea997838dd4ddacull},
    {"turned.jpg memory", "undo", 0x3a8a28a47460a232ull},
    {"turned.jpg memory", "undo still", 0x0c5a0ebe8dff22f4ull},
    {"turned.jpg memory", "replace", 0x4edc04100d2567d2ull},
    {"turned.jpg memory", "replace still", 0x25341d439ab8ab25ull},
    {"turned.jpg memory", "replace again", 0x9fd750c9e9c4b351ull},
    {"turned.jpg memory", "replace alpha", 0x500dde505557f8acull},
    {"turned.jpg memory", "replace alpha still", 0xe2ff3323f81c1661ull},
    {"turned.jpg memory", "replace alpha again", 0x7cfae4ac6e0008efull},
    {"turned.jpg memory", "undo replace", 0x9fd750c9e9c4b351ull},
    {"turned.jpg memory", "undo replace still", 0x25341d439ab8ab25ull},
    {"plasma.jpg file", "load", 0x9ae962c8729b37caull},
    {"plasma.jpg file", "still", 0x3bafbc29c7f1a12cull},
    {"plasma.jpg file", "after still", 0xe9e7789085b0500bull},
    {"plasma.jpg file", "enhance", 0x2f39efccd5b7f672ull},
    {"plasma.jpg file", "enhance still", 0x6e775a0ff261a6ecull},
    {"plasma.jpg file", "rotate", 0x63d127d1350642c3ull},
    {"plasma.jpg file", "rotate still", 0x68a9eaa94087aa24ull},
    {"plasma.jpg file", "undo", 0x9ae962c8729b37caull},
    {"plasma.jpg file", "undo still", 0x3bafbc29c7f1a12cull},
    {"plasma.jpg file", "replace", 0x8abb3a19a6462c41ull},
    {"plasma.jpg file", "replace still", 0x2482a9b7f73ec5c5ull},
    {"plasma.jpg file", "replace again", 0x39bfed5fc9a6e0c2ull},
    {"plasma.jpg file", "replace alpha", 0x3046f4b473bfe6e2ull},
    {"plasma.jpg file", "replace alpha still", 0x2fdea6aa65906881ull},
    {"plasma.jpg file", "replace alpha again", 0xa15619e881420721ull},
    {"plasma.jpg file", "undo replace", 0x39bfed5fc9a6e0c2ull},
    {"plasma.jpg file", "undo replace still", 0x2482a9b7f73ec5c5ull},
    {"plasma.jpg memory", "load", 0x9ae962c8729b37caull},
    {"plasma.jpg memory", "still", 0x3bafbc29c7f1a12cull},
    {"plasma.jpg memory", "after still", 0xe9e7789085b0500bull},
    {"plasma.jpg memory", "enhance", 0x2f39efccd5b7f672ull},
    {"plasma.jpg memory", "enhance still", 0x6e775a0ff261a6ecull},
    {"plasma.jpg memory", "rotate", 0x63d127d1350642c3ull},
    {"plasma.jpg memory", "rotate still", 0x68a9eaa94087aa24ull},
    {"plasma.jpg memory", "undo", 0x9ae962c8729b37caull},
    {"plasma.jpg memory", "undo still", 0x3bafbc29c7f1a12cull},
    {"plasma.jpg memory", "replace", 0x8abb3a19a6462c41ull},
    {"plasma.jpg memory", "replace still", 0x2482a9b7f73ec5c5ull},
    {"plasma.jpg memory", "replace again", 0x39bfed5fc9a6e0c2ull},
    {"plasma.jpg memory", "replace alpha", 0x3046f4b473bfe6e2ull},
    {"plasma.jpg memory", "replace alpha still", 0x2fdea6aa65906881ull},
    {"plasma.jpg memory", "replace alpha again", 0xa15619e881420721ull},
    {"plasma.jpg memory", "undo replace", 0x39bfed5fc9a6e0c2ull},
    {"plasma.jpg memory", "undo replace still", 0x2482a9b7f73ec5c5ull},
    {"plasma.webp file", "load", 0x7eb8ef2286eaad2bull},
    {"plasma.webp file", "still", 0x2a92851ef36b64f6ull},
    {"plasma.webp file", "after still", 0x2fbad95a73d594eaull},
    {"plasma.webp file", "enhance", 0x357ddf936f707052ull},
    {"plasma.webp file", "enhance still", 0x0ba7e9924a2aeeddull},
    {"plasma.webp file", "rotate", 0x1b9e79af6a51dbe3ull},
    {"plasma.webp file", "rotate still", 0xd21270234a4ba605ull},
    {"plasma.webp file", "undo", 0x7eb8ef2286eaad2bull},
    {"plasma.webp file", "undo still", 0x2a92851ef36b64f6ull},
    {"plasma.webp file", "replace", 0x8abb3a19a6462c41ull},
    {"plasma.webp file", "replace still", 0x2482a9b7f73ec5c5ull},
    {"plasma.webp file", "replace again", 0x39bfed5fc9a6e0c2ull},
    {"plasma.webp file", "replace alpha", 0x3046f4b473bfe6e2ull},
    {"plasma.webp file", "replace alpha still", 0x2fdea6aa65906881ull},
    {"plasma.webp file", "replace alpha again", 0xa15619e881420721ull},
    {"plasma.webp file", "undo replace", 0x39bfed5fc9a6e0c2ull},
    {"plasma.webp file", "undo replace still", 0x2482a9b7f73ec5c5ull},
    {"plasma.webp memory", "load", 0x7eb8ef2286eaad2bull},
    {"plasma.webp memory", "still", 0x2a92851ef36b64f6ull},
    {"plasma.webp memory", "after still", 0x2fbad95a73d594eaull},
    {"plasma.webp memory", "enhance", 0x357ddf936f707052ull},
    {"plasma.webp memory", "enhance still", 0x0ba7e9924a2aeeddull},
    {"plasma.webp memory", "rotate", 0x1b9e79af6a51dbe3ull},
    {"plasma.webp memory", "rotate still", 0xd21270234a4ba605ull},
    {"plasma.webp memory", "undo", 0x7eb8ef2286eaad2bull},
    {"plasma.webp memory", "undo still", 0x2a92851ef36b64f6ull},
    {"plasma.webp memory", "replace", 0x8abb3a19a6462c41ull},
    {"plasma.webp memory", "replace still", 0x2482a9b7f73ec5c5ull},
    {"plasma.webp memory", "replace again", 0x39bfed5fc9a6e0c2ull},
    {"plasma.webp memory", "replace alpha", 0x3046f4b473bfe6e2ull},
    {"plasma.webp memory", "replace alpha still", 0x2fdea6aa65906881ull},
    {"plasma.webp memory", "replace alpha again", 0xa15619e881420721ull},
    {"plasma.webp memory", "undo replace", 0x39bfed5fc9a6e0c2ull},
    {"plasma.webp memory", "undo replace still", 0x2482a9b7f73ec5c5ull},
};

} // namespace

// Gathers all the steps first and compares afterwards, so that a failure can print the complete
// new table and not just the part up to the first difference. The hashes are compared by index
// with kTable, which has 15 fixtures * 2 ways of loading * 17 steps = 510 rows.
TEST(CurrentImagePixelTable, EveryFixtureShowsAndEditsAsRecorded)
{
    // Has to come before the first load, because the recorded hashes hold for pictures decoded
    // through the real library. It is an ASSERT, since without the library the rest would only
    // produce hundreds of mismatches that hide the cause.
    ASSERT_TRUE(fixtures::BindBuiltLibrary()) << "bin\\image.dll is missing";
    fixtures::TempDir temp;
    // Ties a step to the picture it came from, since a Step by itself knows only its label.
    struct Seen {
        std::string fixture;
        Step step;
    };
    std::vector<Seen> now;
    std::string table;
    // The vector returned by MakeFixtures lives until the loop ends, so f and the pointer to
    // f.bytes handed to Walk stay valid in the body.
    for (const Fixture& f : MakeFixtures()) {
        // Copies each wide character into a char, which is correct only for ASCII; that holds for
        // the names in MakeFixtures.
        const std::string name(f.name.begin(), f.name.end());
        // Catches an encoder that produced nothing and a missing file in the test folder, and
        // names the fixture. Without it an empty picture would turn up as a row of changed hashes.
        ASSERT_FALSE(f.bytes.empty()) << name;
        const std::wstring path = temp.Write(f.name, f.bytes);
        // By path first, then from memory, as in the table. Each pass gets a fresh CurrentImage
        // inside Walk, so no undo level or still is carried from one to the other.
        for (bool memory : {false, true}) {
            const std::string fixture = name + (memory ? " memory" : " file");
            for (const Step& step : Walk(path, memory ? &f.bytes : nullptr, f.name)) {
                // Ample for the present names: the longest row, plasma.webp from memory with a
                // label like "replace alpha still", takes 74 characters. A much longer name would
                // be cut off by snprintf, and the printed row would lose its end and line break.
                char row[200];
                // Writes the row as C++ source, so the printed text can replace the contents of
                // kTable directly. PRIx64 fits the type of the hash on any compiler, and the
                // padding to 16 digits keeps leading zeros, as in 0x0ec8805a71de3e51.
                std::snprintf(row, sizeof row, "    {\"%s\", \"%s\", 0x%016" PRIx64 "ull},\n", fixture.c_str(),
                              step.label.c_str(), step.hash);
                table += row;
                now.push_back({fixture, step});
            }
        }
    }
    // A different number of rows already calls for a new table, even if all the rows that can be
    // paired are equal, as when a fixture was added at the end.
    bool differs = now.size() != std::size(kTable);
    // Stops at the shorter of the two lists, so neither is read past its end; rows left over are
    // reported by the size check below.
    for (size_t i = 0; i < now.size() && i < std::size(kTable); ++i) {
        const Row& was = kTable[i];
        // The names are checked before the hash, so that a shifted table is recognised as such:
        // once these two fail, the hash differences that follow say nothing about the pictures.
        // EXPECT goes on after a mismatch, which lets one run list all the rows that changed.
        EXPECT_EQ(now[i].fixture, was.fixture);
        EXPECT_EQ(now[i].step.label, was.step);
        EXPECT_EQ(now[i].step.hash, was.hash) << now[i].fixture << " / " << now[i].step.label;
        // Collected separately because the EXPECT macros return nothing the test could use to
        // decide whether to print the table.
        differs |= now[i].step.hash != was.hash;
    }
    EXPECT_EQ(now.size(), std::size(kTable));
    // The table is printed once at the end, whole, including the rows that didn't change. Before
    // it is taken over, the list of mismatches above should be checked to contain only the rows
    // the change was meant to touch.
    if (differs)
        ADD_FAILURE() << "shown now:\n" << table;
    // Comes last, when no image is left that could still need the library: the CurrentImage
    // objects are local to Walk and gone by now, and what is kept in now and table are plain
    // strings and numbers.
    UnloadImageLibrary();
}
