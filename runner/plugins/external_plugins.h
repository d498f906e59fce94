#pragma once

// The register functions of the native plug-ins that come as libraries of their own.

#include "engine/engine_embedding.h"

#ifdef __cplusplus
extern "C" {
#endif

__declspec(dllimport) void RegisterDeepLinksPlugin(EmbedRegistrar *registrar);
__declspec(dllimport) void RegisterAudioPlaybackPlugin(EmbedRegistrar *registrar);
__declspec(dllimport) void RegisterFileSelectorPlugin(EmbedRegistrar *registrar);
__declspec(dllimport) void RegisterWebRtcPlugin(EmbedRegistrar *registrar);
__declspec(dllimport) void RegisterSharePlugin(EmbedRegistrar *registrar);
__declspec(dllimport) void RegisterUrlLauncherPlugin(EmbedRegistrar *registrar);

#ifdef __cplusplus
}
#endif
