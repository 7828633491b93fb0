#!/usr/bin/env python3
"""Plays a scripted run of the browser build in headless Chromium, spoken to over the DevTools
protocol on a pipe (nothing but Python and Chromium). Serves the site itself on 127.0.0.1.

Usage: drive_browser.py PLAN.json OUT_DIR

The plan: {"site": DIR, "profile": DIR, "width": CSS px, "height": CSS px, "scale": device scale,
           "touch": true|false, "port": N, "query": "?name=value", "steps": [...]}
Without "steps" the steps come one a line (JSON) on stdin, each answered by one line on stdout,
{"ok": true, "value": ...} or {"ok": false, "error": ...}: a test works out its next steps from
what the page did, with one browser for the whole session. Steps:
  {"open": true}                      load the page and wait for the game's first frame (value:
                                      its time in ms since the page started loading)
  {"reload": true}                    reload it, and wait again
  {"wait": SECONDS}                   of game time (60 updates a second), however slow the frames
  {"until": "CLASS"}                  until the running scene is of that class (MainMenu,
                                      MainPack, MainGame, ...) and no transition runs; with
                                      "tap": [X, Y] it taps there first
  {"tap": [X, Y]}                     a tap in points of the visible area (origin bottom-left)
  {"key": "Escape"}
  {"type": TEXT}                      typed as a keyboard would (into what has the focus)
  {"back": true}                      the browser's back button
  {"eval": EXPRESSION, "as": NAME}    its value (report.json's "values"[NAME] with "as"; "await":
                                      true waits for a promise)
  {"requests": true}                  the files the page has asked for so far (their names)
  {"shot": NAME}                      OUT_DIR/NAME.png of the page
  {"export": FILE}                    OUT_DIR/FILE from the data folder as stored in IndexedDB
  {"import": FILE, "from": PATH}      PATH into the stored data folder as FILE (the game reads it
                                      after a reload)
  {"storage_idle": true}              wait until the data folder is written to IndexedDB
  {"frame_times": SECONDS}            measure animation frames for that long
The storage belongs to the page's origin: a later session on the same profile needs the same
port, which report.json gives. Writes OUT_DIR/console.json (every console line and page error)
and OUT_DIR/report.json (the times measured). Exits non-zero when a step fails.
"""
import base64
import functools
import http.server
import json
import os
import shutil
import socketserver
import subprocess
import sys
import tempfile
import threading
import time


class Quiet(http.server.SimpleHTTPRequestHandler):
    """The site, and a feedback endpoint that keeps what is posted to "/feedback/index.php"."""
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}
    posts = []

    def log_message(self, *args):
        pass

    def do_POST(self):
        length = int(self.headers.get("Content-Length", 0))
        body = self.rfile.read(length).decode("utf-8", "replace")
        if self.path != "/feedback/index.php":
            self.send_error(404)
            return
        Quiet.posts.append({"type": self.headers.get("Content-Type", ""), "body": body})
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.end_headers()
        self.wfile.write(b"OK")


