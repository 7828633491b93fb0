#!/bin/sh
# Renders one picture source into every bucket folder at its scale:
#   render_picture.sh RSVG_CONVERT SOURCE.svg ASSETS_DIR NAME BUCKET...
# The designed size in points is read from the source's <svg width="W" height="H">, so a size
# change needs no CMake re-run; bucket B holds the picture at B / 36 times that size.
set -eu
rsvg=$1 svg=$2 out=$3 name=$4
shift 4
size=$(sed -n 's/.*<svg [^>]*width="\([0-9][0-9]*\)" height="\([0-9][0-9]*\)".*/\1 \2/p' "$svg" | head -n 1)
if [ -z "$size" ]; then
  echo "$svg: the <svg> element must give a whole-point width and height" >&2
  exit 1
fi
w=${size% *}
h=${size#* }
pids=""
for bucket in "$@"; do
  k=$((bucket / 36))
  mkdir -p "$out/$bucket"
  "$rsvg" -w $((w * k)) -h $((h * k)) -a "$svg" -o "$out/$bucket/$name.png" &
  pids="$pids $!"
done
status=0
for pid in $pids; do
  wait "$pid" || status=1
done
if [ "$status" -ne 0 ]; then
  for bucket in "$@"; do rm -f "$out/$bucket/$name.png"; done
  echo "$svg: rsvg-convert failed" >&2
fi
exit "$status"
