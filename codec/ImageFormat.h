// The library's format numbers, chosen by a file name's extension.
#pragma once

namespace ImgCodec {

enum ImgFormat : int {
    kFormatUnknown = 0,
    kFormatBmp = 1,
    kFormatJpeg = 2,
    kFormatGif = 3,
    kFormatTiff = 4,
    kFormatPng = 5,
    kFormatIco = 6,
    kFormatPsd = 7,
    kFormatTga = 8,
    kFormatWebp = 9,
    kFormatDds = 11,
    kFormatDng = 12,
    kFormatSvg = 13,
    kFormatHeif = 14,
    kFormatAvif = 15,
    kFormatJxl = 16,
    kFormatQoi = 17,
    kFormatHdrPnm = 18,
    kFormatExr = 19,
    kFormatJpeg2000 = 20,
};

// The format of a path's extension (case-insensitive); unknown without one.
ImgFormat GetImageFormatFromPath(const wchar_t* path);

// The format of a name hint: a file name, or a bare extension with or without its dot.
ImgFormat GetImageFormatFromHint(const wchar_t* hint);

}  // namespace ImgCodec
