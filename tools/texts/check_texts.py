#!/usr/bin/env python3
"""The text tables against the sources: every text the game passes to tr() or marks with textKey()
(and every sentence the engine tells the player through noticeText())
must have a wording in every language's table, with the same "{N}" holes; a table line whose key no
source uses any more is reported as stale (and fails with --strict).

  check_texts.py --sources DIR... --tables assets/texts [--strict] [--list]
"""
import argparse
import os
import re
import sys

CALL = re.compile(r'\b(?:tr|textKey|noticeText)\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+)[,)]')
LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')
HOLE = re.compile(r'\{(\d+)\}')
SOURCE_ENDINGS = ('.cpp', '.h')


def unescape_cpp(s):
    out, i = [], 0
    while i < len(s):
        c = s[i]
        if c == '\\' and i + 1 < len(s):
            n = s[i + 1]
            out.append({'n': '\n', 't': '\t', '"': '"', '\\': '\\', "'": "'"}.get(n, '\\' + n))
            i += 2
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def unescape_tsv(s):
    out, i = [], 0
    while i < len(s):
        if s[i] == '\\' and i + 1 < len(s):
            n = s[i + 1]
            out.append({'n': '\n', 't': '\t'}.get(n, n))
            i += 2
        else:
            out.append(s[i])
            i += 1
    return ''.join(out)


def keys_in_sources(dirs):
    """{key: [file:line, ...]} of every tr("...")/textKey("...") call."""
    found = {}
    for top in dirs:
        for root, _, files in os.walk(top):
            for name in sorted(files):
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                path = os.path.join(root, name)
                text = open(path, encoding='utf-8').read()
                for m in CALL.finditer(text):
                    key = ''.join(unescape_cpp(p) for p in LITERAL.findall(m.group(1)))
                    line = text.count('\n', 0, m.start()) + 1
                    found.setdefault(key, []).append(f'{path}:{line}')
    return found


def read_table(path):
    table, problems = {}, []
    for n, line in enumerate(open(path, encoding='utf-8').read().split('\n'), 1):
        line = line.rstrip('\r')
        if not line or line.startswith('#'):
            continue
        parts = line.split('\t')
        if len(parts) != 2 or not parts[0] or not parts[1]:
            problems.append(f'{path}:{n}: not key<TAB>wording')
            continue
        key = unescape_tsv(parts[0])
        if key in table:
            problems.append(f'{path}:{n}: "{parts[0]}" twice')
        table[key] = unescape_tsv(parts[1])
    return table, problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--sources', nargs='+', required=True)
    ap.add_argument('--tables', required=True)
    ap.add_argument('--languages', nargs='*', help='the language codes that must have a table')
    ap.add_argument('--strict', action='store_true', help='stale lines fail too')
    ap.add_argument('--list', action='store_true', help='print every key found')
    args = ap.parse_args()

    keys = keys_in_sources(args.sources)
    if args.list:
        for k in sorted(keys):
            print(k.replace('\n', '\\n'))
        return 0
    failures, stale = [], []
    names = sorted(f for f in os.listdir(args.tables) if f.endswith('.tsv') and f != 'glossary.tsv')
    codes = [n[:-4] for n in names]
    for code in args.languages or []:
        if code != 'en' and code not in codes:
            failures.append(f'no table for language {code}')
    for name in names:
        table, problems = read_table(os.path.join(args.tables, name))
        failures += problems
        for key, where in sorted(keys.items()):
            if key not in table:
                failures.append(f'{name}: no wording for "{key}" ({where[0]})')
                continue
            english = key.split('##')[0]
            if sorted(set(HOLE.findall(english))) != sorted(set(HOLE.findall(table[key]))):
                failures.append(f'{name}: "{key}" has holes {sorted(set(HOLE.findall(english)))}, '
                                f'the wording {sorted(set(HOLE.findall(table[key])))}')
        stale += [f'{name}: "{k}" is in no source' for k in sorted(set(table) - set(keys))]
    for line in failures + stale:
        print(line.replace('\n', '\\n'))
    print(f'{len(keys)} texts in the sources, {len(names)} tables, {len(failures)} problems, {len(stale)} stale')
    return 1 if failures or (args.strict and stale) else 0


if __name__ == '__main__':
    sys.exit(main())
