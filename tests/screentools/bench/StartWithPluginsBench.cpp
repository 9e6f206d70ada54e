// What the outside plug-ins cost at the program's start: copies of Lorva.exe in scenario folders open a
// photo-like picture they are given, and the time from the process's start to its first paint (the
// window shown and the message loop idle for the first time) is measured
//   bare:    no plug-ins;
//   doubles: the doubles of the three plug-ins, the recorder uncached with a 2 s capability probe;
//   ocr 2 s: the same with the text-recognition plug-in's Probe taking 2 s,
// in the same run, alternating, and printed as medians and as ratios to the bare start (goal for the
// doubles: at most 1.1; the 2 s OCR Probe is waited for at most 750 ms where the menu first asks).
// No timing is judged here. With --small (or LORVA_BENCH_SMALL=1) the picture is small and each start
// runs once: the test command runs it so as a smoke test, which passes when every measurement was made.
// The exit code is 0 then, 1 when a measurement could not be made.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "screentools/support/ScreenToolsHarness.h"
#include "support/BenchClock.h"
#include "support/LorvaProcess.h"
#include "support/TestRegistry.h"
#include "viewer/support/PictureFiles.h"

namespace t = lorva::test;

namespace {

struct Variant {
    const char* name;
    t::PluginScenario scenario;
    std::wstring program;
    std::vector<double> times;
};

void Prepare(Variant& variant, bool doubles, int ocrProbeMs)
{
    variant.program = variant.scenario.InstallProgram();
    const std::wstring bin = t::LorvaExePath().substr(0, t::LorvaExePath().find_last_of(L'\\') + 1);
    CopyFileW((bin + L"image.dll").c_str(), (variant.scenario.Root() + L"image.dll").c_str(), FALSE);
    if (!doubles) {
        return;
    }
    variant.scenario.Install(L"capture_double.dll", L"capture.dll");
    variant.scenario.Install(L"recorder_double.dll", L"recorder.dll");
    variant.scenario.Install(L"ocr_double.dll", L"ocr.dll");
    variant.scenario.Behaviour("recorder", "probe_ms=2000\n");
    variant.scenario.Behaviour("ocr", "probe_ms=" + std::to_string(ocrProbeMs) + "\n");
}

// Seconds from the start to the first paint; negative when it could not be measured.
double StartOnce(Variant& variant, const std::wstring& picture)
{
    t::DeleteKeyTree(HKEY_CURRENT_USER, L"Software\\Lorva\\RecorderCapsCache");  // uncached every time
    t::LorvaProcess process;
    const double start = t::BenchSeconds();
    process.UseProgram(variant.program);
    if (!process.Start(L"\"" + picture + L"\"", variant.scenario.Root())) {
        return -1;
    }
    HWND window = process.WaitForWindow(t::kViewerClass, 20000, true);
    if (window == nullptr || WaitForInputIdle(process.Handle(), 20000) != 0) {
        return -1;
    }
    const double painted = t::BenchSeconds() - start;
    process.Close();
    if (!process.WaitForExit(20000).has_value()) {
        process.Terminate();
    }
    return painted;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const bool small = t::SmallBenchRun(argc, argv);
    const int runs = small ? 1 : 7;
    t::ClearLorvaKey();
    t::TempFolder pictures;
    const std::wstring picture = pictures.PathOf(L"photo.png");
    const uint32_t width = small ? 640 : 3000;
    const uint32_t height = small ? 427 : 2000;
    if (!t::WritePng(picture, t::PhotoLikePicture(width, height, 7))) {
        std::printf("could not write the picture\n");
        return 1;
    }
    Variant bare{"bare"}, doubles{"doubles"}, slowOcr{"ocr 2 s"};
    Prepare(bare, false, 0);
    Prepare(doubles, true, 0);
    Prepare(slowOcr, true, 2000);
    Variant* variants[] = {&bare, &doubles, &slowOcr};
    StartOnce(bare, picture);  // the first start of the prefix warms its caches
    for (int run = 0; run < runs; ++run) {
        for (Variant* variant : variants) {
            const double seconds = StartOnce(*variant, picture);
            if (seconds < 0) {
                std::printf("%s: start %d could not be measured\n", variant->name, run + 1);
                return 1;
            }
            variant->times.push_back(seconds);
        }
    }
    const double base = t::Median(bare.times);
    std::printf("start to first paint, %ux%u picture, median of %d (seconds; ratio to bare)\n", width, height, runs);
    for (Variant* variant : variants) {
        const double median = t::Median(variant->times);
        std::printf("  %-8s %.3f  ratio %.2f\n", variant->name, median, base > 0 ? median / base : 0.0);
    }
    t::ClearLorvaKey();
    return 0;
}
