// The information text (see InfoText.h).
#include "viewer/infopanel/InfoText.h"

#include <windows.h>

#include "framework/text/LocalizedStrings.h"
#include "framework/vesk/WideFormat.h"
#include "viewer/infopanel/ExifRead.h"
#include "viewer/infopanel/ExifText.h"

namespace lorva {
namespace {

// Writes what is known about an image as plain text, one "label value" line per fact, which
// InfoSections.cpp later splits into cards. BuildFileInformation fixes the order: name, type, size
// and date, dimensions, archive, frames, EXIF lines and finally the path. The shorter overload
// gathers the file stamp and EXIF properties itself, while the longer one takes them from the
// caller and so can run before the EXIF properties are known. The Format functions are shared with
// the frame row refresh, which keeps both spellings the same.
constexpr size_t kNumberCapacity = 96;
constexpr size_t kTranslatedCapacity = 256;  // a translated text with one number filled in
constexpr const wchar_t* kLineEnd = L"\r\n";

const std::wstring& Text(size_t id)
{
    return GetLocalizedString(id);
}

// The part after the last '\' or '/'.
std::wstring FileNamePart(const std::wstring& path)
{
    // With no separator the whole path is the name; a path ending in one gives an empty name.
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The extension as written, without its dot; empty when the name has none.
std::wstring ExtensionOf(const std::wstring& name)
{
    const size_t dot = name.find_last_of(L'.');
    // Only the last dot counts: "a.tar.gz" gives "gz", and "name." gives nothing.
    if (dot == std::wstring::npos || dot + 1 >= name.size()) {
        return std::wstring();
    }
    return name.substr(dot + 1);
}

void AppendSection(std::wstring& text, size_t titleId)
{
    // This line end leaves a blank line before the title, which the parser skips.
    text += kLineEnd;
    text += L"[";
    text += Text(titleId);
    text += L"]";
    text += kLineEnd;
}

// "label value\r\n": the label as the table has it, a blank, the value.
void AppendRow(std::wstring& text, size_t labelId, const std::wstring& value)
{
    text += Text(labelId);
    text += L" ";
    text += value;
    text += kLineEnd;
}

// The date line of a FILETIME in local time; nothing when a conversion fails.
void AppendDateLine(std::wstring& text, uint64_t fileTime)
{
    FILETIME utc;
    utc.dwLowDateTime = static_cast<DWORD>(fileTime & 0xFFFFFFFFu);
    utc.dwHighDateTime = static_cast<DWORD>(fileTime >> 32);
    FILETIME local;
    SYSTEMTIME time;
    // Both conversions run before anything is appended, so a failure leaves no label without a
    // value.
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &time)) {
        return;
    }
    wchar_t line[kNumberCapacity];
    // The format starts with the blank that separates the label from the date, since this line
    // does not go through AppendRow.
    Vesk::FormatW(line, L" %04d-%02d-%02d %02d:%02d\r\n", time.wYear, time.wMonth, time.wDay, time.wHour,
                  time.wMinute);
    text += Text(52);
    text += line;
}

void AppendSizeAndDate(std::wstring& text, uint64_t size, uint64_t modified)
{
    // Zero stands for unknown here, so an empty file gets no size line either.
    if (size != 0) {
        AppendRow(text, 50, FormatFileSize(size));
    }
    if (modified != 0) {
        AppendDateLine(text, modified);
    }
}

void AppendFrameSection(std::wstring& text, const AnimationStatus& status)
{
    AppendSection(text, status.animating ? 361 : 362);
    AppendRow(text, 66, FormatFrameCount(status));
    AppendRow(text, 363, FormatFramePosition(status));
    // A still multi-frame image has only the count and position rows; delay, loop and mode belong
    // to animations.
    if (!status.animating) {
        return;
    }
    AppendRow(text, 364, FormatFrameDelay(status.delayMs));
    // A loop count of 0 is shown as a text from the table, not as a number.
    if (status.loopCount == 0) {
        AppendRow(text, 365, Text(368));
    } else {
        AppendRow(text, 365, std::to_wstring(status.loopCount));
    }
    if (status.streaming) {
        wchar_t mode[kTranslatedCapacity];
        // The translated text is itself the format string, so each translation must keep one
        // conversion that fits a size_t argument.
        Vesk::FormatW(mode, Text(370).c_str(), static_cast<size_t>(status.backFrames));
        AppendRow(text, 366, mode);
    } else {
        AppendRow(text, 366, Text(369));
    }
}

bool HasFrameSection(const AnimationStatus& status)
{
    return status.multiFrame || status.frameCount > 1;
}

}  // namespace

std::optional<FileStamp> ReadFileStamp(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    // An empty path or a failed query gives no stamp, and the text then leaves out size and date.
    if (path.empty() || !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        return std::nullopt;
    }
    FileStamp stamp;
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined.
    stamp.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    stamp.lastWrite = (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                      data.ftLastWriteTime.dwLowDateTime;
    return stamp;
}

std::wstring ReplaceControlCharacters(std::wstring text)
{
    for (wchar_t& c : text) {
        // Covers the control codes below 0x20, DEL and the range 0x80 to 0x9F. Each becomes one
        // blank, so the length stays the same. A line break inside an archive entry's name would
        // otherwise start a new row when the text is parsed.
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
            c = L' ';
        }
    }
    return text;
}

std::wstring TrimLabel(const std::wstring& label)
{
    size_t end = label.size();
    // Colons and blanks are removed in any mix from the end only: "Size : " becomes "Size", and a
    // colon inside the label stays.
    while (end > 0) {
        const wchar_t c = label[end - 1];
        if (c != L':' && c != 0xFF1A && c != L' ' && c != L'\t') {
            break;
        }
        --end;
    }
    return label.substr(0, end);
}

