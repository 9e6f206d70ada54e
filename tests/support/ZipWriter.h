// The tests' one zip writer: archives written byte by byte, every entry stored uncompressed with its
// CRC-32 and one fixed modification time, for the tests that browse archives of files they made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lorva::test {

struct ZipEntry {
    std::string name;  // inner path with '/' separators, ASCII
    std::vector<uint8_t> bytes;
};

// 2021-03-04 05:06:08 local time, as the DOS date and time every entry carries.
inline constexpr uint16_t kZipEntryDate = ((2021 - 1980) << 9) | (3 << 5) | 4;
inline constexpr uint16_t kZipEntryTime = (5 << 11) | (6 << 5) | (8 / 2);

std::vector<uint8_t> MakeStoredZip(const std::vector<ZipEntry>& entries);

}  // namespace lorva::test
