// A rotation with "Auto-save after Rotate" on, against the bare work in the same run: 24-megapixel JPEGs
// that it writes itself (photo-like: soft shapes at every scale under sensor-like noise), each opened in
// the viewer window of this process, R posted to it, and the time from the key to the file on disk
// replaced by the turned picture. Beside it, from the same file's decoded pixels, the bare work: the
// pixels turned by 90 degrees in a plain loop, encoded as JPEG at the same quality by the encoder the save
// uses (GDI+'s) and written to a file. The ratio of the two is printed beside its goal, 1.2, and so are
// the command's own steps timed alone on a copy of the file (the turn with its undo step and display
// bitmap, the save), which say where the difference goes.
// No timing is judged here. With --small (or LORVA_BENCH_SMALL=1) the pictures are 640 x 427: the test
// command runs it so once as a smoke test, which passes when every measurement was made and printed
// (exit code 0; 1 when a measurement could not be made or a saved file is not the turned picture).
#include <windows.h>
#include <gdiplus.h>
#include <wincodec.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/settings/Settings.h"
#include "imaging/CurrentImage.h"
#include "support/BenchClock.h"
#include "support/LorvaProcess.h"
#include "support/TempFolder.h"
#include "viewer/startup/StartupRules.h"
#include "viewer/support/BuiltImageLibrary.h"
#include "viewer/support/PictureFiles.h"
#include "viewer/window/ViewerWindow.h"

namespace t = lorva::test;

namespace {

// The quality the viewer saves JPEGs at in this run, which the bare encode uses too.
constexpr int32_t kJpegQuality = 90;

struct PictureSize {
    std::uint32_t width = 6000;
    std::uint32_t height = 4000;
};

// What tells a replaced file from the one that was there: the move of the new file over it brings
// another size or write time.
struct FileStamp {
    bool exists = false;
    ULONGLONG size = 0;
    FILETIME written{};
};

FileStamp StampOf(const std::wstring& path)
{
    FileStamp stamp;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        stamp.exists = true;
        stamp.size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        stamp.written = data.ftLastWriteTime;
    }
    return stamp;
}

bool Replaced(const FileStamp& before, const FileStamp& now)
{
    return now.exists && (now.size != before.size || CompareFileTime(&now.written, &before.written) != 0);
}

ULONGLONG FileBytes(const std::wstring& path)
{
    return StampOf(path).size;
}

// The picture's size as a fresh decode of the file reads it.
SIZE DecodedSize(const std::wstring& path)
{
    lorva::CurrentImage image;
    if (!image.LoadFile(path)) {
        return SIZE{0, 0};
    }
    return SIZE{image.DibWidth(), image.DibHeight()};
}

// Decoded pixels of a file (32-bit BGRA, top-down, packed), as the viewer's decoder gives them.
struct Pixels {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<std::uint32_t> bgra;
};

