#!/usr/bin/env bash
# The boiler game's review screenshots: the intro, play, a win (with its finish label), a burst
# tank with the loss that follows, and an overflowing tank, at 720x1280, 1080x2340 and 768x1024,
# into the folder given (default shots/boiler). Builds first.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD:-build}"
out="${1:-shots/boiler}"
make build BUILD="$build" >/dev/null
mkdir -p "$out"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy FLUMO_SHOTS_DIR="$(realpath "$out")" \
  "$build/tests/test_scenes" --gtest_filter='Frames/BoilerShots.*' --gtest_brief=1
ls "$out"/*.png
