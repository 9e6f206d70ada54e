// Test double of image.dll: exports the codec library's entry points with scripted results and keeps
// a log of the calls and counters of open handles, so tests see which step of a chain ran.
#include <windows.h>
#include <wincodec.h>

#include <cmath>
#include <cstring>
#include <string>

#include "ImageLibraryDouble.h"

namespace {

// An open animation reads its size, frame count and delay from here on each call, so a new script
// also changes handles that are already open.
DoubleScript g_script;
std::string g_calls;
DoubleCounters g_counters{};

struct FakeAnim {
    // Frames handed out since the open or the last reset, which is also the number of the next
    // frame.
    uint32_t delivered = 0;
};
struct FakeSvg {
    float width, height;
};

// Names are joined by single spaces with none at the end, because tests compare the whole log as
// one string, such as "svg_load_memory svg_render svg_close".
void Log(const char* name)
{
    if (!g_calls.empty())
        g_calls += ' ';
    g_calls += name;
}

// Judges by the last dot and ignores case, so "a.tif.jpg" passes as a .jpg. A null name or one
// without a dot is not refused here; callers check for null themselves.
bool RefusedExtension(const wchar_t* name)
{
    const wchar_t* dot = name ? wcsrchr(name, L'.') : nullptr;
    if (!dot)
        return false;
    for (const wchar_t* ext : {L".svg", L".ico", L".tif", L".tiff", L".emf", L".wmf"})
        if (_wcsicmp(dot, ext) == 0)
            return true;
    return false;
}

// Returns a bitmap whose single reference belongs to the caller, or null without a factory or when
// creation fails. Only created bitmaps are counted.
IWICBitmap* MakeBitmap(IWICImagingFactory* factory, uint32_t width, uint32_t height, uint32_t argb)
{
    IWICBitmap* bitmap = nullptr;
    if (!factory || FAILED(factory->CreateBitmap(width, height, GUID_WICPixelFormat32bppBGRA, WICBitmapCacheOnLoad,
                                                 &bitmap)))
        return nullptr;
    IWICBitmapLock* lock = nullptr;
    WICRect rect{0, 0, static_cast<INT>(width), static_cast<INT>(height)};
    if (SUCCEEDED(bitmap->Lock(&rect, WICBitmapLockWrite, &lock))) {
        UINT size = 0, stride = 0;
        BYTE* data = nullptr;
        lock->GetStride(&stride);
        lock->GetDataPointer(&size, &data);
        // Rows are placed by the stride WIC reports, which may exceed width × 4. On a
        // little-endian machine, 0xFF204060 is stored as 60 40 20 FF, the B, G, R, A order of the
        // pixel format.
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
                std::memcpy(data + y * stride + x * 4, &argb, 4);
        // The write lock ends with this release; while it is held, the caller could not lock the
        // bitmap to read it.
        lock->Release();
    }
    ++g_counters.bitmapsMade;
    return bitmap;
}

} // namespace

