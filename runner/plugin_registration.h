#pragma once

#include "engine/engine_embedding.h"

#include <cstddef>

// One native plug-in: its registration name and its register function.
struct NativePlugin
{
    const char *name;
    EmbedPluginRegisterFunction registerFunction;
};

// The native plug-ins in the order they are registered.
const NativePlugin *nativePlugins(std::size_t *count);

// Registers every native plug-in with the running engine, in their fixed order. Each plug-in gets
// the registrar the engine gives for its name, even none while the engine is not running.
void RegisterAllPlugins(EmbedEngine *engine);
