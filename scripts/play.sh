#!/usr/bin/env bash
# The play command: builds (installing what is missing), then opens the game in a window at the main
# menu. On a machine with no display, says so in one line and shows the headless run.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
FLUMO_DEPS_MODE=play bash scripts/build.sh "$build"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display here: run it headless, e.g. $build/flumo --headless --script scripts/tour.flumo --screenshots shots/ (or in a virtual window: xvfb-run -a -s '-screen 0 720x1280x24' $build/flumo)"
  exit 0
fi
exec "$build/flumo" "${@:2}"
