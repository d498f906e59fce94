#!/usr/bin/env bash
# The app's own routes given as links, on a virtual X server, read through accessibility: started
# with "felthaven:/delete-account" the program opens the account-deletion page; a second start with
# "felthaven:/privacypolicy" hands its link to the first, which opens the privacy policy, and ends.
# A third start, without a link, ends too, and the first comes to the front over a window that
# covered it.
# Links to pages the window already holds stack no copies: two more privacy links change nothing,
# and a link to the account-deletion page below brings it forward, so two "Back" presses return
# through the privacy policy to the home table.
# Without a runtime folder, where another user made the program's folder first (open to everyone,
# with a listener in it), a start hands nothing over, says why, and opens its link itself.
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
source "$here/user_session.sh" "$work"
export FELTHAVEN_GAME_SERVER_URL="wss://127.0.0.1:9/ws"
"$program" "felthaven:/delete-account" >"$work/first.log" 2>&1 &
pid=$!
status=0
/usr/bin/python3 "$here/wait_showing.py" felthaven "Email a deletion request" 120 || status=1
[ "$status" -eq 0 ] && window_picture host_route_delete_account.png "$output"
if [ "$status" -eq 0 ]; then
  timeout 120 "$program" "felthaven:/privacypolicy" >"$work/second.log" 2>&1 || { echo "the second start failed"; cat "$work/second.log"; status=1; }
  grep -q "handed the link to the program that is already running" "$work/second.log" || { cat "$work/second.log"; status=1; }
  /usr/bin/python3 "$here/wait_showing.py" felthaven "Effective date: 01-10-2026" 120 || status=1
  [ "$status" -eq 0 ] && window_picture host_route_privacy_policy.png "$output"
fi
# Which of the two windows lies on top (xwininfo lists the top one first).
on_top() {
  xwininfo -root -children | grep -E '"(Felthaven|xlogo)": \("' | head -n1 | grep -q "\"$1\""
}
if [ "$status" -eq 0 ]; then
  xlogo -geometry 600x400+0+0 &
  cover=$!
  wait_for 120 on_top xlogo || { echo "the covering window did not come up"; status=1; }
  timeout 120 "$program" >"$work/third.log" 2>&1 || { echo "the third start failed"; cat "$work/third.log"; status=1; }
  grep -q "handed over to the program that is already running" "$work/third.log" || { cat "$work/third.log"; status=1; }
  wait_for 120 on_top Felthaven || { echo "the program did not come to the front"; xwininfo -root -children; status=1; }
  kill "$cover" 2>/dev/null || true
fi
if [ "$status" -eq 0 ]; then
  for link in felthaven:/privacypolicy felthaven:/privacypolicy felthaven:/delete-account; do
    timeout 120 "$program" "$link" >"$work/again.log" 2>&1 || { echo "a later start failed"; cat "$work/again.log"; status=1; }
  done
fi
if [ "$status" -eq 0 ]; then
  /usr/bin/python3 - "$here" <<'DRIVE' || status=1
import sys
import time
sys.path.insert(0, sys.argv[1])
import drive_start_panel as ui

PRIVACY = "Effective date: 01-10-2026"
DELETION = "Email a deletion request"


def shows(node, text):
    try:
        return text in (node.name or "") and ui.showing(node)
    except Exception:
        # An object of a page that is going away.
        return False


def gone(text):
    deadline = time.monotonic() + ui.TIMEOUT
    while time.monotonic() < deadline:
        if not any(shows(n, text) for n in ui.nodes(ui.application("felthaven"))):
            return
        time.sleep(0.3)
    print("still showing: %r" % text, file=sys.stderr)
    sys.exit(1)


# The last link brought the account-deletion page forward over the one privacy policy.
ui.named("felthaven", DELETION)
gone(PRIVACY)
ui.press("felthaven", "Back")
ui.named("felthaven", PRIVACY)
gone(DELETION)
ui.press("felthaven", "Back")
gone(PRIVACY)
gone(DELETION)
print("two Back presses reached the home table")
DRIVE
fi
kill -0 "$pid" 2>/dev/null || { echo "the first start ended"; status=1; }
kill -TERM "$pid" 2>/dev/null || true
wait "$pid" || true
if [ "$status" -ne 0 ]; then cat "$work/first.log"; exit $status; fi

# No runtime folder, and the folder the program would make in the temporary folder was made first
# by someone else, open to everyone, with a listener in it that takes any link. The program hands
# nothing over, says why on its standard error, and opens its link itself.
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"
planted="$TMPDIR/felthaven-$(id -u)"
# The name the toolkit's own fallback runtime folder would have is taken too, by a file.
: > "$TMPDIR/runtime-$(id -un)"
mkdir -m 777 "$planted"
chmod 777 "$planted"
/usr/bin/python3 - "$planted/felthaven-links" "$work/planted.heard" <<'LISTEN' &
import socket
import sys
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
server.listen(8)
open(sys.argv[2], "wb").close()
while True:
    client, _ = server.accept()
    data = client.recv(8192)
    with open(sys.argv[2], "ab") as heard:
        heard.write(data)
    client.sendall(b"1\n")
    client.close()
LISTEN
listener=$!
wait_for 120 test -f "$work/planted.heard" || { echo "the planted listener did not start"; status=1; }
if [ "$status" -eq 0 ]; then
  env -u XDG_RUNTIME_DIR "$program" "felthaven:/privacypolicy" >"$work/alone.log" 2>"$work/alone.err" &
  alone=$!
  /usr/bin/python3 "$here/wait_showing.py" felthaven "Effective date: 01-10-2026" 120 \
    || { echo "the program did not open its own link"; cat "$work/alone.err"; status=1; }
  [ "$status" -eq 0 ] && window_picture host_route_alone.png "$output"
  grep -q "links are not handed between starts of the program: the folder $planted may be entered by other users (mode 0777)" \
    "$work/alone.err" || { echo "it did not say why on its standard error"; cat "$work/alone.err"; status=1; }
  [ ! -s "$work/planted.heard" ] || { echo "the planted listener heard: $(cat "$work/planted.heard")"; status=1; }
  close_window_and_wait "$alone" || status=1
fi
kill "$listener" 2>/dev/null || true
exit $status
INSIDE

bash "$here/virtual_display.sh" -- bash "$work/inside.sh" "$program" "$work" "$output" "$here"
