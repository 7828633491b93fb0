#!/usr/bin/env bash
# Opens the game in a window at the main menu; on a machine with no display, says so and shows the
# headless run instead.
set -euo pipefail
build="${1:-build}"
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display here; run it headless: $build/flumo --headless --frames 600 --script scripts/tour.flumo --screenshots shots"
  exit 0
fi
exec "$build/flumo" "${@:2}"
