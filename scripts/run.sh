#!/usr/bin/env bash
# Builds the module and the host program, starts the private cluster, creates
# the demo database once and starts the host against it.
set -euo pipefail
source "$(dirname "$0")/build.sh"

bash scripts/pg.sh demo
eval "$(bash scripts/pg.sh env)"
export KORVA_DB_NAME=${KORVA_DB_NAME:-$KORVA_PG_DEMO}
export FONTCONFIG_FILE=${FONTCONFIG_FILE:-$ROOT/platform/report/fonts/fonts.conf}

HOST="$BUILD/host/korva-host"
if [ ! -x "$HOST" ]; then
  echo "The host program is not built yet; the demo database $KORVA_DB_NAME is ready:"
  echo "  scripts/pg.sh psql $KORVA_DB_NAME"
  exit 0
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ $# -eq 0 ]; then
  echo "No display: use the batch mode, for example"
  echo "  $HOST --batch <export> [--pagamento N] [--arquivo F] [--dir D]"
  exec "$HOST" --help
fi
exec "$HOST" "$@"
