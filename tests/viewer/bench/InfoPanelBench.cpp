// The information panel's cost on the way to the next picture: 24-megapixel JPEGs that it writes itself
// (photo-like: gradients with fine structure and sensor-like noise) shown one after the other in the
// viewer window of this process, and for each Next the time to the end of the viewer's paint (and the
// panel's) with the panel open, against the same with the panel closed, in the same run. Printed
// beside them, as references from the bare libraries in the same run: decoding the picture alone
// (CurrentImage::LoadFile) and reading its EXIF properties through GDI+ alone, which is what the panel
// does for each picture (on its own reader thread), and when the panel's EXIF rows were ready.
// No timing is judged here. With --small (or LORVA_BENCH_SMALL=1) the pictures are 640 × 427: the test
// command runs it so once as a smoke test, which passes when every measurement was made and printed.
#include <windows.h>
#include <wincodec.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "dialogs/controls/ModernButton.h"
#include "framework/settings/Settings.h"
#include "imaging/CurrentImage.h"
#include "support/BenchClock.h"
#include "support/LorvaProcess.h"
#include "support/TempFolder.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/infopanel/ExifRead.h"
#include "viewer/startup/StartupRules.h"
#include "viewer/support/BuiltImageLibrary.h"
#include "viewer/support/PictureFiles.h"
#include "viewer/window/ViewerWindow.h"

namespace t = lorva::test;

