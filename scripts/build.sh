#!/usr/bin/env bash
# Installs what is missing, configures and builds everything (game, tool, tests, benchmarks, assets).
# Needs only bash and apt on a fresh Debian 12 machine. Usage: scripts/build.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
bash scripts/install-deps.sh "${FLUMO_DEPS_MODE:-}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j "$(nproc)"
