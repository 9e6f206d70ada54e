// Thumbnail throughput of the cache against a bare WIC loop doing the same work. It writes photo-like
// JPEGs (smooth gradients with noise, each picture its own), reads them all once so that the file
// cache is warm, then times, best of three runs each:
//   - the cache: one Request of every file, from the call to the moment the last thumbnail is stored,
//     with the workers the cache chooses for the drive;
//   - the bare loop on one thread in the multithreaded apartment with its own factory: WIC decode,
//     conversion to 32bppBGRA, Fant scaling to the same content size, copy out.
// Prints thumbnails per second of both, their ratio (the cache's over the bare loop's; the goal is
// at least 0.9 with one worker) and the cache's worker count.
// Usage: thumb_cache_bench [count [width height]] (500 pictures of 3000 x 2000 by default; the test
// command runs it once on a few small pictures). Fails when a thumbnail or a bare decode fails.
#include <windows.h>
#include <wincodec.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/platform/ComPtr.h"
#include "framework/vesk/WideFormat.h"
#include "imaging/ThumbCache.h"
#include "imaging/ThumbRender.h"
#include "support/TempFolder.h"
#include "support/WicEncoder.h"

using namespace lorva;

namespace {

constexpr int32_t kThumbEdge = 80;  // the filmstrip's medium size at 96 dpi
constexpr int kRuns = 3;

// A photo-like picture: two gradients, a soft diagonal pattern and noise, different for each seed.
std::vector<uint8_t> PhotoLike(uint32_t width, uint32_t height, uint32_t seed)
{
    std::vector<uint8_t> bgra(static_cast<size_t>(width) * height * 4);
    uint32_t state = seed * 2654435761u + 1;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            state = state * 1103515245u + 12345u;
            const int noise = static_cast<int>((state >> 16) & 31) - 16;
            uint8_t* p = &bgra[(static_cast<size_t>(y) * width + x) * 4];
            const int wave = static_cast<int>(((x + y + seed * 37) / 7) % 64);
            p[0] = static_cast<uint8_t>(std::clamp<int>(static_cast<int>(x * 255 / width) + noise, 0, 255));
            p[1] = static_cast<uint8_t>(std::clamp<int>(static_cast<int>(y * 255 / height) + wave + noise, 0, 255));
            p[2] = static_cast<uint8_t>(std::clamp<int>(static_cast<int>((seed * 53) % 200) + wave + noise, 0, 255));
            p[3] = 255;
        }
    }
    return bgra;
}

void ReadWhole(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    std::vector<char> buffer(1 << 20);
    DWORD read = 0;
    while (ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr) && read > 0) {
    }
    CloseHandle(file);
}

// One bare thumbnail: decode, convert, Fant scale to the content size, copy out.
bool BareThumbnail(IWICImagingFactory* factory, const std::wstring& path, std::vector<uint8_t>& out)
{
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    ComPtr<IWICBitmapScaler> scaler;
    UINT width = 0, height = 0;
    if (FAILED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                  decoder.Put())) ||
        FAILED(decoder->GetFrame(0, frame.Put())) || FAILED(frame->GetSize(&width, &height)) ||
        FAILED(factory->CreateFormatConverter(converter.Put())) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom))) {
        return false;
    }
    const ThumbContent content = ThumbContentSize(width, height, kThumbEdge);
    if (FAILED(factory->CreateBitmapScaler(scaler.Put())) ||
        FAILED(scaler->Initialize(converter.Get(), static_cast<UINT>(content.width), static_cast<UINT>(content.height),
                                  WICBitmapInterpolationModeFant))) {
        return false;
    }
    out.resize(static_cast<size_t>(content.width) * content.height * 4);
    return SUCCEEDED(scaler->CopyPixels(nullptr, static_cast<UINT>(content.width) * 4, static_cast<UINT>(out.size()),
                                        out.data()));
}

struct BareRun {
    const std::vector<std::wstring>* paths = nullptr;
    double seconds = 0;
    bool ok = false;
};

