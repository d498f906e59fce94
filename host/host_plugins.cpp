#include "host_plugins.h"

void registerHostPlugins(void (*registerPlugin)(const char *name, void (*registerFn)()))
{
    // The native plug-ins join this list, in their fixed order, as they are built. The library
    // carries their code; the host names them.
    registerPlugin("felthaven_webrtc", nullptr);
}
