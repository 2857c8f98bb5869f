#!/usr/bin/env bash
# Builds every target (dev preset: Debug, warnings as errors) and runs every test with CTest.
# KORVANE_JOBS limits the parallel jobs (default: every core).
# Tests never touch the real home folder: HOME and the XDG folders point at a temporary folder.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
cmake --preset dev >/dev/null
jobs=${KORVANE_JOBS:-$(nproc)}
cmake --build --preset dev -j "$jobs"

sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
export HOME="$sandbox/home" XDG_CONFIG_HOME="$sandbox/config" XDG_DATA_HOME="$sandbox/data"
export XDG_STATE_HOME="$sandbox/state" XDG_CACHE_HOME="$sandbox/cache" XDG_RUNTIME_DIR="$sandbox/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen
ctest --preset dev -j "$jobs" "$@"
