// The ordered list of pictures the viewer steps through with Next and Previous: the supported image
// files of the folder that holds the opened file (sorted without regard to ASCII letter case), or,
// while an archive is browsed, its picture entries. The list lives on the UI thread; the viewer moves
// `current` when it navigates.
//
// Also here: `IsSupportedExtension`, the one table of picture extensions that decides what is listed,
// and the step rules of Next and Previous.
//
// While an archive is browsed the list holds its entries' list keys (archive path, U+001F, inner path),
// in the session's order, and shares the session (imaging/arch/ArchiveSession.h) with the caches.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lorva {

namespace arch {
class ArchiveSession;  // the archive host's session; the list only shares ownership of it
}

// True when `extension` (with or without its leading '.', any letter case) names a picture type the
// program lists. An empty text matches nothing.
bool IsSupportedExtension(const std::wstring& extension);

// That table itself: the 33 extensions with their dots, in lower case, in the order they are compared
// (the common types first). The program registers itself for the same types, in this order, and the
// settings window lists them so.
std::span<const wchar_t* const> SupportedExtensions();

// The folder order, the program's one case-insensitive comparison (framework/text/CaseInsensitive.h):
// both texts with ASCII 'A'-'Z' folded to lower case, then compared by UTF-16 code unit (what _wcsicmp
// does in the C locale; other letters are not folded). So "_a.png" comes before "a.png", "10.jpg"
// before "9.jpg" and "IMG_1.JPG" before "img_10.jpg". Result < 0, 0 or > 0.
int CompareFolderPaths(const std::wstring& a, const std::wstring& b);

// One entry of a folder search: its name (no folder) and whether it is a directory.
using FolderEntryVisitor = std::function<void(const wchar_t* name, bool isDirectory)>;
// Lists the entries that match a search pattern such as "C:\\pics\\*", calling the visitor once per
// entry ("." and ".." included when the system reports them). Nothing is reported for a pattern that
// matches nothing or cannot be searched.
using FolderEnumerator = std::function<void(const std::wstring& pattern, const FolderEntryVisitor& visit)>;

// The system's folder search through the one FileNameFind (framework/vesk).
void EnumerateFolderEntries(const std::wstring& pattern, const FolderEntryVisitor& visit);

class FolderFileList {
public:
    // Full file paths for a folder; the entries' list keys while an archive is browsed.
    std::vector<std::wstring> paths;
    // Index of the current item; 0 when the list is empty.
    std::size_t current = 0;
    // The archive session while an archive is browsed, else empty.
    std::shared_ptr<arch::ArchiveSession> archive;

    // Rebuilds the list from the folder of `path` (supported files only, directories skipped, sorted by
    // CompareFolderPaths) and selects `path` in it; `current` stays 0 when `path` is not in the list.
    void LoadFolder(const std::wstring& path);
    // The same with another source of folder entries (tests feed names through it).
    void LoadFolder(const std::wstring& path, const FolderEnumerator& enumerate);
    // The list becomes the session's entries (their list keys); `current` is 0, the caller selects.
    // A null session empties the list.
    void SetFromArchive(const std::shared_ptr<arch::ArchiveSession>& session);

    // Empties the list: no paths, `current` 0, the archive session released.
    void Clear();

    // The archive's path while an archive is browsed, else empty.
    std::wstring ContainerPath() const;
    // `paths[current]`, or empty when `current` is out of range.
    std::wstring CurrentPath() const;
    // For a folder the file-name part of the path at `index`, for an archive the entry's inner name;
    // empty for an index out of range.
    std::wstring DisplayName(std::size_t index) const;

    std::size_t Count() const { return paths.size(); }
    bool Empty() const { return paths.empty(); }
};

// The index Next moves to, or nothing when Next does nothing: with an empty list nothing; on the last
// item the first when looping is on and the last is not also the first; else the following one.
std::optional<std::size_t> NextIndex(std::size_t count, std::size_t current, bool loop);
// The index Previous moves to, or nothing: with an empty list nothing; on the first item the last when
// looping is on and the list holds more than one item; else the one before.
std::optional<std::size_t> PreviousIndex(std::size_t count, std::size_t current, bool loop);

// Whether the Previous and Next commands are enabled: looping needs at least two items.
bool CanGoPrevious(std::size_t count, std::size_t current, bool loop);
bool CanGoNext(std::size_t count, std::size_t current, bool loop);

}  // namespace lorva
