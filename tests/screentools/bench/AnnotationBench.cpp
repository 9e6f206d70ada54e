// The annotation canvas's costs, with inputs it makes itself (photo-like pictures: gradients with fine
// structure and noise), printed as ratios against work done in the same run:
//   capture drag = one step of dragging the selection's edge (the move and the repaint it causes) /
//                  one repaint of the whole canvas, over a desktop-sized snapshot, with an empty
//                  document and with 50 shapes;
//   round trip  = Enter on an annotated 24-megapixel picture until the viewer has painted the result /
//                  OpenPath of the same file until the viewer has painted it (a PNG with alpha, which
//                  takes the transparency-keeping path, and a JPEG);
//   memory      = peak private bytes from 40054 to that paint above the level before it /
//                  (width × height × 4), sampled every millisecond.
// No timing is judged here. With --small (or LORVA_BENCH_SMALL=1) the inputs are small: the test
// command runs it so once as a smoke test, which passes when every measurement was made and printed.
// LORVA_BENCH_CAPTURE_ONLY=1 measures only the capture drag.
// The exit code is 0 then, 1 when a measurement could not be made.
#include <windows.h>
#include <psapi.h>
#include <wincodec.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "framework/settings/Settings.h"
#include "imaging/CurrentImage.h"
#include "screentools/RegisterScreenTools.h"
#include "screentools/annotation/AnnotationService.h"
#include "screentools/annotation/CanvasWindow.h"
#include "support/BenchClock.h"
#include "support/TempFolder.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/startup/StartupRules.h"
#include "viewer/support/BuiltImageLibrary.h"
#include "viewer/support/PictureFiles.h"
#include "viewer/window/ViewerWindow.h"

namespace t = lorva::test;

