// Memory of a streamed animation: a 3000-frame GIF is opened through the program's own codec library
// (its first 2000 frames are handed to the stream), then played through a whole pass and on into the
// next. Prints the private bytes after opening and after playing, against the bytes before opening.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <vector>

#include "codecanim/AnimFileWriters.h"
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

} // namespace

int main()
{
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring folder = exe;
    folder.resize(folder.find_last_of(L'\\') + 1);
    if (!LoadImageLibraryFrom(folder + L"..\\bin\\image.dll", nullptr) || !ImageLib().HasAnimationFile()) {
        std::printf("image.dll with the animation decoder not found\n");
        return 1;
    }
    CurrentImage::StartGdiplus();
    const int count = 3000;
    const uint16_t side = 96;
    std::wstring path;
    {
        const std::vector<uint8_t> palette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
        std::vector<AnimTest::GifFrame> frames(count);
        for (int i = 0; i < count; ++i) {
            frames[i].width = frames[i].height = side;
            frames[i].indices.assign(static_cast<size_t>(side) * side, static_cast<uint8_t>(i % 4));
            frames[i].delayCs = 2;
            frames[i].disposal = 1;
        }
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        path = std::wstring(temp) + L"lorva-stream-bench.gif";
        if (!AnimTest::WriteFileBytes(path, AnimTest::MakeGif(side, side, palette, frames, 0))) {
            std::printf("cannot write the GIF\n");
            return 1;
        }
    }
    const double base = PrivateMiB();
    int played = 0;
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
        while (played < count + 1000 && current.NextStreamFrame(false, true, &wrapped, &code))
            ++played;
        steady = PrivateMiB();
        // Three more passes: the figure must not grow.
        int more = 0;
        while (more < 3 * count && current.NextStreamFrame(false, true, &wrapped, &code))
            ++more;
        later = PrivateMiB();
        played += more;
        std::printf("frames per pass counted: %llu\n", static_cast<unsigned long long>(current.FrameCount()));
    }
    DeleteFileW(path.c_str());
    const double frameMiB = side * side * 4.0 / (1024.0 * 1024.0);
    std::printf("frame %.3f MiB, played %d frames\n", frameMiB, played);
    std::printf("private above start: after open %.1f MiB, after 4000 frames %.1f MiB, after 13000 frames %.1f MiB\n",
                opened - base, steady - base, later - base);
    std::printf("ratio after 13000 to after 4000 frames: %.3f\n", (steady - base) > 0 ? (later - base) / (steady - base) : 0.0);
    return played == 4 * count + 1000 ? 0 : 1;
}
