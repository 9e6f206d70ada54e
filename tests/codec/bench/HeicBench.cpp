// HEIC decoding benchmark. Under Wine it times image.dll's img_load_heif_memory and the bare libheif
// + libde265 linked into this program, both on every core and the bare library also on one thread,
// and prints the ratios; given the figures of the same program built natively against the same
// library version (heic-bench.sh makes them), it prints those beside its own.
//
//   heic_bench [--runs N] [--native FIGURES] picture.heic...   (Windows: image.dll against bare)
//   heic_bench [--runs N] picture.heic...                      (native: one line of figures each)
//
// Run by heic-bench.sh, which also makes the pictures.
#include <libheif/heif.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <wincodec.h>
#endif

namespace {

// Reads the steady clock, in seconds, so a change of the system time during a run can't distort a
// difference. Only differences between two readings mean anything.
double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Best of several runs, in milliseconds.
template <class F>
double BestMs(int runs, F&& f)
{
    // Larger than any real run, so the first pass replaces it. The caller passes at least 1 for
    // runs, or this value itself would come back as the result.
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const double t0 = Now();
        f();
        best = std::min(best, Now() - t0);
    }
    return best * 1e3;
}

// Returns an empty vector for a file that can't be opened, is empty or is read short, so callers
// need to test only for emptiness.
std::vector<uint8_t> ReadAll(const char* path)
{
    std::vector<uint8_t> bytes;
    FILE* file = std::fopen(path, "rb");
    if (!file) return bytes;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    // ftell gives -1 on failure, which as a size_t would be an enormous size, so anything not
    // positive becomes 0.
    bytes.resize(size > 0 ? static_cast<size_t>(size) : 0);
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) bytes.clear();
    std::fclose(file);
    return bytes;
}

const char* BaseName(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        // Accepts both separators, so "pics/a.heic" and "pics\a.heic" both give "a.heic". That
        // name is the key that matches a picture with its native figures.
        if (*p == '/' || *p == '\\') name = p + 1;
    }
    return name;
}

int Cores()
{
    // The standard lets hardware_concurrency return 0 when the count is unknown, and then one core
    // is assumed.
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}

// The bare library's whole decode to interleaved RGBA, as image.dll asks for it; the size on success.
bool BareDecode(const std::vector<uint8_t>& bytes, int threads, int* width, int* height)
{
    // The context reads the caller's bytes in place, so they must stay alive and unchanged until
    // it is freed below.
    heif_context* ctx = heif_context_alloc();
    heif_context_set_max_decoding_threads(ctx, threads);
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    // The chain stops at the first step that fails. Later outputs then stay null, which is why the
    // releases below test each pointer.
    bool ok = heif_context_read_from_memory_without_copy(ctx, bytes.data(), bytes.size(), nullptr).code ==
                  heif_error_Ok &&
              heif_context_get_primary_image_handle(ctx, &handle).code == heif_error_Ok &&
              heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code ==
                  heif_error_Ok;
    // On failure width and height keep whatever the caller had in them.
    if (ok) {
        *width = heif_image_get_width(image, heif_channel_interleaved);
        *height = heif_image_get_height(image, heif_channel_interleaved);
    }
    if (image) heif_image_release(image);
    if (handle) heif_image_handle_release(handle);
    heif_context_free(ctx);
    return ok;
}

// A default-constructed value stands for a picture without figures: its zero times print as n/a,
// and its zero core count suppresses the note about differing cores.
struct NativeFigures {
    double one = 0;       // ms, one thread
    double all = 0;       // ms, every core
    double convert = 0;   // ms, Debian's heif-convert (whole program), 0 when not measured
    int cores = 0;
};

