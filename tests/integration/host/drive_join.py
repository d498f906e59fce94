#!/usr/bin/python3
# Drives the running program through accessibility (AT-SPI) from the desktop shortcut offer to the
# join of a private game, and returns once "Join table" has been pressed:
#   drive_join.py APP_NAME PLAYER GAME_CODE
# Exits 1 with what it saw when a step does not come within its time.
import sys

from drive_start_panel import press, type_into


def main():
    app_name, player, code = sys.argv[1:4]
    press(app_name, "Not now")
    press(app_name, "Private games")
    press(app_name, "Join with game code")
    type_into(app_name, "Your username", player)
    type_into(app_name, "Game code", code)
    press(app_name, "Join table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
