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
// No timing is judged here. With --small (or LORVA_BENCH_SMALL=1) the pictures are 640 × 427: the test
// command runs it so once as a smoke test, which passes when every measurement was made and printed.
// The exit code is 0 then, 1 when a measurement could not be made.
#include <windows.h>
#include <psapi.h>
#include <wincodec.h>

#include <cstdio>
#include <string>

#include "viewer/support/BuiltImageLibrary.h"
#include "viewer/support/PictureFiles.h"
#include "framework/settings/Settings.h"
#include "imaging/CurrentImage.h"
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

t::TestPicture PhotoLike(std::uint32_t seed)
{
    return t::PhotoLikePicture(g_size.width, g_size.height, seed);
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
                "next to painted %.0f ms (ratio %.2f)\n"
                "  peak private / raw: Direct2D %.2f (picture's share %.2f), GDI %.2f (picture's share %.2f)\n",
                label, g_size.width, g_size.height, decodeFirst * 1000, decodeSecond * 1000, open * 1000,
                open / decodeFirst, next * 1000, next / decodeSecond, d2d.peak, d2d.picture, gdi.peak, gdi.picture);
    std::fflush(stdout);
    if (!opened || d2d.peak < 0 || gdi.peak < 0) {
        std::printf("%ls: %s\n", label, opened ? "a memory measurement failed" : "the viewer could not open it");
        return false;
    }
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
    return jpeg && png ? 0 : 1;
}
