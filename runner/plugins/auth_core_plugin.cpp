#include "plugins/auth_core_plugin.h"

namespace {

// The plug-in's own object, owned by the engine from registration until the engine shuts down.
struct AuthCorePlugin
{
    explicit AuthCorePlugin(EmbedRegistrar *registrar)
        : registrar(registrar)
    {}
    EmbedRegistrar *registrar;
};

void releaseAuthCorePlugin(void *plugin)
{
    delete static_cast<AuthCorePlugin *>(plugin);
}

} // namespace

void RegisterAuthCorePlugin(EmbedRegistrar *registrar)
{
    if (!registrar)
        return;
    embedRegistrarAddPlugin(registrar, new AuthCorePlugin(registrar), releaseAuthCorePlugin);
}