bool Decode(const std::wstring& path, Pixels& out)
{
    lorva::CurrentImage image;
    if (!image.LoadFile(path) || image.DibBits() == nullptr) {
        return false;
    }
    out.width = image.DibWidth();
    out.height = image.DibHeight();
    const auto* bits = reinterpret_cast<const std::uint32_t*>(image.DibBits());
    out.bgra.assign(bits, bits + static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    return true;
}

// The source turned clockwise, in tiles so that neither side's rows fall out of the cache.
void RotateClockwise(const Pixels& source, Pixels& turned)
{
    constexpr int32_t kTile = 64;
    const int32_t w = source.width, h = source.height;
    turned.width = h;
    turned.height = w;
    turned.bgra.resize(source.bgra.size());
    const std::uint32_t* from = source.bgra.data();
    std::uint32_t* to = turned.bgra.data();
    for (int32_t y0 = 0; y0 < h; y0 += kTile) {
        const int32_t y1 = y0 + kTile < h ? y0 + kTile : h;
        for (int32_t x0 = 0; x0 < w; x0 += kTile) {
            const int32_t x1 = x0 + kTile < w ? x0 + kTile : w;
            for (int32_t y = y0; y < y1; ++y) {
                const std::uint32_t* row = from + static_cast<size_t>(y) * w;
                for (int32_t x = x0; x < x1; ++x) {
                    // Source (x, y) lands at column h - 1 - y of row x.
                    to[static_cast<size_t>(x) * h + (h - 1 - y)] = row[x];
                }
            }
        }
    }
}

struct BareTimes {
    double rotate = -1;
    double encode = -1;  // encode and write
    double total() const { return rotate + encode; }
};

// The bare work for one picture: turn, then encode and write through GDI+'s JPEG encoder.
bool BareRotateAndEncode(const Pixels& decoded, const std::wstring& target, const CLSID& encoder, BareTimes& times)
{
    Pixels turned;
    const double t0 = t::BenchSeconds();
    RotateClockwise(decoded, turned);
    const double t1 = t::BenchSeconds();
    Gdiplus::EncoderParameters params{};
    ULONG quality = 0;
    lorva::BuildEncoderParameters(L"image/jpeg", kJpegQuality, &params, &quality);
    Gdiplus::Bitmap bitmap(turned.width, turned.height, turned.width * 4, PixelFormat32bppARGB,
                           reinterpret_cast<BYTE*>(turned.bgra.data()));
    const bool saved =
        bitmap.GetLastStatus() == Gdiplus::Ok && bitmap.Save(target.c_str(), &encoder, &params) == Gdiplus::Ok;
    const double t2 = t::BenchSeconds();
    times.rotate = t1 - t0;
    times.encode = t2 - t1;
    return saved;
}

// Until the preload worker has nothing left to decode, so that it does not run beside a measurement.
bool WaitForPreloadIdle(const lorva::ViewerWindow& window)
{
    const double deadline = t::BenchSeconds() + 60;
    while (!window.Preload().Idle()) {
        if (t::BenchSeconds() > deadline) {
            return false;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        t::DispatchPendingMessages();
    }
    return true;
}

// R posted to the window as a key press gives it, then its messages dispatched until the file is
// replaced: the seconds it took, -1 when it was not replaced within a minute.
double PressRUntilReplaced(const lorva::ViewerWindow& window, const std::wstring& path)
{
    const FileStamp before = StampOf(path);
    const double t0 = t::BenchSeconds();
    PostMessageW(window.hwnd, WM_CHAR, L'r', 0);
    const double deadline = t0 + 60;
    while (t::BenchSeconds() < deadline) {
        MSG message;
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message != WM_QUIT) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        } else {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
        }
        if (Replaced(before, StampOf(path))) {
            return t::BenchSeconds() - t0;
        }
    }
    return -1;
}

// The command's steps on their own, on a copy of the file opened in a bare CurrentImage.
struct StepTimes {
    double rotate = -1;  // the turn with its undo step and display bitmap, as the command makes them
    double save = -1;    // encode, write beside and move over
};

bool TimeSteps(const std::wstring& path, StepTimes& times)
{
    lorva::CurrentImage image;
    if (!image.LoadFile(path)) {
        return false;
    }
    const double t0 = t::BenchSeconds();
    const bool turned = image.PushUndoAndRotate90(true) && image.UndoDepth() == 1;
    const double t1 = t::BenchSeconds();
    const bool saved = turned && image.Save(path, kJpegQuality);
    const double t2 = t::BenchSeconds();
    times = StepTimes{t1 - t0, t2 - t1};
    return saved;
}