extern "C" {

// Null restores the default script. Log and counters restart too, so a handle opened before this
// call and closed after it counts as a close without an open.
__declspec(dllexport) void double_configure(const DoubleScript* script)
{
    g_script = script ? *script : DoubleScript{};
    g_calls.clear();
    g_counters = DoubleCounters{};
}

// The pointer leads into the live log and can become invalid at the next logged call or configure,
// so callers should copy the text first.
__declspec(dllexport) const char* double_calls()
{
    return g_calls.c_str();
}

__declspec(dllexport) void double_counters(DoubleCounters* out)
{
    *out = g_counters;
}

__declspec(dllexport) void img_3rd_init() { Log("init"); }
__declspec(dllexport) void img_3rd_deinit() { Log("deinit"); }

__declspec(dllexport) IWICBitmap* img_3rd_load(const wchar_t* path, IWICImagingFactory* factory)
{
    // Logged before any check, so a refused call still shows that this step of the chain was
    // reached.
    Log("3rd_load");
    if (!g_script.stillEnabled || !path || RefusedExtension(path))
        return nullptr;
    return MakeBitmap(factory, g_script.stillWidth, g_script.stillHeight, g_script.stillColor);
}

__declspec(dllexport) IWICBitmap* img_3rd_load_memory(const uint8_t* data, uint32_t size, const wchar_t* hint,
                                                      IWICImagingFactory* factory)
{
    Log("3rd_load_memory");
    // Only the hint's extension decides; the bytes are never read. Unlike a hint without a dot, an
    // empty hint is refused.
    if (!g_script.stillEnabled || !data || !size || !hint || !*hint || RefusedExtension(hint))
        return nullptr;
    return MakeBitmap(factory, g_script.stillWidth, g_script.stillHeight, g_script.stillColor);
}

__declspec(dllexport) IWICBitmap* img_load_heif_file(const wchar_t* path, IWICImagingFactory* factory)
{
    Log("heif_file");
    if (!g_script.heifEnabled)
        return nullptr;
    // A fixed 5 × 4 green, unlike the default 3 × 2 still, so the size alone tells a test which
    // entry point made the bitmap.
    return MakeBitmap(factory, 5, 4, 0xFF00FF00);
}

__declspec(dllexport) IWICBitmap* img_load_heif_memory(const uint8_t*, uint32_t, IWICImagingFactory* factory)
{
    Log("heif_memory");
    if (!g_script.heifEnabled)
        return nullptr;
    return MakeBitmap(factory, 5, 4, 0xFF00FF00);
}

static FakeAnim* OpenAnim(void* info)
{
    if (!g_script.animEnabled)
        return nullptr;
    // Four 32-bit values in this order, so info must have room for 16 bytes. The reported count is
    // separate from the number of frames delivered: by default it is 0 while three frames follow.
    uint32_t record[4] = {g_script.animWidth, g_script.animHeight, g_script.animLoopCount,
                          g_script.animReportedCount};
    std::memcpy(info, record, sizeof(record));
    ++g_counters.animOpen;
    return new FakeAnim;
}

__declspec(dllexport) void* img_anim_open(const wchar_t* path, void* info)
{
    Log("anim_open");
    return path && info ? OpenAnim(info) : nullptr;
}

__declspec(dllexport) void* img_anim_open_memory(const uint8_t* data, uint32_t size, void* info)
{
    Log("anim_open_memory");
    return data && size && info ? OpenAnim(info) : nullptr;
}

// Returns 0 at the end of the frames as well as for bad arguments. The canvas size must match
// exactly, 16 bytes for the default 2 × 2. Neither this nor the reset is logged, so playback does
// not fill the call log.
__declspec(dllexport) int img_anim_next_frame(void* handle, uint8_t* canvas, uint32_t canvasBytes, int32_t* delayMs)
{
    auto* anim = static_cast<FakeAnim*>(handle);
    const uint64_t bytes = 4ull * g_script.animWidth * g_script.animHeight;
    if (!anim || !canvas || canvasBytes != bytes || anim->delivered >= g_script.animFrames)
        return 0;
    // Frame n: every pixel B = n & 255, G = n >> 8, R = 0x80, A = 255.
    const uint32_t n = anim->delivered++;
    // Colour carries the frame number: frame 258 has B = 2 and G = 1.
    for (uint64_t i = 0; i < bytes; i += 4) {
        canvas[i] = static_cast<uint8_t>(n);
        canvas[i + 1] = static_cast<uint8_t>(n >> 8);
        canvas[i + 2] = 0x80;
        canvas[i + 3] = 255;
    }
    if (delayMs)
        *delayMs = g_script.animDelayMs;
    return 1;
}

// Works after the last frame as well; the next frame delivered is number 0 again.
__declspec(dllexport) int img_anim_reset(void* handle)
{
    auto* anim = static_cast<FakeAnim*>(handle);
    if (!anim)
        return 0;
    anim->delivered = 0;
    return 1;
}

__declspec(dllexport) void img_anim_close(void* handle)
{
    // Closing null leaves no trace in the log or the counters, so equal open and close counts mean
    // that no handle is left.
    if (!handle)
        return;
    Log("anim_close");
    ++g_counters.animClose;
    delete static_cast<FakeAnim*>(handle);
}

// Writes width and then height, so size must point to two floats. Nothing is written or counted
// when SVG is switched off.
static FakeSvg* OpenSvg(float* size)
{
    if (!g_script.svgEnabled)
        return nullptr;
    size[0] = g_script.svgWidth;
    size[1] = g_script.svgHeight;
    ++g_counters.svgOpen;
    return new FakeSvg{g_script.svgWidth, g_script.svgHeight};
}

__declspec(dllexport) void* img_svg_load_file(const wchar_t* path, float* size)
{
    Log("svg_load_file");
    return path && size ? OpenSvg(size) : nullptr;
}

__declspec(dllexport) void* img_svg_load_memory(const char* data, uint32_t bytes, float* size)
{
    Log("svg_load_memory");
    return data && bytes && size ? OpenSvg(size) : nullptr;
}

#ifndef LORVA_DOUBLE_WITHOUT_SVG_RENDER
// Defining LORVA_DOUBLE_WITHOUT_SVG_RENDER builds a DLL that lacks just this export, so looking it
// up by name fails. The whole target is painted, whatever its size.
__declspec(dllexport) void img_svg_render(IWICBitmap* target, void* handle, float scale)
{
    Log("svg_render");
    if (!target || !handle)
        return;
    UINT width = 0, height = 0;
    target->GetSize(&width, &height);
    IWICBitmapLock* lock = nullptr;
    WICRect rect{0, 0, static_cast<INT>(width), static_cast<INT>(height)};
    if (SUCCEEDED(target->Lock(&rect, WICBitmapLockWrite, &lock))) {
        UINT size = 0, stride = 0;
        BYTE* data = nullptr;
        lock->GetStride(&stride);
        lock->GetDataPointer(&size, &data);
        const uint32_t opaqueBlue = 0xFF0000FF;
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x)
                std::memcpy(data + y * stride + x * 4, &opaqueBlue, 4);
        lock->Release();
    }
}
#endif

__declspec(dllexport) void img_svg_close(void* handle)
{
    if (!handle)
        return;
    Log("svg_close");
    ++g_counters.svgClose;
    delete static_cast<FakeSvg*>(handle);
}

} // extern "C"
