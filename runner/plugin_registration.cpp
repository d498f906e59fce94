/*
 * Keeps the native plug-ins in one fixed table. RegisterAllPlugins walks it in table order and
 * hands each register function whatever registrar the engine returns for that name, NULL included,
 * so every register function receives NULL while the engine is not running.
 */
#include "plugin_registration.h"

#include "plugins/auth_core_plugin.h"
#include "plugins/cloud_auth_plugin.h"
#include "plugins/external_plugins.h"

#include <iterator>

namespace {

const NativePlugin kNativePlugins[] = {
    {"DeepLinksPlugin", RegisterDeepLinksPlugin},
    {"AudioPlaybackPlugin", RegisterAudioPlaybackPlugin},
    {"FileSelectorPlugin", RegisterFileSelectorPlugin},
    {"CloudAuthPlugin", RegisterCloudAuthPlugin},
    {"AuthCorePlugin", RegisterAuthCorePlugin},
    {"WebRtcPlugin", RegisterWebRtcPlugin},
    {"SharePlugin", RegisterSharePlugin},
    {"UrlLauncherPlugin", RegisterUrlLauncherPlugin},
};

} // namespace

const NativePlugin *nativePlugins(std::size_t *count)
{
    // The count is optional; a NULL pointer only skips it.
    if (count)
        *count = std::size(kNativePlugins);
    return kNativePlugins;
}

void RegisterAllPlugins(EmbedEngine *engine)
{
    for (const NativePlugin &plugin : kNativePlugins)
        plugin.registerFunction(embedEngineRegistrar(engine, plugin.name));
}
