#pragma once

// Registers the host's native plug-ins with the application library, in their fixed order.
void registerHostPlugins(void (*registerPlugin)(const char *name, void (*registerFn)()));
