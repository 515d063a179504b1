#!/usr/bin/env python3
"""The layer check: every include of one folder's files in another's must be an edge that the
layer table of docs/architecture.md allows, and every edge the table allows must be used.

    tools/check_layers.py [--root DIR] [--map FILE]

It reads the `#include "..."` lines of every C++ source and the relative `from '...'` imports of
every JavaScript module under DIR (default: the tree this script is in), skipping build trees
(any folder holding a CMakeCache.txt), hidden folders and node_modules. Each file belongs to the
room of the table whose folder is the longest start of its path. A room's row names, in
backquotes, what its files may include: a folder (`display/`: any file of it) or one file
(`shell/exit.h`). A room whose row names `platform/host.h` is a host: the headers outside hosts/
that such rows name are exactly the headers that the opening comment of platform/host.h lists.

Every fault is one line, file:line first where there is one; the status is 1 with any fault, 2
when the map cannot be read, else 0.
"""
import argparse
import os
import re
import sys

TABLE_MARK = "<!-- layer table -->"
HOST_SEAM = "platform/host.h"
SOURCE_ENDINGS = (".cpp", ".h", ".inc", ".c", ".cc", ".hpp")
SCRIPT_ENDINGS = (".mjs", ".js")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
IMPORT = re.compile(r"""\bfrom\s+['"](\.\.?/[^'"]+)['"]|\bimport\s*\(\s*['"](\.\.?/[^'"]+)['"]""")
TICKED = re.compile(r"`([^`]+)`")


def read_table(map_path):
    """The rows of the layer table: {room folder: set of entries}, in the order written."""
    with open(map_path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    try:
        start = next(i for i, line in enumerate(lines) if line.strip() == TABLE_MARK)
    except StopIteration:
        raise SystemExit(f"{map_path}: no line {TABLE_MARK} before the layer table")
    rows = {}
    for number, line in enumerate(lines[start + 1:], start + 2):
        if not line.startswith("|"):
            if rows:
                break
            continue
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) < 2 or set(cells[0]) <= set("-: "):
            continue
        room = TICKED.findall(cells[0])
        if len(room) != 1 or not room[0].endswith("/"):
            continue  # the heading row
        entries = {e for e in TICKED.findall(cells[1]) if "/" in e}
        rows[room[0]] = (entries, number)
    if not rows:
        raise SystemExit(f"{map_path}: the layer table after {TABLE_MARK} has no rows")
    return rows


def seam_headers(root):
    """The headers that the opening comment of platform/host.h lists, one at a line's start."""
    listed = set()
    with open(os.path.join(root, HOST_SEAM), encoding="utf-8") as f:
        for line in f:
            if not line.startswith("//"):
                break
            match = re.match(r"//\s+([a-z_]+/[a-z_/]+\.h)\b", line)
            if match:
                listed.add(match.group(1))
    return listed


def source_files(root):
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(
            d for d in subfolders if not d.startswith(".") and d != "node_modules"
            and not os.path.exists(os.path.join(folder, d, "CMakeCache.txt")))
        for name in sorted(files):
            if name.endswith(SOURCE_ENDINGS + SCRIPT_ENDINGS):
                yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def references(root, path):
    """(line number, the file of the tree it names) for each include or relative import."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        lines = f.read().splitlines()
    script = path.endswith(SCRIPT_ENDINGS)
    for number, line in enumerate(lines, 1):
        if script:
            names = [a or b for a, b in IMPORT.findall(line)]
        else:
            match = INCLUDE.match(line)
            names = [match.group(1)] if match else []
        for name in names:
            beside = os.path.normpath(os.path.join(os.path.dirname(path), name)).replace(os.sep, "/")
            if os.path.isfile(os.path.join(root, beside)):
                yield number, beside
            elif not script and os.path.isfile(os.path.join(root, name)):
                yield number, os.path.normpath(name).replace(os.sep, "/")
            # anything else is outside the tree (a system or generated header): no edge


def room_of(path, rooms):
    best = None
    for room in rooms:
        if path.startswith(room) and (best is None or len(room) > len(best)):
            best = room
    return best


def allowing(entries, target, target_room):
    """The entry of a row that lets its room include target, or None."""
    if target in entries:
        return target
    return target_room if target_room in entries else None


def check(root, map_path):
    rows = read_table(map_path)
    map_name = os.path.relpath(map_path, root).replace(os.sep, "/")
    faults = []
    used = set()  # (room, entry)
    for path in source_files(root):
        room = room_of(path, rows)
        if room is None:
            faults.append(f"{path}: its folder has no row in the layer table of {map_name}")
            continue
        for number, target in references(root, path):
            target_room = room_of(target, rows)
            if target_room is None or target_room == room:
                continue  # a folder without a row is reported for its own files
            entry = allowing(rows[room][0], target, target_room)
            if entry is None:
                seam = ("; a host names it in the list of " + HOST_SEAM + " too"
                        if HOST_SEAM in rows[room][0] and not target.startswith("hosts/") else "")
                faults.append(f"{path}:{number}: includes {target}, but {room} may not include "
                              f"{target_room} (the layer table of {map_name}{seam})")
            else:
                used.add((room, entry))
    for room, (entries, number) in rows.items():
        for entry in sorted(entries):
            if entry.endswith("/") and entry not in rows:
                faults.append(f"{map_name}:{number}: {room} names {entry}, which has no row")
            elif not entry.endswith("/") and not os.path.isfile(os.path.join(root, entry)):
                faults.append(f"{map_name}:{number}: {room} names {entry}, which is no file")
            elif (room, entry) not in used:
                faults.append(f"{map_name}:{number}: {room} may include {entry}, but no file of "
                              f"{room} does: take it out of the row")
    # The hosts' rows and the seam's own list must name the same headers.
    hosts = [room for room, (entries, _) in rows.items() if HOST_SEAM in entries]
    named = {e for room in hosts for e in rows[room][0]
             if not e.endswith("/") and not e.startswith("hosts/") and e != HOST_SEAM}
    listed = seam_headers(root)
    for header in sorted(named - listed):
        faults.append(f"{HOST_SEAM}:1: a host includes {header} (the layer table of {map_name}),"
                      " but the seam's opening comment does not list it")
    for header in sorted(listed - named):
        faults.append(f"{HOST_SEAM}:1: the opening comment lists {header}, but no host's row of "
                      f"the layer table of {map_name} names it")
    return faults, len(rows)


def main():
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description="Checks every include against the layer table.")
    parser.add_argument("--root", default=here, help="the source tree (default: this one)")
    parser.add_argument("--map", help="the map (default: ROOT/docs/architecture.md)")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    map_path = args.map or os.path.join(root, "docs", "architecture.md")
    try:
        faults, room_count = check(root, map_path)
    except (OSError, SystemExit) as error:
        print(f"check_layers: {error}", file=sys.stderr)
        return 2
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_layers: {len(faults)} fault(s); docs/architecture.md says how to add an "
              "edge or a room", file=sys.stderr)
        return 1
    print(f"check_layers: every include is an edge of the map's {room_count} rooms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
