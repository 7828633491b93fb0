#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz harnesses into fuzz/corpus/ from a built tree.

Usage: fuzz/make_seeds.py BUILD_DIR   (needs BUILD_DIR/flumo-tool and BUILD_DIR/assets)
The seeds are small, valid examples of each file the game reads; the fuzzer mutates from them.
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

build = sys.argv[1] if len(sys.argv) > 1 else "build"
here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
tool = os.path.join(build, "flumo-tool")


def put(harness, name, data):
    folder = os.path.join(corpus, harness)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


with tempfile.TemporaryDirectory() as tmp:
    # Progress records: the first byte says whether the rest is enciphered (even) or plain (odd).
    subprocess.run([tool, "prefs", "new", "--out", f"{tmp}/new.ext"], check=True)
    subprocess.run([tool, "prefs", "set", f"{tmp}/new.ext", "coins=40", "currentPack=3", "packOpen=0-3"], check=True)
    put("prefs", "enciphered-file", b"\x00" + read(f"{tmp}/new.ext"))
    plain = bytearray(1312)
    struct.pack_into("<HHHH", plain, 0, 1, 6, 2, 511)
    plain[20] = plain[21] = 1
    struct.pack_into("<I", plain, 1044, 2046481)
    put("prefs", "plain-record", b"\x01" + bytes(plain))
    put("prefs", "plain-short-record", b"\x01" + bytes(plain[:1048]))

    # Pack records and the boards made from them.
    subprocess.run([tool, "pack", "--pack", "7", "--seed", "3", "--out", f"{tmp}/lp7.lev"], check=True)
    pack = read(f"{tmp}/lp7.lev")
    put("pack", "lp7.lev", pack)
    put("pack", "lp7-first-system", pack[:4 + 7 * 8])
    subprocess.run([tool, "board", "--pack-file", f"{tmp}/lp7.lev", "--system", "6", "--level", "6",
                    "--out", f"{tmp}/board.bin"], check=True)
    board = read(f"{tmp}/board.bin")

    # Settings: "FKV1", entry count, entries (type, key, value), CRC-32 of all that.
    def kv(entries):
        out = b"FKV1" + struct.pack("<I", len(entries))
        for key, value in sorted(entries.items()):
            k = key.encode()
            if isinstance(value, int):
                out += struct.pack("<BH", 1, len(k)) + k + struct.pack("<i", value)
            else:
                out += struct.pack("<BH", 2, len(k)) + k + struct.pack("<I", len(value)) + value
        return out + struct.pack("<I", zlib.crc32(out))

    put("kv_store", "settings.kv", kv({"sound": 1, "music": 0, "disablePlayServices": 1, "currentPack": 7,
                                       "currentSystem": 6, "currentLevel": 6, "prefs": board}))
    put("kv_store", "switches-only.kv", kv({"sound": 0, "music": 1}))
    # The daily board's keys: a streak, its last day, and the board kept for its day.
    put("daily", "daily.kv", kv({"dailyStreak": 3, "dailyLastSolved": 20450, "dailyBoardDay": 20451,
                                 "dailyBoard": board, "sound": 1}))
    put("daily", "streak-only.kv", kv({"dailyStreak": 1, "dailyLastSolved": 20000}))

# Fonts, sprite sheets and scripts as the game ships and runs them (the sheet cut to a few frames).
put("bitmap_font", "ledmono.fnt", read(os.path.join(build, "assets", "36", "ledmono.fnt")))
sheet = read(os.path.join(build, "assets", "36", "persons-1.plist")).decode()
head, rest = sheet.split("<key>squirrel/idle/__brown_squirrel_idle_002.png</key>", 1)
tail = rest[rest.index("    </dict>\n    <key>metadata</key>"):]
put("sprite_sheet", "persons.plist", (head + tail).encode())
put("atlas_index", "atlases.txt", read(os.path.join(build, "assets", "36", "atlases.txt")))
put("script", "tour.flumo", read(os.path.join(here, "..", "scripts", "tour.flumo")))
put("script", "every-command.flumo",
    b"# one of each\nwait 0.5\ntap 180 320\ndown 10 20\nmove 30 40\nup 30 40\ncancel 1 2\n"
    b"key back\nkeydown left\nkeyup left\ntext hello%20there\nshot menu.png\nquit\n")
