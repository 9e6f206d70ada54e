// The road from a picture file to the screen, with inputs the benchmark writes itself: 24-megapixel
// JPEG (quality 90, written by libjpeg-turbo) and PNG (written by WIC) files of a photo-like plasma with
// sensor-like noise (a flat gradient would compress and decode unrealistically fast), shown in the viewer window of this process through Direct2D (gpuAccel 1)
// and through GDI (gpuAccel 0). Its reference is the bare library decoding the same file in the same
// run: libjpeg-turbo to B, G, R, A and libspng to R, G, B, A 8-bit, linked into this program, each
// reading the file and decoding it into a new buffer, as a program of its own would. It prints:
//   load    = CurrentImage::LoadFile alone, into a new image / the bare decode;
//   open    = OpenPath until the end of the first paint / the bare decode;
//   next    = Next to a picture not yet decoded until the end of its paint / the bare decode;
//   settle  = the repaint right after (in ms): how long the graphics stack still worked on the
//             picture after the first paint returned (Direct2D under Wine uploads the bitmap then);
//   replace = ReplacePixels of new pixels of the picture's size (an annotation result taken back, with
//             its undo snapshot) / one copy of the picture into a new buffer;
//   memory  = peak private bytes while the picture is shown / (width × height × 4), in a child run of
//             this program that only opens and paints a copy of the picture alone in a folder (so the
//             fixtures, the reference decodes and the preload worker's decode of a neighbour do not
//             count); the picture's share leaves out what the process held with its empty window
//             painted (under Wine the Direct3D stack behind Direct2D commits about 150 MB on its first
//             paint).
// Times are the best of the runs (3, or the number given after the options). The 24-megapixel pictures
// are over the preload cache's 32 MiB, so Next decodes on the UI thread; the measurement waits until
// the preload worker is idle, so that it does not decode meanwhile.
//
// Then Next to a picture the preload cache already holds (1920 × 1080 and 4096 × 2048 JPEGs), through
// Direct2D and through GDI: the time from WM_KEYDOWN Right to the end of its WM_PAINT (best and median
// of several steps back and forth, each after the neighbour was preloaded), beside a repaint of the shown
// picture (the floor: what painting alone costs) and beside decoding the file alone. The goal at 1920 ×
// 1080 is 16 ms.
//
// No timing is judged here. With --small (or LORVA_BENCH_SMALL=1) the pictures are 640 × 427 (and the
// preloaded ones 480 × 270 and 1024 × 512) and every figure is measured once: the test command runs it
// so as a smoke test, which passes when every measurement was made and printed. The exit code is 0
// then, 1 when a measurement could not be made.
#include <windows.h>
#include <psapi.h>
#include <wincodec.h>

#include <spng.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "viewer/support/BuiltImageLibrary.h"
#include "viewer/support/PictureFiles.h"
#include "framework/settings/Settings.h"
#include "imaging/CurrentImage.h"
#include "imaging/FrameChains.h"
#include "imaging/ImageLibrary.h"
#include "imaging/PixelMath.h"
#include "support/BenchClock.h"
#include "support/TempFolder.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/startup/StartupRules.h"
#include "viewer/window/ViewerWindow.h"

namespace t = lorva::test;

namespace {

// The pictures' size: 6000 × 4000 for a measurement, 640 × 427 for the smoke run.
struct PictureSize {
    std::uint32_t width = 6000;
    std::uint32_t height = 4000;
};
PictureSize g_size;
int g_runs = 3;

double RawBytes()
{
    return static_cast<double>(g_size.width) * g_size.height * 4.0;
}

std::vector<std::uint8_t> ReadAll(const std::wstring& path)
{
    std::vector<std::uint8_t> bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return bytes;
    }
    LARGE_INTEGER size{};
    DWORD read = 0;
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < 0x7FFFFFFF) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) || read != bytes.size()) {
            bytes.clear();
        }
    }
    CloseHandle(file);
    return bytes;
}

