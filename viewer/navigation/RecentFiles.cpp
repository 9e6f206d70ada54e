// The recent-files list (see RecentFiles.h).
#include "viewer/navigation/RecentFiles.h"

#include <algorithm>

#include "framework/settings/Settings.h"
#include "framework/text/CaseInsensitive.h"

namespace lorva {

// Moves a path to the front of the list: erasing before inserting keeps it from appearing twice,
// and the cut then drops the oldest entry. `path` must not refer into `recent`, because the erase
// shifts its strings.
void PushRecentFile(std::vector<std::wstring>& recent, const std::wstring& path)
{
    recent.erase(std::remove_if(recent.begin(), recent.end(),
                                [&](const std::wstring& entry) { return EqualsIgnoringCase(entry, path); }),
                 recent.end());
    recent.insert(recent.begin(), path);
    if (recent.size() > kMaxRecentFiles) {
        recent.resize(kMaxRecentFiles);
    }
}

}  // namespace lorva
