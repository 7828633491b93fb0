#!/usr/bin/env python3
"""Splits the built assets of the browser build into what the game reads before its first frame
and what may come after it, and writes the site's file lists and its config.js.

Usage: site_files.py split ASSETS SITE WORK TRACE_DIR
       site_files.py config SITE WORK FEEDBACK_URL SERVICES_URL
  ASSETS     the host build's assets folder (BUILD/assets)
  SITE       the site being written: split puts the files that come later in SITE/assets/,
             config writes SITE/config.js
  WORK       split writes common.list and pictures-B.list there ("SOURCE@/assets/NAME" lines for
             file_packager) and late.json, which config reads
  TRACE_DIR  B.trace per bucket B: the asset files a native run opened up to its first frames,
             one name a line relative to ASSETS; without all four, everything comes first

Before the first frame: the files a bucket's trace names, the texts of every language and every
sound that is not music (they are small, and the player's language or a tap reads them at once)
and, without a trace, everything. After it: the rest of the page's bucket and the music, fetched
in the order written to config.js (atlas pages before single pictures, then the rest); the other
buckets never.
"""
import json
import os
import shutil
import sys

BUCKETS = ("36", "72", "108", "144")


def files_under(root, folder):
    out = []
    for here, _, names in os.walk(os.path.join(root, folder)):
        for n in names:
            out.append(os.path.relpath(os.path.join(here, n), root))
    return sorted(out)


# Small, and read at once when the player's language or a tap asks for them: the texts of every
# language and every sound that is not music.
ALWAYS_FIRST = ("texts/", "sound.ogg/")


def is_music(name):
    return name.startswith("sound.ogg/music")


def split(assets, site, work, traces):
    shared = [f for d in sorted(os.listdir(assets)) if d not in BUCKETS and os.path.isdir(os.path.join(assets, d))
              for f in files_under(assets, d)]
    traced = {}
    for b in BUCKETS:
        path = os.path.join(traces, b + ".trace")
        if os.path.exists(path):
            traced[b] = {line.strip() for line in open(path) if line.strip()}
    if len(traced) < len(BUCKETS):
        traced = {}
    shared_start = {f for f in shared if not traced or (not is_music(f) and (f.startswith(ALWAYS_FIRST) or
                                                                              any(f in t for t in traced.values())))}
    late = {"common": [f for f in shared if f not in shared_start]}
    lists = {"common": sorted(shared_start)}
    for b in BUCKETS:
        mine = files_under(assets, b)
        start = [f for f in mine if not traced or f in traced[b]]
        lists["pictures-" + b] = start
        # Atlas pages first: the map and the boards draw from them.
        late[b] = sorted((f for f in mine if f not in start),
                         key=lambda f: (not os.path.basename(f).startswith("atlas-"), f))
    for name, files in lists.items():
        with open(os.path.join(work, name + ".list"), "w") as out:
            for f in files:
                out.write("%s@/assets/%s\n" % (os.path.join(assets, f), f))
    for files in late.values():
        for f in files:
            os.makedirs(os.path.dirname(os.path.join(site, "assets", f)), exist_ok=True)
            shutil.copyfile(os.path.join(assets, f), os.path.join(site, "assets", f))
    with open(os.path.join(work, "late.json"), "w") as out:
        json.dump({k: [[f, os.path.getsize(os.path.join(assets, f))] for f in v] for k, v in late.items()}, out)


def config(site, work, feedback, services):
    sizes = {f: os.path.getsize(os.path.join(site, f)) for f in os.listdir(site) if f.endswith((".wasm", ".data"))}
    late = json.load(open(os.path.join(work, "late.json")))
    settings = {"sizes": sizes, "late": late, "env": {"FLUMO_FEEDBACK_URL": feedback, "FLUMO_SERVICES_URL": services}}
    with open(os.path.join(site, "config.js"), "w") as out:
        out.write("// Written by scripts/web.sh: download sizes for the progress bar, the files that come after\n"
                  "// the first frame, and the game's settings.\n")
        out.write("window.flumoConfig = " + json.dumps(settings, indent=1, sort_keys=True) + ";\n")


def main():
    if sys.argv[1] == "split":
        split(*sys.argv[2:6])
    else:
        config(*sys.argv[2:6])


if __name__ == "__main__":
    main()
