#include "codec/parsers/PngRows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ImgCodec {

namespace {

// Adam7: where each pass starts and how far apart its pixels lie.
constexpr uint32_t kPassX0[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr uint32_t kPassY0[7] = {0, 0, 4, 0, 2, 0, 1};
constexpr uint32_t kPassDx[7] = {8, 8, 4, 4, 2, 2, 1};
constexpr uint32_t kPassDy[7] = {8, 8, 8, 4, 4, 2, 2};

// Rows are converted in bands of about this many pixels.
constexpr size_t kBandPixels = 1u << 16;

unsigned Channels(uint8_t colourType)
{
    switch (colourType) {
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 1;
    }
}

void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

void WaitUntilSet(const std::atomic<bool>& flag)
{
    for (unsigned spins = 0; !flag.load(std::memory_order_acquire); ++spins) {
        if (spins < 512) {
            CpuRelax();
        } else {
            std::this_thread::yield();
        }
    }
}

// ------------------------------------------------------------------------------------ filters

// Up: each byte plus the one above, eight bytes at a time without carries between them.
void AddUp(uint8_t* row, const uint8_t* above, size_t count)
{
    constexpr uint64_t kLow = 0x7F7F7F7F7F7F7F7Full;
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, row + i, 8);
        std::memcpy(&y, above + i, 8);
        x = ((x & kLow) + (y & kLow)) ^ ((x ^ y) & ~kLow);
        std::memcpy(row + i, &x, 8);
    }
    for (; i < count; ++i) {
        row[i] = static_cast<uint8_t>(row[i] + above[i]);
    }
}

inline uint8_t Paeth(int a, int b, int c)
{
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    if (pa <= pb && pa <= pc) {
        return static_cast<uint8_t>(a);
    }
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Calls op(0) ... op(B - 1) with constant indices, so that a pixel's bytes stay in registers.
template <class Op, size_t... K>
inline void EachByte(std::index_sequence<K...>, Op&& op)
{
    (op(std::integral_constant<size_t, K>{}), ...);
}

// Undoes Sub (1), Average (3) or Paeth (4) on bytes [start, end) of a row whose filter unit is B
// bytes (both multiples of B). The pixel to the left and the one above it are carried from pixel to
// pixel: the first pixel of a row has zeros there.
template <unsigned B>
void UndoLeftFilter(uint8_t type, uint8_t* row, const uint8_t* above, size_t start, size_t end)
{
    constexpr auto bytes = std::make_index_sequence<B>{};
    uint8_t left[B] = {};
    uint8_t aboveLeft[B] = {};
    if (start >= B) {
        std::memcpy(left, row + start - B, B);
        std::memcpy(aboveLeft, above + start - B, B);
    }
    if (type == 1) {
        for (size_t i = start; i < end; i += B) {
            EachByte(bytes, [&](auto k) { left[k] = row[i + k] = static_cast<uint8_t>(row[i + k] + left[k]); });
        }
    } else if (type == 3) {
        for (size_t i = start; i < end; i += B) {
            EachByte(bytes, [&](auto k) {
                left[k] = row[i + k] = static_cast<uint8_t>(row[i + k] + ((left[k] + above[i + k]) >> 1));
            });
        }
    } else {
        for (size_t i = start; i < end; i += B) {
            EachByte(bytes, [&](auto k) {
                const uint8_t up = above[i + k];
                left[k] = row[i + k] = static_cast<uint8_t>(row[i + k] + Paeth(left[k], up, aboveLeft[k]));
                aboveLeft[k] = up;
            });
        }
    }
}

#if defined(__SSE2__)
// Four rows of 8-bit RGB or RGBA at once, all filtered with Average or Paeth: one pixel of each row in
// a lane of its own, each row one pixel behind the row above it, so that the pixel above a lane's
// pixel is the lane before it one step earlier. The rows' chains of dependent pixels then advance
// together instead of one after another. `above` is the row above the first (unfiltered); a lane
// of RGB reads the byte after its pixel, which lies within the data (the next row's filter byte at
// a row's end, as the rows come four at a time).

inline __m128i Lanes(uint32_t l0, uint32_t l1, uint32_t l2, uint32_t l3)
{
    return _mm_set_epi32(static_cast<int>(l3), static_cast<int>(l2), static_cast<int>(l1), static_cast<int>(l0));
}

// Four bytes at p as a number: a pixel of 8-bit RGBA, or one of 8-bit RGB and the byte after it
// (which the lanes carry along unused).
inline uint32_t Load32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}


