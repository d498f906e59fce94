#!/usr/bin/env bash
# The cloud sign-in's official local emulator (npm package firebase-tools, its authentication
# emulator only) for the tests.
#   auth-emulator.sh install         installs the pinned version into the user's cache folder
#   auth-emulator.sh start STATE     starts it on free ports of 127.0.0.1; writes STATE/host
#                                    ("127.0.0.1:PORT") and STATE/pid
#   auth-emulator.sh stop STATE      stops the emulator started with that state folder
# The authentication emulator runs on Node.js alone (no Java).
set -euo pipefail

version=13.35.1
project=demo-felthaven
cache="${FELTHAVEN_CACHE_DIR:-$HOME/.cache/felthaven}/firebase-tools-$version"
firebase="$cache/node_modules/.bin/firebase"

install() {
  [ -x "$firebase" ] && return 0
  command -v npm >/dev/null || { echo "npm is missing: run tools/install-deps.sh" >&2; return 1; }
  mkdir -p "$cache"
  echo "installing firebase-tools $version into $cache"
  npm install --prefix "$cache" --no-audit --no-fund --loglevel=error "firebase-tools@$version" >/dev/null
  [ -x "$firebase" ]
}

free_port() {
  node -e "const s=require('net').createServer();s.listen(0,'127.0.0.1',()=>{console.log(s.address().port);s.close()})"
}

# One try on three free ports: 0 when ready, 1 when the emulator ended (a port taken meanwhile by
# another program, say), 2 when it never answered.
launch() {
  local state="$1"
  local auth hub logging
  auth=$(free_port); hub=$(free_port); logging=$(free_port)
  if [ "$auth" = "$hub" ] || [ "$auth" = "$logging" ] || [ "$hub" = "$logging" ]; then
    return 1
  fi
  cat > "$state/firebase.json" <<JSON
{"emulators": {"auth": {"host": "127.0.0.1", "port": $auth},
               "hub": {"host": "127.0.0.1", "port": $hub},
               "logging": {"host": "127.0.0.1", "port": $logging},
               "ui": {"enabled": false},
               "singleProjectMode": true}}
JSON
  (
    cd "$state"
    export NO_UPDATE_NOTIFIER=1 FIREBASE_CLI_DISABLE_UPDATE_CHECK=true CI=true
    setsid "$firebase" emulators:start --only auth --project "$project" >"$state/emulator.log" 2>&1 &
    echo $! > "$state/pid"
  )
  for _ in $(seq 1 240); do
    if node -e "require('http').get('http://127.0.0.1:$auth/',r=>process.exit(r.statusCode===200?0:1)).on('error',()=>process.exit(1))" 2>/dev/null; then
      echo "127.0.0.1:$auth" > "$state/host"
      echo "auth emulator ready on 127.0.0.1:$auth"
      return 0
    fi
    kill -0 "$(cat "$state/pid")" 2>/dev/null || return 1
    sleep 0.5
  done
  return 2
}

start() {
  local state="$1"
  install
  mkdir -p "$state"
  stop "$state" 2>/dev/null || true
  # A free port can be taken by another program before the emulator binds it (tests that start
  # beside it open ports too): an emulator that ends at once is started again on other ports.
  local attempt status=1
  for attempt in 1 2 3; do
    status=0
    launch "$state" || status=$?
    [ "$status" = 0 ] && return 0
    stop "$state" || true
    [ "$status" = 1 ] || break
    echo "the auth emulator ended at start (attempt $attempt); trying other ports" >&2
  done
  echo "the auth emulator did not start:" >&2
  cat "$state/emulator.log" >&2
  return 1
}

stop() {
  local state="$1"
  rm -f "$state/host"
  [ -f "$state/pid" ] || return 0
  local pid
  pid=$(cat "$state/pid")
  rm -f "$state/pid"
  # The emulator runs in a process group of its own (setsid): end the whole group.
  kill -TERM -- "-$pid" 2>/dev/null || return 0
  for _ in $(seq 1 50); do
    kill -0 -- "-$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL -- "-$pid" 2>/dev/null || true
}

case "${1:-}" in
  install) install ;;
  start) start "${2:?state folder}" ;;
  stop) stop "${2:?state folder}" ;;
  *) echo "usage: $0 install | start STATE | stop STATE" >&2; exit 2 ;;
esac
