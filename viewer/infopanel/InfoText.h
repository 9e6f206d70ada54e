// The information text that the information panel shows: what is known about the current image as
// UTF-16 lines ending in "\r\n". A line of "[", a title and "]" opens a section; every other line is a
// label, a colon and a value (the panel splits at the first colon and trims both sides, so the blank
// after the colon is optional). Labels and fixed words come from the program's string table.
//
// The text is built from the file (or the archive entry), the image size, the playback status and the
// EXIF properties of the picture (ExifText.h). Reading the EXIF properties decodes the file through
// GDI+ and may take a noticeable time for a large picture; the panel therefore builds the text first
// without them and again when its reader has them (ExifRead.h). BuildFileInformation (inputs) is the
// one-step form that reads them on the calling thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "viewer/playback/AnimationRules.h"

namespace lorva {

struct ExifProperties;

// The archive entry on display, while an archive is browsed.
struct ArchiveEntryRecord {
    bool isArchiveEntry = false;
    std::wstring archivePath;
    std::wstring internalPath;  // the entry's name inside the archive
    std::wstring formatName;
    bool solid = false;
    uint64_t size = 0;
    bool sizeKnown = false;
    uint64_t modified = 0;  // FILETIME, 0 when unknown
    // The entry's bytes (none when they could not be had); the EXIF properties are read from them.
    std::shared_ptr<const std::vector<uint8_t>> bytes;
};

struct FileInformationInputs {
    std::wstring path;  // the file; for an archive entry the viewer's list key
    int32_t width = 0;
    int32_t height = 0;
    AnimationStatus status;
    ArchiveEntryRecord archive;
};

// A file's size and last-write time (FILETIME) from GetFileAttributesExW.
struct FileStamp {
    uint64_t size = 0;
    uint64_t lastWrite = 0;
};
std::optional<FileStamp> ReadFileStamp(const std::wstring& path);

// Files or entries above this many bytes get no EXIF section.
inline constexpr uint64_t kExifByteLimit = 0x4000000;  // 64 MiB

// The text. `stamp` is the file's (ignored for an archive entry; nothing: the query failed); `exif`
// the properties read for these inputs, or null when there are none (yet).
std::wstring BuildFileInformation(const FileInformationInputs& inputs, const std::optional<FileStamp>& stamp,
                                  const ExifProperties* exif);
// The same with the stamp read now and the EXIF properties read now on this thread.
std::wstring BuildFileInformation(const FileInformationInputs& inputs);

// Texts taken from files (EXIF strings, entry names): CR, LF and every other control character
// become spaces, so that no file can add lines or sections to the text.
std::wstring ReplaceControlCharacters(std::wstring text);

// label without its trailing ":" (or the full-width U+FF1A), blanks and tabs, then ": ", the value and
// "\r\n", appended to lines.
void AppendLabelValueLine(std::wstring& lines, const std::wstring& label, const std::wstring& value);
// The label as AppendLabelValueLine writes it.
std::wstring TrimLabel(const std::wstring& label);

// n < 1024: "n bytes"; up to 0xFFFFF: "x.x KB (n bytes)"; above 0x3FFFFFFF: "x.xx GB (n bytes)"; otherwise
// "x.xx MB (n bytes)".
std::wstring FormatFileSize(uint64_t bytes);
// The frame count, or "Counting..." while it is 0.
std::wstring FormatFrameCount(const AnimationStatus& status);
// "k / n" with the frame index + 1 and the count, "k / ..." while the count is unknown.
std::wstring FormatFramePosition(const AnimationStatus& status);
// "d ms (f fps)"; below 20 ms "d ms (playback 100 ms / 10.0 fps)", as playback shows such frames.
std::wstring FormatFrameDelay(int32_t delayMs);

}  // namespace lorva
