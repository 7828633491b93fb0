#!/usr/bin/env bash
# The test command: builds (installing what is missing) and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
bash scripts/build.sh "$build"
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 600
