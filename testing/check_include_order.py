#!/usr/bin/python3
"""Fails when a source of the engine or the shell includes a header of a
folder above its own in the order of folders (FLOORS, lowest first), unless
the include is one of today's known exceptions (EXCEPTIONS file: lines
"including/file.cpp -> included/header.h", to be removed as the structure
is mended). A folder's smoke programs count as the folder's; tests, tools
and benchmarks are not checked: they stand above every folder.

Usage: check_include_order.py ROOT [EXCEPTIONS]
"""
import os
import re
import sys

# Lowest first; a folder may include its own headers and those of any
# folder before it. The folders of layout/ share one floor.
FLOORS = [
    ["foundation"],
    ["fontdata"],
    ["geometry"],
    ["outline"],
    ["outline/drawing"],
    ["variations"],
    ["container"],
    ["layout/model", "layout/anchors", "layout/lookups", "layout/tables", "layout/shaping"],
    ["tables"],
    ["tables/cff"],
    ["fontio"],
    ["handwriting"],
    ["services"],
    ["services/widgets"],
    ["shell"],
]
FLOOR_OF = {folder: level for level, folders in enumerate(FLOORS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SKIPPED = {"tests", "smoke", "data"}


def folder_of(path):
    """The longest folder of FLOORS that holds path, else None."""
    parts = path.split("/")[:-1]
    while parts:
        name = "/".join(parts)
        if name in FLOOR_OF:
            return name
        parts.pop()
    return None


def sources(root):
    """The sources and headers of each folder and of its smoke/ programs."""
    for folder in FLOOR_OF:
        for sub in ("", "/smoke"):
            base = os.path.join(root, folder + sub)
            if not os.path.isdir(base):
                continue
            for name in sorted(os.listdir(base)):
                if name.endswith((".h", ".cpp")):
                    yield folder + sub + "/" + name


def main():
    root = sys.argv[1]
    exceptions = set()
    if len(sys.argv) > 2:
        for line in open(sys.argv[2], encoding="utf-8"):
            line = line.split("#", 1)[0].strip()
            if line:
                exceptions.add(tuple(part.strip() for part in line.split("->")))
    upward, used = [], set()
    for source in sources(root):
        own = FLOOR_OF[folder_of(source.replace("/smoke/", "/"))]
        for line in open(os.path.join(root, source), encoding="utf-8", errors="replace"):
            match = INCLUDE.match(line)
            if not match:
                continue
            header = match.group(1)
            target = folder_of(header)
            if target is None or set(header.split("/")) & SKIPPED or FLOOR_OF[target] <= own:
                continue
            if (source, header) in exceptions:
                used.add((source, header))
                continue
            upward.append("%s -> %s (%s is above %s)" % (source, header, target, folder_of(source)))
    stale = sorted(exceptions - used)
    if stale:
        print("exceptions that no longer occur (remove them):")
        for source, header in stale:
            print("  %s -> %s" % (source, header))
    if upward:
        print("includes pointing up the order of folders:")
        for line in upward:
            print("  " + line)
    return 1 if upward or stale else 0


sys.exit(main())
