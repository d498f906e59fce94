// The application library: the host reaches it through the C entry points of startup/app_entry.h.
// Naming them here makes the linker take the entry and everything it reaches from the subsystems'
// static targets.
#include "startup/app_entry.h"

extern "C" Q_DECL_EXPORT void *const felthaven_app_entry_points[] = {
    reinterpret_cast<void *>(&felthaven_app_main),
    reinterpret_cast<void *>(&felthaven_register_plugin),
};
