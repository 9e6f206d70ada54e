// Reading a whole file into memory for the decoders that work on bytes.
#pragma once
#include <cstdint>
#include <vector>

namespace ImgCodec {

// The whole file; empty when it cannot be opened or read in one piece, or is 4 GiB - 1 or larger.
std::vector<uint8_t> ReadFileToBuffer(const wchar_t* path);

}  // namespace ImgCodec
