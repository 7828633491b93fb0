#!/usr/bin/env bash
# Builds the browser version into BUILD_DIR/web/ (a folder any static web server can serve:
# index.html, flumo.js, flumo.wasm, one data file for the sounds, texts and fonts and one per
# picture bucket, each with what the game reads before its first frame, and assets/ with the
# rest). Installs emscripten and chromium, builds the libraries once into a cached prefix
# (web/deps.sh), takes the pictures and sounds from the host build (scripts/build.sh BUILD_DIR).
# Usage: scripts/web.sh [BUILD_DIR] [--serve] [--port N] [--feedback-url URL] [--services-url URL] [--libraries]
#   --serve            afterwards serve BUILD_DIR/web/ on 127.0.0.1 and print the address
#   --libraries        only install the tools and build the libraries (the slow, cached part; it
#                      needs no host build, so the test command runs it beside the host build)
#   --feedback-url URL the feedback form's endpoint (scheme and host); none by default
#   --services-url URL the game service (a flumo-server, scheme://host:port); none by default
#                      (a page on 127.0.0.1 also takes ?services=URL in its address)
# Where emscripten or chromium cannot be installed it says so in one line, writes
# BUILD_DIR/web-unavailable with the reason, and exits 0 (the browser test skips).
set -euo pipefail
cd "$(dirname "$0")/.."
build="build"
serve=0
libraries_only=0
port=8080
feedback=""
services=""
while [ $# -gt 0 ]; do
  case "$1" in
    --serve) serve=1 ;;
    --libraries) libraries_only=1 ;;
    --port) port="$2"; shift ;;
    --feedback-url) feedback="$2"; shift ;;
    --services-url) services="$2"; shift ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) build="$1" ;;
  esac
  shift
done
mkdir -p "$build"
build="$(cd "$build" && pwd)"
site="$build/web"
rm -f "$build/web-unavailable"

unavailable() {
  echo "browser build skipped: $1" | tee "$build/web-unavailable" >&2
  exit 0
}

# Tools: emscripten (with its node), chromium for the browser test, and what deps.sh uses.
packages=(emscripten chromium ninja-build dpkg-dev python3 gzip)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || unavailable "need root or sudo to install ${missing[*]}"
    sudo="sudo"
  fi
  echo "Installing: ${missing[*]}"
  lock=(-o DPkg::Lock::Timeout=600)
  { $sudo apt-get "${lock[@]}" update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock[@]}" install -y \
      --no-install-recommends "${missing[@]}"; } > "$build/web-install.log" 2>&1 ||
    unavailable "$(tail -n 1 "$build/web-install.log") (installing ${missing[*]}; see $build/web-install.log)"
fi
command -v emcc >/dev/null 2>&1 || unavailable "emcc not found after installing emscripten"
export NODE_PATH=/usr/share/nodejs   # a Node from outside Debian does not look in Debian's module folder

t0=$(date +%s)
deps_status=0
deps_out="$(bash web/deps.sh)" || deps_status=$?
[ "$deps_status" = 3 ] && unavailable "the libraries' Debian source packages cannot be fetched"
[ "$deps_status" = 0 ] || exit "$deps_status"
prefix="$(printf '%s\n' "$deps_out" | tail -n 1)"
t1=$(date +%s)
if [ "$libraries_only" = 1 ]; then
  echo "browser libraries ready in $prefix ($((t1 - t0)) s)"
  exit 0
fi
# The host build makes the pictures, sounds and fonts (and flumo-tool for the test); where there
# is none yet, only the game, the tool and the assets are built (not the tests and benchmarks).
[ -d "$build/assets/sound.ogg" ] && [ -x "$build/flumo" ] || FLUMO_DEPS_MODE=play bash scripts/build.sh "$build" flumo_play

wasm="$build/web-build"
jobs="$(( $(nproc) < 8 ? $(nproc) : 8 ))"
if [ ! -f "$wasm/CMakeCache.txt" ] || ! grep -q "FLUMO_WEB_PREFIX:PATH=$prefix\$" "$wasm/CMakeCache.txt"; then
  launcher=()
  command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  emcmake cmake -S web -B "$wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFLUMO_WEB_PREFIX="$prefix" \
    "${launcher[@]}" > "$build/web-configure.log" 2>&1 || { tail -n 30 "$build/web-configure.log" >&2; exit 1; }
fi
cmake --build "$wasm" -j "$jobs"
t2=$(date +%s)

# What the game reads up to its first frames, per picture bucket: a headless run of the host
# build at a frame of that bucket, which lists every file it opens (FLUMO_FILES_OPENED). Those
# files (and the texts and the sounds that are not music) are downloaded before the game starts;
# the rest of the page's bucket and the music come after its first frame (web/site_files.py).
# Without the lists everything comes first.
traces="$wasm/traces"
rm -rf "$traces"
mkdir -p "$traces"
for frame_bucket in 360x640:36 720x1280:72 1080x1920:108 1440x2560:144; do
  run="$(mktemp -d)"
  printf 'wait 0.5\nquit\n' > "$run/menu.flumo"
  if FLUMO_FILES_OPENED="$run/opened" SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy "$build/flumo" \
      --headless --frame "${frame_bucket%%:*}" --data-dir "$run/data" --script "$run/menu.flumo" > /dev/null 2>&1; then
    grep "^$build/assets/" "$run/opened" | sed "s#^$build/assets/##" | sort -u > "$traces/${frame_bucket##*:}.trace"
  fi
  rm -rf "$run"
done
[ "$(ls "$traces" | wc -l)" = 4 ] || echo "no list of the files the game's first frames open: every file downloads before it starts" >&2

# The site: the page, the game, the data files to download first (sounds and fonts; pictures per
# bucket) and the files that come later under assets/.
rm -rf "$site.new"
mkdir -p "$site.new"
cp web/index.html "$wasm/flumo.js" "$wasm/flumo.wasm" "$site.new/"
python3 web/site_files.py split "$build/assets" "$site.new" "$wasm" "$traces"
pack() {   # pack NAME: NAME.data and its loader NAME.js, of the files in $wasm/NAME.list
  local name="$1"
  mapfile -t args < "$wasm/$name.list"
  python3 /usr/share/emscripten/tools/file_packager.py "$site.new/$name.data" --no-node \
    --js-output="$site.new/$name.js" --preload "${args[@]}" > "$wasm/pack-$name.log" 2>&1 ||
    { cat "$wasm/pack-$name.log" >&2; exit 1; }
}
pack common
for b in 36 72 108 144; do pack "pictures-$b"; done
python3 web/site_files.py config "$site.new" "$wasm" "$feedback" "$services"
rm -rf "$site"
mv "$site.new" "$site"
t3=$(date +%s)

echo "browser build in $site: libraries $((t1 - t0)) s, game $((t2 - t1)) s, data $((t3 - t2)) s"
for f in flumo.wasm flumo.js common.data pictures-36.data pictures-72.data pictures-108.data pictures-144.data; do
  printf '  %-18s %9d bytes, %9d gzipped\n' "$f" "$(stat -c %s "$site/$f")" "$(gzip -9 -c "$site/$f" | wc -c)"
done
printf '  %-18s %9d bytes (the music and the pictures not needed for the menu, fetched after it shows)\n' \
  "assets/" "$(du -sb "$site/assets" 2>/dev/null | cut -f1)"

if [ "$serve" = 1 ]; then
  echo "serving the game at http://127.0.0.1:$port/ (Ctrl-C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
fi
