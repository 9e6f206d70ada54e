// The recent-files list (see RecentFiles.h).
#include "viewer/navigation/RecentFiles.h"

#include <windows.h>

#include <algorithm>

#include "framework/settings/Settings.h"

namespace lorva {

void PushRecentFile(std::vector<std::wstring>& recent, const std::wstring& path)
{
    recent.erase(std::remove_if(recent.begin(), recent.end(),
                                [&](const std::wstring& entry) {
                                    return CompareStringOrdinal(entry.c_str(), static_cast<int>(entry.size()),
                                                                path.c_str(), static_cast<int>(path.size()),
                                                                TRUE) == CSTR_EQUAL;
                                }),
                 recent.end());
    recent.insert(recent.begin(), path);
    if (recent.size() > kMaxRecentFiles) {
        recent.resize(kMaxRecentFiles);
    }
}

}  // namespace lorva
