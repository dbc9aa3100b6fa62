#!/usr/bin/env python3
"""Holds every #include "..." of our targets against their links.

Usage: check-includes.py SOURCE_DIR MODULE_MAP

MODULE_MAP is written by CMake (kvx_write_include_map): one line per target,
"target<TAB>folder<TAB>files<TAB>links". With no files the target is built from every
.cpp/.h of its folder and owns that folder; with files (comma-separated, relative to the
folder) it is built from, and owns, those files only. Links are the kvx_ targets it
links, directly or through them.

A file may include headers of its own target and of the targets it links. A header
belongs to the target that lists it, else to the target whose folder is the longest
prefix of the header's folder (app/windows/x.h belongs to app/windows, not app).
Headers no target of ours owns (generated files, headers of other projects) are left
alone.
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_map(path):
    targets = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            name, folder, files, links = (line.split("\t") + ["", "", ""])[:4]
            targets.append(
                {
                    "name": name,
                    "folder": folder.strip("/"),
                    "files": [x for x in files.split(",") if x],
                    "links": set(x for x in links.split(",") if x),
                }
            )
    return targets


def sources_of(root, target):
    folder = os.path.join(root, target["folder"])
    if target["files"]:
        names = target["files"]
    else:
        names = sorted(
            n
            for n in os.listdir(folder)
            if n.endswith((".cpp", ".h")) and os.path.isfile(os.path.join(folder, n))
        )
    return [os.path.join(target["folder"], n) if target["folder"] else n for n in names]


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root, map_path = sys.argv[1], sys.argv[2]
    targets = read_map(map_path)

    by_file = {}
    by_folder = {}
    for t in targets:
        if t["files"]:
            for rel in sources_of(root, t):
                by_file[rel] = t["name"]
        else:
            by_folder.setdefault(t["folder"], t["name"])

    def owner(rel):
        if rel in by_file:
            return by_file[rel]
        folder = os.path.dirname(rel)
        while True:
            if folder in by_folder:
                return by_folder[folder]
            if not folder:
                return None
            folder = os.path.dirname(folder)

    problems = []
    checked = 0
    for t in targets:
        allowed = t["links"] | {t["name"]}
        for rel in sources_of(root, t):
            checked += 1
            with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    inc = m.group(1)
                    beside = os.path.normpath(os.path.join(os.path.dirname(rel), inc))
                    if os.path.isfile(os.path.join(root, inc)):
                        header = os.path.normpath(inc)
                    elif os.path.isfile(os.path.join(root, beside)):
                        header = beside
                    else:
                        continue  # generated (moc, ui) or not ours
                    m_owner = owner(header)
                    if m_owner is None or m_owner in allowed:
                        continue
                    problems.append(
                        f"{rel}:{number}: includes {inc}, which belongs to module "
                        f"{m_owner} that target {t['name']} does not link"
                    )

    for p in problems:
        print(p)
    if problems:
        print(f"include_check: {len(problems)} include(s) outside the links")
        return 1
    print(f"include_check: {checked} files of {len(targets)} targets include only what they link")
    return 0


if __name__ == "__main__":
    sys.exit(main())