namespace {

struct PictureSize {
    std::uint32_t width = 6000;
    std::uint32_t height = 4000;
};

lorva::UpperLayerCalls WithButtons()
{
    lorva::UpperLayerCalls calls;
    calls.createModernButton = lorva::CreateModernButton;
    return calls;
}

// Until the panel has read the EXIF properties of the picture shown (nothing while it is closed) and,
// with `preload`, the preload cache's worker has decoded the neighbours.
bool WaitForPanelIdle(const lorva::ViewerWindow& window, bool preload = false)
{
    const double deadline = t::BenchSeconds() + 60;
    while (window.InformationPanel().ReadingExif() || (preload && !window.Preload().Idle())) {
        if (t::BenchSeconds() > deadline) {
            return false;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        t::DispatchPendingMessages();
    }
    return true;
}

struct NextTimes {
    double painted = -1;    // Next to the end of the paints
    double exifReady = -1;  // Next to the panel's EXIF rows (panel open only)
    bool preloaded = false; // the picture came from the preload cache
};

NextTimes TimedNext(lorva::ViewerWindow& window)
{
    NextTimes times;
    const lorva::FolderFileList& list = window.Folder();
    times.preloaded = list.current + 1 < list.Count() && window.Preload().Contains(list.paths[list.current + 1]);
    const double t0 = t::BenchSeconds();
    SendMessageW(window.hwnd, WM_COMMAND, lorva::cmd::Next, 0);
    UpdateWindow(window.hwnd);
    if (HWND panel = window.InformationPanel().Window()) {
        UpdateWindow(panel);
    }
    times.painted = t::BenchSeconds() - t0;
    if (window.InformationPanel().Exists()) {
        if (!WaitForPanelIdle(window)) {
            return NextTimes{};
        }
        times.exifReady = t::BenchSeconds() - t0;
    }
    t::DispatchPendingMessages();
    return times;
}

void SetPanel(lorva::ViewerWindow& window, bool open)
{
    if (window.InformationPanel().Exists() != open) {
        SendMessageW(window.hwnd, WM_COMMAND, lorva::cmd::ImageInformationPanel, 0);
    }
    // Both cases start alike: the next picture preloaded as far as the cache takes it.
    WaitForPanelIdle(window, true);
    t::DispatchPendingMessages();
}

bool Run(const PictureSize& size, int rounds)
{
    t::TempFolder folder;
    const int count = 2 * rounds + 2;  // the first Next warms the renderer and is not counted
    std::vector<std::wstring> paths;
    for (int i = 0; i < count; ++i) {
        paths.push_back(folder.PathOf(L"p" + std::to_wstring(i) + L".jpg"));
        if (!t::WritePicture(paths.back(), t::PhotoLikePicture(size.width, size.height, 11u + 7u * i),
                             GUID_ContainerFormatJpeg)) {
            std::printf("could not write the pictures\n");
            return false;
        }
    }

    // The bare libraries, each picture once (the first run warms the file cache and the decoders).
    std::vector<double> decodes, reads;
    for (int pass = 0; pass < 2; ++pass) {
        for (const std::wstring& path : paths) {
            lorva::CurrentImage image;
            double t0 = t::BenchSeconds();
            image.LoadFile(path);
            const double decode = t::BenchSeconds() - t0;
            lorva::ExifSource source;
            source.kind = lorva::ExifSource::Kind::File;
            source.path = path;
            t0 = t::BenchSeconds();
            lorva::ReadExifProperties(source);
            const double read = t::BenchSeconds() - t0;
            if (pass == 1) {
                decodes.push_back(decode);
                reads.push_back(read);
            }
        }
    }

    lorva::ViewerWindow window(WithButtons());
    if (!window.Create(0, L"Lorva", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 20, 20, 1100, 760, nullptr, nullptr,
                       GetModuleHandleW(nullptr), nullptr)) {
        std::printf("no window\n");
        return false;
    }
    lorva::GetSettings().saveRecent = false;
    ShowWindow(window.hwnd, SW_SHOW);
    bool ok = window.OpenPath(paths[0]);
    UpdateWindow(window.hwnd);
    t::DispatchPendingMessages();
    ok = ok && TimedNext(window).painted > 0;

    // Rounds of one Next with the panel closed and one with it open, in alternating order.
    std::vector<double> closed, open, ready;
    int preloadedClosed = 0, preloadedOpen = 0;
    for (int round = 0; ok && round < rounds; ++round) {
        for (int k = 0; k < 2; ++k) {
            const bool panelOpen = (round + k) % 2 == 1;
            SetPanel(window, panelOpen);
            const NextTimes times = TimedNext(window);
            ok = ok && times.painted > 0 && (!panelOpen || times.exifReady > 0);
            (panelOpen ? open : closed).push_back(times.painted);
            (panelOpen ? preloadedOpen : preloadedClosed) += times.preloaded ? 1 : 0;
            if (panelOpen) {
                ready.push_back(times.exifReady);
            }
        }
    }
    ok = ok && window.Image().Width() == static_cast<int32_t>(size.width);
    DestroyWindow(window.hwnd);
    t::DispatchPendingMessages();
    UnregisterClassW(lorva::kViewerWindowClass, GetModuleHandleW(nullptr));

    const double decode = t::Median(decodes), read = t::Median(reads);
    const double shownClosed = t::Median(closed), shownOpen = t::Median(open);
    std::printf("JPEG %ux%u, %d rounds (medians): decode alone %.0f ms, GDI+ EXIF read alone %.0f ms\n"
                "  Next to painted: panel closed %.0f ms, panel open %.0f ms (open / closed %.2f; "
                "with the EXIF read on the way it would be %.2f)\n"
                "  Next to the panel's EXIF rows: %.0f ms; preloaded pictures: %d of %d closed, %d of %d open\n",
                size.width, size.height, rounds, decode * 1000, read * 1000, shownClosed * 1000, shownOpen * 1000,
                shownOpen / shownClosed, (shownClosed + read) / shownClosed, t::Median(ready) * 1000, preloadedClosed,
                rounds, preloadedOpen, rounds);
    std::fflush(stdout);
    if (!ok) {
        std::printf("a measurement could not be made\n");
    }
    return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const bool smallRun = t::SmallBenchRun(argc, argv);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    lorva::CurrentImage::StartGdiplus();
    if (!t::BindBuiltImageLibrary(L"image.dll")) {
        std::printf("build/bin/image.dll could not be bound\n");
        return 1;
    }
    const bool ok = smallRun ? Run(PictureSize{640, 427}, 2) : Run(PictureSize{}, 4);
    return ok ? 0 : 1;
}
