#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang (into build-fuzz/) and runs them all at once,
# each for SECONDS (default 20) from its seed corpus in fuzz/corpus/. A crash stops the run with the
# harness's log and the input that did it (build-fuzz/artifacts/).
# Usage: scripts/fuzz.sh [SECONDS] [HARNESS...]   (harnesses: prefs pack kv_store bitmap_font sprite_sheet script atlas_index daily)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -eq 0 ] && harnesses=(prefs pack kv_store bitmap_font sprite_sheet script atlas_index daily)
build="${FLUMO_FUZZ_BUILD:-build-fuzz}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  launcher=()
  command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >/dev/null
fi
cmake --build "$build" -j "$(nproc)" >/dev/null

# New inputs go to a scratch corpus; the seeds in the repository are only read.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$build/artifacts"
pids=()
for h in "${harnesses[@]}"; do
  mkdir -p "$scratch/$h"
  "$build/fuzz_$h" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
    -artifact_prefix="$build/artifacts/$h-" "$scratch/$h" "fuzz/corpus/$h" >"$build/fuzz_$h.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!harnesses[@]}"; do
  h="${harnesses[$i]}"
  if wait "${pids[$i]}"; then
    echo "fuzz $h: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$build/fuzz_$h.log" || echo 'done')"
  else
    failed=1
    echo "fuzz $h: FAILED; its log follows (inputs in $build/artifacts/)" >&2
    tail -n 40 "$build/fuzz_$h.log" >&2
  fi
done
exit "$failed"
