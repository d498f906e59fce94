#pragma once

// The game clock's dialogs were the first in-window dialogs; they are the shared OverlayDialog now.
#include "ui/overlay_dialog.h"

using ClockOverlayDialog = OverlayDialog;
