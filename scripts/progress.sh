# Sourced by the build scripts. talkative WHAT COMMAND...: runs COMMAND with its output passed
# through (stderr too) and prints "... WHAT (N s)" whenever it has printed nothing for 20 s, so a
# long silent step (apt, an asset packed, a big file linked) still shows it is alive.
talkative() {
  local what="$1" stamp ticker status
  shift
  stamp="$(mktemp)"
  (
    start=$(date +%s)
    while sleep 5 >/dev/null 2>&1; do
      now=$(date +%s)
      if [ $((now - $(stat -c %Y "$stamp"))) -ge 20 ]; then
        echo "   ... $what ($((now - start)) s)"
        : > "$stamp"
      fi
    done
  ) &
  ticker=$!
  set +e
  "$@" 2>&1 | while IFS= read -r line; do printf '%s\n' "$line"; : > "$stamp"; done
  status=${PIPESTATUS[0]}
  set -e
  kill "$ticker" 2>/dev/null
  wait "$ticker" 2>/dev/null || true
  rm -f "$stamp"
  return "$status"
}
