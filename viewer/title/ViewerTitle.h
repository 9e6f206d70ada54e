// The window title ("name  |  [k/n]  |  w x h  |  z%  -  Lorva") and the load error texts shown by the
// empty window. Names of files and archive entries are outside input: the title is formatted into a
// fixed buffer with the bounded formatter, and a name too long for it is cut at a character boundary
// so that position, size and zoom always remain readable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lorva {

// Characters of the title buffer, with the terminator.
constexpr std::size_t kTitleCapacity = 512;

// What the title shows; no picture when width or height is 0 or less.
struct TitleInputs {
    std::wstring_view name;
    std::int32_t width = 0;
    std::int32_t height = 0;
    double zoom = 1.0;
    bool multiFrame = false;         // more than one frame
    bool frameCountKnown = true;     // false while a stream is still counting its frames
    std::size_t currentFrame = 0;    // from 0
    std::size_t frameCount = 1;
};

// Formats the title into buffer[0..count) (always terminated); returns its length.
std::size_t FormatViewerTitle(wchar_t* buffer, std::size_t count, const TitleInputs& inputs);

// The name part of the title: "archive › entry" while an archive is browsed, text 554 for an unsaved
// capture, else the file-name part of the current path.
std::wstring TitleName(bool browsingArchive, std::wstring_view archivePath, std::wstring_view entryName,
                       bool unsavedCapture, std::wstring_view currentPath);

// The file-name part of a path (after the last '\\' or '/').
std::wstring_view FileNamePart(std::wstring_view path);

// Extraction results of an archive entry with their own reasons.
constexpr int kExtractPasswordStatus = 6;
constexpr int kExtractTooLargeStatus = 7;

// The three lines of a failed load: the item's file name, the reason, and the hint to switch images.
std::wstring BuildLoadErrorText(std::wstring_view itemName, int extractStatus);

// The two lines of an archive that could not be browsed. `openResult` is the session's open result;
// `pluginPresent` false means the archive plug-in is missing; `hasImages` false with result 0 means the
// archive holds no pictures.
std::wstring BuildArchiveErrorText(std::wstring_view archivePath, bool pluginPresent, int openResult, bool hasImages);

}  // namespace lorva
