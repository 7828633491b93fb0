#!/usr/bin/env bash
# Builds the libraries of the browser build (SDL2, SDL2_image, freetype, SDL2_ttf, SDL2_mixer, Chipmunk2D,
# pugixml) for WebAssembly from Debian's source packages, into a prefix keyed on their versions.
# A second run with the same versions reuses the prefix. Prints the prefix's path as its last line.
# Usage: web/deps.sh [CACHE_DIR]   (default: $FLUMO_WEB_CACHE, else ~/.cache/flumo-web)
# Exits with 3 when the source packages cannot be fetched (no archive reachable, nothing cached).
#
# Each library builds as soon as the ones it needs are installed, all of them side by side, each
# with every core (FLUMO_WEB_JOBS to say otherwise). Their configure steps ask the compiler
# hundreds of questions one at a time (each an emcc run: most of SDL2's build time); the answers
# depend only on the library's version and emscripten's, so they are kept in web/checks/ (and,
# for versions not there, in the cache folder) and given back to the next configure.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cache="${1:-${FLUMO_WEB_CACHE:-$HOME/.cache/flumo-web}}"
mkdir -p "$cache"
cache="$(cd "$cache" && pwd)"
export NODE_PATH=/usr/share/nodejs   # Node from outside Debian does not look in Debian's module folder
jobs="${FLUMO_WEB_JOBS:-$(nproc)}"

sources=(libsdl2 libsdl2-image freetype libsdl2-ttf libsdl2-mixer chipmunk pugixml)

# A private apt setup that only knows source packages, so the machine's own apt state is never touched.
apt_dir="$cache/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources"
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$apt_dir/sources/src.sources"
else
  grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > "$apt_dir/sources/src.list"
fi
apt_opts=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/sources"
          -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache"
          -o Debug::NoLocking=1 -o APT::Sandbox::User=root)
# Offline, the lists of an earlier run still name the versions (and so find their prefix).
if ! apt-get "${apt_opts[@]}" -qq update 2>/dev/null; then
  if ! ls "$apt_dir/lists/"*Sources* >/dev/null 2>&1; then
    echo "the source packages cannot be listed (is the package archive reachable?)" >&2
    exit 3
  fi
  echo "the package archive is not reachable: using the source lists of an earlier run" >&2
fi

versions=""
for s in "${sources[@]}"; do
  v="$(apt-cache "${apt_opts[@]}" showsrc "$s" | awk -v s="$s" '$1=="Package:"{p=$2} $1=="Version:"&&p==s{print $2; exit}')"
  [ -n "$v" ] || { echo "no source package $s" >&2; exit 1; }
  versions+="$s=$v "
done
emver="$(dpkg-query -W -f='${Version}' emscripten)"
recipe=2   # raise when the build options below change
key="$(printf '%s emscripten=%s recipe=%s\n' "$versions" "$emver" "$recipe" | sha256sum | cut -c1-12)"
prefix="$cache/prefix-$key"
if [ -f "$prefix/.done" ]; then
  echo "libraries already built: $versions" >&2
  echo "$prefix"
  exit 0
fi

