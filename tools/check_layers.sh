#!/usr/bin/env bash
# Checks that the code keeps to the dependency direction of DESIGN.md:
#
#   wire ← platform ← models ← engine ← views and pages ← startup
#
# Folders, lowest first; a file may include headers of its own folder and of the folders before it:
#   wire, contract, platform, ui, table, public, management, engine, startup
# (contract holds the start panel's contract, which the engine fills and the start-up calls)
# so the view kit (ui) is below every screen folder, and table, public and management include one
# another only downwards (what two of them share moves down to ui or a model). Besides:
# - the models (the QtCore-only targets below) and the engine's logic include no header of a view:
#   only headers of model targets (and of wire and platform);
# - the native plug-ins (plugins/) include only wire and platform, and only startup/ includes them;
# - nothing below startup reaches for the link's or the store's application instance.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
fail() {
  echo "layering: $*"
  status=1
}

order=(wire contract platform ui table public management engine startup)
plugin_folders=(webrtc file_selector url_launcher)
declare -A rank=()
for i in "${!order[@]}"; do rank[${order[$i]}]=$i; done

# Every quoted include of app/ and plugins/ as "file:line:header".
includes() {
  grep -rn --include='*.h' --include='*.cpp' -E '^\s*#\s*include\s+"' "$@" |
    sed -E 's/^([^:]+):([0-9]+):\s*#\s*include\s+"([^"]+)".*/\1:\2:\3/'
}

# 1. Folder order.
while IFS=: read -r file line header; do
  folder=${file#app/}
  # The library's own entry (app/app_library.cpp) stands with startup.
  [[ "$folder" == */* ]] && folder=${folder%%/*} || folder=startup
  [[ "$header" == */* ]] || continue # the file's own folder
  target=${header%%/*}
  if [[ " ${plugin_folders[*]} " == *" $target "* ]]; then
    [ "$folder" = startup ] || fail "$file:$line includes the plug-in header $header (only startup/ composes plug-ins)"
    continue
  fi
  [ -n "${rank[$target]:-}" ] || continue # a generated or external header
  [ -n "${rank[$folder]:-}" ] || { fail "$file: the folder app/$folder has no place in the order"; continue; }
  if ((rank[$target] > rank[$folder])); then
    fail "$file:$line includes $header: app/$folder is below app/$target"
  fi
done < <(includes app)

while IFS=: read -r file line header; do
  [[ "$header" == */* ]] || continue
  case "${header%%/*}" in
    wire | platform) ;;
    "$(basename "$(dirname "$file")")") ;;
    *) fail "$file:$line includes $header: a plug-in reaches only wire and platform" ;;
  esac
done < <(includes plugins)

# 2. Models and the engine's logic include only models. The files of a target are the sources its
# add_library() names in its folder's CMakeLists.txt, with the headers of the same names.
target_files() {
  local folder=$1 target=$2
  awk -v target="$target" '
    $0 ~ "add_library\\(" target "[ )]" { inside = 1 }
    inside {
      for (i = 1; i <= NF; ++i) if ($i ~ /\.(cpp|h)\)?$/) { sub(/\)$/, "", $i); print $i }
      if ($0 ~ /\)/) inside = 0
    }' "$folder/CMakeLists.txt" | while read -r source; do
    echo "$folder/$source"
    if [[ "$source" == *.cpp ]] && [ -e "$folder/${source%.cpp}.h" ]; then
      echo "$folder/${source%.cpp}.h"
    fi
  done
}
model_targets=(
  app/table:felthaven_table_core
  app/management:felthaven_management_core
  app/management:felthaven_management_settings_core
  app/public:felthaven_public_core
  app/public:felthaven_public_lobby_core
  app/contract:felthaven_start_panel_contract
)
declare -A model=()
for entry in "${model_targets[@]}"; do
  files=$(target_files "${entry%%:*}" "${entry#*:}")
  [ -n "$files" ] || fail "no sources found for ${entry#*:} in ${entry%%:*}/CMakeLists.txt"
  for f in $files; do model[$f]=1; done