template <unsigned B>
void StorePixel(uint8_t* p, uint32_t v)
{
    if constexpr (B == 4) {
        std::memcpy(p, &v, 4);
    } else {
        const uint16_t low = static_cast<uint16_t>(v);
        std::memcpy(p, &low, 2);
        p[2] = static_cast<uint8_t>(v >> 16);
    }
}

inline __m128i Abs16(__m128i v)
{
    return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
}

inline __m128i Choose(__m128i mask, __m128i yes, __m128i no)
{
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// The Paeth predictor on eight 16-bit samples: a (left), b (above), c (above left).
inline __m128i Paeth16(__m128i a, __m128i b, __m128i c)
{
    const __m128i pa = _mm_sub_epi16(b, c);  // p - a
    const __m128i pb = _mm_sub_epi16(a, c);  // p - b
    const __m128i absA = Abs16(pa), absB = Abs16(pb), absC = Abs16(_mm_add_epi16(pa, pb));
    const __m128i least = _mm_min_epi16(_mm_min_epi16(absA, absB), absC);
    return Choose(_mm_cmpeq_epi16(least, absA), a, Choose(_mm_cmpeq_epi16(least, absB), b, c));
}

inline __m128i PaethBytes(__m128i a, __m128i b, __m128i c)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = Paeth16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(c, zero));
    const __m128i high = Paeth16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(c, zero));
    return _mm_packus_epi16(low, high);
}

template <unsigned B, int Type>
void UndoFourRows(uint8_t* const rows[4], const uint8_t* above, size_t width)
{
    // Row k's first 3 - k pixels one by one; then row k's pixel t - k at step t.
    for (unsigned k = 0; k < 3; ++k) {
        UndoLeftFilter<B>(Type, rows[k], k ? rows[k - 1] : above, 0, (3 - k) * B);
    }
    uint8_t* r0 = rows[0] + 3 * B;
    uint8_t* r1 = rows[1] + 2 * B;
    uint8_t* r2 = rows[2] + B;
    uint8_t* r3 = rows[3];
    const uint8_t* up0 = above + 3 * B;
    __m128i left = Lanes(Load32(r0 - B), Load32(r1 - B), Load32(r2 - B), 0);
    __m128i leftBefore = Lanes(Load32(r0 - 2 * B), Load32(r1 - 2 * B), 0, 0);
    const __m128i one = _mm_set1_epi8(1);
    for (size_t t = 3; t < width; ++t, r0 += B, r1 += B, r2 += B, r3 += B, up0 += B) {
        const __m128i raw = Lanes(Load32(r0), Load32(r1), Load32(r2), Load32(r3));
        const __m128i up = _mm_or_si128(_mm_slli_si128(left, 4), _mm_cvtsi32_si128(static_cast<int>(Load32(up0))));
        __m128i predicted;
        if constexpr (Type == 3) {
            // The floor of the mean: the rounded-up mean less the odd bit.
            predicted = _mm_sub_epi8(_mm_avg_epu8(left, up), _mm_and_si128(_mm_xor_si128(left, up), one));
        } else {
            const __m128i upLeft =
                _mm_or_si128(_mm_slli_si128(leftBefore, 4), _mm_cvtsi32_si128(static_cast<int>(Load32(up0 - B))));
            predicted = PaethBytes(left, up, upLeft);
        }
        const __m128i pixels = _mm_add_epi8(raw, predicted);
        StorePixel<B>(r0, static_cast<uint32_t>(_mm_cvtsi128_si32(pixels)));
        StorePixel<B>(r1, static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(pixels, 4))));
        StorePixel<B>(r2, static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(pixels, 8))));
        StorePixel<B>(r3, static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(pixels, 12))));
        leftBefore = left;
        left = pixels;
    }
    // The last k pixels of row k, each row's above row now complete.
    for (unsigned k = 1; k < 4; ++k) {
        UndoLeftFilter<B>(Type, rows[k], rows[k - 1], (width - k) * B, width * B);
    }
}
#endif

