#!/usr/bin/env bash
# Review pictures of the game services' card over the main menu at 720x1280, 1080x2340 and
# 1536x2048: the leaderboards loading, shown, failed and from the local client; the achievements;
# "Play on another device" with its choices, a code shown, one typed, refused and accepted.
# Usage: scripts/shots_services.sh [BUILD_DIR] [OUT_DIR]   (default build, shots/services)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
out="${2:-shots/services}"
mkdir -p "$out"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy FLUMO_SHOTS_DIR="$(realpath "$out")" \
  "$build/tests/test_scenes" --gtest_filter='Frames/ServicesOverlayShots.*' --gtest_brief=1 >/dev/null
ls "$out"
