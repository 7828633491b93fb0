#!/usr/bin/env bash
# The service under load: flumo-load against one server on SQLite, one server on PostgreSQL, and
# two servers sharing one PostgreSQL (the players split between them). Each scenario runs REPEAT
# times on fresh data; the table gives the median of each figure and the spread (min-max) of the
# requests per second. PostgreSQL runs as a throwaway cluster in a temporary folder, on a Unix
# socket only (as the unprivileged "postgres" user when run as root).
# Usage: scripts/server_load.sh [BUILD_DIR] [--players N] [--duration SECONDS] [--repeat N]
#                               [--threads N] [--server-cpus N] [--only sqlite|postgresql|postgresql-2]
# --server-cpus N pins each server to N cores of its own (the first server to cores 0..N-1, the
# second to the next N), as if each ran on a machine of its own: on one machine the database and
# the players share the cores with the servers, and without it a second server has nothing more
# to give.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build players=32 duration=10 repeat=3 threads="" only="" server_cpus=0
while [ $# -gt 0 ]; do
  case "$1" in
    --players) players="$2"; shift 2 ;;
    --duration) duration="$2"; shift 2 ;;
    --repeat) repeat="$2"; shift 2 ;;
    --threads) threads="$2"; shift 2 ;;
    --only) only="$2"; shift 2 ;;
    --server-cpus) server_cpus="$2"; shift 2 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) build="$1"; shift ;;
  esac
done
server="$build/flumo-server" load="$build/flumo-load"
for b in "$server" "$load"; do
  [ -x "$b" ] || { echo "$b is missing: bash scripts/build.sh $build" >&2; exit 1; }
done

work="$(mktemp -d "${TMPDIR:-/tmp}/flumo-load.XXXXXX")"
chmod 755 "$work"
pids=()
pgdata=""
pgbin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
as_pg() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  [ -n "$pgdata" ] && as_pg "$pgbin/pg_ctl" -D "$pgdata" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# start_server NAME ARGS...: starts flumo-server, waits for its port, sets url.
servers_started=0
start_server() {
  local name="$1"; shift
  local pin=()
  if [ "$server_cpus" -gt 0 ]; then
    local first=$((servers_started * server_cpus))
    pin=(taskset -c "$first-$((first + server_cpus - 1))")
  fi
  servers_started=$((servers_started + 1))
  "${pin[@]}" "$server" "$@" --listen 127.0.0.1:0 --no-rate-limits ${threads:+--threads "$threads"} \
    --log-file "$work/$name.log" > "$work/$name.out" 2> "$work/$name.err" &
  local pid=$!
  pids+=("$pid")
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    if grep -q "^listening on " "$work/$name.out" 2>/dev/null; then
      url="http://$(sed -n 's/^listening on //p' "$work/$name.out" | head -n 1)"
      return 0
    fi
    sleep 0.1
  done
  echo "flumo-server did not start: $(cat "$work/$name.err")" >&2
  exit 1
}
stop_servers() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  pids=()
  servers_started=0
}

start_postgres() {
  [ -n "$pgbin" ] || { echo "PostgreSQL is not installed (apt-get install postgresql)" >&2; exit 1; }
  local dir="$work/pg"
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
  pgdata="$dir/data"
  as_pg "$pgbin/initdb" -D "$pgdata" -A trust -U postgres > "$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; exit 1; }
  as_pg "$pgbin/pg_ctl" -D "$pgdata" -l "$dir/server.log" -w \
    -o "-k $dir -c listen_addresses='' -c max_connections=300" start > /dev/null ||
    { cat "$dir/server.log" >&2; exit 1; }
  pgsocket="$dir"
}
fresh_database() {
  as_pg "$pgbin/dropdb" -h "$pgsocket" -U postgres --if-exists flumo 2>/dev/null
  as_pg "$pgbin/createdb" -h "$pgsocket" -U postgres flumo
  echo "postgresql://postgres@/flumo?host=$pgsocket"
}