bool Run(const PictureSize& size, int rounds)
{
    t::TempFolder shown, work;
    CLSID encoder{};
    if (lorva::GetEncoderClsid(L"image/jpeg", &encoder) < 0) {
        std::printf("GDI+ has no JPEG encoder\n");
        return false;
    }
    const int count = rounds + 1;  // the first picture warms the decoders, the encoder and the window
    std::vector<std::wstring> paths;
    for (int i = 0; i < count; ++i) {
        paths.push_back(shown.PathOf(L"p" + std::to_wstring(i) + L".jpg"));
        if (!t::WritePicture(paths.back(), t::PlasmaPicture(size.width, size.height, 5u + 13u * i),
                             GUID_ContainerFormatJpeg)) {
            std::printf("could not write the pictures\n");
            return false;
        }
    }

    lorva::ViewerWindow window;
    if (!window.Create(0, L"Lorva", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 20, 20, 1100, 760, nullptr, nullptr,
                       GetModuleHandleW(nullptr), nullptr)) {
        std::printf("no window\n");
        return false;
    }
    // The settings as they were, put back at the end: a run by hand leaves the prefix's as it found them.
    const lorva::Settings before = lorva::GetSettings();
    lorva::Settings& settings = lorva::GetSettings();
    settings.saveRecent = false;
    settings.autoSaveRot = true;
    settings.jpegQuality = kJpegQuality;
    window.ApplySettings();
    ShowWindow(window.hwnd, SW_SHOW);

    bool ok = true;
    std::vector<double> viewer, bare, bareRotate, bareEncode, turn, save;
    ULONGLONG savedBytes = 0, bareBytes = 0;
    for (int i = 0; ok && i < count; ++i) {
        const std::wstring& path = paths[i];
        const std::wstring copy = work.PathOf(L"steps" + std::to_wstring(i) + L".jpg");
        const std::wstring bareTarget = work.PathOf(L"bare" + std::to_wstring(i) + L".jpg");
        Pixels decoded;
        ok = CopyFileW(path.c_str(), copy.c_str(), FALSE) && Decode(path, decoded) && window.OpenPath(path);
        UpdateWindow(window.hwnd);
        ok = ok && WaitForPreloadIdle(window);
        t::DispatchPendingMessages();
        if (!ok) {
            std::printf("picture %d could not be opened\n", i);
            break;
        }

        // Alternate which of the two goes first, so that neither always finds the other's memory.
        double pressed = -1;
        BareTimes times;
        bool bareSaved = false;
        if (i % 2 == 0) {
            pressed = PressRUntilReplaced(window, path);
            bareSaved = BareRotateAndEncode(decoded, bareTarget, encoder, times);
        } else {
            bareSaved = BareRotateAndEncode(decoded, bareTarget, encoder, times);
            pressed = PressRUntilReplaced(window, path);
        }
        StepTimes steps;
        const bool stepsSaved = TimeSteps(copy, steps);

        // Each file holds the turned picture.
        const SIZE turned{static_cast<LONG>(size.height), static_cast<LONG>(size.width)};
        for (const std::wstring* written : {&path, &bareTarget, &copy}) {
            const SIZE found = DecodedSize(*written);
            if (found.cx != turned.cx || found.cy != turned.cy) {
                std::printf("%ls is %ldx%ld, not the turned %ldx%ld\n", written->c_str(), found.cx, found.cy,
                            turned.cx, turned.cy);
                ok = false;
            }
        }
        ok = ok && pressed > 0 && bareSaved && stepsSaved;
        if (i > 0) {
            viewer.push_back(pressed);
            bare.push_back(times.total());
            bareRotate.push_back(times.rotate);
            bareEncode.push_back(times.encode);
            turn.push_back(steps.rotate);
            save.push_back(steps.save);
            savedBytes += FileBytes(path);
            bareBytes += FileBytes(bareTarget);
        }
    }
    DestroyWindow(window.hwnd);
    t::DispatchPendingMessages();
    UnregisterClassW(lorva::kViewerWindowClass, GetModuleHandleW(nullptr));
    settings = before;
    settings.Save();

    const double pressed = t::Median(viewer), alone = t::Median(bare);
    std::printf("JPEG %ux%u at quality %d, %d rounds (medians):\n"
                "  R with auto-save to the file replaced: %.0f ms\n"
                "  bare turn + GDI+ JPEG encode + write: %.0f ms (turn %.0f ms, encode and write %.0f ms)\n"
                "  ratio %.2f (goal 1.2); written bytes viewer / bare %.3f\n"
                "  the command's steps alone: turn with undo step and display bitmap %.0f ms, save %.0f ms\n",
                size.width, size.height, kJpegQuality, rounds, pressed * 1000, alone * 1000,
                t::Median(bareRotate) * 1000, t::Median(bareEncode) * 1000, alone > 0 ? pressed / alone : -1.0,
                bareBytes > 0 ? static_cast<double>(savedBytes) / static_cast<double>(bareBytes) : -1.0,
                t::Median(turn) * 1000, t::Median(save) * 1000);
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
