// The archive plug-in's binding at start-up and its release on the hand-over path. The archive host is
// not part of the program yet: nothing is bound, so archives are not browsed.
#pragma once

namespace lorva {

void LoadArchivePluginAtStart();
void UnloadArchivePluginAtEnd();

} // namespace lorva
