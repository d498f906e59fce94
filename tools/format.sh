#!/usr/bin/env bash
# Keeps the C++ sources in the one written format (.clang-format, with Debian's clang-format 14).
#
#   tools/format.sh            formats the C++ files this change touches
#   tools/format.sh --check    lists the touched files that drift and fails when there is one
#   --all                      every C++ file of the tree instead (CI runs --check --all)
#
# The files a change touches: those that differ from where the branch left main (on main itself:
# from the last commit), committed or not, and new files not yet added.
set -euo pipefail
cd "$(dirname "$0")/.."

check=false
all=false
for arg in "$@"; do
  case "$arg" in
    --check) check=true ;;
    --all) all=true ;;
    *) echo "usage: tools/format.sh [--check] [--all]" >&2; exit 2 ;;
  esac
done

formatter=""
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null 2>&1; then
    formatter=$candidate
    break
  fi
done
if [ -z "$formatter" ]; then
  echo "format: clang-format is not installed (bash tools/install-deps.sh installs it)" >&2
  exit 2
fi

sources='\.(cpp|h)$'
if $all; then
  mapfile -t files < <(git ls-files | grep -E "$sources" || true)
else
  base=$(git merge-base HEAD main 2>/dev/null || git rev-parse HEAD)
  mapfile -t files < <({ git diff --name-only --diff-filter=ACMR "$base"; git ls-files --others --exclude-standard; } \
    | grep -E "$sources" | sort -u || true)
fi

# Files removed from the work tree since are left out.
existing=()
for f in "${files[@]}"; do
  [ -f "$f" ] && existing+=("$f")
done
[ "${#existing[@]}" -eq 0 ] && exit 0

if ! $check; then
  printf '%s\0' "${existing[@]}" | xargs -0 -P "$(nproc)" -n 20 "$formatter" -i
  exit 0
fi

drift=$(printf '%s\0' "${existing[@]}" | xargs -0 -P "$(nproc)" -n 20 "$formatter" --dry-run 2>&1 \
  | grep -E '^[^ :]+\.(cpp|h):[0-9]+:[0-9]+: (warning|error):' | cut -d: -f1 | sort -u || true)
if [ -n "$drift" ]; then
  echo "format: these files drift from .clang-format (run tools/format.sh):" >&2
  echo "$drift" >&2
  exit 1
fi
echo "format: ${#existing[@]} files in the written format"
