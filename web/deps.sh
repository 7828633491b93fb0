#!/usr/bin/env bash
# Builds the libraries of the browser build (SDL2, SDL2_image, freetype, SDL2_ttf, SDL2_mixer, Chipmunk2D,
# pugixml) for WebAssembly from Debian's source packages, into a prefix keyed on their versions.
# A second run with the same versions reuses the prefix. Prints the prefix's path as its last line.
# Usage: web/deps.sh [CACHE_DIR]   (default: $FLUMO_WEB_CACHE, else ~/.cache/flumo-web)
# Exits with 3 when the source packages cannot be fetched (no archive reachable, nothing cached).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cache="${1:-${FLUMO_WEB_CACHE:-$HOME/.cache/flumo-web}}"
mkdir -p "$cache"
cache="$(cd "$cache" && pwd)"
export NODE_PATH=/usr/share/nodejs   # Node from outside Debian does not look in Debian's module folder
jobs="${FLUMO_WEB_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}"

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
recipe=1   # raise when the build options below change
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
build() {   # build NAME SOURCE_DIR CMAKE_OPTIONS...
  local name="$1" dir="$2"; shift 2
  local b="$src/build-$name"
  {
    emcmake cmake -S "$dir" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
      -DBUILD_SHARED_LIBS=OFF "$@"
    cmake --build "$b" -j "$jobs"
    cmake --install "$b"
  } > "$src/$name.log" 2>&1 || { echo "building $name failed; the end of $src/$name.log:" >&2; tail -n 30 "$src/$name.log" >&2; return 1; }
  echo "built $name ($(( $(date +%s) - started )) s)" >&2
}

sdl2() {
  build sdl2 "$(dir_of libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
}
others() {
  build freetype "$(dir_of freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  build chipmunk "$(dir_of chipmunk)" -DBUILD_SHARED=OFF -DBUILD_STATIC=ON -DINSTALL_STATIC=ON \
    -DBUILD_DEMOS=OFF -DFORCE_CLANG_BLOCKS=OFF
  build pugixml "$(dir_of pugixml)" -DPUGIXML_BUILD_TESTS=OFF
}
image() {
  build sdl2_image "$(dir_of libsdl2-image)" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_PNG=ON
}
ttf() {
  build sdl2_ttf "$(dir_of libsdl2-ttf)" -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF
}
mixer() {
  build sdl2_mixer "$(dir_of libsdl2-mixer)" -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF
}

# SDL2's configure is the long pole; the libraries that do not need it build beside it.
sdl2 & p1=$!
others & p2=$!
wait $p1; wait $p2
image & p1=$!
ttf & p2=$!
mixer & p3=$!
wait $p1; wait $p2; wait $p3

echo "$versions" > "$prefix/.done"
rm -rf "$src"
echo "libraries built in $(( $(date +%s) - started )) s: $versions" >&2
echo "$prefix"