DWORD WINAPI BareThread(void* parameter)
{
    auto* run = static_cast<BareRun*>(parameter);
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    {
        ComPtr<IWICImagingFactory> factory;
        if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory2, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                       reinterpret_cast<void**>(factory.Put())))) {
            std::vector<uint8_t> pixels;
            LARGE_INTEGER frequency, start, end;
            QueryPerformanceFrequency(&frequency);
            QueryPerformanceCounter(&start);
            run->ok = true;
            for (const std::wstring& path : *run->paths) {
                run->ok = BareThumbnail(factory.Get(), path, pixels) && run->ok;
            }
            QueryPerformanceCounter(&end);
            run->seconds = static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart;
        }
    }
    if (com == S_OK || com == S_FALSE) {
        CoUninitialize();
    }
    return 0;
}

double TimeBare(const std::vector<std::wstring>& paths, bool& ok)
{
    BareRun run;
    run.paths = &paths;
    HANDLE thread = CreateThread(nullptr, 0, BareThread, &run, 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    ok = run.ok;
    return run.seconds;
}

double TimeCache(const std::vector<std::wstring>& paths, uint32_t& workers, bool& ok)
{
    ThumbCache cache(static_cast<int32_t>(paths.size()) + 1, ThumbCache::Hooks{});
    cache.SetThumbSize(kThumbEdge, 0x303030);
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    cache.Request(paths);
    // Until every thumbnail is stored; a thumbnail that fails leaves the count short, so the wait also
    // ends when nothing has been stored for ten seconds.
    size_t stored = 0;
    ULONGLONG lastProgress = GetTickCount64();
    while (stored < paths.size() && GetTickCount64() - lastProgress < 10000) {
        Sleep(1);
        const size_t now = cache.Count();
        if (now != stored) {
            stored = now;
            lastProgress = GetTickCount64();
        }
    }
    QueryPerformanceCounter(&end);
    workers = cache.WorkerCount();
    ok = cache.Count() == paths.size();
    cache.Stop();
    return static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart;
}

}  // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    const uint32_t width = argc > 3 ? static_cast<uint32_t>(std::max(1, std::atoi(argv[2]))) : 3000;
    const uint32_t height = argc > 3 ? static_cast<uint32_t>(std::max(1, std::atoi(argv[3]))) : 2000;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    lorva::test::TempFolder folder;
    std::vector<std::wstring> paths;
    // Eight distinct pictures, written under all the names, keep the set-up short.
    std::vector<std::vector<uint8_t>> encoded;
    for (int i = 0; i < count; ++i) {
        const size_t variant = static_cast<size_t>(i) % 8;
        if (encoded.size() <= variant) {
            const std::vector<uint8_t> pixels = PhotoLike(width, height, static_cast<uint32_t>(variant));
            encoded.push_back(lorva::test::EncodeWic(GUID_ContainerFormatJpeg, {{width, height, pixels.data()}}));
            if (encoded.back().empty()) {
                std::printf("thumb_cache_bench: the JPEG encoder failed\n");
                return 1;
            }
        }
        wchar_t name[32];
        Vesk::FormatW(name, L"photo%04d.jpg", i);
        paths.push_back(folder.PathOf(name));
        if (!lorva::test::WriteFileBytes(paths.back(), encoded[variant])) {
            std::printf("thumb_cache_bench: cannot write the pictures\n");
            return 1;
        }
    }
    for (const std::wstring& path : paths) {
        ReadWhole(path);
    }

    double bestCache = 1e30, bestBare = 1e30;
    uint32_t workers = 0;
    for (int run = 0; run < kRuns; ++run) {
        bool ok = false;
        const double cache = TimeCache(paths, workers, ok);
        if (!ok) {
            std::printf("thumb_cache_bench: the cache did not make every thumbnail\n");
            return 1;
        }
        const double bare = TimeBare(paths, ok);
        if (!ok) {
            std::printf("thumb_cache_bench: a bare decode failed\n");
            return 1;
        }
        bestCache = std::min(bestCache, cache);
        bestBare = std::min(bestBare, bare);
        std::printf("run %d: cache %.3f s, bare loop %.3f s\n", run + 1, cache, bare);
    }
    const double cacheRate = count / bestCache;
    const double bareRate = count / bestBare;
    std::printf("%d JPEGs of %u x %u, thumbnails of %d, best of %d\n", count, width, height, kThumbEdge, kRuns);
    std::printf("cache: %.1f thumbnails/s with %u worker(s); bare WIC loop on one thread: %.1f thumbnails/s\n",
                cacheRate, workers, bareRate);
    std::printf("ratio cache / bare: %.3f (goal >= 0.9)\n", cacheRate / bareRate);
    return 0;
}
