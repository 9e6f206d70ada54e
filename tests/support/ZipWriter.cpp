/*
 * Builds a whole zip archive in one buffer from names and bytes held in memory. One pass over the
 * entries appends each local header with its data to the output and collects the matching central
 * directory record in a second buffer. The directory is then appended behind the last entry,
 * followed by the end record that says where it starts. Numbers go out low byte first through the
 * two Put helpers.
 */
#include "support/ZipWriter.h"

namespace lorva::test {
namespace {

// Bitwise CRC-32 in its reflected form. Starting from all ones and inverting at the end gives 0
// for an empty entry.
uint32_t Crc32(const std::vector<uint8_t>& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            // The subtraction makes a mask without a branch: a low bit of 1 gives all ones and
            // applies the polynomial, 0 leaves just the shift.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// The fields a local header and a central directory record share, from "version needed" on.
void PutCommon(std::vector<uint8_t>& out, const ZipEntry& entry, uint32_t crc)
{
    Put16(out, 10);  // version needed
    Put16(out, 0);   // flags
    Put16(out, 0);   // stored
    Put16(out, kZipEntryTime);
    Put16(out, kZipEntryDate);
    Put32(out, crc);
    Put32(out, static_cast<uint32_t>(entry.bytes.size()));
    Put32(out, static_cast<uint32_t>(entry.bytes.size()));
    Put16(out, static_cast<uint32_t>(entry.name.size()));
    Put16(out, 0);  // extra field
}

}  // namespace

std::vector<uint8_t> MakeStoredZip(const std::vector<ZipEntry>& entries)
{
    std::vector<uint8_t> out;
    std::vector<uint8_t> directory;
    for (const ZipEntry& entry : entries) {
        const uint32_t crc = Crc32(entry.bytes);
        // Taken before the local header is appended, since the directory must point at that
        // header. A 5-character name with 100 bytes takes 30 + 5 + 100, so the next entry's offset
        // is 135.
        const uint32_t offset = static_cast<uint32_t>(out.size());
        Put32(out, 0x04034B50);
        PutCommon(out, entry, crc);
        out.insert(out.end(), entry.name.begin(), entry.name.end());
        out.insert(out.end(), entry.bytes.begin(), entry.bytes.end());

        Put32(directory, 0x02014B50);
        Put16(directory, 20);  // made by
        PutCommon(directory, entry, crc);
        Put16(directory, 0);   // comment
        Put16(directory, 0);   // disk
        Put16(directory, 0);   // internal attributes
        Put32(directory, 0);   // external attributes
        Put32(directory, offset);
        directory.insert(directory.end(), entry.name.begin(), entry.name.end());
    }
    const uint32_t directoryOffset = static_cast<uint32_t>(out.size());
    out.insert(out.end(), directory.begin(), directory.end());
    Put32(out, 0x06054B50);
    Put16(out, 0);
    Put16(out, 0);
    // The count is written twice: the entries on this disk, then those of the whole archive.
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put32(out, static_cast<uint32_t>(directory.size()));
    Put32(out, directoryOffset);
    Put16(out, 0);
    return out;
}

}  // namespace lorva::test