void UnfilterRow(uint8_t type, unsigned filterBytes, uint8_t* row, const uint8_t* above, size_t count)
{
    if (type == 0) {
        return;
    }
    if (type == 2) {
        AddUp(row, above, count);
        return;
    }
    switch (filterBytes) {
    case 1:
        return UndoLeftFilter<1>(type, row, above, 0, count);
    case 2:
        return UndoLeftFilter<2>(type, row, above, 0, count);
    case 3:
        return UndoLeftFilter<3>(type, row, above, 0, count);
    case 4:
        return UndoLeftFilter<4>(type, row, above, 0, count);
    case 6:
        return UndoLeftFilter<6>(type, row, above, 0, count);
    default:
        return UndoLeftFilter<8>(type, row, above, 0, count);
    }
}

// ------------------------------------------------------------------------------------ pixels

uint16_t Be16(const uint8_t* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

// A sample of 1, 2 or 4 bits: pixel k of a packed row, the leftmost pixel in the high bits.
uint8_t PackedSample(const uint8_t* raw, uint32_t k, unsigned depth)
{
    const size_t bit = static_cast<size_t>(k) * depth;
    const unsigned shift = 8 - depth - static_cast<unsigned>(bit & 7);
    return static_cast<uint8_t>((raw[bit >> 3] >> shift) & ((1u << depth) - 1));
}

// Writes the `count` pixels of a pass row; `out` is the first one's place, Step (or `step` when Step
// is 0) the bytes from one of the pass's pixels to the next in the picture.
template <size_t Step>
void ConvertPixels(const PngLayout& layout, const PngColours& colours, const uint8_t* raw, uint32_t count,
                   uint8_t* out, size_t step)
{
    const size_t advance = Step ? Step : step;
    const auto put = [&](uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
        const uint8_t pixel[4] = {b, g, r, a};
        std::memcpy(out, pixel, 4);
        out += advance;
    };
    const bool keyed = colours.keyed;
    const unsigned depth = layout.bitDepth;
    switch (layout.colourType) {
    case 0:
        if (depth == 16) {
            for (uint32_t k = 0; k < count; ++k) {
                const uint8_t* s = raw + 2 * static_cast<size_t>(k);
                put(s[0], s[0], s[0], keyed && Be16(s) == colours.keyGrey ? 0 : 255);
            }
        } else if (depth == 8 && !keyed) {
            for (uint32_t k = 0; k < count; ++k) {
                put(raw[k], raw[k], raw[k], 255);
            }
        } else if (depth == 8) {
            for (uint32_t k = 0; k < count; ++k) {
                const uint8_t v = raw[k];
                put(v, v, v, v == colours.keyGrey ? 0 : 255);
            }
        } else {
            const unsigned scale = depth == 1 ? 255 : depth == 2 ? 85 : 17;
            for (uint32_t k = 0; k < count; ++k) {
                const uint8_t sample = PackedSample(raw, k, depth);
                const uint8_t v = static_cast<uint8_t>(sample * scale);
                put(v, v, v, keyed && sample == colours.keyGrey ? 0 : 255);
            }
        }
        break;
    case 2:
        if (depth == 16) {
            for (uint32_t k = 0; k < count; ++k) {
                const uint8_t* s = raw + 6 * static_cast<size_t>(k);
                const bool clear = keyed && Be16(s) == colours.keyRed && Be16(s + 2) == colours.keyGreen &&
                                   Be16(s + 4) == colours.keyBlue;
                put(s[4], s[2], s[0], clear ? 0 : 255);
            }
        } else if (!keyed) {
            for (uint32_t k = 0; k < count; ++k) {
                const uint8_t* s = raw + 3 * static_cast<size_t>(k);
                put(s[2], s[1], s[0], 255);
            }
        } else {
            const uint8_t kr = static_cast<uint8_t>(colours.keyRed), kg = static_cast<uint8_t>(colours.keyGreen),
                          kb = static_cast<uint8_t>(colours.keyBlue);
            for (uint32_t k = 0; k < count; ++k) {
                const uint8_t* s = raw + 3 * static_cast<size_t>(k);
                const bool clear = s[0] == kr && s[1] == kg && s[2] == kb;
                put(s[2], s[1], s[0], clear ? 0 : 255);
            }
        }
        break;
    case 3:
        for (uint32_t k = 0; k < count; ++k) {
            const uint8_t index = depth == 8 ? raw[k] : PackedSample(raw, k, depth);
            std::memcpy(out, colours.palette[index], 4);
            out += advance;
        }
        break;
    case 4:
        if (depth == 16) {
            for (uint32_t k = 0; k < count; ++k) {
                const uint8_t* s = raw + 4 * static_cast<size_t>(k);
                put(s[0], s[0], s[0], s[2]);
            }
        } else {
            for (uint32_t k = 0; k < count; ++k) {
                const uint8_t* s = raw + 2 * static_cast<size_t>(k);
                put(s[0], s[0], s[0], s[1]);
            }
        }
        break;
    default:
        if (depth == 16) {
            for (uint32_t k = 0; k < count; ++k) {
                const uint8_t* s = raw + 8 * static_cast<size_t>(k);
                put(s[4], s[2], s[0], s[6]);
            }
        } else {
            for (uint32_t k = 0; k < count; ++k) {
                const uint8_t* s = raw + 4 * static_cast<size_t>(k);
                put(s[2], s[1], s[0], s[3]);
            }
        }
        break;
    }
}

}  // namespace

