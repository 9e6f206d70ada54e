/*
 * Maps file names and name hints to format numbers by looking the extension up in one table. A
 * hint goes through the path lookup first and is tried again as a bare extension, so both routes
 * share the same table and the same "unknown" result.
 */
#include "codec/ImageFormat.h"

#include <windows.h>
#include <shlwapi.h>

#include <string>

namespace ImgCodec {

namespace {
struct Extension {
    const wchar_t* text;
    ImgFormat format;
};
// Entries must be lower case, because the extension is lowered before it is compared. A format
// listed here need not have a decoder behind each entry point.
const Extension kExtensions[] = {
    {L"jpg", kFormatJpeg},    {L"jpeg", kFormatJpeg},  {L"jpe", kFormatJpeg},    {L"jfif", kFormatJpeg},
    {L"png", kFormatPng},     {L"apng", kFormatPng},   {L"bmp", kFormatBmp},     {L"gif", kFormatGif},
    {L"qoi", kFormatQoi},     {L"ico", kFormatIco},    {L"psd", kFormatPsd},     {L"tga", kFormatTga},
    {L"webp", kFormatWebp},   {L"dds", kFormatDds},    {L"dng", kFormatDng},     {L"svg", kFormatSvg},
    {L"avif", kFormatAvif},   {L"jxl", kFormatJxl},    {L"exr", kFormatExr},     {L"tiff", kFormatTiff},
    {L"tif", kFormatTiff},    {L"heif", kFormatHeif},  {L"heic", kFormatHeif},   {L"hdr", kFormatHdrPnm},
    {L"ppm", kFormatHdrPnm},  {L"pgm", kFormatHdrPnm}, {L"pnm", kFormatHdrPnm},  {L"j2k", kFormatJpeg2000},
    {L"jp2", kFormatJpeg2000},
};
}  // namespace

ImgFormat GetImageFormatFromPath(const wchar_t* path)
{
    if (!path) {
        return kFormatUnknown;
    }
    const wchar_t* dot = PathFindExtensionW(path);
    // PathFindExtensionW returns the end of the string when there is no extension, so dot[0] is
    // then the terminator. A name ending in a bare dot is unknown too.
    if (!dot || dot[0] != L'.' || dot[1] == L'\0') {
        return kFormatUnknown;
    }
    std::wstring ext(dot + 1);
    CharLowerW(ext.data());
    for (const Extension& e : kExtensions) {
        if (lstrcmpW(ext.c_str(), e.text) == 0) {
            return e.format;
        }
    }
    return kFormatUnknown;
}

ImgFormat GetImageFormatFromHint(const wchar_t* hint)
{
    if (!hint || !*hint) {
        return kFormatUnknown;
    }
    ImgFormat format = GetImageFormatFromPath(hint);
    // Turns "png" into ".png" and looks again. A hint that contains a dot, such as "a.xyz", stays
    // unknown.
    if (format == kFormatUnknown && !wcschr(hint, L'.')) {
        format = GetImageFormatFromPath((std::wstring(L".") + hint).c_str());
    }
    return format;
}

}  // namespace ImgCodec
