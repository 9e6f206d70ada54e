// The main window's saved placement: when the one saved in the settings is restored at start, how the
// first show turns into a maximised one, and what is stored when the window closes. Pure functions over
// WINDOWPLACEMENT records; the window calls Get/SetWindowPlacement around them.
#pragma once

#include <windows.h>

#include <optional>

namespace lorva {

struct Settings;

// The layout setting is on, both saved coordinates are set (not CW_USEDEFAULT) and width and height
// are above 0.
bool HasRestorablePlacement(const Settings& settings);

// The placement read from the hidden window with the saved normal rectangle and SW_HIDE, all else kept.
WINDOWPLACEMENT PlacementToRestore(const WINDOWPLACEMENT& read, const Settings& settings);

// The show command of the first show: SW_SHOWMAXIMIZED when the layout setting is on and the window was
// saved maximised, unless the start asks for a minimised window.
int FirstShowCommand(int requested, const Settings& settings);

// At close: the placement to save. In full screen the one kept on entering it, when its length is that
// of a WINDOWPLACEMENT; else the window's current one (nothing when it could not be read).
std::optional<WINDOWPLACEMENT> PlacementToSave(bool fullScreen, const WINDOWPLACEMENT& beforeFullScreen,
                                               const std::optional<WINDOWPLACEMENT>& current);

// Stores the normal rectangle (when it is not empty) and the maximised state in the settings.
void StorePlacement(const WINDOWPLACEMENT& placement, Settings& settings);

} // namespace lorva
