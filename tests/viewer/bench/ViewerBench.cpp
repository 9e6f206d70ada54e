// Shows a 24-megapixel JPEG and PNG that it writes itself (a gradient with fine structure and sensor-like
// noise, so that the files compress like photographs) in the viewer window of this process and prints,
// against the same decoder decoding the same file alone in the same run:
//   open  = time from OpenPath to the end of the first paint / decode time;
//   next  = time from Next (to a picture not yet decoded) to the end of its paint / decode time;
//   memory = peak private bytes while the picture is shown / (width × height × 4), measured in a
//            child run of this program that only opens and paints (so the fixtures and reference
//            decodes do not count), through Direct2D and through GDI; the picture's share leaves out
//            what the process held with its empty window painted (under Wine the Direct3D stack
//            behind Direct2D commits about 150 MB on its first paint).
// The 24-megapixel pictures are over the preload cache's 32 MiB, so Next decodes on the UI thread; the
// measurement waits until the preload worker is idle, so that it does not decode meanwhile.
//
// Then Next to a picture the preload cache already holds (1920 × 1080 and 4096 × 2048 JPEGs), through
// Direct2D and through GDI: the time from WM_KEYDOWN Right to the end of its WM_PAINT (best and median
// of several steps back and forth, each after the neighbour was preloaded), beside a repaint of the shown
// picture (the floor: what painting alone costs) and beside decoding the file alone. The goal at 1920 ×
// 1080 is 16 ms.
//
// No timing is judged here. With --small (or LORVA_BENCH_SMALL=1) the pictures are 640 × 427 (and the
// preloaded ones 480 × 270 and 1024 × 512): the test command runs it so once as a smoke test, which
// passes when every measurement was made and printed. The exit code is 0 then, 1 when a measurement
// could not be made.
#include <windows.h>
#include <psapi.h>
#include <wincodec.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "viewer/support/BuiltImageLibrary.h"
#include "viewer/support/PictureFiles.h"
#include "framework/settings/Settings.h"
#include "imaging/CurrentImage.h"
#include "imaging/FrameChains.h"
#include "imaging/PixelMath.h"
#include "imaging/ImageLibrary.h"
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

double Now()
{
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

t::TestPicture PhotoLike(std::uint32_t seed, std::uint32_t width = g_size.width, std::uint32_t height = g_size.height)
{
    return t::PhotoLikePicture(width, height, seed);
}

double DecodeAlone(const std::wstring& path)
{
    lorva::CurrentImage image;
    const double t0 = Now();
    image.LoadFile(path);
    return Now() - t0;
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
    const double until = Now() + 60;
    while (!done()) {
        if (Now() > until) {
            return false;
        }
        Pump();
        Sleep(1);
    }
    return true;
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
    return true;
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
    const double raw = static_cast<double>(g_size.width) * g_size.height * 4.0;
    if (!(peak > 0)) {
        return {};
    }
    return {peak / raw, (peak - empty) / raw};
}

// One picture format through the viewer; false when a measurement could not be made.
bool Run(const wchar_t* label, const GUID& container, const wchar_t* extension)
{
    t::TempFolder folder;
    const std::wstring first = folder.PathOf(std::wstring(L"a") + extension);
    const std::wstring second = folder.PathOf(std::wstring(L"b") + extension);
    if (!t::WritePicture(first, PhotoLike(0), container) || !t::WritePicture(second, PhotoLike(77), container)) {
        std::printf("%ls: could not write the fixtures\n", label);
        return false;
    }
    // Warm the file cache and the decoder once.
    DecodeAlone(first);
    DecodeAlone(second);
    const double decodeFirst = DecodeAlone(first);
    const double decodeSecond = DecodeAlone(second);

    lorva::ViewerWindow window;
    if (!CreateShown(window, true)) {
        std::printf("%ls: no window\n", label);
        return false;
    }
    double t0 = Now();
    const bool opened = window.OpenPath(first);
    UpdateWindow(window.hwnd);
    const double open = Now() - t0;
    Pump();
    // The preload worker decodes the neighbour now (and keeps it only when it fits the cache).
    WaitUntil([&] { return window.Preload().Idle(); });
    const bool preloaded = window.Preload().Contains(second);
    t0 = Now();
    SendMessageW(window.hwnd, WM_COMMAND, lorva::cmd::Next, 0);
    UpdateWindow(window.hwnd);
    const double next = Now() - t0;
    Pump();
    DestroyWindow(window.hwnd);
    Pump();
    UnregisterClassW(lorva::kViewerWindowClass, GetModuleHandleW(nullptr));

    const MemoryRatios d2d = ChildPeakRatios(first, true);
    const MemoryRatios gdi = ChildPeakRatios(first, false);
    std::printf("%ls %ux%u: decode %.0f ms / %.0f ms; open to painted %.0f ms (ratio %.2f); "
                "next to painted %.0f ms (ratio %.2f; %s)\n"
                "  peak private / raw: Direct2D %.2f (picture's share %.2f), GDI %.2f (picture's share %.2f)\n",
                label, g_size.width, g_size.height, decodeFirst * 1000, decodeSecond * 1000, open * 1000,
                open / decodeFirst, next * 1000, next / decodeSecond,
                preloaded ? "a preload hit" : "not cached: decoded on the UI thread", d2d.peak, d2d.picture, gdi.peak,
                gdi.picture);
    std::fflush(stdout);
    if (!opened || d2d.peak < 0 || gdi.peak < 0) {
        std::printf("%ls: %s\n", label, opened ? "a memory measurement failed" : "the viewer could not open it");
        return false;
    }
    return true;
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
            const double t0 = Now();
            image.AdoptDecodedImage(decoded);
            adopts.push_back(Now() - t0);
        }
        // The bare work of that: one copy of the pixels and one premultiplied copy, into buffers of the
        // same size already touched (as the current image reuses those of the picture before).
        std::vector<uint8_t> copy(decoded.frames[0].pixels.size()), premultiplied(copy.size());
        for (int i = 0; i < 5; ++i) {
            const double t0 = Now();
            copy = decoded.frames[0].pixels;
            lorva::PremultiplyPixels(copy.data(), premultiplied.data(), copy.size() / 4);
            bare.push_back(Now() - t0);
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
        double t0 = Now();
        UpdateWindow(window.hwnd);
        repaints.push_back(Now() - t0);
        t0 = Now();
        SendMessageW(window.hwnd, WM_KEYDOWN, forward ? VK_RIGHT : VK_LEFT, 0);
        UpdateWindow(window.hwnd);
        steps.push_back(Now() - t0);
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
    const bool smallRun = (argc == 2 && std::wstring(argv[1]) == L"--small") ||
                          (GetEnvironmentVariableW(L"LORVA_BENCH_SMALL", small, 8) > 0 && std::wstring(small) == L"1");
    if (smallRun) {
        g_size = PictureSize{640, 427};
    }
    if (!Bind()) {
        std::printf("build/bin/image.dll could not be bound\n");
        return 1;
    }
    const bool jpeg = Run(L"JPEG", GUID_ContainerFormatJpeg, L".jpg");
    const bool png = Run(L"PNG", GUID_ContainerFormatPng, L".png");
    bool preloaded = true;
    for (bool gpu : {true, false}) {
        preloaded = RunPreloaded(smallRun ? 480 : 1920, smallRun ? 270 : 1080, gpu, smallRun ? 0 : 16) && preloaded;
        preloaded = RunPreloaded(smallRun ? 1024 : 4096, smallRun ? 512 : 2048, gpu, 0) && preloaded;
    }
    return jpeg && png && preloaded ? 0 : 1;
}