def serve(site, port):
    handler = functools.partial(Quiet, directory=site)
    socketserver.ThreadingTCPServer.allow_reuse_address = True
    server = socketserver.ThreadingTCPServer(("127.0.0.1", port), handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Browser:
    """Chromium with --remote-debugging-pipe: requests go to fd 3, answers come on fd 4, each a
    JSON object ended by a NUL byte."""

    def __init__(self, profile, width, height):
        self.to_r, self.to_w = os.pipe()
        self.from_r, self.from_w = os.pipe()
        chromium = shutil.which("chromium") or shutil.which("chromium-browser")
        args = [chromium, "--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--remote-debugging-pipe", "--user-data-dir=" + profile, "--no-first-run",
                "--window-size=%d,%d" % (width, height),
                "--disable-background-timer-throttling", "--disable-renderer-backgrounding", "about:blank"]

        def fds():
            os.dup2(self.to_r, 3)
            os.dup2(self.from_w, 4)

        self.proc = subprocess.Popen(args, pass_fds=(3, 4), preexec_fn=fds, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        os.close(self.to_r)
        os.close(self.from_w)
        self.buffer = b""
        self.next_id = 0
        self.events = []

    def close(self):
        """True when Chromium shut down by itself (so its storage is on disk for a later session)."""
        try:
            self.send("Browser.close")
        except Exception:
            pass
        try:
            self.proc.wait(60)
            return True
        except subprocess.TimeoutExpired:
            self.proc.kill()
            return False

    def _read_message(self):
        while b"\0" not in self.buffer:
            chunk = os.read(self.from_r, 1 << 16)
            if not chunk:
                raise RuntimeError("chromium closed the pipe")
            self.buffer += chunk
        raw, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(raw)

    def send(self, method, params=None, session=None):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.to_w, json.dumps(message).encode() + b"\0")
        while True:
            m = self._read_message()
            if m.get("id") == self.next_id:
                if "error" in m:
                    raise RuntimeError("%s: %s" % (method, m["error"]))
                return m.get("result", {})
            self.events.append(m)


class Page:
    def __init__(self, browser, plan):
        self.b = browser
        target = browser.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = browser.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        for domain in ("Page", "Runtime", "Log", "Network"):
            self.call(domain + ".enable")
        self.call("Emulation.setDeviceMetricsOverride", {
            "width": plan["width"], "height": plan["height"], "deviceScaleFactor": plan["scale"],
            "mobile": bool(plan.get("touch"))})
        if plan.get("touch"):
            self.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        self.touch = bool(plan.get("touch"))
        self.console = []
        self.requests = []

    def call(self, method, params=None):
        result = self.b.send(method, params, self.session)
        self.drain()
        return result

    def drain(self):
        for m in self.b.events:
            method = m.get("method", "")
            p = m.get("params", {})
            if method == "Runtime.consoleAPICalled":
                text = " ".join(str(a.get("value", a.get("description", ""))) for a in p.get("args", []))
                self.console.append({"type": p.get("type"), "text": text})
            elif method == "Runtime.exceptionThrown":
                d = p.get("exceptionDetails", {})
                self.console.append({"type": "pageerror",
                                     "text": d.get("exception", {}).get("description", d.get("text", ""))})
            elif method == "Network.requestWillBeSent":
                self.requests.append(p.get("request", {}).get("url", "").rsplit("/", 1)[-1])
            elif method == "Network.responseReceived" and p.get("response", {}).get("status", 0) >= 400:
                r = p["response"]
                self.console.append({"type": "error", "text": "HTTP %d for %s" % (r["status"], r["url"])})
            elif method == "Log.entryAdded":
                e = p.get("entry", {})
                self.console.append({"type": "log-" + e.get("level", ""), "text": e.get("text", "")})
        self.b.events.clear()

    def eval(self, expression, await_promise=False):
        r = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                           "awaitPromise": await_promise})
        if "exceptionDetails" in r:
            raise RuntimeError("script failed: %s" % r["exceptionDetails"])
        return r.get("result", {}).get("value")

    def wait_for(self, expression, timeout, what):
        end = time.time() + timeout
        while time.time() < end:
            if self.eval(expression):
                return
            time.sleep(0.05)
        raise RuntimeError("timed out waiting for " + what)

    def scene(self):
        """The running scene's class once it is settled (no transition), else ""."""
        return self.eval("UTF8ToString(Module._flumo_scene())")

    def wait_until(self, scene, timeout):
        """Waits until the running scene is of that class and settled."""
        end = time.time() + timeout
        while time.time() < end:
            if self.scene() == scene:
                return
            time.sleep(0.05)
        raise RuntimeError("timed out waiting for the scene %s (now %r)" % (scene, self.scene()))

    def wait_game_time(self, seconds):
        target = self.eval("Module._flumo_updates()") + round(seconds * 60)
        self.wait_for("Module._flumo_updates() >= %d" % target, 30 + seconds * 20, "%g s of game time" % seconds)

    def first_frame(self):
        self.wait_for("!!(window.Module && Module.flumoPage && Module.flumoPage.firstFrameAt)", 120, "the first frame")
        return self.eval("Module.flumoPage.firstFrameAt")

    def css_point(self, x, y):
        """Points of the visible area (360 wide, y up from the bottom) to CSS pixels of the page."""
        r = self.eval("(function(){const r=document.getElementById('canvas').getBoundingClientRect();"
                      "return [r.left, r.top, r.width, r.height];})()")
        scale = r[2] / 360.0
        return r[0] + x * scale, r[1] + r[3] - y * scale

    def tap(self, x, y):
        cx, cy = self.css_point(x, y)
        if self.touch:
            point = [{"x": cx, "y": cy, "id": 1}]
            self.call("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point})
            time.sleep(0.05)
            self.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        else:
            for kind in ("mousePressed", "mouseReleased"):
                self.call("Input.dispatchMouseEvent", {"type": kind, "x": cx, "y": cy, "button": "left",
                                                       "clickCount": 1})
                time.sleep(0.05)

    def key(self, name):
        codes = {"Escape": 27, "Backspace": 8, "Enter": 13, "Tab": 9, "ArrowLeft": 37, "ArrowUp": 38,
                 "ArrowRight": 39, "ArrowDown": 40}
        for kind in ("rawKeyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", {"type": kind, "key": name, "code": name,
                                                 "windowsVirtualKeyCode": codes.get(name, 0)})
            time.sleep(0.05)

    def shot(self, path):
        data = self.call("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def export(self, name):
        """The file as IndexedDB holds it (what a reload reads back), not the page's memory."""
        script = """new Promise(function (resolve, reject) {
          const open = indexedDB.open('/data');
          open.onerror = function () { reject(open.error); };
          open.onsuccess = function () {
            const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/data/%s');
            get.onerror = function () { reject(get.error); };
            get.onsuccess = function () {
              const v = get.result;
              if (!v || !v.contents) { resolve(null); return; }
              let s = '';
              const bytes = new Uint8Array(v.contents);
              for (let i = 0; i < bytes.length; i++) s += String.fromCharCode(bytes[i]);
              resolve(btoa(s));
            };
          };
        })""" % name
        data = self.eval(script, await_promise=True)
        if data is None:
            raise RuntimeError("no %s in the browser's storage" % name)
        return base64.b64decode(data)

    def busy_seconds(self):
        metrics = self.call("Performance.getMetrics")["metrics"]
        return next((m["value"] for m in metrics if m["name"] == "TaskDuration"), 0.0)

    def import_file(self, name, data):
        script = """new Promise(function (resolve, reject) {
          const open = indexedDB.open('/data');
          open.onerror = function () { reject(open.error); };
          open.onsuccess = function () {
            const bytes = Uint8Array.from(atob('%s'), function (c) { return c.charCodeAt(0); });
            const tx = open.result.transaction('FILE_DATA', 'readwrite');
            tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33188, contents: bytes }, '/data/%s');
            tx.oncomplete = function () { resolve(true); };
            tx.onerror = function () { reject(tx.error); };
          };
        })""" % (base64.b64encode(data).decode(), name)
        self.eval(script, await_promise=True)

    def frame_times(self, seconds):
        """Gaps between animation frames, and the page's main-thread work per frame (the game's
        update and draw, WebGL calls included; the GPU process's rasterising is not)."""
        self.call("Performance.enable")
        busy = self.busy_seconds()
        script = """new Promise(function (resolve) {
          const times = [];
          const end = performance.now() + %f;
          function step(t) { times.push(t); if (t < end) requestAnimationFrame(step); else resolve(times); }
          requestAnimationFrame(step);
        })""" % (seconds * 1000)
        t = self.eval(script, await_promise=True)
        busy = self.busy_seconds() - busy
        gaps = sorted(b - a for a, b in zip(t, t[1:]))
        return {"frames": len(gaps), "median_ms": gaps[len(gaps) // 2] if gaps else 0,
                "p90_ms": gaps[int(len(gaps) * 0.9)] if gaps else 0,
                "main_thread_ms_per_frame": round(busy * 1000 / max(1, len(gaps)), 2)}


def run_step(page, step, url, out, report):
    """Runs one step; returns its value (an eval's, a measurement's) or None."""
    if "open" in step or "reload" in step:
        start = time.time()
        if "open" in step:
            page.call("Page.navigate", {"url": url})
        else:
            page.call("Page.reload", {"ignoreCache": False})
            time.sleep(0.2)
        first = page.first_frame()
        report.setdefault("first_frame_ms", []).append(round(first))
        report.setdefault("load_wall_s", []).append(round(time.time() - start, 2))
        report["frame"] = page.eval("[Module.flumoPage.frameWidth, Module.flumoPage.frameHeight]")
        return round(first)
    if "wait" in step:
        page.wait_game_time(step["wait"])
    elif "until" in step:
        if "tap" in step:
            page.tap(*step["tap"])
        page.wait_until(step["until"], step.get("timeout", 60))
    elif "tap" in step:
        page.tap(*step["tap"])
    elif "key" in step:
        page.key(step["key"])
    elif "type" in step:
        page.call("Input.insertText", {"text": step["type"]})
    elif "eval" in step:
        value = page.eval(step["eval"], await_promise=bool(step.get("await")))
        if "as" in step:
            report.setdefault("values", {})[step["as"]] = value
        return value
    elif "back" in step:
        page.eval("history.back()")
    elif "shot" in step:
        page.shot(os.path.join(out, step["shot"] + ".png"))
    elif "export" in step:
        with open(os.path.join(out, step["export"]), "wb") as f:
            f.write(page.export(step["export"]))
    elif "import" in step:
        with open(step["from"], "rb") as f:
            page.import_file(step["import"], f.read())
    elif "storage_idle" in step:
        page.wait_for("Module.flumoPage.storageIdle()", 30, "the storage to be written")
    elif "frame_times" in step:
        report["frame_times"] = page.frame_times(step["frame_times"])
        return report["frame_times"]
    elif "requests" in step:
        page.drain()
        return list(page.requests)
    else:
        raise RuntimeError("unknown step %s" % json.dumps(step))
    return None


def main():
    plan = json.load(open(sys.argv[1]))
    out = sys.argv[2]
    os.makedirs(out, exist_ok=True)
    server = serve(plan["site"], plan.get("port", 0))
    url = "http://127.0.0.1:%d/index.html%s" % (server.server_address[1], plan.get("query", ""))
    browser = Browser(plan["profile"], plan["width"], plan["height"])
    report = {"url": url, "port": server.server_address[1]}
    page = None
    status = 0
    # Without "steps" in the plan, steps come one a line on stdin, each answered by one line on
    # stdout ({"ok": true, "value": ...} or {"ok": false, "error": ...}), so that a test can
    # work out the next steps from what the page did.
    interactive = "steps" not in plan
    try:
        page = Page(browser, plan)
        steps = plan["steps"] if not interactive else (json.loads(line) for line in sys.stdin if line.strip())
        for step in steps:
            try:
                value = run_step(page, step, url, out, report)
            except Exception as e:
                if not interactive:
                    raise
                report.setdefault("errors", []).append(str(e))
                status = 1
                print(json.dumps({"ok": False, "error": str(e)}), flush=True)
            else:
                if interactive:
                    print(json.dumps({"ok": True, "value": value}), flush=True)
            page.drain()
    except Exception as e:  # the report says what failed; the caller asserts on it
        report["error"] = str(e)
        status = 1
    finally:
        if page:
            page.drain()
            json.dump(page.console, open(os.path.join(out, "console.json"), "w"), indent=1)
            report["requests"] = page.requests
        report["closed_cleanly"] = browser.close()
        report["feedback_posts"] = Quiet.posts
        server.shutdown()
        json.dump(report, open(os.path.join(out, "report.json"), "w"), indent=1)
    if status:
        print("browser run failed: " + report.get("error", "; ".join(report.get("errors", []))), file=sys.stderr)
    return status


if __name__ == "__main__":
    sys.exit(main())
