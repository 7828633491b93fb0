#!/usr/bin/env python3
"""Fails when a test was skipped for a reason that is not a limit of the machine.

Reads the JUnit files CTest wrote (ctest --output-junit FILE) and tests/skips_allowed.txt, whose
lines are regular expressions matched against a skipped test's output, each with the machine limit
it stands for. A test that skips because something our scripts install is missing fails the run.
Usage: check_skips.py ALLOWLIST JUNIT...
"""
import re
import sys
import xml.etree.ElementTree as ET


def allowed_reasons(path):
    reasons = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            pattern, _, why = line.partition("\t")
            reasons.append((re.compile(pattern), why.strip()))
    return reasons


def skip_reason(output):
    # The line after gtest's "Skipped" marker, or the wrapper's own "skipped: ..." line.
    lines = output.splitlines()
    for i, line in enumerate(lines):
        if line.endswith(": Skipped") and i + 1 < len(lines):
            return lines[i + 1].strip()
        if line.startswith("skipped: "):
            return line[len("skipped: "):].strip()
    return "(no reason given)"


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    reasons = allowed_reasons(argv[1])
    bad = 0
    for junit in argv[2:]:
        for case in ET.parse(junit).getroot().iter("testcase"):
            if case.find("skipped") is None:
                continue
            out = case.findtext("system-out") or ""
            reason = skip_reason(out)
            limit = next((why for pattern, why in reasons if pattern.search(out)), None)
            name = case.get("name")
            if limit:
                print(f"skipped (machine limit: {limit}): {name}: {reason}")
            else:
                print(f"SKIPPED, NOT ALLOWED: {name}: {reason}", file=sys.stderr)
                bad += 1
    if bad:
        print(f"{bad} test(s) skipped for something the scripts should have installed or built; "
              "a skip is allowed only for the machine limits in " + argv[1], file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