void AppendLabelValueLine(std::wstring& lines, const std::wstring& label, const std::wstring& value)
{
    // Trimming first gives exactly one ": " whether or not the label already had a colon. The
    // value is added as it is, so it must not contain line breaks.
    lines += TrimLabel(label);
    lines += L": ";
    lines += value;
    lines += kLineEnd;
}

std::wstring FormatFileSize(uint64_t bytes)
{
    wchar_t text[kNumberCapacity];
    const unsigned long long n = bytes;
    // The unit changes at 1024, 1048576 and 1073741824 bytes. For example, 1536 bytes give "1.5 KB
    // (1536 bytes)". The exact count is always included because the first number is rounded.
    if (bytes < 1024) {
        Vesk::FormatW(text, L"%I64u bytes", n);
    } else if (bytes <= 0xFFFFF) {
        Vesk::FormatW(text, L"%.1f KB (%I64u bytes)", static_cast<double>(bytes) / 1024.0, n);
    } else if (bytes > 0x3FFFFFFF) {
        Vesk::FormatW(text, L"%.2f GB (%I64u bytes)", static_cast<double>(bytes) / 1073741824.0, n);
    } else {
        Vesk::FormatW(text, L"%.2f MB (%I64u bytes)", static_cast<double>(bytes) / 1048576.0, n);
    }
    return text;
}

std::wstring FormatFrameCount(const AnimationStatus& status)
{
    if (status.frameCount == 0) {
        return Text(367);
    }
    return std::to_wstring(status.frameCount);
}

std::wstring FormatFramePosition(const AnimationStatus& status)
{
    // frameIndex counts from 0 and the display from 1: index 2 of 10 frames reads "3 / 10", or "3
    // / ..." while the count is 0.
    const std::wstring position = std::to_wstring(status.frameIndex + 1);
    if (status.frameCount == 0) {
        return position + L" / ...";
    }
    return position + L" / " + std::to_wstring(status.frameCount);
}

std::wstring FormatFrameDelay(int32_t delayMs)
{
    wchar_t text[kTranslatedCapacity];
    // A negative delay is shown as 0; the cast to unsigned would otherwise make it a huge number.
    const unsigned delay = static_cast<unsigned>(delayMs < 0 ? 0 : delayMs);
    if (delayMs < kShortDelayLimitMs) {
        Vesk::FormatW(text, Text(371).c_str(), delay);
    } else {
        // The rate is 1000 divided by the delay, so 200 ms reads "200 ms (5.0 fps)".
        Vesk::FormatW(text, L"%u ms (%.1f fps)", delay, 1000.0 / delay);
    }
    return text;
}

std::wstring BuildFileInformation(const FileInformationInputs& inputs, const std::optional<FileStamp>& stamp,
                                  const ExifProperties* exif)
{
    const ArchiveEntryRecord& archive = inputs.archive;
    // For an archive entry the name comes from its path inside the archive, so "photos/a.jpg"
    // shows as "a.jpg".
    const std::wstring name =
        ReplaceControlCharacters(FileNamePart(archive.isArchiveEntry ? archive.internalPath : inputs.path));
    std::wstring text;

    text += Text(48);
    text += name;
    text += kLineEnd;

    const std::wstring extension = ExtensionOf(name);
    text += Text(49);
    text += extension.empty() ? Text(280) : extension;
    text += L" ";
    text += Text(313);
    text += kLineEnd;

    if (archive.isArchiveEntry) {
        // The recorded size is preferred, then the length of the bytes in memory. With neither it
        // is 0 and the size line is left out.
        const uint64_t size = archive.sizeKnown ? archive.size : (archive.bytes ? archive.bytes->size() : 0);
        AppendSizeAndDate(text, size, archive.modified);
    } else if (stamp) {
        AppendSizeAndDate(text, stamp->size, stamp->lastWrite);
    }

    wchar_t size[kNumberCapacity];
    Vesk::FormatW(size, L" %d x %d\r\n", inputs.width, inputs.height);
    text += Text(51);
    text += size;

    if (archive.isArchiveEntry) {
        AppendSection(text, 384);
        AppendRow(text, 385, ReplaceControlCharacters(FileNamePart(archive.archivePath)));
        AppendRow(text, 386, ReplaceControlCharacters(archive.internalPath));
        // The solid remark is attached to the format name, so without a name neither appears.
        if (!archive.formatName.empty()) {
            std::wstring format = ReplaceControlCharacters(archive.formatName);
            if (archive.solid) {
                format += L" (" + Text(388) + L")";
            }
            AppendRow(text, 387, format);
        }
    }

    if (HasFrameSection(inputs.status)) {
        AppendFrameSection(text, inputs.status);
    }

    // Null means there are no EXIF properties to show, and the rest of the text is the same as
    // with them.
    if (exif != nullptr) {
        CollectExifLines(*exif, inputs.status, text);
    }

    text += kLineEnd;
    if (archive.isArchiveEntry) {
        // The archive path and the entry path share one row, joined by a single angle mark.
        AppendRow(text, 300, ReplaceControlCharacters(archive.archivePath + L" \x203A " + archive.internalPath));
    } else {
        AppendRow(text, 300, ReplaceControlCharacters(inputs.path));
    }
    return text;
}

std::wstring BuildFileInformation(const FileInformationInputs& inputs)
{
    // An archive entry has no file of its own to query, so its size and date come from the archive
    // record instead.
    const std::optional<FileStamp> stamp = inputs.archive.isArchiveEntry ? std::nullopt : ReadFileStamp(inputs.path);
    const std::optional<ExifProperties> exif = ReadExifProperties(ChooseExifSource(inputs, stamp));
    return BuildFileInformation(inputs, stamp, exif ? &*exif : nullptr);
}

}  // namespace lorva