// Lines of "name cores one-thread-ms all-cores-ms [heif-convert-ms]".
std::map<std::string, NativeFigures> ReadNativeFigures(const char* path)
{
    std::map<std::string, NativeFigures> figures;
    FILE* file = std::fopen(path, "r");
    if (!file) return figures;
    char line[512];
    while (std::fgets(line, sizeof line, file)) {
        char name[256];
        NativeFigures f;
        // Four fields are enough because the heif-convert time is optional: "a.heic 8 120.5 30.2"
        // leaves convert at 0. Lines with fewer are skipped, and a repeated name keeps its last
        // line. The width 255 leaves room for the terminator in name.
        if (std::sscanf(line, "%255s %d %lf %lf %lf", name, &f.cores, &f.one, &f.all, &f.convert) >= 4) {
            figures[name] = f;
        }
    }
    std::fclose(file);
    return figures;
}

#ifdef _WIN32
using HeifMemory = IWICBitmap* (*)(const uint8_t*, uint32_t, IWICImagingFactory*);

std::string Ratio(double a, double b)
{
    // Zero marks a time that was not measured, so this also avoids dividing by it. Otherwise 150
    // and 100 give "1.50", meaning a took half as long again as b.
    if (a <= 0 || b <= 0) return "n/a";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", a / b);
    return text;
}

std::string Ms(double ms)
{
    if (ms <= 0) return "n/a";
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", ms);
    return text;
}
#endif

}  // namespace

int main(int argc, char** argv)
{
    int runs = 3;
    const char* nativeFile = nullptr;
    std::vector<const char*> pictures;
    for (int i = 1; i < argc; ++i) {
        // An option given last, without its value, fails this test and ends up in the picture
        // list.
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
            // atoi gives 0 for text that is not a number, and the lower bound turns that into one
            // run, which BestMs needs.
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--native") && i + 1 < argc) {
            nativeFile = argv[++i];
        } else {
            pictures.push_back(argv[i]);
        }
    }
    if (pictures.empty()) {
        std::fprintf(stderr, "usage: heic_bench [--runs N] [--native FIGURES] picture.heic...\n");
        return 2;
    }
    // Without buffering each row appears as soon as its picture is done, and rows already printed
    // survive a crash in a decoder.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    heif_init(nullptr);
    const int cores = Cores();

#ifndef _WIN32
    (void)nativeFile;
    for (const char* path : pictures) {
        const std::vector<uint8_t> bytes = ReadAll(path);
        int w = 0, h = 0;
        // This untimed decode proves that the picture works and warms up the library, so the timed
        // runs below can ignore the result. One bad picture ends the native run, whereas the
        // Windows branch counts it and goes on.
        if (bytes.empty() || !BareDecode(bytes, cores, &w, &h)) {
            std::fprintf(stderr, "%s: cannot decode\n", path);
            return 1;
        }
        const double one = BestMs(runs, [&] { BareDecode(bytes, 1, &w, &h); });
        const double all = BestMs(runs, [&] { BareDecode(bytes, cores, &w, &h); });
        // The field order is the one ReadNativeFigures parses: name, cores, one thread, every
        // core.
        std::printf("%s %d %.1f %.1f\n", BaseName(path), cores, one, all);
    }
    return 0;
