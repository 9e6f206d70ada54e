#include "viewer/startup/StartupServices.h"

#include "imaging/arch/ArchivePlugin.h"

namespace lorva {

void LoadArchivePluginAtStart()
{
    LoadArchivePlugin();  // without it archives are not browsed; nothing else depends on the answer
}

void UnloadArchivePluginAtEnd()
{
    UnloadArchivePlugin();
}

} // namespace lorva
