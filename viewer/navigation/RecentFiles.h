// The recent-files list of the viewer: newest first, no entries differing only in letter case, at
// most kMaxRecentFiles.
#pragma once

#include <string>
#include <vector>

namespace lorva {

// Removes every entry equal to `path` ignoring case (the others keep their order), puts `path` first
// and cuts the list to kMaxRecentFiles entries.
void PushRecentFile(std::vector<std::wstring>& recent, const std::wstring& path);

}  // namespace lorva
