#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the asset pipeline need.
# Quick when everything is already there: dpkg is asked first, apt only for what is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang libclang-rt-14-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libchipmunk-dev
  libcurl4-openssl-dev libpugixml-dev libvorbis-dev nlohmann-json3-dev
  fonts-roboto fonts-noto-cjk fonttools librsvg2-bin sox libsox-fmt-all vorbis-tools
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool python3 libegl-mesa0 libgl1-mesa-dri libpng-dev libwebp-dev
  libsqlite3-dev libpqxx-dev postgresql libcpp-httplib-dev libssl-dev
)
# xauth: xvfb-run will not start without it (the window tests and the play command's virtual window).

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || { echo "need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
