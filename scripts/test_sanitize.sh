#!/usr/bin/env bash
# The whole test suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer in a build
# folder of its own (default build-asan/; no benchmarks). Any report fails the test that made it.
# The pictures, atlases and sounds are not made again under the sanitizers: they are the host
# build's (FLUMO_ASSETS_BUILD, default build/; its asset targets are brought up to date first), and
# build-asan/assets is a link to them. The code is built at -O1 with line tables only (-g1), which
# is all a report's stack needs, and much quicker to build than -O2 -g.
# Usage: scripts/test_sanitize.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/progress.sh
build="${1:-build-asan}"
assets_build="${FLUMO_ASSETS_BUILD:-build}"
bash scripts/build.sh "$assets_build" flumo_pictures flumo_atlases flumo_media_assets
assets="$(cd "$assets_build" && pwd)/assets"
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -Wno-maybe-uninitialized"
level="-O1 -g1 -DNDEBUG"
if [ ! -f "$build/CMakeCache.txt" ] || ! grep -qxF "FLUMO_ASSETS_FROM:PATH=$assets" "$build/CMakeCache.txt" \
    || ! grep -qxF "CMAKE_CXX_FLAGS_RELWITHDEBINFO:STRING=$level" "$build/CMakeCache.txt"; then
  talkative "configuring $build" cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFLUMO_BUILD_BENCH=OFF \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="$level" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$level" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DFLUMO_ASSETS_FROM="$assets"
fi
talkative "building $build" cmake --build "$build" -j "$(nproc)"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
cd "$build"
# Two kinds of test need one thing eased, and keep every check but that one:
# - Mesa's GL drivers, which the headless GL renderers load, keep allocations for the life of the
#   process and are unloaded before the leak check, so their leaks name no library a suppression
#   could match: those tests run without the leak check.
# - Tests that watch the resident size of a long run would see the sanitizer's quarantine of freed
#   memory grow, not the game: those run with no quarantine.
gl='/opengl|NamedRenderer'
resident='AutoplaySoak'
# The browser tests run the browser build, which the plain run tests; they are left out here.
browser='^Browser\.'
status=0
talkative "testing under the sanitizers" ctest --output-on-failure -j "$(nproc)" --timeout 900 -E "$gl|$resident|$browser" --output-junit ctest-main.xml || status=1
ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" talkative "testing the GL renderers" ctest --output-on-failure -j "$(nproc)" --timeout 900 -R "$gl" \
  --output-junit ctest-gl.xml || status=1
ASAN_OPTIONS="$ASAN_OPTIONS:quarantine_size_mb=0" talkative "testing the soak" ctest --output-on-failure -j "$(nproc)" --timeout 900 -R "$resident" \
  --output-junit ctest-resident.xml || status=1
python3 ../scripts/check_skips.py ../tests/skips_allowed.txt ctest-main.xml ctest-gl.xml ctest-resident.xml || status=1
exit "$status"
