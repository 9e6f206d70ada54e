// The window title and the load error texts (see ViewerTitle.h).
#include "viewer/title/ViewerTitle.h"

#include "framework/text/CaseInsensitive.h"
#include "framework/text/LocalizedStrings.h"
#include "framework/vesk/WideFormat.h"
#include "viewer/input/ZoomPan.h"

namespace lorva {
namespace {

// Builds the texts that name the current picture or explain why none is shown. The title is
// assembled from the end: position, size and zoom are formatted first, and the name is shortened
// to the room they leave. The error texts pick one reason by priority and join it with the file
// name and localized strings looked up by these numbers. File names pass through one helper that
// drops the folders.
constexpr std::size_t kTextHintSwitch = 278;
constexpr std::size_t kTextDamaged = 0;
constexpr std::size_t kTextNeedsExtension = 1;
constexpr std::size_t kTextEntryPassword = 382;
constexpr std::size_t kTextEntryTooLarge = 383;
constexpr std::size_t kTextNoPlugin = 378;
constexpr std::size_t kTextArchivePassword = 379;
constexpr std::size_t kTextNoImages = 380;
constexpr std::size_t kTextArchiveFailed = 381;
constexpr std::size_t kTextUnsavedCapture = 554;

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// The extension of a file name, with its dot; empty when there is none.
std::wstring_view ExtensionOf(std::wstring_view name)
{
    // Folders are cut off first, so a dot in one is not taken for an extension: a.b\photo gives an
    // empty result.
    std::wstring_view file = FileNamePart(name);
    std::size_t dot = file.rfind(L'.');
    return dot == std::wstring_view::npos ? std::wstring_view() : file.substr(dot);
}

bool NeedsImageExtension(std::wstring_view name)
{
    static const wchar_t* const kExtensions[] = {L".heic", L".heif", L".psd", L".tga", L".jxl", L".webp"};
    std::wstring_view ext = ExtensionOf(name);
    for (const wchar_t* candidate : kExtensions) {
        if (EqualsIgnoringCase(ext, candidate)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::wstring_view FileNamePart(std::wstring_view path)
{
    // A path ending in a separator gives an empty name.
    std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

std::size_t FormatViewerTitle(wchar_t* buffer, std::size_t count, const TitleInputs& in)
{
    if (buffer == nullptr || count == 0) {
        return 0;
    }
    // Without a picture the title is the bare program name; in.name is ignored.
    if (in.width <= 0 || in.height <= 0) {
        Vesk::FormatW(buffer, count, L"%s", L"Lorva");
        return std::char_traits<wchar_t>::length(buffer);
    }
    // The part after the name has a bounded length of its own; the name gets what is left.
    wchar_t suffix[128];
    const int percent = ZoomPercent(in.zoom);
    if (in.multiFrame && in.frameCountKnown) {
        // Frames count from 0 but are shown from 1: frame 0 of 5 reads [1/5].
        Vesk::FormatW(suffix, 128, L"  |  [%zu/%zu]  |  %d x %d  |  %d%%  -  Lorva", in.currentFrame + 1,
                      in.frameCount, in.width, in.height, percent);
    } else if (in.multiFrame) {
        Vesk::FormatW(suffix, 128, L"  |  [%zu/...]  |  %d x %d  |  %d%%  -  Lorva", in.currentFrame + 1, in.width,
                      in.height, percent);
    } else {
        Vesk::FormatW(suffix, 128, L"  |  %d x %d  |  %d%%  -  Lorva", in.width, in.height, percent);
    }
    const std::size_t suffixLength = std::char_traits<wchar_t>::length(suffix);
    if (suffixLength + 1 > count) {
        // A buffer too small for the suffix gets what fits of it.
        Vesk::FormatW(buffer, count, L"%s", suffix);
        return std::char_traits<wchar_t>::length(buffer);
    }
    std::size_t nameLength = in.name.size();
    // One character is kept for the terminator. With a buffer of 512 and a 33-character suffix
    // (800 x 600 at 100%, single frame), 478 remain for the name.
    const std::size_t room = count - 1 - suffixLength;
    if (nameLength > room) {
        nameLength = room;
        // Never split a surrogate pair.
        if (nameLength > 0 && IsHighSurrogate(in.name[nameLength - 1])) {
            --nameLength;
        }
    }
    // Embedded NULs would end the title early: stop the name at the first one.
    std::size_t nul = in.name.substr(0, nameLength).find(L'\0');
    if (nul != std::wstring_view::npos) {
        nameLength = nul;
    }
    // The view need not end in a NUL, which %s relies on, hence the copy.
    std::wstring name(in.name.substr(0, nameLength));
    Vesk::FormatW(buffer, count, L"%s%s", name.c_str(), suffix);
    return std::char_traits<wchar_t>::length(buffer);
}

std::wstring TitleName(bool browsingArchive, std::wstring_view archivePath, std::wstring_view entryName,
                       bool unsavedCapture, std::wstring_view currentPath)
{
    // An archive wins over the capture flag; the entry name keeps its folders.
    if (browsingArchive) {
        std::wstring name(FileNamePart(archivePath));
        name += L" \u203A ";
        name += entryName;
        return name;
    }
    if (unsavedCapture) {
        return GetLocalizedString(kTextUnsavedCapture);
    }
    return std::wstring(FileNamePart(currentPath));
}

std::wstring BuildLoadErrorText(std::wstring_view itemName, int extractStatus)
{
    std::size_t reason = kTextDamaged;
    // The extraction status comes before the extension, so a password-protected photo.heic reports
    // the password; damaged is the fallback.
    if (extractStatus == kExtractPasswordStatus) {
        reason = kTextEntryPassword;
    } else if (extractStatus == kExtractTooLargeStatus) {
        reason = kTextEntryTooLarge;
    } else if (NeedsImageExtension(itemName)) {
        reason = kTextNeedsExtension;
    }
    std::wstring text(FileNamePart(itemName));
    text += L'\n';
    text += GetLocalizedString(reason);
    text += L'\n';
    text += GetLocalizedString(kTextHintSwitch);
    return text;
}

std::wstring BuildArchiveErrorText(std::wstring_view archivePath, bool pluginPresent, int openResult, bool hasImages)
{
    std::size_t reason = kTextArchiveFailed;
    // A missing plug-in outranks openResult. Result 0 with images present still gives the general
    // failure text.
    if (!pluginPresent) {
        reason = kTextNoPlugin;
    } else if (openResult == 6) {
        reason = kTextArchivePassword;
    } else if (openResult == 0 && !hasImages) {
        reason = kTextNoImages;
    }
    std::wstring text(FileNamePart(archivePath));
    text += L'\n';
    text += GetLocalizedString(reason);
    return text;
}

}  // namespace lorva
