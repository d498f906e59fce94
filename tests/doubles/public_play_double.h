#pragma once

#include "engine/engine_ports.h"

namespace TestDoubles {

// A public-play double that can stand for every public-play port at once: a test overrides what it
// needs and wires it with PublicPlayPorts::of.
class PublicPlayDouble : public PublicWallet, public PublicPresence, public PublicNavigation, public PublicCamera
{};

} // namespace TestDoubles
