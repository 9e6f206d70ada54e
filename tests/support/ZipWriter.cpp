// Stored zip archives (see ZipWriter.h).
#include "support/ZipWriter.h"

#include <zlib.h>

#include "support/TempFolder.h"

namespace lorva::test {
namespace {

void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

constexpr uint32_t kUtf8Names = 1u << 11;

}  // namespace

bool WriteStoredZip(const std::wstring& path, const std::vector<ZipEntry>& entries)
{
    std::vector<uint8_t> out;
    std::vector<uint8_t> directory;
    for (const ZipEntry& entry : entries) {
        const uint32_t crc = static_cast<uint32_t>(
            crc32(0, entry.bytes.data(), static_cast<uInt>(entry.bytes.size())));
        const uint32_t size = static_cast<uint32_t>(entry.bytes.size());
        const uint32_t offset = static_cast<uint32_t>(out.size());
        const uint16_t nameLength = static_cast<uint16_t>(entry.name.size());

        Put32(out, 0x04034B50);
        Put16(out, 10);          // version needed
        Put16(out, kUtf8Names);  // flags
        Put16(out, 0);           // stored
        Put16(out, 0);           // time
        Put16(out, 0x21);        // date: 1980-01-01
        Put32(out, crc);
        Put32(out, size);
        Put32(out, size);
        Put16(out, nameLength);
        Put16(out, 0);
        out.insert(out.end(), entry.name.begin(), entry.name.end());
        out.insert(out.end(), entry.bytes.begin(), entry.bytes.end());

        Put32(directory, 0x02014B50);
        Put16(directory, 20);  // made by
        Put16(directory, 10);
        Put16(directory, kUtf8Names);
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0x21);
        Put32(directory, crc);
        Put32(directory, size);
        Put32(directory, size);
        Put16(directory, nameLength);
        Put16(directory, 0);  // extra
        Put16(directory, 0);  // comment
        Put16(directory, 0);  // disk
        Put16(directory, 0);  // internal attributes
        Put32(directory, 0);  // external attributes
        Put32(directory, offset);
        directory.insert(directory.end(), entry.name.begin(), entry.name.end());
    }
    const uint32_t directoryOffset = static_cast<uint32_t>(out.size());
    out.insert(out.end(), directory.begin(), directory.end());
    Put32(out, 0x06054B50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put32(out, static_cast<uint32_t>(directory.size()));
    Put32(out, directoryOffset);
    Put16(out, 0);
    return WriteFileBytes(path, out);
}

}  // namespace lorva::test
