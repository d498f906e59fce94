#pragma once

// The cloud authentication plug-in (sign-in and account operations),
// linked into the runner. The runner exports its register function, so that it can be found by
// name like the register function of any plug-in library.

#include "engine/engine_embedding.h"

#ifdef __cplusplus
extern "C" {
#endif

// Attaches the plug-in to the engine through its registrar. A registrar that is none (the engine
// is not running) is ignored.
__declspec(dllexport) void RegisterCloudAuthPlugin(EmbedRegistrar *registrar);

#ifdef __cplusplus
}
#endif
