# Sourced inside the virtual X server and the private D-Bus session of a host test: a user of its
# own below the folder $1 (nothing of the real home folder is read or written) with a runtime
# folder of its own (a program hands over to one already running in the same folder), accessibility
# on, the AT-SPI bus running, and `window_picture NAME OUTPUT` to save the program's window.
session_home="$1"
unset QT_QPA_PLATFORM
export HOME="$session_home/home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_DATA_HOME="$HOME/.local/share"
export XDG_RUNTIME_DIR="$session_home/runtime"
mkdir -p "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export NO_AT_BRIDGE=0
launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$candidate" ] && { launcher=$candidate; break; }
done
[ -n "$launcher" ] || { echo "no AT-SPI bus launcher"; exit 1; }
"$launcher" --launch-immediately &
source "$(dirname "${BASH_SOURCE[0]}")/wait_for.sh"
wait_for_accessibility_bus || { echo "the accessibility bus did not start"; exit 1; }

window_picture() {
  local wid
  wid=$(xdotool search --onlyvisible --name '^Felthaven$' 2>/dev/null | tail -n1 || true)
  [ -n "$wid" ] || return 0
  xwd -id "$wid" -silent > "$session_home/window.xwd" && /usr/bin/convert "$session_home/window.xwd" "$2/$1" || true
}
