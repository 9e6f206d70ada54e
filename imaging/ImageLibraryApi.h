// The binary interface of the codec library image.dll as the program binds it: the records that cross
// and the signatures of the fifteen entry points the program calls. Failure is null or 0, never more.
#pragma once

#include <cstdint>
#include <wincodec.h>

// The library's animation decoder; opaque to the program, which only hands the pointer back.
struct IAnimDecoder;
// An SVG document loaded by the library; opaque.
struct SvgHandle;

namespace lorva {

struct AnimInfo {
    uint32_t width;
    uint32_t height;
    uint32_t loopCount;    // 0 = forever
    uint32_t frameCount;   // 0 when unknown (always for GIF)
};
static_assert(sizeof(AnimInfo) == 16);

struct SvgSize {
    float width;
    float height;
};
static_assert(sizeof(SvgSize) == 8);

using ImgInitFn = void(__cdecl*)();
using ImgDeinitFn = void(__cdecl*)();
using ImgLoadHeifFileFn = IWICBitmap*(__cdecl*)(const wchar_t* path, IWICImagingFactory* factory);
using Img3rdLoadFn = IWICBitmap*(__cdecl*)(const wchar_t* path, IWICImagingFactory* factory);
using ImgSvgLoadFileFn = SvgHandle*(__cdecl*)(const wchar_t* path, SvgSize* size);
using ImgSvgRenderFn = void(__cdecl*)(IWICBitmap* target, SvgHandle* handle, float scale);
using ImgSvgCloseFn = void(__cdecl*)(SvgHandle* handle);
using ImgAnimOpenFn = IAnimDecoder*(__cdecl*)(const wchar_t* path, AnimInfo* info);
using ImgAnimNextFrameFn = int(__cdecl*)(IAnimDecoder* handle, uint8_t* canvas, uint32_t canvasBytes,
                                         int32_t* delayMs);
using ImgAnimResetFn = int(__cdecl*)(IAnimDecoder* handle);
using ImgAnimCloseFn = void(__cdecl*)(IAnimDecoder* handle);
using ImgLoadHeifMemoryFn = IWICBitmap*(__cdecl*)(const uint8_t* data, uint32_t size,
                                                  IWICImagingFactory* factory);
using ImgSvgLoadMemoryFn = SvgHandle*(__cdecl*)(const char* data, uint32_t byteCount, SvgSize* size);
using Img3rdLoadMemoryFn = IWICBitmap*(__cdecl*)(const uint8_t* data, uint32_t size, const wchar_t* nameHint,
                                                 IWICImagingFactory* factory);
using ImgAnimOpenMemoryFn = IAnimDecoder*(__cdecl*)(const uint8_t* data, uint32_t size, AnimInfo* info);

// The bound entry points; each is null when the library or the export is missing.
struct ImageLibraryApi {
    ImgInitFn img_3rd_init = nullptr;
    ImgDeinitFn img_3rd_deinit = nullptr;
    ImgLoadHeifFileFn img_load_heif_file = nullptr;
    Img3rdLoadFn img_3rd_load = nullptr;
    ImgSvgLoadFileFn img_svg_load_file = nullptr;
    ImgSvgRenderFn img_svg_render = nullptr;
    ImgSvgCloseFn img_svg_close = nullptr;
    ImgAnimOpenFn img_anim_open = nullptr;
    ImgAnimNextFrameFn img_anim_next_frame = nullptr;
    ImgAnimResetFn img_anim_reset = nullptr;
    ImgAnimCloseFn img_anim_close = nullptr;
    ImgLoadHeifMemoryFn img_load_heif_memory = nullptr;
    ImgSvgLoadMemoryFn img_svg_load_memory = nullptr;
    Img3rdLoadMemoryFn img_3rd_load_memory = nullptr;
    ImgAnimOpenMemoryFn img_anim_open_memory = nullptr;

    bool HasAnimationFile() const { return img_anim_open && img_anim_next_frame && img_anim_reset && img_anim_close; }
    bool HasAnimationMemory() const
    {
        return img_anim_open_memory && img_anim_next_frame && img_anim_reset && img_anim_close;
    }
    bool HasSvgFile() const { return img_svg_load_file && img_svg_render && img_svg_close; }
    bool HasSvgMemory() const { return img_svg_load_memory && img_svg_render && img_svg_close; }
};

} // namespace lorva
