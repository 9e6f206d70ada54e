#include "viewer/startup/StartupServices.h"

namespace lorva {

void LoadArchivePluginAtStart() {}

void UnloadArchivePluginAtEnd() {}

} // namespace lorva
