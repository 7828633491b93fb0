#!/usr/bin/env bash
# The platform bonus game's review screenshots: the start, a climb, the tower after its cut at 9 s, the
# win (the star's flight and the finish), a death and the time running out, at 720x1280, 1080x2340 and a
# 768x1024 tablet, into the folder given (default shots/platform). Builds first.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD:-build}"
out="${1:-shots/platform}"
make build BUILD="$build" >/dev/null
mkdir -p "$out"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy FLUMO_SHOTS_DIR="$(realpath "$out")" \
  "$build/tests/test_scenes" --gtest_filter='Frames/PlatformShots.*' --gtest_brief=1
ls "$out"/*.png
