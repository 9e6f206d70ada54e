#include "codec/PngDecoder.h"

#include <libdeflate.h>
#include <spng.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <vector>

#include "codec/PixelOrder.h"
#include "codec/WorkerThreads.h"
#include "codec/parsers/PngImageData.h"
#include "codec/parsers/PngRows.h"

namespace ImgCodec {

namespace {

// libspng's limits on one ancillary chunk and on all it keeps of them.
constexpr size_t kMaxChunkBytes = 64u << 20;
// DEFLATE expands its input at most about 1032 times (a 258-byte match in two bits): a picture whose
// inflated data is larger than that cannot be in its stream, and no memory is touched for it.
constexpr uint64_t kMaxInflateRatio = 1032;
// Below this many pixels one thread does all the work.
constexpr uint64_t kThreadedPixels = 1u << 18;
constexpr size_t kPageBytes = 4096;
// Memory is mapped ahead in pieces of this size.
constexpr size_t kTouchPieceBytes = 1u << 20;

struct SpngContext {
    spng_ctx* ctx = spng_ctx_new(0);
    SpngContext() = default;
    SpngContext(const SpngContext&) = delete;
    SpngContext& operator=(const SpngContext&) = delete;
    ~SpngContext()
    {
        if (ctx) spng_ctx_free(ctx);
    }
};

struct Decompressor {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    Decompressor() = default;
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
    ~Decompressor()
    {
        if (d) libdeflate_free_decompressor(d);
    }
};

size_t Pieces(size_t bytes)
{
    return (bytes + kTouchPieceBytes - 1) / kTouchPieceBytes;
}

// Writes into every page of piece i of a buffer so that the system maps the pages now, on this
// thread, and not one at a time inside a single-threaded step later.
void TouchPiece(uint8_t* buffer, size_t bytes, size_t i)
{
    const size_t end = std::min(bytes, (i + 1) * kTouchPieceBytes);
    for (size_t at = i * kTouchPieceBytes; at < end; at += kPageBytes) {
        buffer[at] = 0;
    }
}

// The palette and colour key as libspng applies them: all 256 palette entries as it holds them,
// alpha from tRNS for the indices it covers; a key for grey and RGB pictures only.
bool ReadColours(spng_ctx* ctx, const PngLayout& layout, PngColours* colours)
{
    spng_trns trns{};
    const bool hasTrns = spng_get_trns(ctx, &trns) == 0;
    if (layout.colourType == 3) {
        spng_plte plte{};
        if (spng_get_plte(ctx, &plte) != 0) {
            return false;
        }
        for (unsigned i = 0; i < 256; ++i) {
            colours->palette[i][0] = plte.entries[i].blue;
            colours->palette[i][1] = plte.entries[i].green;
            colours->palette[i][2] = plte.entries[i].red;
            colours->palette[i][3] = hasTrns && i < trns.n_type3_entries ? trns.type3_alpha[i] : 255;
        }
    } else if (hasTrns && (layout.colourType == 0 || layout.colourType == 2)) {
        colours->keyed = true;
        colours->keyGrey = trns.gray;
        colours->keyRed = trns.red;
        colours->keyGreen = trns.green;
        colours->keyBlue = trns.blue;
    }
    return true;
}

// libspng decodes from where it stopped (the first image-data chunk) row by row into `pixels` as
// R,G,B,A, turned to B,G,R,A in place. The CRCs are checked first: libspng does not reach the last
// chunk's.
bool DecodeRowByRow(spng_ctx* ctx, const uint8_t* data, const PngImageData& image, uint8_t* pixels, size_t bytes)
{
    for (const PngDataChunk& chunk : image.chunks) {
        if (!PngChunkCrcMatches(data, chunk)) {
            return false;
        }
    }
    if (!pixels || spng_decode_image(ctx, pixels, bytes, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0) {
        return false;
    }
    CopyRgbaAsBgra(pixels, pixels, bytes / 4);
    return true;
}

}  // namespace

bool DecodePngToBgra(const uint8_t* data, size_t size, uint32_t maxSide, unsigned threads,
                     const PngPixelsFor& pixelsFor)
{
    if (!data || size == 0 || !pixelsFor) {
        return false;
    }
    SpngContext png;
    if (!png.ctx || spng_set_png_buffer(png.ctx, data, size) != 0 ||
        spng_set_image_limits(png.ctx, maxSide, maxSide) != 0 ||
        spng_set_chunk_limits(png.ctx, kMaxChunkBytes, kMaxChunkBytes) != 0) {
        return false;
    }
    spng_ihdr ihdr{};
    if (spng_get_ihdr(png.ctx, &ihdr) != 0 || ihdr.width == 0 || ihdr.height == 0 || ihdr.width > maxSide ||
        ihdr.height > maxSide) {
        return false;
    }
    // Every chunk before the image data, with all of libspng's checks.
    size_t bytes = 0;
    if (spng_decode_chunks(png.ctx) != 0 || spng_decoded_image_size(png.ctx, SPNG_FMT_RGBA8, &bytes) != 0 ||
        bytes != static_cast<size_t>(ihdr.width) * ihdr.height * 4) {
        return false;
    }
    PngLayout layout;
    PngColours colours;
    PngImageData image;
    PngPasses passes;
    if (!ReadPngLayout(data, size, &layout) || layout.width != ihdr.width || layout.height != ihdr.height ||
        layout.bitDepth != ihdr.bit_depth || layout.colourType != ihdr.color_type ||
        layout.interlaced != (ihdr.interlace_method == 1) || !ReadColours(png.ctx, layout, &colours) ||
        !FindPngImageData(data, size, &image) || !PlanPngPasses(layout, &passes) ||
        passes.bytes / kMaxInflateRatio > image.streamBytes) {
        return false;
    }
    if (threads == 0) {
        threads = static_cast<uint64_t>(ihdr.width) * ihdr.height >= kThreadedPixels ? DecodeThreads() : 1;
    }

    uint8_t* pixels = pixelsFor(ihdr.width, ihdr.height);
    if (!pixels) {
        return false;
    }
    // The stream in one piece: the only chunk's payload where it lies, or all payloads joined. The
    // inflated data at the end of the pixels where it fits there, else in a buffer of its own.
    const bool join = image.chunks.size() != 1;
    std::unique_ptr<uint8_t[]> joined(join ? new (std::nothrow) uint8_t[std::max<size_t>(1, image.streamBytes)]
                                           : nullptr);
    const size_t place = PngRowDecoder::PlaceInPicture(layout, passes);
    std::unique_ptr<uint8_t[]> own(place == PngRowDecoder::kNoPlace ? new (std::nothrow) uint8_t[passes.bytes]
                                                                    : nullptr);
    uint8_t* inflated = own ? own.get() : place == PngRowDecoder::kNoPlace ? nullptr : pixels + place;
    if ((join && !joined) || !inflated) {
        joined.reset();
        own.reset();
        return DecodeRowByRow(png.ctx, data, image, pixels, bytes);
    }
    const uint8_t* stream = join ? joined.get() : data + image.chunks[0].offset;

    // All threads join the payloads and map the pages the inflated data goes to.
    SharedPieces copies(join ? image.chunks.size() : 0);
    SharedPieces dataPages(Pieces(passes.bytes));
    RunOnThreads(threads, [&](unsigned) {
        copies.Run([&](size_t i) { CopyPngDataChunk(data, image.chunks[i], joined.get()); });
        dataPages.Run([&](size_t i) { TouchPiece(inflated, passes.bytes, i); });
    });

    // This thread inflates while the others check the chunks' CRCs and map the pages of the pixels
    // not mapped yet; a damaged chunk makes the inflated data worthless.
    libdeflate_result result = LIBDEFLATE_BAD_DATA;
    size_t inflatedBytes = 0;
    const size_t unmapped = own ? bytes : place;
    SharedPieces crcs(image.chunks.size());
    SharedPieces pixelPages(Pieces(unmapped));
    std::atomic<bool> intact{true};
    const auto check = [&](size_t i) {
        if (!PngChunkCrcMatches(data, image.chunks[i])) intact.store(false, std::memory_order_relaxed);
    };
    RunOnThreads(threads, [&](unsigned part) {
        if (part != 0) {
            crcs.Run(check);
            pixelPages.Run([&](size_t i) { TouchPiece(pixels, unmapped, i); });
            return;
        }
        if (threads == 1) {
            crcs.Run(check);
        }
        Decompressor decompressor;
        if (intact && decompressor.d) {
            result = libdeflate_zlib_decompress_ex(decompressor.d, stream, image.streamBytes, inflated, passes.bytes,
                                                   nullptr, &inflatedBytes);
        }
        pixelPages.Stop();
    });
    if (!intact) {
        return false;
    }
    if (result == LIBDEFLATE_INSUFFICIENT_SPACE) {
        // More data than the picture needs: libspng reads what it needs and leaves the rest.
        own.reset();
        return DecodeRowByRow(png.ctx, data, image, pixels, bytes);
    }
    if (result != LIBDEFLATE_SUCCESS || inflatedBytes != passes.bytes) {
        return false;
    }
    PngRowDecoder rows(layout, passes, colours, inflated, pixels);
    if (!rows.Prepare()) {
        return false;
    }
    RunOnThreads(threads, [&](unsigned part) {
        // The joined stream is let go beside the work, not before it.
        if (part + 1 == threads) {
            joined.reset();
        }
        rows.Work();
    });
    return true;
}

}  // namespace ImgCodec
