#include "plugins/cloud_auth_plugin.h"

namespace {

// The plug-in's own object, owned by the engine from registration until the engine shuts down.
struct CloudAuthPlugin
{
    explicit CloudAuthPlugin(EmbedRegistrar *registrar)
        : registrar(registrar)
    {}
    EmbedRegistrar *registrar;
};

void releaseCloudAuthPlugin(void *plugin)
{
    delete static_cast<CloudAuthPlugin *>(plugin);
}

} // namespace

void RegisterCloudAuthPlugin(EmbedRegistrar *registrar)
{
    if (!registrar)
        return;
    embedRegistrarAddPlugin(registrar, new CloudAuthPlugin(registrar), releaseCloudAuthPlugin);
}