src="$cache/src-$key"
rm -rf "$src" "$prefix"
mkdir -p "$src" "$prefix"
(
  cd "$src"
  apt-get "${apt_opts[@]}" -qq source --download-only "${sources[@]}" >/dev/null ||
    { echo "the source packages cannot be downloaded" >&2; exit 3; }
  for dsc in *.dsc; do dpkg-source --no-check -x "$dsc" >/dev/null; done
)
dir_of() { find "$src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -n1; }

started=$(date +%s)
trap 'kill $(jobs -p) 2>/dev/null || true' EXIT   # a failed library stops the others
mkdir -p "$cache/checks"
version_of() { printf '%s\n' $versions | sed -n "s/^$1=//p"; }
# The configure checks' answers of an earlier configure of this library version with this
# emscripten: from the repository, else from the cache folder; none gives "".
checks_for() {   # checks_for SOURCE
  local key="# $1=$(version_of "$1") emscripten=$emver" f
  for f in "$here/checks/$1.cmake" "$cache/checks/$1.cmake"; do
    [ -f "$f" ] && [ "$(head -n 1 "$f")" = "$key" ] && { echo "$f"; return; }
  done
  echo ""
}
# Keeps a configure's check answers (the cache's HAVE_... entries and their kin: all-capital
# names whose values are 1, empty or a number) for the next cold build.
keep_checks() {   # keep_checks SOURCE BUILD_DIR
  local out="$cache/checks/$1.cmake"
  { echo "# $1=$(version_of "$1") emscripten=$emver"
    grep -E '^[A-Z][A-Z0-9_]*:INTERNAL=([0-9]*)$' "$2/CMakeCache.txt" | grep -v '^CMAKE_' |
      sed -E 's/^([A-Z0-9_]+):INTERNAL=(.*)$/set(\1 "\2" CACHE INTERNAL "")/' || true
  } > "$out.tmp" && mv "$out.tmp" "$out"
}
build() {   # build NAME SOURCE CMAKE_OPTIONS...
  local name="$1" source="$2"; shift 2
  local dir b="$src/build-$name" checks
  dir="$(dir_of "$source")"
  checks="$(checks_for "$source")"
  {
    emcmake cmake -S "$dir" -B "$b" -G Ninja ${checks:+-C "$checks"} -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
      -DBUILD_SHARED_LIBS=OFF "$@"
    [ -n "$checks" ] || keep_checks "$source" "$b"
    cmake --build "$b" -j "$jobs"
    cmake --install "$b"
  } > "$src/$name.log" 2>&1 || { echo "building $name failed; the end of $src/$name.log:" >&2; tail -n 30 "$src/$name.log" >&2; return 1; }
  echo "built $name ($(( $(date +%s) - started )) s${checks:+, checks known})" >&2
}

# Only the parts of SDL2 the game uses: video (WebGL), events, audio, joystick and game
# controllers, timers; no haptic, sensor, power, locale, file system paths, URLs or HID.
sdl2() {
  build sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
    -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_HIDAPI=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF \
    -DSDL_FILESYSTEM=OFF -DSDL_DISKAUDIO=OFF -DSDL_OFFSCREEN=OFF -DSDL_DUMMYVIDEO=OFF -DSDL_VIRTUAL_JOYSTICK=OFF
}
freetype() {
  build freetype freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
chipmunk() {
  build chipmunk chipmunk -DBUILD_SHARED=OFF -DBUILD_STATIC=ON -DINSTALL_STATIC=ON \
    -DBUILD_DEMOS=OFF -DFORCE_CLANG_BLOCKS=OFF
}
pugixml() {
  build pugixml pugixml -DPUGIXML_BUILD_TESTS=OFF
}
image() {
  build sdl2_image libsdl2-image -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_PNG=ON
}
ttf() {
  build sdl2_ttf libsdl2-ttf -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF
}
mixer() {
  build sdl2_mixer libsdl2-mixer -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF
}

# Each library starts once what it needs is installed: SDL2_image and SDL2_mixer after SDL2,
# SDL2_ttf after SDL2 and freetype; the others at once.
sdl2 & p_sdl2=$!
freetype & p_freetype=$!
chipmunk & p_chipmunk=$!
pugixml & p_pugixml=$!
wait $p_sdl2
image & p_image=$!
mixer & p_mixer=$!
wait $p_freetype
ttf & p_ttf=$!
for p in $p_chipmunk $p_pugixml $p_image $p_mixer $p_ttf; do wait $p; done

echo "$versions" > "$prefix/.done"
rm -rf "$src"
echo "libraries built in $(( $(date +%s) - started )) s: $versions" >&2
echo "$prefix"
