#!/usr/bin/env bash
# Opens the game in a window; on a machine with no display, says so and shows the headless run.
set -euo pipefail
build="${1:-build}"
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display here: run it headless, e.g. $build/flumo --headless --frames 600 --screenshots shots --script scripts/demo.flumo, or under Xvfb: xvfb-run -a $build/flumo"
  exit 0
fi
exec "$build/flumo" --assets "$build/assets"
