// Decoding benchmark: per picture, the time of the library's entry point divided by the time of the
// bare third-party decoder on the same bytes in the same run (for PNG, libspng: the library's own
// decoder against it), and the time of WIC decoding the same file divided by the library's. The
// pictures come from make-bench-pictures.sh: photo-like in every format, screenshot-like as PNG
// (24 megapixels by default; the test command runs this once on small ones, with one run each).
// Usage: codec_bench [picture folder [runs [file]]]. Fails when a picture is missing or a decode fails.
#include <windows.h>
#include <wincodec.h>

#include <libheif/heif.h>
#include <spng.h>
#include <turbojpeg.h>
#include <webp/decode.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using LoadMemory = IWICBitmap* (*)(const uint8_t*, uint32_t, const wchar_t*, IWICImagingFactory*);
using HeifMemory = IWICBitmap* (*)(const uint8_t*, uint32_t, IWICImagingFactory*);

double Now()
{
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

// Best of several runs, in seconds.
template <class F>
double Best(int runs, F&& f)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const double t0 = Now();
        f();
        best = std::min(best, Now() - t0);
    }
    return best;
}

std::vector<uint8_t> ReadAll(const std::wstring& path)
{
    std::vector<uint8_t> bytes;
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (!file) return bytes;
    fseek(file, 0, SEEK_END);
    bytes.resize(static_cast<size_t>(ftell(file)));
    fseek(file, 0, SEEK_SET);
    if (fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) bytes.clear();
    fclose(file);
    return bytes;
}

// The bare decoders: the same bytes to the same kind of pixels in memory; false on a failed decode.
bool BareJpeg(const std::vector<uint8_t>& b)
{
    tjhandle h = tjInitDecompress();
    int w = 0, hh = 0, s = 0, c = 0;
    bool ok = h && tjDecompressHeader3(h, b.data(), static_cast<unsigned long>(b.size()), &w, &hh, &s, &c) == 0;
    if (ok) {
        std::vector<uint8_t> out(static_cast<size_t>(w) * hh * 4);
        ok = tjDecompress2(h, b.data(), static_cast<unsigned long>(b.size()), out.data(), w, w * 4, hh, TJPF_BGRA,
                           0) == 0;
    }
    if (h) tjDestroy(h);
    return ok;
}

bool BarePng(const std::vector<uint8_t>& b)
{
    spng_ctx* ctx = spng_ctx_new(0);
    size_t n = 0;
    bool ok = ctx && spng_set_png_buffer(ctx, b.data(), b.size()) == 0 &&
              spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &n) == 0;
    if (ok) {
        std::vector<uint8_t> out(n);
        ok = spng_decode_image(ctx, out.data(), n, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) == 0;
    }
    spng_ctx_free(ctx);
    return ok;
}

bool BareWebp(const std::vector<uint8_t>& b)
{
    int w = 0, h = 0;
    uint8_t* pixels = WebPDecodeBGRA(b.data(), b.size(), &w, &h);
    WebPFree(pixels);
    return pixels != nullptr;
}

bool BareHeif(const std::vector<uint8_t>& b)
{
    heif_context* ctx = heif_context_alloc();
    SYSTEM_INFO info{};
    GetNativeSystemInfo(&info);
    heif_context_set_max_decoding_threads(ctx, static_cast<int>(info.dwNumberOfProcessors));
    heif_context_read_from_memory_without_copy(ctx, b.data(), b.size(), nullptr);
    heif_image_handle* handle = nullptr;
    heif_context_get_primary_image_handle(ctx, &handle);
    heif_image* image = nullptr;
    if (handle) heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr);
    const bool ok = image != nullptr;
    if (image) heif_image_release(image);
    if (handle) heif_image_handle_release(handle);
    heif_context_free(ctx);
    return ok;
}