bool PlanPngPasses(const PngLayout& layout, PngPasses* passes)
{
    if (!passes || layout.width == 0 || layout.height == 0) {
        return false;
    }
    *passes = PngPasses{};
    const uint64_t pixelBits = static_cast<uint64_t>(Channels(layout.colourType)) * layout.bitDepth;
    passes->filterBytes = static_cast<unsigned>(std::max<uint64_t>(1, pixelBits / 8));
    const unsigned count = layout.interlaced ? 7 : 1;
    size_t offset = 0;
    size_t rows = 0;
    for (unsigned p = 0; p < count; ++p) {
        PngPass pass;
        if (layout.interlaced) {
            pass.x0 = kPassX0[p];
            pass.y0 = kPassY0[p];
            pass.dx = kPassDx[p];
            pass.dy = kPassDy[p];
        }
        if (layout.width <= pass.x0 || layout.height <= pass.y0) {
            continue;
        }
        pass.width = (layout.width - pass.x0 + pass.dx - 1) / pass.dx;
        pass.height = (layout.height - pass.y0 + pass.dy - 1) / pass.dy;
        const uint64_t rowBytes = (pass.width * pixelBits + 7) / 8;
        if (rowBytes >= SIZE_MAX / 2 || (rowBytes + 1) > (SIZE_MAX - offset) / pass.height) {
            return false;
        }
        pass.rowBytes = static_cast<size_t>(rowBytes);
        pass.offset = offset;
        pass.firstRow = rows;
        offset += (pass.rowBytes + 1) * pass.height;
        rows += pass.height;
        passes->widestRow = std::max(passes->widestRow, pass.rowBytes);
        passes->pass[passes->count++] = pass;
    }
    passes->rows = rows;
    passes->bytes = offset;
    return true;
}

size_t PngRowDecoder::PlaceInPicture(const PngLayout& layout, const PngPasses& passes)
{
    const size_t picture = static_cast<size_t>(layout.width) * layout.height * 4;
    if (passes.count != 1 || passes.pass[0].dx != 1 || passes.pass[0].rowBytes + 1 > static_cast<size_t>(layout.width) * 4) {
        return kNoPlace;
    }
    return picture - passes.bytes;
}

PngRowDecoder::PngRowDecoder(const PngLayout& layout, const PngPasses& passes, const PngColours& colours,
                             uint8_t* data, uint8_t* bgra)
    : layout_(layout),
      passes_(passes),
      colours_(colours),
      data_(data),
      bgra_(bgra),
      stride_(static_cast<size_t>(layout.width) * 4),
      inPicture_(PlaceInPicture(layout, passes) != kNoPlace && data == bgra + PlaceInPicture(layout, passes)),
      zeros_(passes.widestRow + 4),  // the four-row lanes read a byte past a row of RGB
      unfiltered_(std::make_unique<std::atomic<bool>[]>(passes.rows)),
      converted_(inPicture_ ? std::make_unique<std::atomic<bool>[]>(passes.rows) : nullptr)
{
}

bool PngRowDecoder::Prepare()
{
    chains_.clear();
    for (unsigned p = 0; p < passes_.count; ++p) {
        const PngPass& pass = passes_.pass[p];
        for (uint32_t r = 0; r < pass.height; ++r) {
            const uint8_t type = data_[pass.offset + r * (pass.rowBytes + 1)];
            if (type > 4) {
                chains_.clear();
                return false;
            }
            if (r == 0 || type < 2) {
                chains_.push_back(pass.firstRow + r);
            }
        }
    }
    chains_.push_back(passes_.rows);
    return true;
}

