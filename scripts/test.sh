#!/usr/bin/env bash
# Builds every target and runs every test with CTest.
#   scripts/test.sh [--preset dev|asan] [ctest arguments...]
# The dev preset (the default) is Debug with warnings as errors; asan adds the address and
# undefined-behaviour sanitizers, and any finding fails its test.
# KORVANE_JOBS limits the parallel jobs (default: every core).
# Tests never touch the real home folder: HOME and the XDG folders point at a temporary folder.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
preset=dev
if [ "${1:-}" = "--preset" ]; then
  preset=${2:?"--preset needs a name"}
  shift 2
fi
scripts/setup.sh
cmake --preset "$preset" >/dev/null
jobs=${KORVANE_JOBS:-$(nproc)}
cmake --build --preset "$preset" -j "$jobs"

sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
export HOME="$sandbox/home" XDG_CONFIG_HOME="$sandbox/config" XDG_DATA_HOME="$sandbox/data"
export XDG_STATE_HOME="$sandbox/state" XDG_CACHE_HOME="$sandbox/cache" XDG_RUNTIME_DIR="$sandbox/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen
if [ "$preset" = asan ]; then
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
fi
ctest --preset "$preset" -j "$jobs" "$@"
