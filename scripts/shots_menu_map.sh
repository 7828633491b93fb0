#!/usr/bin/env bash
# Review pictures of the main menu, the feedback dialog and the house map, headless at 720x1280,
# 1080x2340 and 768x1024 (4:3): the menu; the dialog closed, with five stars and with three; the
# first house rising and risen; a seven-system house; a locked house's panel and its opening; the
# daily button and the daily board.
# Usage: scripts/shots_menu_map.sh [BUILD_DIR] [OUT_DIR]   (default build, shots/menu_map)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
out="${2:-shots/menu_map}"
flumo="$build/flumo"
tool="$build/flumo-tool"
clock=1700000000
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# run NAME FRAME PREFS-FIELDS... < script: a fresh data folder, the progress record set as given.
# A shot is taken after its frame's update, so a tap right after it waits a frame to stay out of it.
run() {
  local name="$1" frame="$2"
  shift 2
  local data="$work/$name-$frame"
  mkdir -p "$data" "$out"
  if [ "$#" -gt 0 ]; then
    "$tool" prefs new --out "$data/prefs.ext" >/dev/null
    "$tool" prefs set "$data/prefs.ext" "$@" >/dev/null
  fi
  cat > "$work/$name.flumo"
  "$flumo" --headless --frame "$frame" --clock "$clock" --data-dir "$data" \
    --script "$work/$name.flumo" --screenshots "$out/$frame/" 2>/dev/null
}

for frame in 720x1280 1080x2340 768x1024; do
  # Visible height in points at 360 points wide (640, 780, 480). Positions follow from it and from
  # the cell, which shrinks on squarer screens.
  h=$(( 360 * ${frame#*x} / ${frame%x*} ))
  play_y=$(( h / 2 - 95 ))      # the gauge
  feedback_y=$(( h / 2 + 104 )) # the top colour button
  star_y=$(( h / 2 - 18 ))
  unlock_y=$(awk -v h="$h" 'BEGIN {   # lower edge of the lock panel, 5.5 cells high
    r = h / 360; s = r < 1.34 ? 0.75 : (r < 1.45 ? 0.875 : 1)
    m = 36; if (h / 12 < m) m = int(h / 12)
    c = int(s * m); print int(h / 2 - int(5.5 * c) / 2) }')

  run menu "$frame" <<SCRIPT
wait 3
shot menu
wait 0.1
tap 180 $feedback_y
wait 1
shot feedback-closed
wait 0.1
tap 324 $star_y
wait 2
shot feedback-5-stars
wait 0.1
tap 180 $star_y
wait 3
shot feedback-3-stars
wait 0.1
quit
SCRIPT

  run first-house "$frame" <<SCRIPT
wait 2
tap 180 $play_y
wait 1.6
shot map-rising
wait 5
shot map-risen
wait 0.1
quit
SCRIPT

  run seven-systems "$frame" packOpen=0,9 currentPack=9 currentSystem=6 currentLevel=3 <<SCRIPT
wait 2
tap 180 $play_y
wait 6
shot map-seven-systems
wait 0.1
quit
SCRIPT

  run locked "$frame" packOpen=0,1,2,3 currentPack=4 coins=300 <<SCRIPT
wait 2
tap 180 $play_y
wait 8.5
shot lock-panel
wait 0.1
tap 180 $unlock_y
wait 1.5
shot lock-opening
wait 5
shot lock-opened
wait 0.1
quit
SCRIPT
done

# The menu's daily button and the daily board, from the scene tests.
mkdir -p "$out/daily"
FLUMO_SHOTS_DIR="$(realpath "$out/daily")" "$build/tests/test_scenes" --gtest_filter='Frames/DailyShots.*' \
  --gtest_brief=1 >/dev/null
ls "$out"/*
