#!/usr/bin/env bash
# Installs what is missing, builds, starts the private cluster, runs every
# test program and stops the cluster again (when this run started it).
set -euo pipefail
source "$(dirname "$0")/build.sh"

started=0
if ! bash scripts/pg.sh status >/dev/null 2>&1; then started=1; fi
stop_cluster() { if [ $started -eq 1 ]; then bash "$ROOT/scripts/pg.sh" stop || true; fi; }
trap stop_cluster EXIT
bash scripts/pg.sh start
eval "$(bash scripts/pg.sh env)"

ctest --test-dir "$BUILD" --output-on-failure --parallel "${KORVA_JOBS:-$(nproc)}" "$@"
