#!/usr/bin/env bash
# The layering check catches what it is there to catch. In a copy of the sources it must pass; with
# faults planted in the copy it must fail, with a line of its report naming each planted file. The
# plants: parts of the engine that include the engine's header (spelt in each way an include can reach
# it, one spelling to a part), and a new file among the engine's parts that is handed the engine.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/tools"
cp -r "$root/app" "$root/plugins" "$root/bench" "$work/"
cp "$root/tools/check_layers.sh" "$work/tools/"
check() { bash "$work/tools/check_layers.sh" 2>&1; }

if ! out=$(check); then
  echo "the copy without plants fails the check:"
  echo "$out"
  exit 1
fi

# 1. Parts include the engine's header (or the screen's, which carries the engine).
declare -A planted=(
  [hand_flow.cpp]='"chips_table_state_backend.h"'
  [hand_flow_round.cpp]='"./chips_table_state_backend.h"'
  [table_standings.cpp]='"engine/chips_table_state_backend.h"'
  [table_chip_check.cpp]='"../engine/chips_table_state_backend.h"'
  [table_persistence.cpp]='"engine//chips_table_state_backend.h"'
  [public_table_flow_seating.cpp]='<engine/chips_table_state_backend.h>'
  [table_roles.cpp]='"chips_table_state.h"'
)
for part in "${!planted[@]}"; do
  file="$work/app/engine/$part"
  printf '#include %s\n' "${planted[$part]}" | cat - "$file" >"$file.new"
  mv "$file.new" "$file"
done

# 2. A new file among the engine's parts is handed the engine.
cat >"$work/app/engine/table_seat_hints.h" <<'PLANT'
#pragma once

class ChipsTableStateBackend;

// The hints a seat shows, read off the engine.
class TableSeatHints
{
public:
    explicit TableSeatHints(ChipsTableStateBackend &engine);

private:
    ChipsTableStateBackend &m_engine;
};
PLANT
planted[table_seat_hints.h]='a new part file taking ChipsTableStateBackend &'

status=0
if out=$(check); then
  echo "no plant is caught"
  exit 1
fi
for part in "${!planted[@]}"; do
  if grep -q -- "^layering: app/engine/$part:" <<<"$out"; then
    echo "caught: $part (${planted[$part]})"
  else
    echo "not caught: $part (${planted[$part]})"
    status=1
  fi
done
exit $status
