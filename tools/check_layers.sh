#!/usr/bin/env bash
# Fails when code below the start-up layer reaches into it: app/engine, app/table, app/management,
# app/public, app/ui, app/platform and app/wire may include no header from app/startup but the start
# panel's contract (startup/create_game.h, and only from the engine).
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
while IFS= read -r hit; do
  file=${hit%%:*}
  case "$file" in
    app/engine/*) [[ "$hit" == *'"startup/create_game.h"'* ]] && continue ;;
  esac
  echo "layering: $hit"
  status=1
done < <(grep -rn --include='*.h' --include='*.cpp' -E '#include "startup/' \
  app/engine app/table app/management app/public app/ui app/platform app/wire || true)
# Nothing below the start-up layer reaches for the link's or the store's application instance.
while IFS= read -r hit; do
  echo "layering: $hit"
  status=1
done < <(grep -rn --include='*.h' --include='*.cpp' -E 'WebSocketManager::instance|StorageService *\(|AppLifecycle::instance' \
  app/engine app/table app/management app/public app/ui app/platform app/wire || true)
exit $status
