// The program's binding of the archive plug-in (plugins\archive.dll, whose contract is
// archive/ArchiveApi.h): bound once at start-up, before any window or worker exists, and left bound until
// the process ends (only the hand-over path of a second start unbinds). Without it the program runs
// without archive browsing; archive paths are still recognised by their suffix so that the viewer can
// say that the plug-in is missing.
//
// The binding is written under a process-wide lock; readers on other threads (extraction on the
// workers) read the table without it, which is safe because binding happens before they start.
#pragma once

#include <string>

#include "archive/ArchiveApi.h"

namespace lorva {

// Binds the plug-in from the program's folder: "plugins\archive.dll", then "archive.dll" beside the
// program; the first that hands out its table and initialises wins. Stale temporary folders of ended
// processes are swept first. Only the first call tries; later calls return its answer.
bool LoadArchivePlugin();
// The same with another program folder (ending in '\\'): tests bind copies of their own.
bool LoadArchivePluginFrom(const std::wstring& programFolder);
// Binds a table that is already in this process (no module): the same checks, Initialize and filter
// list as for a loaded plug-in. For tests of the host against a scripted table; false when the table is
// refused or a binding exists.
bool AttachArchivePluginTable(const ArchivePluginApi* table);
// Shuts the plug-in down and frees it; the next LoadArchivePlugin tries again.
void UnloadArchivePlugin();

// A plug-in is bound and offers at least one archive type.
bool IsArchivePluginAvailable();
// The plug-in's semicolon-separated wildcard list for the Open dialog (empty when unbound).
const std::wstring& GetArchiveFilterList();
// The plug-in's own answer whether it opens `path` (false when unavailable or the path is empty).
bool PluginCanOpenArchive(const std::wstring& path);
// A path the viewer browses as an archive: the plug-in's answer, else one of the 22 archive suffixes
// (".zip", ".cbz", ".7z", ... ".tar.rar"), compared without case.
bool IsArchivePath(const std::wstring& path);
// The file-name part of a path, or the whole path when it has none.
std::wstring GetFileNamePart(const std::wstring& path);

namespace arch {
// The bound table, or null. Valid while bound.
const ArchivePluginApi* BoundArchiveApi();
} // namespace arch

} // namespace lorva
