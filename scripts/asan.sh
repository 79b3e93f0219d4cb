#!/usr/bin/env bash
# Builds the whole suite with AddressSanitizer and UndefinedBehaviorSanitizer
# in a folder of its own (default build-asan) and runs every test program
# against the private cluster, as scripts/test.sh does. Not part of CI: the
# sanitized build is slow and its objects are not shared with build/.
#
#   scripts/asan.sh [ctest arguments...]
#
# Every report, also one from a child process whose failure a test expects,
# is written under <build dir>/sanitizer-reports and makes the run fail.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
BUILD=${KORVA_ASAN_BUILD_DIR:-$ROOT/build-asan}
REPORTS="$BUILD/sanitizer-reports"

SANITIZE="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
if [ ! -f "$BUILD/build.ninja" ]; then
  bash scripts/deps.sh
  # -O1 and line tables only: the sanitizers' usual trade between build time,
  # run time and readable stacks; NDEBUG as in the ordinary build.
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DCMAKE_C_FLAGS="$SANITIZE" -DCMAKE_CXX_FLAGS="$SANITIZE" \
    -DCMAKE_EXE_LINKER_FLAGS="$SANITIZE" -DCMAKE_SHARED_LINKER_FLAGS="$SANITIZE" \
    -DCMAKE_MODULE_LINKER_FLAGS="$SANITIZE"
fi

rm -rf "$REPORTS"
mkdir -p "$REPORTS"
export ASAN_OPTIONS="log_path=$REPORTS/asan:halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="log_path=$REPORTS/ubsan:print_stacktrace=1:halt_on_error=1"
if [ -f "$ROOT/scripts/lsan.supp" ]; then
  export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
fi

status=0
KORVA_BUILD_DIR="$BUILD" bash scripts/test.sh "$@" || status=$?

found=$(find "$REPORTS" -type f | LC_ALL=C sort)
if [ -n "$found" ]; then
  echo "asan: sanitizer reports:" >&2
  for f in $found; do
    echo "---- $f" >&2
    grep -E "^(==[0-9]+==ERROR|SUMMARY|.*runtime error)|^    #[0-9] " "$f" | head -n 40 >&2 || true
  done
  status=1
fi
if [ "$status" -ne 0 ]; then
  echo "asan: failed" >&2
  exit "$status"
fi
echo "asan: every test passed without a sanitizer report"
