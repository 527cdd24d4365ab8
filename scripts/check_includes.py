#!/usr/bin/env python3
"""Checks the include rules of the whole project; ctest runs it.

- Every folder holding code has its place in ROOMS below. A file includes from
  its own folder, from folders placed before its own in its room, and from
  rooms placed before its own; anything else runs upward and is refused. So
  nuxa includes nothing of arbrix (nor arbrix of nuxa), nuxa/edit nothing of
  nuxa/screen, core nothing of core/reader, platform nothing of core.
- Tests and fuzz targets beside the code (and their support headers) may also
  include upward within their own room, to read back what the code wrote
  (core's NEXUS writer test reads its files through the reader), but never
  across a pair in NEVER: no file of nuxa/edit, tests included, includes a
  screen of the editor. tests/, bench/, fuzz/ and examples/ stand above
  everything. Only tests include files of tests/.
- No circle of files in core, the reader among them: a header and the source
  named like it are one file here, and a source with no header of its own
  counts as part of the header it includes first (its own header comes
  first, by the rule every source keeps). So no section of the reader
  includes, even through others, the header of the file loop that
  dispatches to it.

Prints each broken rule with the file and line, and exits 1 if there is any.
"""

import os
import re
import sys

# Rooms from the bottom up, each with its folders from the bottom up.
ROOMS = [
    ("base", ["base"]),
    ("platform", ["platform/input", "platform/system", "platform/graphics",
                  "platform/textpage", "platform/terminal", "platform/graphics/tools"]),
    ("core", ["core", "core/reader", "core/session"]),
    ("arbrix", ["arbrix/search", "arbrix/tree", "arbrix/support", "arbrix/reports",
                "arbrix/display", "arbrix/print", "arbrix/session", "arbrix/search/program"]),
    ("nuxa", ["nuxa/edit", "nuxa/screen", "nuxa/views", "nuxa/utils", "nuxa/session"]),
]
# Rooms that are siblings: neither includes the other.
SIBLINGS = {("arbrix", "nuxa"), ("nuxa", "arbrix")}
# Folders a folder never includes, whatever the file.
NEVER = {("nuxa/edit", "nuxa/screen"), ("nuxa/edit", "nuxa/views")}
ABOVE_ALL = ("tests", "bench", "fuzz", "examples")
# Where no file may be part of a circle.
NO_CIRCLES = ("core",)

SOURCE = re.compile(r"\.(cpp|h|inc)$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def is_test(path):
    name = os.path.basename(path)
    return bool(re.search(r"(^|_)test(s?\.|_)|_fuzz\.cpp$", name))


def place_of(folder):
    for room_rank, (room, folders) in enumerate(ROOMS):
        if folder in folders:
            return room, room_rank, folders.index(folder)
    return None


def project_files(root):
    files = {}
    for top in sorted(os.listdir(root)):
        if top.startswith(".") or top.startswith("build") or not os.path.isdir(
                os.path.join(root, top)):
            continue
        for folder, subfolders, names in os.walk(os.path.join(root, top)):
            subfolders[:] = sorted(d for d in subfolders if not d.startswith("."))
            for name in sorted(names):
                if SOURCE.search(name):
                    path = os.path.relpath(os.path.join(folder, name), root)
                    with open(os.path.join(root, path), errors="replace") as f:
                        text = f.read()
                    files[path] = [(m.group(1), text.count("\n", 0, m.start()) + 1)
                                   for m in INCLUDE.finditer(text)]
    return files


def check_directions(files):
    faults = []
    unplaced = set()
    for path, includes in files.items():
        folder = os.path.dirname(path)
        if folder.split("/")[0] in ABOVE_ALL:
            continue
        mine = place_of(folder)
        if mine is None:
            unplaced.add(folder)
            continue
        for target, line in includes:
            if target not in files:
                continue  # a system or third-party header
            there = os.path.dirname(target)
            if there == folder:
                continue
            where = f"{path}:{line}: includes {target}"
            if there.split("/")[0] == "tests":
                if not is_test(path):
                    faults.append(f"{where}, a test's file, outside the tests")
                continue
            theirs = place_of(there)
            if theirs is None:
                unplaced.add(there)
                continue
            if (folder, there) in NEVER:
                faults.append(f"{where}: {folder} includes nothing of {there}")
            elif (mine[0], theirs[0]) in SIBLINGS:
                faults.append(f"{where}: {mine[0]} and {theirs[0]} include nothing of each other")
            elif theirs[1] > mine[1]:
                faults.append(f"{where}: room {theirs[0]} is above room {mine[0]}")
            elif theirs[1] == mine[1] and theirs[2] > mine[2] and not is_test(path):
                faults.append(f"{where}: {there} is above {folder}")
    for folder in sorted(unplaced):
        faults.append(f"{folder}: a folder with no place in ROOMS of {os.path.basename(__file__)}")
    return faults


def unit_of(path, files):
    """The header a file counts as part of: its own, named like it or included first."""
    stem, ext = os.path.splitext(path)
    if ext == ".h" or is_test(path):
        return stem
    if stem + ".h" in files:
        return stem
    includes = files[path]
    if includes:
        first = includes[0][0]
        if first in files and os.path.dirname(first) == os.path.dirname(path):
            return os.path.splitext(first)[0]
    return stem


def check_circles(files):
    inside = {p for p in files if p.split("/")[0] in NO_CIRCLES}
    edges = {}
    for path in sorted(inside):
        unit = unit_of(path, files)
        edges.setdefault(unit, {})
        for target, line in files[path]:
            if target in inside:
                other = unit_of(target, files)
                if other != unit:
                    edges[unit].setdefault(other, f"{path}:{line}")
    faults = []
    state = {}  # 1 on the path being walked, 2 done
    trail = []

    def walk(unit):
        state[unit] = 1
        trail.append(unit)
        for other in sorted(edges.get(unit, {})):
            if state.get(other) == 1:
                circle = trail[trail.index(other):] + [other]
                steps = [edges[a][b] for a, b in zip(circle, circle[1:])]
                faults.append("a circle of files: " + " -> ".join(circle) +
                              " (includes at " + ", ".join(steps) + ")")
            elif other not in state:
                walk(other)
        trail.pop()
        state[unit] = 2

    for unit in sorted(edges):
        if unit not in state:
            walk(unit)
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    files = project_files(root)
    faults = check_directions(files) + check_circles(files)
    for fault in faults:
        print(fault)
    if not faults:
        print(f"include rules hold over {len(files)} files")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
