// Writes zip archives of stored (uncompressed) entries with any names, for the tests of archive entry
// names that no file system would hold ("a:b.png", "..\\x.png", device names).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lorva::test {

struct ZipEntry {
    std::string name;  // stored as written (UTF-8 flag set), separators included
    std::vector<uint8_t> bytes;
};

// Local headers, data and the central directory; false when the file could not be written.
bool WriteStoredZip(const std::wstring& path, const std::vector<ZipEntry>& entries);

}  // namespace lorva::test
