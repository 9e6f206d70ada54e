/*
 * Builds the list of pictures to step through and works out the steps. A folder load resolves the
 * path, filters the enumerated names by extension, sorts them and then looks up the opened file;
 * an archive load copies the session's entries in their own order. Both start from an emptied
 * list, so paths, current index and session change together. The step functions hold no state:
 * they take a count and an index, and the caller stores the result.
 */
#include "imaging/FolderFileList.h"

#include <windows.h>
#include <shlwapi.h>

#include <algorithm>
#include <iterator>
#include <string_view>

#include "framework/text/CaseInsensitive.h"

#include "imaging/arch/ArchiveSession.h"

namespace lorva {

namespace {

// Compared in this order; the common types first.
constexpr const wchar_t* kSupportedExtensions[] = {
    L".jpg", L".jpeg", L".png", L".apng", L".gif", L".bmp", L".tif", L".tiff", L".jfif", L".jpe", L".ico",
    L".emf", L".wmf", L".qoi", L".webp", L".tga", L".psd", L".hdr", L".ppm", L".pgm", L".pnm", L".exr",
    L".j2k", L".jp2", L".dds", L".heic", L".heif", L".avif", L".jxl", L".jxr", L".wdp", L".hdp", L".svg",
};

// Paths up to this many characters (terminator included) are resolved to their full form.
constexpr DWORD kFullPathBuffer = 520;

// The call returns the length without the terminator on success, 0 on failure, and the size it
// needs when the buffer is too small. Only a length below the buffer size therefore means a usable
// result; otherwise the path stays as given.
std::wstring FullPathOrSame(const std::wstring& path) {
    wchar_t buffer[kFullPathBuffer];
    const DWORD length = GetFullPathNameW(path.c_str(), kFullPathBuffer, buffer, nullptr);
    if (length >= 1 && length < kFullPathBuffer) {
        return std::wstring(buffer, length);
    }
    return path;
}

}  // namespace

std::span<const wchar_t* const> SupportedExtensions() {
    return kSupportedExtensions;
}

bool IsSupportedExtension(const std::wstring& extension) {
    if (extension.empty()) {
        return false;
    }
    // Without its dot the text is compared with the entries' text after theirs.
    const std::size_t skip = extension[0] == L'.' ? 0 : 1;
    // For "jpg" skip is 1 and the entry ".jpg" is compared as "jpg"; for ".jpg" it is compared
    // whole.
    return std::any_of(std::begin(kSupportedExtensions), std::end(kSupportedExtensions), [&](const wchar_t* entry) {
        return EqualsIgnoringCase(extension, std::wstring_view(entry).substr(skip));
    });
}

int CompareFolderPaths(const std::wstring& a, const std::wstring& b) {
    return CompareIgnoringCase(a, b);
}

void FolderFileList::Clear() {
    paths.clear();
    current = 0;
    archive.reset();
}

void FolderFileList::LoadFolder(const std::wstring& path) {
    LoadFolder(path, EnumerateFolderEntries);
}

void FolderFileList::LoadFolder(const std::wstring& path, const FolderEnumerator& enumerate) {
    Clear();
    const std::wstring fullPath = FullPathOrSame(path);
    const wchar_t* fileName = PathFindFileNameW(fullPath.c_str());
    // Keeps the trailing separator, so the pattern and the full paths below can be joined without
    // adding one: "C:\pics\a.jpg" gives "C:\pics\". It is empty for a bare name that could not be
    // resolved.
    const std::wstring folder(fullPath.c_str(), static_cast<std::size_t>(fileName - fullPath.c_str()));
    if (folder.empty() || !enumerate) {
        return;
    }

    enumerate(folder + L"*", [&](const wchar_t* name, bool isDirectory) {
        if (isDirectory || name == nullptr || *name == L'\0') {
            return;
        }
        if (IsSupportedExtension(PathFindExtensionW(name))) {
            paths.push_back(folder + name);
        }
    });

    // Stable, so names that compare equal keep the order in which they were enumerated.
    std::stable_sort(paths.begin(), paths.end(), [](const std::wstring& a, const std::wstring& b) {
        return CompareFolderPaths(a, b) < 0;
    });
    // Uses the sort's own comparison, so a path typed in another letter case still finds its file.
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (CompareFolderPaths(paths[i], fullPath) == 0) {
            current = i;
            break;
        }
    }
}

void FolderFileList::SetFromArchive(const std::shared_ptr<arch::ArchiveSession>& session) {
    Clear();
    archive = session;
    if (!session) {
        return;
    }
    paths.reserve(session->Entries().size());
    // No sorting here: DisplayName uses the same index for paths and for the session's entries.
    for (const arch::ArchiveEntry& entry : session->Entries()) {
        paths.push_back(entry.displayPath);
    }
}

std::wstring FolderFileList::ContainerPath() const {
    return archive ? archive->ArchivePath() : std::wstring();
}

std::wstring FolderFileList::CurrentPath() const {
    return current < paths.size() ? paths[current] : std::wstring();
}

std::wstring FolderFileList::DisplayName(std::size_t index) const {
    if (index >= paths.size()) {
        return std::wstring();
    }
    if (archive) {
        const std::vector<arch::ArchiveEntry>& entries = archive->Entries();
        return index < entries.size() ? entries[index].name : std::wstring();
    }
    return PathFindFileNameW(paths[index].c_str());
}

std::optional<std::size_t> NextIndex(std::size_t count, std::size_t current, bool loop) {
    if (count == 0) {
        return std::nullopt;
    }
    // Also catches an index beyond the end, which is treated like the last item.
    if (current + 1 >= count) {
        if (loop && count > 1) {
            return 0;
        }
        return std::nullopt;
    }
    return current + 1;
}

std::optional<std::size_t> PreviousIndex(std::size_t count, std::size_t current, bool loop) {
    if (count == 0) {
        return std::nullopt;
    }
    if (current == 0) {
        if (loop && count > 1) {
            return count - 1;
        }
        return std::nullopt;
    }
    // An index beyond the end lands on the last item: count 5 and current 9 give 4. Both values
    // are at least 1 here, so the subtraction cannot wrap.
    return std::min(current, count) - 1;
}

// Must agree with PreviousIndex, being true just when that returns an index; a single item at
// index 0 gives false even with looping on.
bool CanGoPrevious(std::size_t count, std::size_t current, bool loop) {
    return (count >= 2 && loop) || (count > 0 && current != 0);
}

bool CanGoNext(std::size_t count, std::size_t current, bool loop) {
    return (count >= 2 && loop) || (count > 0 && current + 1 < count);
}

}  // namespace lorva
