#!/usr/bin/env bash
# Installs what is missing, configures and builds. Needs only bash and apt on a fresh Debian 12
# machine. Usage: scripts/build.sh [BUILD_DIR] [TARGET...]: everything (game, tool, server,
# tests, benchmarks, assets) by default; the play command asks for flumo_play (the game, the
# tool and the assets). A line at least every 30 s while a step is silent.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/progress.sh
build="${1:-build}"
targets=()
[ $# -gt 1 ] && targets=(--target "${@:2}")
talkative "installing packages" bash scripts/install-deps.sh "${FLUMO_DEPS_MODE:-}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  talkative "configuring" cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
talkative "building" cmake --build "$build" -j "$(nproc)" "${targets[@]}"