done
declare -A engine_logic=() engine_views=()
for f in $(target_files app/engine felthaven_engine_core); do engine_logic[$f]=1; done
[ ${#engine_logic[@]} -gt 0 ] || fail "no sources found for felthaven_engine_core in app/engine/CMakeLists.txt"
for target in felthaven_engine_widgets felthaven_engine_sounds; do
  for f in $(target_files app/engine $target); do engine_views[$f]=1; done
done
while IFS=: read -r file line header; do
  if [[ "$header" == */* ]]; then
    resolved=app/$header
  else
    resolved=$(dirname "$file")/$header
  fi
  case "$resolved" in
    app/wire/* | app/platform/*) continue ;;
  esac
  [ -n "${model[$resolved]:-}" ] && continue
  # The engine's logic reaches its own headers but those of the screen that carries it.
  if [ -n "${engine_logic[$file]:-}" ] && [[ "$resolved" == app/engine/* ]] && [ -z "${engine_views[$resolved]:-}" ]; then
    continue
  fi
  fail "$file:$line includes $header, which is not a model: models and the engine's logic reach no view"
done < <(includes "${!model[@]}" "${!engine_logic[@]}")

# 3. Nothing below the start-up layer reaches for the link's or the store's application instance.
while IFS= read -r hit; do
  fail "$hit"
done < <(grep -rn --include='*.h' --include='*.cpp' -E 'WebSocketManager::instance|StorageService *\(|AppLifecycle::instance' \
  app/engine app/table app/management app/public app/ui app/platform app/wire || true)

# 4. The engine's parts are handed the roles they use (engine/table_roles.h) and the other parts
# they need, never the engine: no file of a part includes the engine's header (or the screen's, which
# carries the engine), however the include is spelt, or names either class, and the engine befriends
# none of them (only the tests' accessor of its state). The roles belong to the engine's private
# member: the engine derives from none of them, nothing but that member is converted to one, and no
# role hands out the engine or a part.
#
# The parts are found by rule. The files of app/engine/ are the engine's own (its class and the files
# of its concerns, ports and state: chips_table_state_backend.*, engine_*), the screen's and the sound
# output's (every source that app/engine/CMakeLists.txt names outside the engine's logic,
# felthaven_engine_core, with the headers of the same names, and the headers only they include), and
# the parts' (every other file: the parts themselves and what they share, the roles among it).
engine_header=app/engine/chips_table_state_backend.h
screen_header=app/engine/chips_table_state.h
declare -A engine_core_file=() screen_file=()
for f in $(target_files app/engine felthaven_engine_core); do engine_core_file[$f]=1; done
while read -r source; do
  f=app/engine/$source
  [ -n "${engine_core_file[$f]:-}" ] && continue
  screen_file[$f]=1
  [ -e "${f%.cpp}.h" ] && screen_file[${f%.cpp}.h]=1
done < <(grep -oE '[A-Za-z0-9_]+\.cpp' app/engine/CMakeLists.txt | sort -u)
for h in app/engine/*.h; do
  [ -e "${h%.h}.cpp" ] && continue
  includers=$(grep -l -E "^\s*#\s*include\s*[<\"](engine/)?$(basename "$h")[>\"]" app/engine/*.h app/engine/*.cpp || true)
  [ -n "$includers" ] || continue
  only_screen=1
  for f in $includers; do [ -n "${screen_file[$f]:-}" ] || only_screen=0; done
  ((only_screen)) && screen_file[$h]=1
done
part_file() {
  local f=$1
  [[ "$f" == app/engine/* ]] || return 1
  case "$(basename "$f")" in
    chips_table_state_backend.* | engine_*) return 1 ;;
  esac
  [ -z "${screen_file[$f]:-}" ]
}
part_files=()
for f in app/engine/*.h app/engine/*.cpp; do
  part_file "$f" && part_files+=("$f")
done
[ ${#part_files[@]} -gt 0 ] || fail "no file of app/engine/ is found to be a part of the engine"
# The roles: every class that engine/table_roles.h defines; the parts: every class that another file
# of a part defines.
class_names() { grep -h -E '^class \w+( final)?( :.*)?$' "$@" | awk '{print $2}' | sort -u | paste -sd'|'; }
roles=$(class_names app/engine/table_roles.h)
part_classes=$(class_names $(printf '%s\n' "${part_files[@]}" | grep -v -E '/table_roles\.(h|cpp)$'))
code_lines() { grep -n -E "$1" "$2" | grep -v -E '^[0-9]+:\s*//' | sed "s|^|$2:|" || true; }
# Where an include of a file can lead: beside the file and under app/ for "...", under app/ for <...>.
include_targets() {
  local file=$1 form=$2 header=$3
  [ "$form" = '"' ] && realpath -m --relative-to=. "$(dirname "$file")/$header"
  realpath -m --relative-to=. "app/$header"
}
for f in "${part_files[@]}"; do
  while IFS=: read -r line form header; do
    for target in $(include_targets "$f" "$form" "$header"); do
      if [ "$target" = "$engine_header" ] || [ "$target" = "$screen_header" ]; then
        fail "$f:$line includes $header: a part of the engine is handed the roles it uses, not the engine"
        break
      fi
    done
  done < <(grep -n -E '^\s*#\s*include\s*[<"][^>"]+[>"]' "$f" |
    sed -E 's/^([0-9]+):\s*#\s*include\s*([<"])([^>"]+)[>"].*/\1:\2:\3/')
  while IFS= read -r hit; do
    fail "$hit: a part of the engine is handed the roles it uses, not the engine's class"
  done < <(code_lines '\bChipsTableState(Backend)?\b' "$f")
done
while IFS= read -r hit; do
  fail "app/engine/chips_table_state_backend.h:$hit: only the tests' accessor is a friend of the engine"
done < <(grep -n -E '^\s*friend\b' app/engine/chips_table_state_backend.h | grep -v 'friend struct EngineStateAccess;' || true)
# The engine is no role: a class that derives from a role, other than the engine's own member (made
# in the engine's source), is one that a part could be handed in place of the roles.
while IFS= read -r hit; do
  fail "$hit: only the engine's private member implements the roles of its parts"
done < <(grep -rn -E "\b(public|protected|private)\s+($roles)\b([^:]|$)" app bench --include='*.h' --include='*.cpp' \
  | grep -v -E '^app/engine/(chips_table_state_backend\.cpp|table_roles\.h):' || true)
# Outside the roles, the parts and the engine, nothing names a role: converting the engine or the
# screen to one is what the roles keep out.
while IFS= read -r f; do
  case "$f" in
    app/engine/chips_table_state_backend.h | app/engine/chips_table_state_backend.cpp) continue ;;
  esac
  part_file "$f" && continue
  while IFS= read -r hit; do
    fail "$hit: a role of the engine's parts is used outside the engine and its parts"
  done < <(code_lines "\b($roles)\b" "$f")
done < <(grep -rl -E "\b($roles)\b" app bench --include='*.h' --include='*.cpp' || true)
# A part is made from the engine's roles and other parts, never from the engine itself; no role
# hands out the engine or a part.
while IFS= read -r hit; do
  fail "$hit: a part is handed the engine's roles, not the engine"
done < <(grep -rn -E "\b($part_classes)\b\s*>?\s*\(\s*\*?this\b" app/engine --include='*.h' --include='*.cpp' || true)
while IFS= read -r hit; do
  fail "app/engine/table_roles.h:$hit: a role hands out no part and not the engine"
done < <(grep -n -E "\b($part_classes|ChipsTableState(Backend)?)\b" app/engine/table_roles.h | grep -v -E '^[0-9]+:\s*//' || true)
exit $status