namespace {

bool g_small = false;

double Now()
{
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

double Median(std::vector<double> values)
{
    if (values.empty()) {
        return -1;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message != WM_QUIT) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

void Send(HWND window, UINT message, POINT p, WPARAM keys = 0)
{
    SendMessageW(window, message, keys, MAKELPARAM(p.x, p.y));
}

void Drag(HWND window, POINT from, POINT to)
{
    Send(window, WM_MOUSEMOVE, from);
    Send(window, WM_LBUTTONDOWN, from, MK_LBUTTON);
    Send(window, WM_MOUSEMOVE, POINT{(from.x + to.x) / 2, (from.y + to.y) / 2}, MK_LBUTTON);
    Send(window, WM_MOUSEMOVE, to, MK_LBUTTON);
    Send(window, WM_LBUTTONUP, to);
}

// ---- the capture drag ----

struct Desktop {
    t::TestPicture picture;
};

uint32_t RenderDesktop(void* user, HDC dc)
{
    const Desktop& desktop = *static_cast<const Desktop*>(user);
    DIBSECTION section = {};
    if (GetObjectW(GetCurrentObject(dc, OBJ_BITMAP), sizeof(section), &section) != sizeof(section)) {
        return 99;
    }
    std::copy(desktop.picture.bgra.begin(), desktop.picture.bgra.end(), static_cast<uint32_t*>(section.dsBm.bmBits));
    return 0;
}

void IgnoreImage(void*, uint32_t, const ImageDescriptor*) {}

// The median times of a full repaint and of one step of an edge drag; false when the session failed.
bool MeasureCaptureDrag(int shapes, double& full, double& step)
{
    const int width = g_small ? 640 : std::max(1280, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    const int height = g_small ? 400 : std::max(800, GetSystemMetrics(SM_CYVIRTUALSCREEN));
    Desktop desktop{t::PhotoLikePicture(width, height, 5)};
    SelectionDescriptor descriptor = {};
    descriptor.size = sizeof(descriptor);
    descriptor.right = width;
    descriptor.bottom = height;
    descriptor.user = &desktop;
    descriptor.RenderDesktop = RenderDesktop;
    const AnnotationServiceTable* service = annotation::GetAnnotationService();
    if (service->BeginCaptureSelection(&descriptor, IgnoreImage, nullptr) != 0) {
        return false;
    }
    HWND canvas = annotation::AnnotationServiceCanvas().hwnd;
    const RECT selection = {width / 8, height / 8, width * 5 / 8, height * 5 / 8};
    Drag(canvas, POINT{selection.left, selection.top}, POINT{selection.right, selection.bottom});
    if (shapes > 0) {
        SendMessageW(canvas, WM_KEYDOWN, 'R', 1);
        for (int i = 0; i < shapes; ++i) {
            const int x = selection.left + 20 + (i % 10) * 30;
            const int y = selection.top + 20 + (i / 10) * 30;
            Drag(canvas, POINT{x, y}, POINT{x + 25, y + 20});
        }
        SendMessageW(canvas, WM_KEYDOWN, 'S', 1);
    }
    UpdateWindow(canvas);
    Pump();
    std::vector<double> fulls;
    for (int i = 0; i < 15; ++i) {
        InvalidateRect(canvas, nullptr, FALSE);
        const double t0 = Now();
        UpdateWindow(canvas);
        fulls.push_back(Now() - t0);
    }
    // The selection's right edge, dragged outward one pixel per step.
    POINT p = {selection.right, (selection.top + selection.bottom) / 2};
    Send(canvas, WM_MOUSEMOVE, p);
    Send(canvas, WM_LBUTTONDOWN, p, MK_LBUTTON);
    UpdateWindow(canvas);
    std::vector<double> steps;
    for (int i = 0; i < 60; ++i) {
        ++p.x;
        const double t0 = Now();
        Send(canvas, WM_MOUSEMOVE, p, MK_LBUTTON);
        UpdateWindow(canvas);
        steps.push_back(Now() - t0);
    }
    Send(canvas, WM_LBUTTONUP, p);
    const bool dragged = annotation::AnnotationServiceCanvas().SelectionRect().right == p.x;
    service->CancelAnnotationSession();
    Pump();
    full = Median(fulls);
    step = Median(steps);
    return dragged && full > 0;
}

bool CaptureDrag()
{
    bool ok = true;
    for (int shapes : {0, 50}) {
        double full = 0;
        double step = 0;
        if (!MeasureCaptureDrag(shapes, full, step)) {
            std::printf("capture drag with %d shapes: the session could not be driven\n", shapes);
            ok = false;
            continue;
        }
        std::printf("capture drag, %d shapes: step %.2f ms / full repaint %.2f ms = %.3f\n", shapes, step * 1000,
                    full * 1000, step / full);
    }
    std::fflush(stdout);
    return ok;
}

// ---- the viewer's round trip ----

double PrivateBytes()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return static_cast<double>(counters.PagefileUsage);  // Wine reports PrivateUsage as 0
}

// The highest private bytes seen while it runs.
class PeakSampler {
public:
    PeakSampler() : peak_(PrivateBytes()), thread_([this] {
        while (!stop_) {
            const double now = PrivateBytes();
            double seen = peak_.load();
            while (now > seen && !peak_.compare_exchange_weak(seen, now)) {
            }
            Sleep(1);
        }
    })
    {
    }
    double Stop()
    {
        stop_ = true;
        thread_.join();
        return std::max(peak_.load(), PrivateBytes());
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<double> peak_;
    std::thread thread_;
};

bool RoundTrip(const wchar_t* label, const GUID& container, const wchar_t* extension, bool alpha)
{
    const uint32_t width = g_small ? 640 : 6000;
    const uint32_t height = g_small ? 427 : 4000;
    t::TempFolder folder;
    const std::wstring path = folder.PathOf(std::wstring(L"picture") + extension);
    if (!t::WritePicture(path, t::PhotoLikePicture(width, height, 11, alpha), container)) {
        std::printf("%ls: could not write the picture\n", label);
        return false;
    }
    {
        lorva::CurrentImage warm;  // the file cache and the decoder once
        warm.LoadFile(path);
    }
    lorva::UpperLayerCalls calls;
    lorva::RegisterScreenTools(calls);
    lorva::ViewerWindow window(calls);
    if (!window.Create(0, L"Lorva", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 20, 20, 1100, 760, nullptr, nullptr,
                       GetModuleHandleW(nullptr), nullptr)) {
        std::printf("%ls: no window\n", label);
        return false;
    }
    lorva::GetSettings().saveRecent = false;
    lorva::GetSettings().gpuAccel = false;  // GDI: Wine's Direct3D stack would swamp the memory figure
    ShowWindow(window.hwnd, SW_SHOW);
    UpdateWindow(window.hwnd);
    Pump();

    double t0 = Now();
    const bool opened = window.OpenPath(path);
    UpdateWindow(window.hwnd);
    const double open = Now() - t0;
    Pump();

    const double before = PrivateBytes();
    PeakSampler sampler;
    SendMessageW(window.hwnd, WM_COMMAND, lorva::cmd::AnnotateImage, 0);
    annotation::CanvasWindow& canvas = annotation::AnnotationServiceCanvas();
    bool annotated = false;
    double enter = -1;
    if (canvas.SessionRunning()) {
        SendMessageW(canvas.hwnd, WM_KEYDOWN, 'R', 1);
        const annotation::ImageMapping mapping = canvas.Mapping();
        const auto client = [&](int x, int y) {
            return annotation::ImageToClient(POINT{static_cast<long>(x), static_cast<long>(y)}, mapping);
        };
        Drag(canvas.hwnd, client(width / 10, height / 10), client(width * 9 / 10, height * 9 / 10));
        t0 = Now();
        SendMessageW(canvas.hwnd, WM_KEYDOWN, VK_RETURN, 1);
        UpdateWindow(window.hwnd);
        enter = Now() - t0;
        annotated = window.Image().UndoDepth() == 1;
    }
    const double peak = sampler.Stop();
    Pump();
    DestroyWindow(window.hwnd);
    Pump();
    UnregisterClassW(lorva::kViewerWindowClass, GetModuleHandleW(nullptr));

    const double raw = static_cast<double>(width) * height * 4.0;
    std::printf("%ls %ux%u: Enter to painted %.0f ms / OpenPath to painted %.0f ms = %.2f; "
                "peak private bytes above the level before / raw = %.2f\n",
                label, width, height, enter * 1000, open * 1000, enter / open, (peak - before) / raw);
    std::fflush(stdout);
    if (!opened || !annotated) {
        std::printf("%ls: %s\n", label, opened ? "the annotation did not come back" : "the viewer could not open it");
        return false;
    }
    return true;
}

bool Bind()
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    lorva::CurrentImage::StartGdiplus();
    return t::BindBuiltImageLibrary(L"image.dll");
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    g_small = t::SmallBenchRun(argc, argv);
    if (!Bind()) {
        std::printf("build/bin/image.dll could not be bound\n");
        return 1;
    }
    const bool capture = CaptureDrag();
    wchar_t captureOnly[8] = {};
    if (GetEnvironmentVariableW(L"LORVA_BENCH_CAPTURE_ONLY", captureOnly, 8) > 0) {
        return capture ? 0 : 1;
    }
    const bool png = RoundTrip(L"PNG with alpha", GUID_ContainerFormatPng, L".png", true);
    const bool jpeg = RoundTrip(L"JPEG", GUID_ContainerFormatJpeg, L".jpg", false);
    return capture && png && jpeg ? 0 : 1;
}