bool WicDecode(IWICImagingFactory* factory, const std::wstring& path)
{
    IWICBitmapDecoder* decoder = nullptr;
    if (FAILED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                  &decoder))) {
        return false;
    }
    IWICBitmapFrameDecode* frame = nullptr;
    IWICBitmapSource* bgra = nullptr;
    bool ok = false;
    if (SUCCEEDED(decoder->GetFrame(0, &frame)) &&
        SUCCEEDED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame, &bgra))) {
        IWICBitmap* bitmap = nullptr;
        ok = SUCCEEDED(factory->CreateBitmapFromSource(bgra, WICBitmapCacheOnLoad, &bitmap));
        if (bitmap) bitmap->Release();
    }
    if (bgra) bgra->Release();
    if (frame) frame->Release();
    decoder->Release();
    return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring folder = argc > 1 ? argv[1] : L"codec-bench";
    const int runs = argc > 2 ? std::max(1, _wtoi(argv[2])) : 5;
    const std::wstring only = argc > 3 ? argv[3] : L"";
    setvbuf(stdout, nullptr, _IONBF, 0);
    wchar_t dll[MAX_PATH];
    GetFullPathNameW(L"..\\bin\\image.dll", MAX_PATH, dll, nullptr);
    HMODULE module = LoadLibraryW(dll);
    if (!module) {
        std::printf("cannot load image.dll\n");
        return 1;
    }
    auto init = reinterpret_cast<void (*)()>(reinterpret_cast<void*>(GetProcAddress(module, "img_3rd_init")));
    auto loadMemory = reinterpret_cast<LoadMemory>(reinterpret_cast<void*>(GetProcAddress(module, "img_3rd_load_memory")));
    auto heifMemory = reinterpret_cast<HeifMemory>(reinterpret_cast<void*>(GetProcAddress(module, "img_load_heif_memory")));
    if (!init || !loadMemory || !heifMemory) {
        std::printf("image.dll lacks the decoding exports\n");
        return 1;
    }
    init();
    heif_init(nullptr);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IWICImagingFactory* factory = nullptr;
    CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                     reinterpret_cast<void**>(&factory));

    struct Format {
        const wchar_t* file;
        const char* name;
        bool (*bare)(const std::vector<uint8_t>&);
    };
    const Format formats[] = {
        {L"bench.jpg", "JPEG", BareJpeg},
        {L"bench.png", "PNG", BarePng},
        {L"bench-screen.png", "PNG screen", BarePng},
        {L"bench.webp", "WebP", BareWebp},
        {L"bench.heic", "HEIC", BareHeif},
    };
    std::printf("best of %d run(s) each\n", runs);
    std::printf("%-10s %10s %10s %10s %10s %9s %9s\n", "picture", "pixels", "ours ms", "bare ms", "WIC ms", "ours/bare",
                "WIC/ours");
    int status = 0;
    for (const Format& f : formats) {
        if (!only.empty() && only != f.file) continue;
        const std::wstring path = folder + L"\\" + f.file;
        const std::vector<uint8_t> bytes = ReadAll(path);
        if (bytes.empty()) {
            std::printf("%-10s missing\n", f.name);
            status = 1;
            continue;
        }
        UINT w = 0, h = 0;
        auto ours = [&] {
            IWICBitmap* b = std::string(f.name) == "HEIC"
                                ? heifMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), factory)
                                : loadMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), f.file, factory);
            if (b) {
                b->GetSize(&w, &h);
                b->Release();
            }
        };
        std::fprintf(stderr, "%s: library\n", f.name);
        ours();  // warm-up
        std::fprintf(stderr, "%s: bare\n", f.name);
        if (w == 0 || !f.bare(bytes)) {
            std::printf("%-10s decode failed (library %s, bare library)\n", f.name, w ? "ok" : "failed");
            status = 1;
            continue;
        }
        std::fprintf(stderr, "%s: timing\n", f.name);
        const double tOurs = Best(runs, ours);
        const double tBare = Best(runs, [&] { f.bare(bytes); });
        std::fprintf(stderr, "%s: WIC\n", f.name);
        bool wicOk = WicDecode(factory, path);
        const double tWic = wicOk ? Best(runs, [&] { WicDecode(factory, path); }) : 0.0;
        std::printf("%-10s %10u %10.1f %10.1f ", f.name, w * h, tOurs * 1e3, tBare * 1e3);
        if (wicOk) {
            std::printf("%10.1f %9.3f %9.2f\n", tWic * 1e3, tOurs / tBare, tWic / tOurs);
        } else {
            std::printf("%10s %9.3f %9s\n", "n/a", tOurs / tBare, "n/a");
        }
    }
    factory->Release();
    CoUninitialize();
    return status;
}
