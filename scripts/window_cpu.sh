#!/usr/bin/env bash
# How many cores a window on the main menu keeps busy, per renderer: the game runs in a real window
# under Xvfb (1280x1024 screen), and its process CPU time is read between its 3rd and 9th second.
#   bash scripts/window_cpu.sh [RENDERER ...]     default: software opengl opengles2
# Builds first (BUILD=dir to use another build folder), or measures FLUMO=path as it is (an older
# build without --renderer is asked for the renderer through SDL_RENDER_DRIVER). Needs xvfb-run
# (scripts/install-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD:-build}"
flumo="${FLUMO:-}"
if [ -z "$flumo" ]; then
  make build BUILD="$build" >/dev/null
  flumo="$build/flumo"
fi
command -v xvfb-run >/dev/null || { echo "window_cpu: xvfb-run is missing" >&2; exit 1; }
[ $# -gt 0 ] || set -- software opengl opengles2
asks=--renderer
"$flumo" --help 2>&1 | grep -q -- --renderer || asks=
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
ticks="$(getconf CLK_TCK)"
for renderer in "$@"; do
  rm -rf "${data:?}"/*
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    if [ -n "$5" ]; then set -- "$1" "$2" "$3" "$4" --renderer "$3"; else set -- "$1" "$2" "$3" "$4"; fi
    SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER="$3" "$1" --data-dir "$2" "${@:5}" --frames 700 >"$2/log.txt" 2>&1 &
    pid=$!
    sleep 3
    if ! kill -0 $pid 2>/dev/null; then
      wait $pid; status=$?
      echo "$3: the program ended within 3 s (status $status; its log: $(tail -1 "$2/log.txt"))"
      exit 0
    fi
    t1=$(awk "{print \$14 + \$15}" /proc/$pid/stat); s1=$(date +%s.%N)
    sleep 6
    t2=$(awk "{print \$14 + \$15}" /proc/$pid/stat); s2=$(date +%s.%N)
    used=$(grep -o "renderer [a-z0-9]*" "$2/log.txt" | head -1)
    awk -v a="$t1" -v b="$t2" -v hz="$4" -v s="$s1" -v e="$s2" -v r="$3" -v u="$used" \
      "BEGIN { printf \"%s: %.2f cores (%s)\\n\", r, (b - a) / hz / (e - s), u }"
    kill $pid 2>/dev/null || true
    wait $pid 2>/dev/null || true
  ' _ "$flumo" "$data" "$renderer" "$ticks" "$asks"
done
