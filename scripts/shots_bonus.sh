#!/usr/bin/env bash
# The bonus games' review screenshots at 720x1280, 1080x2340 and 768x1024: for each game its goal
# line the first time it opens, its intro, play and every outcome card, into the folder given
# (default shots/bonus). Builds first.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD:-build}"
out="${1:-shots/bonus}"
make build BUILD="$build" >/dev/null
mkdir -p "$out"
# One shots suite per game.
suites="Frames/WaterMainShots.*:Frames/BoilerShots.*:Frames/TreeShots.*:Frames/PlatformShots.*"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy FLUMO_SHOTS_DIR="$(realpath "$out")" \
  "$build/tests/test_scenes" --gtest_filter="$suites" --gtest_brief=1
ls "$out"/*.png
