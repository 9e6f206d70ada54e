// The archive plug-in's binding at start-up (before the main window exists) and its release on the
// hand-over path of a second start; a normal exit leaves it bound.
#pragma once

namespace lorva {

void LoadArchivePluginAtStart();
void UnloadArchivePluginAtEnd();

} // namespace lorva
