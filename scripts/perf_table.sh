#!/usr/bin/env bash
# Start-up and memory of one or more builds, side by side, as a Markdown table: headless, the
# software renderer, a fresh data folder and a fixed clock for every run.
#  - start: process start to the first menu frame drawn (a script takes its picture and quits,
#    so the PNG and the exit are in it), CPU (user + system) and wall time, the median of --runs
#    runs, at 450x800, 720x1280, 1080x2340 and 1440x3120;
#  - the peak resident size on the menu (a few seconds in, drawn twice), on a full 10 x 12 board
#    (menu, Play, the house map, the current level: as a player gets there), at 720x1280 and
#    450x800, the median of the runs;
#  - the 40-level autoplay soak at 720x1280, a frame drawn (and written) every 2 s of game time
#    as a window would draw them: its peak resident size and the first and last of the resident
#    sizes it logs every ten levels (a build without the bot says so).
# The machine is shared: the load averages before and after are printed with the table.
#
# Usage: scripts/perf_table.sh [--runs N] [--no-soak] BUILD_DIR [BUILD_DIR...]
#   e.g. scripts/perf_table.sh ../before-atlas/build build
set -euo pipefail
cd "$(dirname "$0")/.."

runs=5
soak=1
builds=()
while [ "$#" -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --no-soak) soak=0; shift ;;
    -h|--help) sed -n '2,16p' "$0"; exit 0 ;;
    *) builds+=("$1"); shift ;;
  esac
done
[ "${#builds[@]}" -gt 0 ] || { echo "usage: scripts/perf_table.sh [--runs N] [--no-soak] BUILD_DIR..." >&2; exit 2; }
for b in "${builds[@]}"; do
  [ -x "$b/flumo" ] || { echo "perf_table: no $b/flumo" >&2; exit 2; }
