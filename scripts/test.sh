#!/usr/bin/env bash
# The test command: builds (installing what is missing) and runs every test through CTest, then
# again under the sanitizers, then the fuzz harnesses for a short fixed budget. Each phase says when
# it starts; a table of phase times ends the run. A test skipped for anything but a limit of the
# machine (tests/skips_allowed.txt) fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/progress.sh
build="${1:-build}"
mkdir -p "$build"
phases=()
phase_start=$SECONDS
phase() {  # phase NAME: ends the running phase and starts the next
  [ -n "${phase_name:-}" ] && phases+=("$(printf '%-42s %5d s' "$phase_name" $((SECONDS - phase_start)))")
  phase_name="$1"
  phase_start=$SECONDS
  [ -n "$phase_name" ] && echo "== $phase_name"
  return 0
}
summary() {
  phase ""
  echo "== phase times"
  printf '%s\n' "${phases[@]}"
}
trap summary EXIT

phase "packages"
talkative "installing packages" bash scripts/install-deps.sh "${FLUMO_DEPS_MODE:-}"
# The browser's libraries (slow the first time) build beside the host build.
bash scripts/web.sh "$build" --libraries > "$build/web-libraries.log" 2>&1 & web_libraries=$!
phase "host build (browser libraries beside it)"
bash scripts/build.sh "$build"
phase "browser libraries"
said=$SECONDS
while kill -0 "$web_libraries" 2>/dev/null; do
  sleep 2
  if [ $((SECONDS - said)) -ge 20 ]; then
    echo "   still building the browser libraries ($((SECONDS - phase_start)) s): $(tail -n 1 "$build/web-libraries.log" | cut -c1-100)"
    said=$SECONDS
  fi
done
wait "$web_libraries" || { cat "$build/web-libraries.log" >&2; exit 1; }
phase "browser build"
talkative "building the browser version" bash scripts/web.sh "$build"
phase "tests"
(cd "$build" && talkative "testing" ctest --output-on-failure -j "$(nproc)" --timeout 600 --output-junit ctest.xml)
python3 scripts/check_skips.py tests/skips_allowed.txt "$build/ctest.xml"
# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer, then each fuzz harness briefly.
phase "tests under the sanitizers"
bash scripts/test_sanitize.sh
phase "fuzzers"
talkative "fuzzing" bash scripts/fuzz.sh 20
