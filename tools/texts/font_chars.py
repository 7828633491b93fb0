#!/usr/bin/env python3
"""The characters a subset font must hold: every wording of the given tables, the shipped languages'
own names (a language picker shows them all at once), printable ASCII and the common punctuation.

  font_chars.py --tables assets/texts --languages ja [...] --out chars.txt
"""
import argparse
import os

# The names availableLanguages() gives (core/texts.cpp).
LANGUAGE_NAMES = "English Deutsch Français Español Português (Brasil) Italiano Русский Polski Türkçe 日本語 한국어 简体中文"
EXTRA = "".join(chr(c) for c in range(0x20, 0x7F)) + "…–—·•×°「」『』（）、。・ー！？：；，．〜"


def wordings(path):
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if line and not line.startswith("#") and "\t" in line:
            yield line.split("\t", 1)[1].replace("\\n", "\n").replace("\\t", "\t")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tables", required=True)
    ap.add_argument("--languages", nargs="+", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    chars = set(EXTRA + LANGUAGE_NAMES)
    for code in args.languages:
        for w in wordings(os.path.join(args.tables, code + ".tsv")):
            chars.update(w)
    chars.discard("\n")
    chars.discard("\t")
    text = "".join(sorted(chars))
    if not os.path.exists(args.out) or open(args.out, encoding="utf-8").read() != text:
        with open(args.out, "w", encoding="utf-8") as out:
            out.write(text)


if __name__ == "__main__":
    main()