// A JPEG of the picture at quality 90 with 4:2:0 chroma, as cameras write them (the platform's own
// encoder may ignore the quality it is asked for, as Wine's does), through libjpeg-turbo.
bool WriteJpeg(const std::wstring& path, const t::TestPicture& picture)
{
    tjhandle h = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    bool ok = h && tjCompress2(h, reinterpret_cast<const unsigned char*>(picture.bgra.data()),
                               static_cast<int>(picture.width), 0, static_cast<int>(picture.height), TJPF_BGRX,
                               &jpeg, &size, TJSAMP_420, 90, 0) == 0;
    if (ok) {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        ok = file != INVALID_HANDLE_VALUE && WriteFile(file, jpeg, size, &written, nullptr) && written == size;
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
        }
    }
    tjFree(jpeg);
    if (h) {
        tjDestroy(h);
    }
    return ok;
}

bool WritePng(const std::wstring& path, const t::TestPicture& picture)
{
    return t::WritePicture(path, picture, GUID_ContainerFormatPng);
}

// Pixels in a buffer that is new for every decode and not zero-filled first, as a decoder's own
// output buffer is.
std::unique_ptr<std::uint8_t[]> NewPixels(size_t bytes)
{
    return std::unique_ptr<std::uint8_t[]>(new std::uint8_t[bytes]);
}

// The bare libraries: the file read and decoded; false on a failed decode.
bool BareJpeg(const std::wstring& path)
{
    const std::vector<std::uint8_t> b = ReadAll(path);
    tjhandle h = tjInitDecompress();
    int w = 0, hh = 0, s = 0, c = 0;
    bool ok = h && !b.empty() &&
              tjDecompressHeader3(h, b.data(), static_cast<unsigned long>(b.size()), &w, &hh, &s, &c) == 0;
    if (ok) {
        auto out = NewPixels(static_cast<size_t>(w) * hh * 4);
        ok = tjDecompress2(h, b.data(), static_cast<unsigned long>(b.size()), out.get(), w, w * 4, hh, TJPF_BGRA,
                           0) == 0;
    }
    if (h) {
        tjDestroy(h);
    }
    return ok;
}

bool BarePng(const std::wstring& path)
{
    const std::vector<std::uint8_t> b = ReadAll(path);
    spng_ctx* ctx = spng_ctx_new(0);
    size_t n = 0;
    bool ok = ctx && !b.empty() && spng_set_png_buffer(ctx, b.data(), b.size()) == 0 &&
              spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &n) == 0;
    if (ok) {
        auto out = NewPixels(n);
        ok = spng_decode_image(ctx, out.get(), n, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) == 0;
    }
    if (ctx) {
        spng_ctx_free(ctx);
    }
    return ok;
}

void Pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message != WM_QUIT) {
            DispatchMessageW(&message);
        }
    }
}

// Pumps messages until `done` holds (at most 60 s); false on time-out.
bool WaitUntil(const std::function<bool()>& done)
{
    const double until = t::BenchSeconds() + 60;
    while (!done()) {
        if (t::BenchSeconds() > until) {
            return false;
        }
        Pump();
        Sleep(1);
    }
    return true;
}

// A repaint of the whole client area, timed: it waits for whatever the previous paint left running.
double Repaint(HWND window)
{
    const double t0 = t::BenchSeconds();
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    return t::BenchSeconds() - t0;
}

// The window loads the stored settings while it is created; gpuAccel is set after that, before the
// first paint, so that it picks the renderer.
bool CreateShown(lorva::ViewerWindow& window, bool gpu)
{
    if (!window.Create(0, L"Lorva", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 20, 20, 1100, 760, nullptr, nullptr,
                       GetModuleHandleW(nullptr), nullptr)) {
        return false;
    }
    lorva::GetSettings().saveRecent = false;
    lorva::GetSettings().gpuAccel = gpu;
    ShowWindow(window.hwnd, SW_SHOW);
    UpdateWindow(window.hwnd);
    Pump();
    // The renderer's own start-up (Direct2D's device under Wine finishes after the first paint) is over
    // before anything is measured.
    Repaint(window.hwnd);
    Pump();
    return true;
}

