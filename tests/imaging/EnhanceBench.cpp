// The enhance preview of a large picture: one preview as the viewer runs it (RevertToSnapshot, then
// ApplyEnhance {25, 25, 8, 4}, each of which rebuilds the display bitmap) against the same arithmetic on
// plain buffers (the copy back, colour matrix with sharpen and glow, premultiplication), in the same
// run, best of a few rounds. Also prints the private bytes with 20 undo snapshots held.
//   enhance_bench [--small]    (--small: a 640 × 400 picture and one round, as a smoke test)
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "imaging/CurrentImage.h"
#include "imaging/EnhanceKernel.h"
#include "imaging/PixelMath.h"

using namespace lorva;

namespace {

double PrivateMiB(bool peak)
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof(counters));
    // Wine leaves PrivateUsage at 0; the commit charge is the same figure there.
    SIZE_T bytes = peak ? counters.PeakPagefileUsage : (counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage);
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// Smooth light and colour ramps with fine grain: what a photograph's pixels look like to the filters.
std::vector<uint8_t> PhotoLike(int w, int h)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = static_cast<int>((seed >> 24) % 17) - 8;
            const double u = static_cast<double>(x) / w, v = static_cast<double>(y) / h;
            const double light = 0.5 + 0.35 * std::sin(6.0 * u + 2.0 * v) * std::cos(4.0 * v);
            uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(std::clamp(static_cast<int>(255 * light * (0.4 + 0.6 * v)) + grain, 0, 255));
            p[1] = static_cast<uint8_t>(std::clamp(static_cast<int>(255 * light) + grain, 0, 255));
            p[2] = static_cast<uint8_t>(std::clamp(static_cast<int>(255 * light * (1.0 - 0.5 * u)) + grain, 0, 255));
            p[3] = 255;
        }
    return pixels;
}

template <class F>
double BestMs(int rounds, F&& work)
{
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        best = std::min(best, spent.count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    const bool small = argc > 1 && std::strcmp(argv[1], "--small") == 0;
    const int w = small ? 640 : 6000, h = small ? 400 : 4000, rounds = small ? 1 : 3;
    if (!CurrentImage::StartGdiplus()) {
        std::printf("GDI+ did not start\n");
        return 1;
    }
    const EnhanceResult values{25, 25, 8, 4};
    const std::vector<uint8_t> picture = PhotoLike(w, h);
    const size_t count = static_cast<size_t>(w) * h;
    int status = 0;
    {
        const double before = PrivateMiB(false);
        CurrentImage image;
        DecodedImage decoded;
        decoded.frames.resize(1);
        decoded.frames[0].width = w;
        decoded.frames[0].height = h;
        decoded.frames[0].pixels = picture;
        if (!image.AdoptFrames(decoded) || !image.EnsureBitmap(true) || !image.PushUndo()) {
            std::printf("the picture could not be prepared\n");
            return 1;
        }
        bool ok = true;
        const double ours = BestMs(rounds, [&] { ok = ok && image.RevertToSnapshot() && image.ApplyEnhance(values); });

        // The same steps on plain buffers: the snapshot copied back, enhanced in place, premultiplied into
        // the display buffer.
        std::vector<uint8_t> working(count * 4), display(count * 4);
        const EnhanceMatrix matrix = MakeEnhanceMatrix(values.brightness, values.colorful);
        const double bare = BestMs(rounds, [&] {
            std::memcpy(working.data(), picture.data(), working.size());
            EnhancePixels(working.data(), working.data(), w, h, static_cast<size_t>(w) * 4, &matrix, values.sharpen,
                          values.softGlow);
            PremultiplyPixels(working.data(), display.data(), count);
        });
        if (!ok) {
            std::printf("a preview failed\n");
            status = 1;
        }
        std::printf("enhance preview %d x %d: ours %.1f ms, plain buffers %.1f ms, ratio %.2f (goal <= 1.5)\n", w, h,
                    ours, bare, ours / bare);

        const double oneSnapshot = PrivateMiB(false);
        for (int i = 1; i < 20; ++i)
            ok = ok && image.PushUndo();
        if (!ok || image.UndoDepth() != 20) {
            std::printf("20 snapshots could not be taken\n");
            status = 1;
        }
        const double raw = static_cast<double>(count) * 4 / (1024.0 * 1024.0);
        const double now = PrivateMiB(false);
        std::printf("with 20 snapshots: private bytes %.1f MiB above start, %.1f MiB per snapshot (raw picture "
                    "%.1f MiB), peak %.1f MiB for the whole process (the benchmark's own buffers included)\n",
                    now - before, (now - oneSnapshot) / 19, raw, PrivateMiB(true));
    }
    CurrentImage::ShutdownGdiplus();
    return status;
}
