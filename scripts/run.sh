#!/usr/bin/env bash
# Builds the module and the host program, starts the private cluster, creates
# the demo database once (and its remittance folder) and starts the host
# against it. Arguments go to the host: scripts/run.sh --batch EXPORT ...
set -euo pipefail
source "$(dirname "$0")/build.sh"

bash scripts/pg.sh demo
eval "$(bash scripts/pg.sh env)"
export KORVA_DB_NAME=${KORVA_DB_NAME:-$KORVA_PG_DEMO}
# The desktop uses the system's faces; reports pin their own (Liberation,
# metric-compatible with the designs' Arial) inside the program.

HOST="$BUILD/host/korva-host"
if [ ! -x "$HOST" ]; then
  echo "The host program is not built yet; the demo database $KORVA_DB_NAME is ready:"
  echo "  scripts/pg.sh psql $KORVA_DB_NAME"
  exit 0
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ $# -eq 0 ]; then
  echo "No display: use the batch mode, for example"
  echo "  scripts/run.sh --batch ex_gera_pagamento_eletronico_cnab240 --pagamento 1"
  echo
  exec "$HOST" --help
fi
exec "$HOST" "$@"
