// Memory of a streamed animation against the bare decoder. A photo-like GIF (every frame noise over
// a 256-colour palette) is written, then played through the program's own codec library twice: by
// the library's animation decoder alone, pulling frames into one canvas (the bare library), and by
// the stream the viewer plays, through a whole pass and on into three more. Prints the private
// bytes each holds above what the process held before it, their ratio, and whether the stream's
// figure grows over the later passes.
// Usage: stream_memory_bench [frames [side]] (3000 frames of 96 x 96 by default; the test command
// runs it once on small frames). Only animations of more than 2000 frames stream, so `frames` must
// exceed that. Fails when the GIF does not stream or either player stops early.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "support/GifWriter.h"
#include "support/TempFolder.h"
#include "imaging/AnimStreamSession.h"
#include "imaging/CurrentImage.h"
#include "imaging/ImageLibrary.h"
#include "imaging/MultiFrameDecoders.h"

using namespace lorva;

namespace {

double PrivateMiB()
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof(counters));
    // Wine leaves PrivateUsage at 0; the commit charge is the same figure there.
    const SIZE_T bytes = counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage;
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// A GIF of `count` frames of side x side pseudo-random palette indices.
std::vector<uint8_t> NoiseGif(int count, uint16_t side)
{
    uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<uint8_t>(seed >> 16);
    };
    std::vector<uint8_t> palette(256 * 3);
    for (uint8_t& c : palette) c = next();
    std::vector<lorva::test::GifFrame> frames(count);
    for (lorva::test::GifFrame& frame : frames) {
        frame.width = frame.height = side;
        frame.indices.resize(static_cast<size_t>(side) * side);
        for (uint8_t& index : frame.indices) index = next();
        frame.delayCs = 2;
        frame.disposal = 1;
    }
    return lorva::test::MakeGif(side, side, palette, frames, {0});
}

// The library's decoder alone: `frames` frames into one canvas, rewinding at the end of a pass.
// Returns the frames played; *held gets the private MiB above the start while it was open.
int PlayBare(const std::wstring& path, int frames, double* held)
{
    const ImageLibraryApi& lib = ImageLib();
    const double base = PrivateMiB();
    AnimInfo info{};
    IAnimDecoder* decoder = lib.img_anim_open(path.c_str(), &info);
    if (!decoder) {
        return 0;
    }
    std::vector<uint8_t> canvas(static_cast<size_t>(info.width) * info.height * 4);
    int played = 0;
    while (played < frames) {
        int32_t delay = 0;
        if (lib.img_anim_next_frame(decoder, canvas.data(), static_cast<uint32_t>(canvas.size()), &delay)) {
            ++played;
        } else if (!lib.img_anim_reset(decoder)) {
            break;
        }
    }
    *held = PrivateMiB() - base;
    lib.img_anim_close(decoder);
    return played;
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::max(2, std::atoi(argv[1])) : 3000;
    const uint16_t side = static_cast<uint16_t>(argc > 2 ? std::max(8, std::atoi(argv[2])) : 96);
    const int firstPlay = count + count / 3;  // a whole pass and on into the next
    const int laterPlay = 3 * count;          // three more passes
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring folder = exe;
    folder.resize(folder.find_last_of(L'\\') + 1);
    if (!LoadImageLibraryFrom(folder + L"..\\bin\\image.dll", nullptr) || !ImageLib().HasAnimationFile()) {
        std::printf("image.dll with the animation decoder not found\n");
        return 1;
    }
    CurrentImage::StartGdiplus();
    std::wstring path;
    {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        path = std::wstring(temp) + L"lorva-stream-bench.gif";
        if (!lorva::test::WriteFileBytes(path, NoiseGif(count, side))) {
            std::printf("cannot write the GIF\n");
            return 1;
        }
    }
    double bare = 0;
    const int barePlayed = PlayBare(path, firstPlay, &bare);

    const double base = PrivateMiB();
    int played = 0, more = 0;
    double opened = 0, steady = 0, later = 0;
    {
        DecodedImage decoded;
        if (!OpenAnimationFile(path, decoded, true) || !decoded.stream) {
            std::printf("the GIF did not stream\n");
            DeleteFileW(path.c_str());
            return 1;
        }
        CurrentImage current;
        current.AdoptFrames(decoded);
        opened = PrivateMiB();
        int code = 0;
        bool wrapped = false;
        while (played < firstPlay && current.NextStreamFrame(false, true, &wrapped, &code))
            ++played;
        steady = PrivateMiB();
        // The figure must not grow over the later passes.
        while (more < laterPlay && current.NextStreamFrame(false, true, &wrapped, &code))
            ++more;
        later = PrivateMiB();
        std::printf("frames per pass counted: %llu\n", static_cast<unsigned long long>(current.FrameCount()));
    }
    DeleteFileW(path.c_str());
    const double frameMiB = side * side * 4.0 / (1024.0 * 1024.0);
    std::printf("%d frames of %u x %u (%.3f MiB each), noise over 256 colours\n", count, side, side, frameMiB);
    std::printf("bare decoder: %.1f MiB above start after %d frames\n", bare, barePlayed);
    std::printf("stream: above start after open %.1f MiB, after %d frames %.1f MiB, after %d frames %.1f MiB\n",
                opened - base, played, steady - base, played + more, later - base);
    if (bare > 0) {
        std::printf("ratio stream to bare decoder after %d frames: %.2f\n", played, (steady - base) / bare);
    } else {
        std::printf("ratio stream to bare decoder after %d frames: n/a (the bare decoder held no measurable bytes)\n",
                    played);
    }
    std::printf("ratio stream after %d to after %d frames: %.3f\n", played + more, played,
                (steady - base) > 0 ? (later - base) / (steady - base) : 0.0);
    return barePlayed == firstPlay && played == firstPlay && more == laterPlay ? 0 : 1;
}
