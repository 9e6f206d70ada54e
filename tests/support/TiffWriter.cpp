/*
 * Builds a TIFF in one growing buffer, page by page, with the directories chained through offsets
 * patched in afterwards. Each directory's position is known only once the pixels and long values
 * before it are written, so the link to it starts as zero and is filled in later. The tag helpers
 * encode values little-endian with matching type and count, for the picture's own tags as well as
 * a test's extra ones.
 */
#include "support/TiffWriter.h"

#include <algorithm>
#include <map>

namespace lorva::test {
namespace {

void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

// Overwrites four bytes that must already be in the buffer, unlike Put32, which appends.
void Set32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

TiffTag Tag(uint16_t tag, uint16_t type, uint32_t count, std::vector<uint8_t> value)
{
    return TiffTag{tag, type, count, std::move(value)};
}

TiffTag Shorts(uint16_t tag, const std::vector<uint16_t>& values)
{
    std::vector<uint8_t> bytes;
    for (uint16_t v : values) {
        Put16(bytes, v);
    }
    return Tag(tag, 3, static_cast<uint32_t>(values.size()), bytes);
}

}  // namespace

TiffTag TiffAscii(uint16_t tag, const std::string& text)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    // The NUL is part of the count: "abc" has count 4 and still fits inside a directory entry.
    bytes.push_back(0);
    return Tag(tag, 2, static_cast<uint32_t>(bytes.size()), bytes);
}

TiffTag TiffShort(uint16_t tag, uint16_t value)
{
    return Shorts(tag, {value});
}

TiffTag TiffLong(uint16_t tag, uint32_t value)
{
    std::vector<uint8_t> bytes;
    Put32(bytes, value);
    return Tag(tag, 4, 1, bytes);
}

TiffTag TiffRational(uint16_t tag, uint32_t numerator, uint32_t denominator)
{
    std::vector<uint8_t> bytes;
    Put32(bytes, numerator);
    Put32(bytes, denominator);
    return Tag(tag, 5, 1, bytes);
}

std::vector<uint8_t> MakeTiff(uint32_t width, uint32_t height, const std::vector<TiffTag>& extra, int pages)
{
    std::vector<uint8_t> out = {'I', 'I', 42, 0};
    const size_t firstOffsetAt = out.size();
    Put32(out, 0);
    // Where the next directory's offset belongs: the header's field at first, later the end of the
    // previous directory. With no pages the header's offset stays 0.
    size_t linkAt = firstOffsetAt;
    const uint32_t stripBytes = width * height * 3;
    for (int page = 0; page < pages; ++page) {
        // The strip first, then the directory's out-of-line values, then the directory.
        const uint32_t stripOffset = static_cast<uint32_t>(out.size());
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                // Runs from 0 to 255 across the row: a width of 3 gives 0, 127 and 255. The max
                // prevents a division by zero at width 1.
                out.push_back(static_cast<uint8_t>(x * 255 / std::max(1u, width - 1)));
                out.push_back(static_cast<uint8_t>(y * 255 / std::max(1u, height - 1)));
                out.push_back(static_cast<uint8_t>(60 * page));
            }
        }
        // The map iterates by tag number, the ascending order TIFF requires of directory entries.
        std::map<uint16_t, TiffTag> tags;
        for (const TiffTag& t : {TiffLong(256, width), TiffLong(257, height), Shorts(258, {8, 8, 8}),
                                 TiffShort(259, 1), TiffShort(262, 2), TiffLong(273, stripOffset),
                                 TiffShort(277, 3), TiffLong(278, height), TiffLong(279, stripBytes),
                                 TiffRational(282, 72, 1), TiffRational(283, 72, 1), TiffShort(296, 2)}) {
            tags[t.tag] = t;
        }
        for (const TiffTag& t : extra) {
            tags[t.tag] = t;
        }
        std::map<uint16_t, uint32_t> valueOffsets;
        for (const auto& [number, t] : tags) {
            if (t.value.size() > 4) {
                // TIFF wants values and directories at even offsets, hence the padding byte here
                // and below.
                if (out.size() % 2 != 0) {
                    out.push_back(0);
                }
                valueOffsets[number] = static_cast<uint32_t>(out.size());
                out.insert(out.end(), t.value.begin(), t.value.end());
            }
        }
        if (out.size() % 2 != 0) {
            out.push_back(0);
        }
        // For a 2 by 2 first page without extra tags the strip fills 8 to 19, the long values
        // start at 20, 26 and 34, and the directory at 42.
        Set32(out, linkAt, static_cast<uint32_t>(out.size()));
        Put16(out, static_cast<uint16_t>(tags.size()));
        for (const auto& [number, t] : tags) {
            Put16(out, number);
            Put16(out, t.type);
            Put32(out, t.count);
            if (t.value.size() > 4) {
                Put32(out, valueOffsets[number]);
            } else {
                std::vector<uint8_t> inline4 = t.value;
                // A short value sits at the front of the four-byte field: the SHORT 3 becomes 03
                // 00 00 00.
                inline4.resize(4, 0);
                out.insert(out.end(), inline4.begin(), inline4.end());
            }
        }
        // This zero ends the chain unless another page patches it.
        linkAt = out.size();
        Put32(out, 0);
    }
    return out;
}

}  // namespace lorva::test
