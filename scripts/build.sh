#!/usr/bin/env bash
# Installs what is missing and builds everything into $BUILD (default build/).
# Sourced by run.sh and test.sh, which go on from the build.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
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
# ccache counts the locale of the compiler's messages as an input: with one
# fixed locale for the build, every user and clone shares what was compiled.
env -u LC_ALL -u LC_CTYPE -u LC_MESSAGES LANG=C.UTF-8 \
  cmake --build "$BUILD" --parallel "${KORVA_JOBS:-$(nproc)}"
