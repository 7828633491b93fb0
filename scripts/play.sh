#!/usr/bin/env bash
# The play command: builds (installing what is missing), then opens the game in a window at the main
# menu. On a machine with no display it plays a short tour headless instead: the bot starts with the
# water-main game pending, plays it and a few levels, and the run is kept as an animated WebP and a
# few PNG screenshots under shots/tour/.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
FLUMO_DEPS_MODE=play bash scripts/build.sh "$build" flumo_play
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display here: playing a short tour headless (in a virtual window instead: xvfb-run -a -s '-screen 0 720x1280x24' $build/flumo)"
  data="$(mktemp -d)"
  trap 'rm -rf "$data"' EXIT
  out="shots/tour"
  rm -rf "$out"
  "$build/flumo-tool" prefs new --out "$data/prefs.ext" >/dev/null
  "$build/flumo-tool" prefs set "$data/prefs.ext" pendingBonus=1 >/dev/null
  SDL_AUDIODRIVER=dummy "$build/flumo" --headless --data-dir "$data" --autoplay 3 --tour "$out" 2>/dev/null \
    | sed 's/^tour: //'
  exit 0
fi
exec "$build/flumo" "${@:2}"
