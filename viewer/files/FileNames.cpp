// Path parts and the plain-file-name rule (see FileNames.h).
#include "viewer/files/FileNames.h"

#include <string_view>

#include "framework/text/CaseInsensitive.h"

namespace lorva {
namespace {

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// Counts down from size() and looks at i - 1, so the unsigned index never wraps below zero; an
// empty path skips the loop and gives npos.
std::size_t LastSeparator(const std::wstring& path)
{
    for (std::size_t i = path.size(); i > 0; --i) {
        if (IsSeparator(path[i - 1])) {
            return i - 1;
        }
    }
    return std::wstring::npos;
}

}  // namespace

std::wstring FileNamePart(const std::wstring& path)
{
    const std::size_t separator = LastSeparator(path);
    // For "C:\pics\a.png" the last separator is at 7 and the name starts at 8. A path that ends in
    // a separator gives an empty name.
    return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

std::wstring FolderPart(const std::wstring& path)
{
    const std::size_t separator = LastSeparator(path);
    // The separator stays on the folder, so FolderPart and FileNamePart put together give the path
    // back; ReplaceFileName relies on this when it appends the new name directly.
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name)
{
    // An empty folder adds no separator, because "\name" would mean the root of the current drive.
    if (folder.empty() || IsSeparator(folder.back())) {
        return folder + name;
    }
    return folder + L'\\' + name;
}

std::wstring ReplaceFileName(const std::wstring& path, const std::wstring& name)
{
    return FolderPart(path) + name;
}

bool IsDeviceName(const std::wstring& name)
{
    std::wstring_view base(name);
    // Cuts at the first dot, so "nul.tar.gz" is checked as "nul". Without a dot, find gives npos
    // and the whole name stays.
    base = base.substr(0, base.find(L'.'));
    while (!base.empty() && base.back() == L' ') {
        base.remove_suffix(1);
    }
    for (std::wstring_view device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"}) {
        if (EqualsIgnoringCase(base, device)) {
            return true;
        }
    }
    // Only the COM and LPT names are left, and they have exactly four characters: "COM10" has five
    // and is an ordinary name.
    if (base.size() != 4) {
        return false;
    }
    const std::wstring_view stem = base.substr(0, 3);
    if (!EqualsIgnoringCase(stem, L"COM") && !EqualsIgnoringCase(stem, L"LPT")) {
        return false;
    }
    const wchar_t digit = base[3];
    return (digit >= L'0' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
}

bool IsPlainFileName(const std::wstring& name)
{
    if (name.empty() || name == L"." || name == L"..") {
        return false;
    }
    for (wchar_t c : name) {
        if (c < 0x20 || c == 0x7F) {
            return false;
        }
        // A separator would lead into another folder, and a colon would name a drive or an
        // alternate stream of a file.
        if (std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos) {
            return false;
        }
    }
    if (name.back() == L'.' || name.back() == L' ') {
        return false;
    }
    return !IsDeviceName(name);
}

}  // namespace lorva
