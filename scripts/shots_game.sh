#!/usr/bin/env bash
# The puzzle scene's review screenshots: every system, a nightmare level (with its rim marks), the results, the
# options panel, the progress card and both notices, at 720x1280, 1080x2340 and a 1536x2048 tablet, into the folder given (default
# shots/game). Builds first.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD:-build}"
out="${1:-shots/game}"
make build BUILD="$build" >/dev/null
mkdir -p "$out"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy FLUMO_SHOTS_DIR="$(realpath "$out")" \
  "$build/tests/test_scenes" --gtest_filter='Frames/GameShots.*' --gtest_brief=1
ls "$out"/*.png
