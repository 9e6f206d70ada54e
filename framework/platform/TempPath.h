// The user's temporary folder, where the program keeps the files it makes for its own use (archive
// entries, the wallpaper's copies).
#pragma once

#include <string>

namespace lorva {

// GetTempPathW's folder, ending in a separator; empty when it cannot be read or is not 1 to 259
// characters long.
std::wstring UserTempFolder();

}  // namespace lorva
