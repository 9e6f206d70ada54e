// How the viewer reads the archive entry it shows: animations (.gif, .apng, .png, .webp) whose known
// size exceeds 64 MiB go to a temporary file, from which the streaming decoders read them a frame at a
// time; every other entry is extracted into memory.
#pragma once

#include <cstdint>
#include <string>

namespace lorva {

constexpr uint64_t kEntryStreamThreshold = 64ull * 1024 * 1024;

bool EntryStreamsFromTempFile(const std::wstring& name, bool sizeKnown, uint64_t size);

} // namespace lorva
