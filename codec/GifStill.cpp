// The first frame of a GIF through giflib, placed on a canvas of the logical screen: pixels outside
// the frame and of the transparent index have alpha 0; the background colour is not painted.
#include <gif_lib.h>

#include <cstring>
#include <vector>

#include "codec/StillDecoders.h"
#include "codec/WicBitmaps.h"

namespace ImgCodec {

namespace {

// Read state that giflib reaches through UserData. pos stays at or below size, so size - pos
// cannot wrap.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

// Hands out what is left when giflib asks for more. With size 10, pos 8 and count 5 it copies 2
// bytes and returns 2; the next call returns 0, and giflib treats the shortfall as a read error.
int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int count)
{
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    if (count <= 0) return 0;
    const size_t left = reader->size - reader->pos;
    const size_t n = static_cast<size_t>(count) < left ? static_cast<size_t>(count) : left;
    std::memcpy(buffer, reader->data + reader->pos, n);
    reader->pos += n;
    return static_cast<int>(n);
}

// Closes the decoder on every way out of DecodeGifFirstFrame, which has many early returns.
struct GifFile {
    GifFileType* gif;
    ~GifFile()
    {
        if (gif) {
            int error = 0;
            DGifCloseFile(gif, &error);
        }
    }
};

// Decodes the first image's indices row by row (interlaced images in their four passes).
bool ReadFrameIndices(GifFileType* gif, int width, int height, std::vector<GifByteType>& indices)
{
    indices.assign(static_cast<size_t>(width) * height, 0);
    if (gif->Image.Interlace) {
        // Rows arrive in the order they are stored but are written to their final place. For a
        // height of 10 the passes fill rows 0 and 8, then 4, then 2 and 6, then 1, 3, 5, 7 and 9.
        static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass) {
            for (int y = kStart[pass]; y < height; y += kStep[pass]) {
                if (DGifGetLine(gif, &indices[static_cast<size_t>(y) * width], width) != GIF_OK) return false;
            }
        }
        return true;
    }
    for (int y = 0; y < height; ++y) {
        if (DGifGetLine(gif, &indices[static_cast<size_t>(y) * width], width) != GIF_OK) return false;
    }
    return true;
}

}  // namespace

IWICBitmap* DecodeGifFirstFrame(const uint8_t* data, size_t size, IWICImagingFactory* factory)
{
    if (!data || size == 0 || !factory) {
        return nullptr;
    }
    // Declared before the GifFile so that it is destroyed after it, because giflib keeps a pointer
    // to the reader.
    MemoryReader reader{data, size, 0};
    int error = 0;
    GifFile file{DGifOpen(&reader, ReadFromMemory, &error)};
    if (!file.gif) {
        return nullptr;
    }
    GifFileType* gif = file.gif;
    const int screenW = gif->SWidth, screenH = gif->SHeight;
    // The screen size is limited before the canvas is allocated from it.
    if (screenW <= 0 || screenH <= 0 || static_cast<uint32_t>(screenW) > kMaxStillSide ||
        static_cast<uint32_t>(screenH) > kMaxStillSide) {
        return nullptr;
    }
    // This value is -1, which no palette index equals, so without a graphics control block no
    // pixel is skipped as transparent.
    int transparent = NO_TRANSPARENT_COLOR;
    // Walks the records until the first image, gathering the transparent index on the way. The
    // graphics control extension stands ahead of the image it applies to.
    for (;;) {
        GifRecordType record;
        if (DGifGetRecordType(gif, &record) != GIF_OK) {
            return nullptr;
        }
        if (record == TERMINATE_RECORD_TYPE) {
            return nullptr;  // no image at all
        }
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) != GIF_OK) {
                return nullptr;
            }
            // ext[0] holds the length of the sub-block and its data starts at ext + 1. A graphics
            // control block needs four bytes.
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
                GraphicsControlBlock gcb{};
                if (DGifExtensionToGCB(ext[0], ext + 1, &gcb) == GIF_OK) {
                    transparent = gcb.TransparentColor;
                }
            }
            // The remaining sub-blocks must be read up to the terminator, where ext becomes null;
            // otherwise the next record type would be read from the middle of the extension.
            while (ext) {
                if (DGifGetExtensionNext(gif, &ext) != GIF_OK) return nullptr;
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) {
            continue;
        }
        if (DGifGetImageDesc(gif) != GIF_OK) {
            return nullptr;
        }
        const int left = gif->Image.Left, top = gif->Image.Top;
        const int width = gif->Image.Width, height = gif->Image.Height;
        // The frame's own palette wins over the global one. A file with neither cannot be coloured
        // and is refused.
        const ColorMapObject* map = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
        if (width <= 0 || height <= 0 || !map || !map->Colors) {
            return nullptr;
        }
        std::vector<GifByteType> indices;
        if (!ReadFrameIndices(gif, width, height, indices)) {
            return nullptr;
        }
        // Starts fully transparent, so pixels skipped below keep alpha 0.
        std::vector<uint8_t> canvas(static_cast<size_t>(screenW) * screenH * 4, 0);
        for (int y = 0; y < height; ++y) {
            const int cy = top + y;
            if (cy < 0 || cy >= screenH) continue;
            for (int x = 0; x < width; ++x) {
                const int cx = left + x;
                // A frame may reach past the screen and is clipped. On a screen 10 wide with left
                // 8 and width 5, columns 0 and 1 are drawn and 2 to 4 dropped.
                if (cx < 0 || cx >= screenW) continue;
                const int index = indices[static_cast<size_t>(y) * width + x];
                // Indices beyond the palette are left transparent, which also keeps the lookup
                // inside Colors.
                if (index == transparent || index >= map->ColorCount) continue;
                uint8_t* px = &canvas[(static_cast<size_t>(cy) * screenW + cx) * 4];
                px[0] = map->Colors[index].Blue;
                px[1] = map->Colors[index].Green;
                px[2] = map->Colors[index].Red;
                px[3] = 255;
            }
        }
        return CreateBitmapFromBgra(screenW, screenH, canvas.data(), factory);
    }
}

}  // namespace ImgCodec
