// A stand-in for one of the native plug-in libraries: its register function records what it
// receives and hands a small object of its own to the engine. Built once per plug-in, with
// STANDIN_PLUGIN_REGISTER (the register function's name) and STANDIN_PLUGIN_LABEL set.
#include "engine/engine_embedding.h"
#include "engine/standin_control.h"

#include <string>

namespace {

struct StandinPlugin
{
    std::string label;
};

void releasePlugin(void *plugin)
{
    delete static_cast<StandinPlugin *>(plugin);
}

} // namespace

extern "C" __declspec(dllexport) void STANDIN_PLUGIN_REGISTER(EmbedRegistrar *registrar)
{
    if (!registrar) {
        standinRecord("plugin " STANDIN_PLUGIN_LABEL " got no registrar");
        return;
    }
    standinRecord("plugin " STANDIN_PLUGIN_LABEL " registering");
    embedRegistrarAddPlugin(registrar, new StandinPlugin{STANDIN_PLUGIN_LABEL}, releasePlugin);
}
