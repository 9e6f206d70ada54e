// From a PNG's inflated image data to B,G,R,A pixels: the geometry of the rows (one pass, or the
// seven Adam7 passes), undoing each row's filter in place, and turning samples of every colour type
// and bit depth into 8-bit B,G,R,A: 16-bit samples keep their high byte, 1/2/4-bit grey is scaled
// by bit replication, palette indices and tRNS colour keys become alpha. Gamma and significant bits
// are left alone. A row filtered with Up, Average or Paeth needs the row above it undone first, so
// the rows fall into chains that each begin with a row filtered with None or Sub (or a pass's first
// row); any number of threads undo chains, each one on its own, and then convert the finished rows.
// Pure byte work, no platform headers.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "codec/parsers/PngImageData.h"

namespace ImgCodec {

struct PngPass {
    uint32_t x0 = 0, y0 = 0, dx = 1, dy = 1;  // where the pass's pixels lie in the picture
    uint32_t width = 0, height = 0;           // the pass's own size, both at least 1
    size_t rowBytes = 0;                      // a row's samples, without its filter byte
    size_t offset = 0;                        // of the pass's first row in the inflated data
    size_t firstRow = 0;                      // index of the pass's first row among all rows
};

struct PngPasses {
    PngPass pass[7];
    unsigned count = 0;  // passes with pixels
    size_t rows = 0;     // rows of all passes
    size_t bytes = 0;    // the inflated data: every row's filter byte and samples
    size_t widestRow = 0;
    unsigned filterBytes = 0;  // bytes of a whole pixel for the filters (1 below 8 bits a pixel)
};

// The passes of a layout; false when the inflated data would not fit in memory's address range.
bool PlanPngPasses(const PngLayout& layout, PngPasses* passes);

// How samples become colours: the palette (indices beyond the PLTE chunk's entries stay opaque
// black, as libspng gives them) and the tRNS colour key of grey and RGB pictures.
struct PngColours {
    uint8_t palette[256][4] = {};  // B, G, R, A
    bool keyed = false;
    // As stored in the file. A grey key is compared with the sample as it stands (a key beyond the
    // bit depth matches nothing); an 8-bit RGB key with its low 8 bits; 16-bit keys whole.
    uint16_t keyGrey = 0, keyRed = 0, keyGreen = 0, keyBlue = 0;
};

class PngRowDecoder {
public:
    // Where in a picture of packed rows the inflated data may lie, so that no buffer of its own is
    // needed: at the end, when it is shorter than the picture (one pass whose rows, filter byte
    // included, are shorter than the picture's). kNoPlace otherwise.
    static constexpr size_t kNoPlace = SIZE_MAX;
    static size_t PlaceInPicture(const PngLayout& layout, const PngPasses& passes);

    // `data` is the inflated image data (passes.bytes long), unfiltered in place; `bgra` receives
    // the picture, packed rows (width * 4 bytes). `data` may be bgra + PlaceInPicture(): then a row
    // is written only once the rows of data it covers are used up.
    PngRowDecoder(const PngLayout& layout, const PngPasses& passes, const PngColours& colours, uint8_t* data,
                  uint8_t* bgra);
    PngRowDecoder(const PngRowDecoder&) = delete;
    PngRowDecoder& operator=(const PngRowDecoder&) = delete;

    // Checks that every row starts with one of the five filter types and finds the chains; false
    // (and no work to do) for an unknown type.
    bool Prepare();

    // Undoes the filters of chains no other thread has taken, in place, then writes the pixels of
    // bands of rows no other thread has taken (waiting for rows still being undone), until none is
    // left. Any number of threads may call it at once after Prepare(); the picture is complete when
    // every call has returned.
    void Work();

private:
    const PngPass& PassOf(size_t row) const;
    void UnfilterChain(size_t first, size_t end);
    void ConvertRow(size_t row);

    PngLayout layout_;
    const PngPasses& passes_;
    const PngColours& colours_;
    uint8_t* data_;
    uint8_t* bgra_;
    size_t stride_;
    bool inPicture_;  // data_ lies at the end of bgra_
    std::vector<uint8_t> zeros_;  // the row above each pass's first row
    std::vector<size_t> chains_;  // each chain's first row, then the number of rows
    std::unique_ptr<std::atomic<bool>[]> unfiltered_;  // per row
    std::unique_ptr<std::atomic<bool>[]> converted_;   // per row, when the data lies in the picture
    std::atomic<size_t> nextChain_{0};
    std::atomic<size_t> nextBand_{0};
};

}  // namespace ImgCodec