void DestroyShown(lorva::ViewerWindow& window)
{
    DestroyWindow(window.hwnd);
    Pump();
    UnregisterClassW(lorva::kViewerWindowClass, GetModuleHandleW(nullptr));
}

bool Bind()
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    lorva::CurrentImage::StartGdiplus();
    return t::BindBuiltImageLibrary(L"image.dll");
}

// Private bytes of this process (PagefileUsage: Wine reports PrivateUsage as 0), now and at its peak.
struct PrivateBytes {
    double now = 0, peak = 0;
};

PrivateBytes ReadPrivateBytes()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return {static_cast<double>(counters.PagefileUsage), static_cast<double>(counters.PeakPagefileUsage)};
}

// The child run: show the empty window, then open and paint; prints the private bytes with the empty
// window painted (the renderer's own start-up included) and the peak after the picture is shown.
int MeasureMemory(const std::wstring& path, bool gpu)
{
    Bind();
    lorva::ViewerWindow window;
    if (!CreateShown(window, gpu)) {
        return 2;
    }
    const PrivateBytes empty = ReadPrivateBytes();
    window.OpenPath(path);
    UpdateWindow(window.hwnd);
    Pump();
    Repaint(window.hwnd);
    Pump();
    std::printf("%.0f %.0f\n", empty.now, ReadPrivateBytes().peak);
    DestroyWindow(window.hwnd);
    return 0;
}

struct MemoryRatios {
    double peak = -1;     // the process's peak / raw
    double picture = -1;  // (the peak - the empty painted window) / raw
};

MemoryRatios ChildPeakRatios(const std::wstring& path, bool gpu)
{
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(exe) + L"\" --memory \"" + path + L"\" " + (gpu ? L"1" : L"0");
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
        return {};
    }
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
        CloseHandle(readEnd);
        CloseHandle(writeEnd);
        return {};
    }
    CloseHandle(writeEnd);
    std::string text;
    char buffer[256];
    DWORD read = 0;
    while (ReadFile(readEnd, buffer, sizeof(buffer), &read, nullptr) && read > 0) {
        text.append(buffer, read);
    }
    WaitForSingleObject(info.hProcess, INFINITE);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    CloseHandle(readEnd);
    char* rest = nullptr;
    const double empty = std::strtod(text.c_str(), &rest);
    const double peak = std::strtod(rest, nullptr);
    if (!(peak > 0)) {
        return {};
    }
    return {peak / RawBytes(), (peak - empty) / RawBytes()};
}

// The viewer's times on one paint path, best of the runs.
struct Road {
    double open = 1e30, openSettle = 0, next = 1e30, nextSettle = 0;
    bool ok = true;
    bool preloaded = false;  // the second picture was in the preload cache (small pictures fit it)
};

// Open the first picture in a new window, then Next to the second.
Road Drive(const std::wstring& first, const std::wstring& second, bool gpu)
{
    Road road;
    for (int run = 0; run < g_runs; ++run) {
        lorva::ViewerWindow window;
        if (!CreateShown(window, gpu)) {
            road.ok = false;
            return road;
        }
        double t0 = t::BenchSeconds();
        road.ok &= window.OpenPath(first);
        UpdateWindow(window.hwnd);
        const double open = t::BenchSeconds() - t0;
        const double openSettle = Repaint(window.hwnd);
        Pump();
        // The preload worker decodes the neighbour now (and keeps it only when it fits the cache).
        road.ok &= WaitUntil([&] { return window.Preload().Idle(); });
        road.preloaded = window.Preload().Contains(second);
        t0 = t::BenchSeconds();
        SendMessageW(window.hwnd, WM_COMMAND, lorva::cmd::Next, 0);
        UpdateWindow(window.hwnd);
        const double next = t::BenchSeconds() - t0;
        const double nextSettle = Repaint(window.hwnd);
        Pump();
        road.ok &= window.Image().Width() == static_cast<std::int32_t>(g_size.width);
        if (open < road.open) {
            road.open = open;
            road.openSettle = openSettle;
        }
        if (next < road.next) {
            road.next = next;
            road.nextSettle = nextSettle;
        }
        DestroyShown(window);
    }
    return road;
}

