#!/usr/bin/env bash
# The test command: builds (installing what is missing) and runs every test through CTest, then
# again under the sanitizers, then the fuzz harnesses for a short fixed budget.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
mkdir -p "$build"
# The browser's libraries (slow the first time, mostly one core) build beside the host build.
bash scripts/install-deps.sh "${FLUMO_DEPS_MODE:-}"
bash scripts/web.sh "$build" --libraries > "$build/web-libraries.log" 2>&1 & web_libraries=$!
bash scripts/build.sh "$build"
wait "$web_libraries" || { cat "$build/web-libraries.log" >&2; exit 1; }
bash scripts/web.sh "$build"
(cd "$build" && ctest --output-on-failure -j "$(nproc)" --timeout 600)
# The same suite under AddressSanitizer and UndefinedBehaviorSanitizer, then each fuzz harness briefly.
bash scripts/test_sanitize.sh
bash scripts/fuzz.sh 20
