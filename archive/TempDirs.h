// Temporary folders of nested tars: "<temp>\Lorva\arch_<pid>_<n>", the sweep of folders left by
// processes that no longer run, and the deletion of a folder tree.
#pragma once

#include "framework/vesk/RefString.h"

#include <cstdint>

namespace lorva::arch {

using Vesk::CRefString;

// "<temp>\Lorva", or empty when the temporary path is unusable.
CRefString GetTempBaseFolder();
// A new spill folder, or empty on failure.
CRefString CreateSpillTempDir();
void SweepStaleTempDirs();
void DeleteDirectoryTree(const wchar_t* folder);

// The process id at the start of a folder name after "arch_" (0 when no digit follows).
uint32_t ParseSpillFolderPid(const wchar_t* name);

} // namespace lorva::arch