// New pixels taken into the shown picture as an annotation result is (with its undo snapshot), and one
// plain copy of the picture into a new buffer, the least that an undoable replacement does.
struct Replace {
    double replace = 1e30, copy = 1e30;
    bool ok = true;
};

Replace MeasureReplace(const std::wstring& path)
{
    Replace r;
    std::vector<std::uint8_t> pixels(static_cast<size_t>(RawBytes()));
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = i % 4 == 3 ? 0xFF : static_cast<std::uint8_t>((i * 2654435761u) >> 24);
    }
    const ImageDescriptor descriptor{32, g_size.width, g_size.height, g_size.width * 4, pixels.data(), pixels.size()};
    for (int run = 0; run < g_runs; ++run) {
        lorva::CurrentImage image;
        r.ok &= image.LoadFile(path);
        double t0 = t::BenchSeconds();
        r.ok &= image.ReplacePixels(&descriptor) == 2;
        r.replace = std::min(r.replace, t::BenchSeconds() - t0);
        t0 = t::BenchSeconds();
        auto copy = NewPixels(pixels.size());
        std::memcpy(copy.get(), pixels.data(), pixels.size());
        r.copy = std::min(r.copy, t::BenchSeconds() - t0);
        r.ok &= copy[3] == 0xFF;
    }
    return r;
}

// CurrentImage::LoadFile into a new image (nothing of an earlier picture to reuse), best of the runs.
double LoadAlone(const std::wstring& path, bool& ok)
{
    double best = 1e30;
    for (int run = 0; run < g_runs; ++run) {
        auto image = std::make_unique<lorva::CurrentImage>();
        const double t0 = t::BenchSeconds();
        ok &= image->LoadFile(path);
        best = std::min(best, t::BenchSeconds() - t0);
    }
    return best;
}

template <class F>
double Best(F&& decode, bool& ok)
{
    double best = 1e30;
    for (int i = 0; i < g_runs; ++i) {
        const double t0 = t::BenchSeconds();
        ok &= decode();
        best = std::min(best, t::BenchSeconds() - t0);
    }
    return best;
}

// One picture format through the viewer on both paint paths; false when a measurement could not be made.
bool Run(const wchar_t* label, const wchar_t* extension, bool (*write)(const std::wstring&, const t::TestPicture&),
         bool (*bare)(const std::wstring&))
{
    t::TempFolder folder;
    const std::wstring first = folder.PathOf(std::wstring(L"a") + extension);
    const std::wstring second = folder.PathOf(std::wstring(L"b") + extension);
    if (!write(first, t::PlasmaPicture(g_size.width, g_size.height, 1)) ||
        !write(second, t::PlasmaPicture(g_size.width, g_size.height, 2))) {
        std::printf("%ls: could not write the fixtures\n", label);
        return false;
    }
    // The picture alone in a folder, for the memory runs.
    const std::wstring aloneFolder = folder.PathOf(L"alone");
    const std::wstring alone = aloneFolder + L"\\a" + extension;
    bool ok = CreateDirectoryW(aloneFolder.c_str(), nullptr) && CopyFileW(first.c_str(), alone.c_str(), TRUE);
    // The file cache and the library warmed once, then the reference.
    ok &= bare(first) && bare(second);
    const double bareFirst = Best([&] { return bare(first); }, ok);
    const double bareSecond = Best([&] { return bare(second); }, ok);
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    GetFileAttributesExW(first.c_str(), GetFileExInfoStandard, &attributes);
    const double load = LoadAlone(first, ok);
    const Replace replace = MeasureReplace(second);
    ok &= replace.ok;
    std::printf("%ls %ux%u (file %.2f MB): bare decode %.0f ms / %.0f ms; load %.0f ms (ratio %.2f); "
                "replace %.0f ms (ratio %.2f to one copy, %.0f ms)\n",
                label, g_size.width, g_size.height, attributes.nFileSizeLow / 1e6 + attributes.nFileSizeHigh * 4294.967296,
                bareFirst * 1000, bareSecond * 1000, load * 1000, load / bareFirst, replace.replace * 1000,
                replace.replace / replace.copy, replace.copy * 1000);
    for (bool gpu : {true, false}) {
        const Road road = Drive(first, second, gpu);
        const MemoryRatios memory = ChildPeakRatios(alone, gpu);
        std::printf("  %-8ls open %.0f ms (ratio %.2f, settle %.0f ms); next %.0f ms (ratio %.2f, settle %.0f ms%s); "
                    "peak private / raw %.2f (picture's share %.2f)\n",
                    gpu ? L"Direct2D" : L"GDI", road.open * 1000, road.open / bareFirst, road.openSettle * 1000,
                    road.next * 1000, road.next / bareSecond, road.nextSettle * 1000,
                    road.preloaded ? "; a preload hit" : "", memory.peak, memory.picture);
        std::fflush(stdout);
        if (!road.ok || memory.peak < 0) {
            std::printf("%ls: %s\n", label, road.ok ? "a memory measurement failed" : "the viewer could not show it");
            ok = false;
        }
    }
    if (!ok) {
        std::printf("%ls: a decode failed\n", label);
    }
    return ok;
}

