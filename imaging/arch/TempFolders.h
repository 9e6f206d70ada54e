// The program's temporary folders for archive entries: "<temp>\Lorva\view_<pid>_<n>", one per archive
// session that needed a file (large animations are streamed from there). A session deletes its folder
// when it closes; folders left behind by a process that ended without closing (a crash) are swept at
// the next start. The plug-in keeps folders of its own there ("arch_" prefix), which are left to it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

namespace lorva::arch {

// "<temp>\Lorva" (no trailing separator), created when missing; empty when the temporary path cannot
// be read or is not 1 to 259 characters long.
std::wstring LorvaTempFolder();

// A new "view_<pid>_<n>" folder inside `base` (n counts the folders of this process from 1); the
// folder is created, errors ignored. Returns its path.
std::wstring MakeViewFolder(const std::wstring& base);

// Deletes a folder tree: files lose their attributes and are deleted, sub-folders are emptied and
// removed. A reparse point (a link or junction), the root included, is only unlinked: nothing it points
// at is ever entered. Every error is ignored.
void DeleteFolderTree(const std::wstring& folder);

// The process id after "view_" at the start of a folder name (decimal, case-insensitive prefix); 0
// when there is no such prefix, no digit follows or the number does not fit 32 bits.
uint32_t ParseViewFolderPid(const wchar_t* name);

// Whether a process with that id is still running (opened for limited queries, exit code STILL_ACTIVE).
bool IsProcessRunning(uint32_t pid);

// Deletes the "view_" folders in `base` whose process no longer runs; those of this process and of
// running processes stay, and so does everything else in `base`.
void SweepStaleViewFolders(const std::wstring& base,
                           const std::function<bool(uint32_t pid)>& running = IsProcessRunning);

} // namespace lorva::arch
