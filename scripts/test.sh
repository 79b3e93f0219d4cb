#!/usr/bin/env bash
# Installs what is missing, builds, starts the private cluster, runs every
# test program and stops the cluster again (when this run started it).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"

bash scripts/deps.sh

BUILD=${KORVA_BUILD_DIR:-$ROOT/build}
# CI clones into a fresh folder: let ccache reuse objects compiled elsewhere.
export CCACHE_BASEDIR="$ROOT"
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}

if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$BUILD" --parallel "$(nproc)"

started=0
if ! bash scripts/pg.sh status >/dev/null 2>&1; then started=1; fi
stop_cluster() { if [ $started -eq 1 ]; then bash "$ROOT/scripts/pg.sh" stop || true; fi; }
trap stop_cluster EXIT
bash scripts/pg.sh start
eval "$(bash scripts/pg.sh env)"

ctest --test-dir "$BUILD" --output-on-failure --parallel "$(nproc)" "$@"
