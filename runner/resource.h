#pragma once

// The program icon: one 48 x 48 image.
#define IDI_APP_ICON 101
