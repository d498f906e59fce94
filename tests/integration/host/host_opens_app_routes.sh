#!/usr/bin/env bash
# The app's own routes given as links, on a virtual X server, read through accessibility: started
# with "felthaven:/delete-account" the program opens the account-deletion page; a second start with
# "felthaven:/privacypolicy" hands its link to the first, which opens the privacy policy, and ends.
set -euo pipefail
program="$1"
output="$2"
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$output"

cat > "$work/inside.sh" <<'INSIDE'
set -euo pipefail
program="$1"; work="$2"; output="$3"; here="$4"
unset QT_QPA_PLATFORM
# A user of its own: nothing of the real home folder is read or written.
export HOME="$work/home"
export XDG_CONFIG_HOME="$work/home/.config"
export XDG_DATA_HOME="$work/home/.local/share"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export FELTHAVEN_GAME_SERVER_URL="wss://127.0.0.1:9/ws"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export NO_AT_BRIDGE=0
launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$candidate" ] && { launcher=$candidate; break; }
done
[ -n "$launcher" ] || { echo "no AT-SPI bus launcher"; exit 1; }
"$launcher" --launch-immediately &
sleep 1
screenshot() {
  local wid
  wid=$(xdotool search --onlyvisible --name '^Felthaven$' 2>/dev/null | tail -n1 || true)
  [ -n "$wid" ] || return 0
  xwd -id "$wid" -silent > "$work/window.xwd" && /usr/bin/convert "$work/window.xwd" "$output/$1" || true
}
"$program" "felthaven:/delete-account" >"$work/first.log" 2>&1 &
pid=$!
status=0
/usr/bin/python3 "$here/wait_showing.py" felthaven "Email a deletion request" 60 || status=1
[ "$status" -eq 0 ] && screenshot host_route_delete_account.png
if [ "$status" -eq 0 ]; then
  timeout 20 "$program" "felthaven:/privacypolicy" >"$work/second.log" 2>&1 || { echo "the second start failed"; cat "$work/second.log"; status=1; }
  grep -q "handed the link to the program that is already running" "$work/second.log" || { cat "$work/second.log"; status=1; }
  /usr/bin/python3 "$here/wait_showing.py" felthaven "Effective date: 01-10-2026" 30 || status=1
  [ "$status" -eq 0 ] && screenshot host_route_privacy_policy.png
fi
kill -0 "$pid" 2>/dev/null || { echo "the first start ended"; status=1; }
kill -TERM "$pid" 2>/dev/null || true
wait "$pid" || true
if [ "$status" -ne 0 ]; then cat "$work/first.log"; fi
exit $status
INSIDE

xvfb-run -a -s "-screen 0 1600x900x24" dbus-run-session -- bash "$work/inside.sh" "$program" "$work" "$output" "$here"