#else
    wchar_t dll[MAX_PATH];
    // The path is resolved against the current directory, so the program must be started from a
    // folder beside bin.
    GetFullPathNameW(L"..\\bin\\image.dll", MAX_PATH, dll, nullptr);
    HMODULE module = LoadLibraryW(dll);
    auto init = module ? reinterpret_cast<void (*)()>(reinterpret_cast<void*>(GetProcAddress(module, "img_3rd_init")))
                       : nullptr;
    auto heifMemory = module ? reinterpret_cast<HeifMemory>(
                                   reinterpret_cast<void*>(GetProcAddress(module, "img_load_heif_memory")))
                             : nullptr;
    // Both pointers are null when the library itself did not load, so this one test covers that
    // case too.
    if (!init || !heifMemory) {
        std::printf("cannot load image.dll and its HEIF entry point\n");
        return 1;
    }
    init();
    // COM must be initialised on this thread before the factory can be created.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IWICImagingFactory* factory = nullptr;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&factory)))) {
        std::printf("no WIC factory\n");
        return 1;
    }
    // Without --native, or when that file can't be read, the map is empty and every native column
    // shows n/a.
    const std::map<std::string, NativeFigures> native =
        nativeFile ? ReadNativeFigures(nativeFile) : std::map<std::string, NativeFigures>{};

    std::printf("HEIC decode to 32-bit pixels, best of %d, ms; %d cores. dll: image.dll; bare: libheif + libde265 "
                "in this process, on every core (all) and on one thread (1); native: the same library version "
                "built natively%s.\n",
                runs, cores, native.empty() ? " (not measured: run tests/codec/bench/heic-bench.sh by hand)" : "");
    std::printf("%-14s %11s %7s %8s %7s %9s %10s %12s %8s %12s %13s %14s\n", "picture", "size", "dll", "bare-all",
                "bare-1", "native-1", "native-all", "heif-convert", "dll/bare", "bare-1/nat-1", "dll/native-1",
                "bare-all/nat-all");
    int failures = 0;
    for (const char* path : pictures) {
        const std::vector<uint8_t> bytes = ReadAll(path);
        int w = 0, h = 0;
        // Besides checking the picture, this fills w and h for the size column and serves as the
        // warm-up of the bare library.
        if (bytes.empty() || !BareDecode(bytes, cores, &w, &h)) {
            std::printf("%-14s cannot be decoded by the bare library\n", BaseName(path));
            ++failures;
            continue;
        }
        const uint32_t size = static_cast<uint32_t>(bytes.size());
        bool dllOk = true;
        // Each run releases its bitmap at once, so bitmaps don't pile up across runs, and the
        // release is part of the measured time. A single failed run, the warm-up included, clears
        // dllOk for this picture.
        auto viaDll = [&] {
            IWICBitmap* bitmap = heifMemory(bytes.data(), size, factory);
            if (bitmap) {
                bitmap->Release();
            } else {
                dllOk = false;
            }
        };
        viaDll();  // warm-up
        const double dll = BestMs(runs, viaDll);
        const double bareAll = BestMs(runs, [&] { BareDecode(bytes, cores, &w, &h); });
        const double bareOne = BestMs(runs, [&] { BareDecode(bytes, 1, &w, &h); });
        if (!dllOk) {
            std::printf("%-14s image.dll gave no picture\n", BaseName(path));
            ++failures;
            continue;
        }
        // A picture missing from the native figures gets zeros and still has its row, with n/a in
        // the native columns.
        const auto found = native.find(BaseName(path));
        const NativeFigures n = found != native.end() ? found->second : NativeFigures{};
        char dims[32];
        std::snprintf(dims, sizeof dims, "%dx%d", w, h);
        // The column widths repeat those of the heading above, so the two must change together. In
        // each ratio a value above 1 means the first-named side was slower.
        std::printf("%-14s %11s %7.0f %8.0f %7.0f %9s %10s %12s %8s %12s %13s %14s\n", BaseName(path), dims, dll,
                    bareAll, bareOne, Ms(n.one).c_str(), Ms(n.all).c_str(), Ms(n.convert).c_str(),
                    Ratio(dll, bareAll).c_str(), Ratio(bareOne, n.one).c_str(), Ratio(dll, n.one).c_str(),
                    Ratio(bareAll, n.all).c_str());
        // Times on every core compare fairly only between equal core counts. A zero count means
        // there are no native figures to warn about.
        if (n.cores && n.cores != cores) {
            std::printf("%-14s (the native figures were taken on %d cores)\n", "", n.cores);
        }
    }
    // The factory is a COM object and has to go before COM is shut down.
    factory->Release();
    CoUninitialize();
    return failures ? 1 : 0;
#endif
}