run_load() {  # run_load OUT URL...
  local out="$1"; shift
  local args=()
  for u in "$@"; do args+=(--server "$u"); done
  "$load" "${args[@]}" --players "$players" --duration "$duration" --json > "$out" || true
}

want() { [ -z "$only" ] || [ "$only" = "$1" ]; }
results=()
for i in $(seq "$repeat"); do
  if want sqlite; then
    rm -rf "$work/sqlite" && mkdir -p "$work/sqlite"
    start_server sqlite --data "$work/sqlite"
    run_load "$work/sqlite-$i.json" "$url"
    stop_servers
    results+=("sqlite=$work/sqlite-$i.json")
  fi
  if want postgresql || want postgresql-2; then
    [ -n "$pgdata" ] || start_postgres
  fi
  if want postgresql; then
    db="$(fresh_database)"
    start_server pg --database "$db"
    run_load "$work/pg-$i.json" "$url"
    stop_servers
    results+=("postgresql=$work/pg-$i.json")
  fi
  if want postgresql-2; then
    db="$(fresh_database)"
    # The schema is made by the first; the second starts on it.
    start_server pg1 --database "$db"; url1="$url"
    start_server pg2 --database "$db"; url2="$url"
    run_load "$work/pg2-$i.json" "$url1" "$url2"
    stop_servers
    results+=("postgresql-2=$work/pg2-$i.json")
  fi
done

python3 - "$players" "$duration" "${results[@]}" <<'EOF'
import json, statistics, sys
players, duration = sys.argv[1], sys.argv[2]
runs = {}
for arg in sys.argv[3:]:
    name, path = arg.split("=", 1)
    try:
        runs.setdefault(name, []).append(json.load(open(path)))
    except (OSError, ValueError):
        runs.setdefault(name, []).append(None)
print("%s players, %s s per run, %d run(s) per scenario; medians, req/s spread min-max"
      % (players, duration, max(len(v) for v in runs.values()) if runs else 0))
print("%-14s %8s %15s %8s %8s %8s %7s" % ("scenario", "req/s", "spread", "p50 ms", "p99 ms", "max ms", "errors"))
med = {}
for name, rs in runs.items():
    ok = [r for r in rs if r]
    if not ok:
        print("%-14s no result" % name)
        continue
    o = [r["overall"] for r in ok]
    rps = [x["per_second"] for x in o]
    med[name] = statistics.median(rps)
    print("%-14s %8.0f %7.0f-%-7.0f %8.2f %8.2f %8.1f %7d" % (
        name, med[name], min(rps), max(rps), statistics.median(x["p50_ms"] for x in o),
        statistics.median(x["p99_ms"] for x in o), statistics.median(x["max_ms"] for x in o),
        sum(x["errors"] for x in o)))
for name, rs in runs.items():
    ok = [r for r in rs if r]
    if not ok:
        continue
    print("\n%s, per route (medians):" % name)
    for route in ok[0]["routes"]:
        xs = [r["routes"][route] for r in ok]
        rate = "%8.0f req/s" % statistics.median(x["per_second"] for x in xs)
        if route == "POST /v1/players":
            rate = "%14s" % "(before)"  # made before the measured window
        print("  %-34s %s  p50 %6.2f  p99 %6.2f  max %7.1f ms  errors %d" % (
            route, rate, statistics.median(x["p50_ms"] for x in xs),
            statistics.median(x["p99_ms"] for x in xs), statistics.median(x["max_ms"] for x in xs),
            sum(x["errors"] for x in xs)))
    kinds = {}
    for r in ok:
        for k, n in r.get("error_kinds", {}).items():
            kinds[k] = kinds.get(k, 0) + n
    for k, n in sorted(kinds.items()):
        print("  error %s: %d" % (k, n))
if "postgresql" in med and "postgresql-2" in med and med["postgresql"] > 0:
    print("\ntwo servers on one PostgreSQL: %.2fx one" % (med["postgresql-2"] / med["postgresql"]))
EOF
