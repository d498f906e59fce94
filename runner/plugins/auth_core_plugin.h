#pragma once

// The authentication core plug-in (starts the authentication kit with the app's options),
// linked into the runner. The runner exports its register function, so that it can be found by
// name like the register function of any plug-in library.

#include "engine/engine_embedding.h"

#ifdef __cplusplus
extern "C" {
#endif

// Attaches the plug-in to the engine through its registrar. A registrar that is none (the engine
// is not running) is ignored.
__declspec(dllexport) void RegisterAuthCorePlugin(EmbedRegistrar *registrar);

#ifdef __cplusplus
}
#endif