done
# The progress records come from the first build's tool that has one (their layout never changed).
tool=""
for b in "${builds[@]}"; do [ -x "$b/flumo-tool" ] && { tool="$b/flumo-tool"; break; }; done
[ -n "$tool" ] || tool="build/flumo-tool"
[ -x "$tool" ] || { echo "perf_table: no flumo-tool to write the progress records" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
clock=1700000000

# measure CMD...: runs it to its end and prints "CPU_SECONDS WALL_SECONDS PEAK_KB" (its own and
# its children's) and nothing of its output; 'fail' when it did not exit 0.
measure() {
  python3 - "$@" <<'EOF'
import os, subprocess, sys, time
t0 = time.monotonic()
p = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
_, status, ru = os.wait4(p.pid, 0)
wall = time.monotonic() - t0
if os.waitstatus_to_exitcode(status) != 0:
    print("fail")
else:
    print("%.3f %.3f %d" % (ru.ru_utime + ru.ru_stime, wall, ru.ru_maxrss))
EOF
}

# median of the numbers on stdin
median() { sort -g | awk '{v[NR] = $1} END {if (NR == 0) print "-"; else print v[int((NR + 1) / 2)]}'; }

fresh() {  # fresh DIR [PREFS-FIELDS...]: an empty data folder, with a progress record when fields are given
  local dir="$1"
  shift
  rm -rf "$dir"
  mkdir -p "$dir"
  if [ "$#" -gt 0 ]; then
    "$tool" prefs new --out "$dir/prefs.ext" >/dev/null
    "$tool" prefs set "$dir/prefs.ext" "$@" >/dev/null
  fi
}

printf 'shot first\nquit\n' > "$work/start.flumo"
for _ in $(seq 3000); do printf 'wait 2\nshot soak\n'; done > "$work/soak.flumo"
printf 'wait 3\nshot menu\nwait 2\nshot menu\nquit\n' > "$work/menu.flumo"
# Play opens the house map of pack 9 at its seventh system; a tap on its current level opens
# the board (a full 10 x 12 one); the positions hold for every frame 640 points high.
printf 'wait 1\ntap 180 195\nwait 4\ntap 90 545\nwait 4\nshot board\nwait 2\nshot board\nquit\n' > "$work/board.flumo"
board_prefs=(currentPack=9 currentSystem=6 currentLevel=6 packOpen=0-9)

# run_rows BUILD: prints one "key value" line per figure.
run_rows() {
  local b="$1" flumo="$1/flumo"
  local shots="$work/shots" data="$work/data"
  mkdir -p "$shots"
  for size in 450x800 720x1280 1080x2340 1440x3120; do
    : > "$work/cpu" ; : > "$work/wall"
    for _ in $(seq "$runs"); do
      fresh "$data"
      read -r cpu wall _ <<< "$(measure "$flumo" --headless --frame "$size" --clock "$clock" --data-dir "$data" \
        --script "$work/start.flumo" --screenshots "$shots/")"
      [ "$cpu" = fail ] && continue
      echo "$cpu" >> "$work/cpu"
      echo "$wall" >> "$work/wall"
    done
    echo "start_cpu_$size $(median < "$work/cpu")"
    echo "start_wall_$size $(median < "$work/wall")"
  done
  for size in 720x1280 450x800; do
    for scene in menu board; do
      : > "$work/kb"
      for _ in $(seq "$runs"); do
        if [ "$scene" = board ]; then fresh "$data" "${board_prefs[@]}"; else fresh "$data"; fi
        read -r cpu _ kb <<< "$(measure "$flumo" --headless --frame "$size" --clock "$clock" --data-dir "$data" \
          --script "$work/$scene.flumo" --screenshots "$shots/")"
        [ "$cpu" = fail ] || echo "$kb" >> "$work/kb"
      done
      echo "rss_${scene}_$size $(median < "$work/kb" | awk '$1 != "-" {printf "%.0f", $1 / 1024; next} {print}')"
    done
  done
  if [ "$soak" = 1 ]; then
    fresh "$data"
    if "$flumo" --headless --autoplay 1 --frames 1 --data-dir "$data" >/dev/null 2>&1; then
      fresh "$data"
      local log="$work/soak.log"
      read -r cpu status kb <<< "$(python3 - "$flumo" "$data" "$clock" "$log" "$shots" <<'EOF'
import os, subprocess, sys
flumo, data, clock, log, shots = sys.argv[1:]
with open(log, "w") as out:
    p = subprocess.Popen([flumo, "--headless", "--autoplay", "40", "--data-dir", data, "--clock", clock,
                          "--script", shots + "/../soak.flumo", "--screenshots", shots + "/"],
                         stdout=out, stderr=subprocess.STDOUT)
    _, status, ru = os.wait4(p.pid, 0)
print("%.1f %s %d" % (ru.ru_utime + ru.ru_stime, "ok" if os.waitstatus_to_exitcode(status) == 0 else "fail", ru.ru_maxrss))
EOF
)"
      local logged
      logged="$(grep -o 'rss [0-9]* kB' "$log" | awk '{printf "%s%.0f", (NR > 1 ? " " : ""), $2 / 1024}')"
      echo "soak_peak $(awk -v k="$kb" 'BEGIN {printf "%.0f MB", k / 1024}')$( [ "$status" = ok ] || echo ' (failed)')"
      echo "soak_logged $(echo "$logged" | awk '{if (NF) print $1 " ... " $NF " (" NF " lines)"; else print "-"}')"
      echo "soak_cpu $cpu"
    else
      echo "soak_peak (no bot)"
      echo "soak_logged -"
      echo "soak_cpu -"
    fi
  fi
}

load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
for i in "${!builds[@]}"; do
  echo "measuring ${builds[$i]} ..." >&2
  run_rows "${builds[$i]}" > "$work/rows-$i"
done
load_after="$(cut -d' ' -f1-3 /proc/loadavg)"

value() { awk -v k="$2" '$1 == k {$1 = ""; sub(/^ /, ""); print; exit}' "$work/rows-$1"; }
header="| what |"
rule="|---|"
for b in "${builds[@]}"; do header+=" $b |"; rule+="---|"; done
echo "$header"
echo "$rule"
row() {  # row LABEL KEY [SUFFIX]
  local line="| $1 |"
  for i in "${!builds[@]}"; do line+=" $(value "$i" "$2")${3:-} |"; done
  echo "$line"
}
for size in 450x800 720x1280 1080x2340 1440x3120; do
  row "start to first menu frame, CPU s, $size" "start_cpu_$size"
  row "start to first menu frame, wall s, $size" "start_wall_$size"
done
row "peak resident, menu, 720x1280" rss_menu_720x1280 " MB"
row "peak resident, full board, 720x1280" rss_board_720x1280 " MB"
row "peak resident, menu, 450x800" rss_menu_450x800 " MB"
row "peak resident, full board, 450x800" rss_board_450x800 " MB"
if [ "$soak" = 1 ]; then
  row "40-level soak, peak resident" soak_peak
  row "40-level soak, logged resident (MB)" soak_logged
  row "40-level soak, CPU s" soak_cpu
fi
echo
echo "medians of $runs runs; headless, software renderer; load average before $load_before, after $load_after ($(nproc) cores)"