// CurrentImage::LoadFile of a file alone, in seconds.
double DecodeAlone(const std::wstring& path)
{
    lorva::CurrentImage image;
    const double t0 = t::BenchSeconds();
    image.LoadFile(path);
    return t::BenchSeconds() - t0;
}

t::TestPicture PhotoLike(std::uint32_t seed, std::uint32_t width, std::uint32_t height)
{
    return t::PhotoLikePicture(width, height, seed);
}

struct Spread {
    double best = 0, median = 0;
};

Spread SpreadOf(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? Spread{} : Spread{samples.front(), samples[samples.size() / 2]};
}

// Next and Previous between two JPEGs of one size that the preload cache holds; false when a step
// found its neighbour not preloaded within a minute or the window could not be made.
bool RunPreloaded(std::uint32_t width, std::uint32_t height, bool gpu, double goalMs)
{
    t::TempFolder folder;
    const std::wstring first = folder.PathOf(L"a.jpg");
    const std::wstring second = folder.PathOf(L"b.jpg");
    if (!t::WritePicture(first, PhotoLike(3, width, height), GUID_ContainerFormatJpeg) ||
        !t::WritePicture(second, PhotoLike(99, width, height), GUID_ContainerFormatJpeg)) {
        std::printf("preloaded %ux%u: could not write the fixtures\n", width, height);
        return false;
    }
    DecodeAlone(first);
    const double decode = DecodeAlone(second);
    // What a hit does to the picture alone: the current image copies the cached frames and premultiplies
    // them into its display bitmap (both buffers of the picture before, which had the same size).
    std::vector<double> adopts, bare;
    {
        lorva::DecodedImage decoded;
        if (!lorva::DecodeFileFrames(second, lorva::SharedWicFactory(), decoded)) {
            std::printf("preloaded %ux%u: the frame chain could not decode the fixture\n", width, height);
            return false;
        }
        lorva::CurrentImage image;
        for (int i = 0; i < 5; ++i) {
            const double t0 = t::BenchSeconds();
            image.AdoptDecodedImage(decoded);
            adopts.push_back(t::BenchSeconds() - t0);
        }
        // The bare work of that: one copy of the pixels and one premultiplied copy, into buffers of the
        // same size already touched (as the current image reuses those of the picture before).
        std::vector<uint8_t> copy(decoded.frames[0].pixels.size()), premultiplied(copy.size());
        for (int i = 0; i < 5; ++i) {
            const double t0 = t::BenchSeconds();
            copy = decoded.frames[0].pixels;
            lorva::PremultiplyPixels(copy.data(), premultiplied.data(), copy.size() / 4);
            bare.push_back(t::BenchSeconds() - t0);
        }
    }

    lorva::ViewerWindow window;
    if (!CreateShown(window, gpu) || !window.OpenPath(first)) {
        std::printf("preloaded %ux%u: no window or no picture\n", width, height);
        return false;
    }
    UpdateWindow(window.hwnd);
    Pump();
    constexpr int kSteps = 9;
    std::vector<double> steps, repaints;
    bool ok = true;
    for (int i = 0; i < kSteps && ok; ++i) {
        const bool forward = i % 2 == 0;
        const std::wstring& target = forward ? second : first;
        ok = WaitUntil([&] { return window.Preload().Contains(target) && window.Preload().Idle(); });
        // The floor: painting the shown picture again.
        InvalidateRect(window.hwnd, nullptr, FALSE);
        double t0 = t::BenchSeconds();
        UpdateWindow(window.hwnd);
        repaints.push_back(t::BenchSeconds() - t0);
        t0 = t::BenchSeconds();
        SendMessageW(window.hwnd, WM_KEYDOWN, forward ? VK_RIGHT : VK_LEFT, 0);
        UpdateWindow(window.hwnd);
        steps.push_back(t::BenchSeconds() - t0);
        ok = ok && window.Image().DibWidth() == static_cast<int32_t>(width);
        Pump();
    }
    DestroyWindow(window.hwnd);
    Pump();
    UnregisterClassW(lorva::kViewerWindowClass, GetModuleHandleW(nullptr));
    if (!ok) {
        std::printf("preloaded %ux%u (%s): a neighbour was not preloaded\n", width, height, gpu ? "Direct2D" : "GDI");
        return false;
    }
    const Spread step = SpreadOf(steps), repaint = SpreadOf(repaints), adopt = SpreadOf(adopts), copy = SpreadOf(bare);
    std::printf("preloaded JPEG %ux%u, %s: key to painted best %.1f ms, median %.1f ms; repaint best %.1f ms, "
                "median %.1f ms (ratio %.2f); adopting the cached frames alone %.1f ms (a bare copy and "
                "premultiplication %.1f ms); repaint + adopt %.1f ms (ratio %.2f); decode alone %.0f ms (ratio %.2f)%s\n",
                width, height, gpu ? "Direct2D" : "GDI", step.best * 1000, step.median * 1000, repaint.best * 1000,
                repaint.median * 1000, step.median / repaint.median, adopt.median * 1000, copy.median * 1000,
                (repaint.median + adopt.median) * 1000, step.median / (repaint.median + adopt.median), decode * 1000,
                step.median / decode,
                goalMs > 0 ? (step.median * 1000 <= goalMs ? "; goal 16 ms met" : "; goal 16 ms missed") : "");
    std::fflush(stdout);
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc == 4 && std::wstring(argv[1]) == L"--memory") {
        return MeasureMemory(argv[2], std::wstring(argv[3]) == L"1");
    }
    wchar_t small[8] = {};
    bool smallRun = GetEnvironmentVariableW(L"LORVA_BENCH_SMALL", small, 8) > 0 && std::wstring(small) == L"1";
    for (int i = 1; i < argc; ++i) {
        if (std::wstring(argv[i]) == L"--small") {
            smallRun = true;
        } else if (_wtoi(argv[i]) > 0) {
            g_runs = _wtoi(argv[i]);
        }
    }
    if (smallRun) {
        g_size = PictureSize{640, 427};
        g_runs = 1;
    }
    if (!Bind()) {
        std::printf("build/bin/image.dll could not be bound\n");
        return 1;
    }
    const bool jpeg = Run(L"JPEG", L".jpg", WriteJpeg, BareJpeg);
    const bool png = Run(L"PNG", L".png", WritePng, BarePng);
    bool preloaded = true;
    for (bool gpu : {true, false}) {
        preloaded = RunPreloaded(smallRun ? 480 : 1920, smallRun ? 270 : 1080, gpu, smallRun ? 0 : 16) && preloaded;
        preloaded = RunPreloaded(smallRun ? 1024 : 4096, smallRun ? 512 : 2048, gpu, 0) && preloaded;
    }
    return jpeg && png && preloaded ? 0 : 1;
}