void PngRowDecoder::Work()
{
    for (;;) {
        const size_t chain = nextChain_.fetch_add(1, std::memory_order_relaxed);
        if (chain + 1 >= chains_.size()) {
            break;
        }
        UnfilterChain(chains_[chain], chains_[chain + 1]);
    }
    // Every chain has a thread now: the rows of any band will be ready.
    const size_t bandRows = std::max<size_t>(1, kBandPixels / layout_.width);
    for (;;) {
        const size_t first = nextBand_.fetch_add(1, std::memory_order_relaxed) * bandRows;
        if (chains_.empty() || first >= passes_.rows) {
            return;
        }
        const size_t end = std::min(first + bandRows, passes_.rows);
        for (size_t row = first; row < end; ++row) {
            WaitUntilSet(unfiltered_[row]);
            ConvertRow(row);
        }
    }
}

const PngPass& PngRowDecoder::PassOf(size_t row) const
{
    unsigned p = 0;
    while (p + 1 < passes_.count && row >= passes_.pass[p + 1].firstRow) {
        ++p;
    }
    return passes_.pass[p];
}

void PngRowDecoder::UnfilterChain(size_t first, size_t end)
{
    const PngPass& pass = PassOf(first);
    const size_t pitch = pass.rowBytes + 1;
    for (size_t index = first; index < end;) {
        uint8_t* row = data_ + pass.offset + (index - pass.firstRow) * pitch;
        const uint8_t* above = index == pass.firstRow ? zeros_.data() : row + 1 - pitch;
#if defined(__SSE2__)
        // Four rows of 8-bit RGB or RGBA filtered alike with Average or Paeth go together.
        const unsigned unit = passes_.filterBytes;
        const uint8_t type = row[0];
        if ((unit == 3 || unit == 4) && layout_.bitDepth == 8 && (type == 3 || type == 4) && pass.width >= 8 &&
            index + 4 <= end && row[pitch] == type && row[2 * pitch] == type && row[3 * pitch] == type) {
            uint8_t* const rows[4] = {row + 1, row + 1 + pitch, row + 1 + 2 * pitch, row + 1 + 3 * pitch};
            if (unit == 3) {
                type == 3 ? UndoFourRows<3, 3>(rows, above, pass.width) : UndoFourRows<3, 4>(rows, above, pass.width);
            } else {
                type == 3 ? UndoFourRows<4, 3>(rows, above, pass.width) : UndoFourRows<4, 4>(rows, above, pass.width);
            }
            for (size_t i = 0; i < 4; ++i) {
                unfiltered_[index + i].store(true, std::memory_order_release);
            }
            index += 4;
            continue;
        }
#endif
        UnfilterRow(row[0], passes_.filterBytes, row + 1, above, pass.rowBytes);
        unfiltered_[index].store(true, std::memory_order_release);
        ++index;
    }
}

void PngRowDecoder::ConvertRow(size_t index)
{
    const PngPass& pass = PassOf(index);
    const size_t r = index - pass.firstRow;
    const size_t pitch = pass.rowBytes + 1;
    const uint8_t* raw = data_ + pass.offset + r * pitch + 1;
    uint8_t* out = bgra_ + (pass.y0 + r * pass.dy) * stride_ + static_cast<size_t>(pass.x0) * 4;
    std::vector<uint8_t> own;
    if (inPicture_) {
        // The data's rows that this row of pixels covers (all at or above it) must be used up first:
        // converted, and the row below each unfiltered. Its own row of data is copied aside.
        const size_t place = static_cast<size_t>(data_ - bgra_);
        const size_t start = index * stride_, end = start + stride_;
        if (end > place) {
            const size_t first = start > place ? (start - place) / pitch : 0;
            const size_t last = std::min((end - 1 - place) / pitch, index);
            for (size_t j = first; j <= last && j < index; ++j) {
                WaitUntilSet(converted_[j]);
            }
            if (last + 1 < passes_.rows) {
                WaitUntilSet(unfiltered_[last + 1]);
            }
            if (last == index) {
                own.assign(raw, raw + pass.rowBytes);
                raw = own.data();
            }
        }
    }
    if (pass.dx == 1) {
        ConvertPixels<4>(layout_, colours_, raw, pass.width, out, 4);
    } else {
        ConvertPixels<0>(layout_, colours_, raw, pass.width, out, static_cast<size_t>(pass.dx) * 4);
    }
    if (inPicture_) {
        converted_[index].store(true, std::memory_order_release);
    }
}

}  // namespace ImgCodec
