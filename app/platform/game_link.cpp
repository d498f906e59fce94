#include "platform/game_link.h"
