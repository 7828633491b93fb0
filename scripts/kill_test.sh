#!/usr/bin/env bash
# Kills the real game at random moments: `flumo --headless --autoplay` plays on one data folder and
# gets SIGKILL N times (default 200), each time started again on the same folder. After every kill
# every file must load whole (the progress record and its backup through `flumo-tool prefs show`,
# the settings file and its backup by their checksum, the pack files, each analytics line), the
# coins must be at least what the analytics ledger has credited minus what it has spent, and the
# progress (house, level, score) must never go back. One line per failure and status 1; else a summary.
# Usage: scripts/kill_test.sh [N]   (FLUMO_BUILD: the build folder, default build/)
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 - "${1:-200}" "${FLUMO_BUILD:-build}" <<'EOF'
import json, os, random, signal, subprocess, sys, tempfile, time, zlib, glob, shutil

kills, build = int(sys.argv[1]), sys.argv[2]
game, tool = os.path.join(build, "flumo"), os.path.join(build, "flumo-tool")
for exe in (game, tool):
    if not os.access(exe, os.X_OK):
        sys.exit(f"kill test: {exe} is missing; build first")
data = tempfile.mkdtemp(prefix="flumo-kill-")
env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
failures = []

def fail(what):
    failures.append(what)
    print("kill test: " + what, file=sys.stderr)

def prefs(path):
    r = subprocess.run([tool, "prefs", "show", path], capture_output=True, text=True)
    if r.returncode != 0:
        return None, r.stderr.strip() or r.stdout.strip()
    try:
        record = json.loads(r.stdout)
    except ValueError as e:
        return None, f"not JSON: {e}"
    return (record, "") if record.get("valid") else (None, r.stdout.strip()[:200])

def settings_whole(path):
    b = open(path, "rb").read()
    return len(b) >= 12 and zlib.crc32(b[:-4]) == int.from_bytes(b[-4:], "little")

def ledger():
    credited = spent = 0
    path = os.path.join(data, "analytics.jsonl")
    if not os.path.exists(path):
        return 0, 0, True
    text = open(path, "rb").read().decode("utf-8")
    if text and not text.endswith("\n"):
        return 0, 0, False
    for line in text.splitlines():
        try:
            o = json.loads(line)
        except ValueError:
            return 0, 0, False
        value = int((o.get("params") or {}).get("value", 0) or 0)
        if o.get("name") == "earn_virtual_currency":
            credited += value
        elif o.get("name") == "spend_virtual_currency":
            spent += value
    return credited, spent, True

# A first launch on a record made by the tool: the coins start at 0.
subprocess.run([tool, "prefs", "new", "--out", os.path.join(data, "prefs.ext")], check=True, capture_output=True)
rng = random.Random(int(os.environ.get("FLUMO_KILL_SEED", time.time())))
best = (0, 0, 0)  # house, level in the house (system * 7 + level), score
mid_save = 0
kept_runs = {}  # an earlier run's temporary file: how many runs since have kept it
start = time.time()
for k in range(1, kills + 1):
    child = subprocess.Popen([game, "--headless", "--autoplay", "0", "--data-dir", data],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    time.sleep(rng.uniform(0.05, 1.5))
    temps_before = set(glob.glob(os.path.join(data, "**", "*.tmp-*"), recursive=True))
    child.send_signal(signal.SIGKILL)
    child.wait()
    temps = glob.glob(os.path.join(data, "**", "*.tmp-*"), recursive=True)
    if temps:
        mid_save += 1
    # What a killed run leaves is for the next start to clear. One run may rightly keep it: killed
    # before its start got that far, or the dead run's process id already taken by another process
    # (on a busy machine ids come round within seconds, and a file of a running id is kept). Three
    # runs in a row that all keep it are no such chance.
    kept = {t: kept_runs.get(t, 0) + 1 for t in temps if not t.endswith(f".tmp-{child.pid}")}
    kept_runs = kept
    stale = [t for t, runs in kept.items() if runs >= 3]
    if stale:
        fail(f"kill {k}: temporary files of an earlier run were not cleared by three runs: {stale}")
    record, why = prefs(os.path.join(data, "prefs.ext"))
    if record is None:
        fail(f"kill {k}: prefs.ext does not load: {why}")
        break
    if os.path.exists(os.path.join(data, "prefs.ext.bak")):
        backup, why = prefs(os.path.join(data, "prefs.ext.bak"))
        if backup is None:
            fail(f"kill {k}: prefs.ext.bak does not load: {why}")
    for name in ("settings.kv", "settings.kv.bak"):
        path = os.path.join(data, name)
        if os.path.exists(path) and not settings_whole(path):
            fail(f"kill {k}: {name} is not whole")
    for pack in glob.glob(os.path.join(data, "lp*.lev")):
        if os.path.getsize(pack) != 5460:
            fail(f"kill {k}: {os.path.basename(pack)} has {os.path.getsize(pack)} bytes")
    credited, spent, whole = ledger()
    if not whole:
        fail(f"kill {k}: analytics.jsonl holds a line that is not whole")
    if record["coins"] < credited - spent:
        fail(f"kill {k}: {record['coins']} coins, but the ledger credited {credited} and spent {spent}")
    now = (record["currentPack"], record["currentSystem"] * 7 + record["currentLevel"], record["score"])
    if now[:2] < best[:2] or now[2] < best[2]:
        fail(f"kill {k}: progress went back from {best} to {now} (house, level, score)")
    best = max(best[:2], now[:2]) + (max(best[2], now[2]),)
    if failures:
        break
seconds = time.time() - start
credited, spent, _ = ledger()
if failures:
    print(f"kill test: FAILED after {k} of {kills} kills; the data folder is kept: {data}", file=sys.stderr)
    sys.exit(1)
print(f"kill test: {kills} kills in {seconds:.0f} s ({mid_save} left a temporary file: killed mid-save); "
      f"every file whole; house {best[0] + 1}, level {best[1] + 1}, score {best[2]}; "
      f"{record['coins']} coins >= {credited} credited - {spent} spent")
shutil.rmtree(data)
EOF
