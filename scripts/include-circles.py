#!/usr/bin/env python3
"""Lists the includes between the files of each source folder and reports
any circle among them, then checks the folders against each other: a folder
may include only itself and the layers below it. Exit status 1 when a circle,
an upward include or a folder outside the layers is found.

  scripts/include-circles.py           every folder under src/
  scripts/include-circles.py --list    also print each folder's includes and
                                       the include counts between folders
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent / "src"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

# Bottom first. Folders on one layer may not include each other.
LAYERS = [
    ["platform"],
    ["model"],
    ["render"],
    ["imagefiles"],
    ["commands"],
    ["core"],
    ["platform/sdl", "platform/web"],  # the programs: a platform and the loop
]
LEVEL = {folder: level for level, folders in enumerate(LAYERS) for folder in folders}


def unit(path):
    """A header and its source file are one unit: src/render/menu_panel."""
    return path.relative_to(ROOT).with_suffix("").as_posix()


def folder_of(name):
    return name.rsplit("/", 1)[0] if "/" in name else ""


def includes_of(folder):
    """(unit, included unit) for every include of a source file in folder."""
    found = []
    for path in sorted(folder.iterdir()):
        if path.suffix not in (".h", ".cpp"):
            continue
        here = unit(path)
        for target in INCLUDE.findall(path.read_text(encoding="utf-8")):
            found.append((here, pathlib.PurePosixPath(target).with_suffix("").as_posix()))
    return found


def graph_of(folder):
    edges = {}
    for path in sorted(folder.iterdir()):
        if path.suffix in (".h", ".cpp"):
            edges.setdefault(unit(path), set())
    for here, name in includes_of(folder):
        if name != here and folder_of(name) == folder_of(here):
            edges[here].add(name)
    return edges


def find_circle(edges):
    state, stack = {}, []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == "open":
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def layer_faults(folders, counts):
    """Messages for folders outside the layers and for includes that do not
    run down. counts maps (from folder, to folder) to the includes between."""
    faults = []
    for folder in folders:
        name = folder.relative_to(ROOT).as_posix()
        if name != "." and name not in LEVEL and any(p.suffix in (".h", ".cpp") for p in folder.iterdir()):
            faults.append(f"folder outside the layers: src/{name}")
    for (source, target), lines in sorted(counts.items()):
        if source not in LEVEL or target not in LEVEL:
            continue
        if LEVEL[target] >= LEVEL[source]:
            faults.append(f"include runs up or across: {source} -> {target} ({', '.join(lines)})")
    return faults


def main():
    listing = "--list" in sys.argv[1:]
    faults = 0
    folders = [ROOT] + sorted(p for p in ROOT.rglob("*") if p.is_dir())
    counts = {}
    for folder in folders:
        edges = graph_of(folder)
        if listing:
            for node in sorted(edges):
                for target in sorted(edges[node]):
                    print(f"{node} -> {target}")
        circle = find_circle(edges)
        if circle:
            faults += 1
            print("circle of includes: " + " -> ".join(circle), file=sys.stderr)
        for here, name in includes_of(folder):
            source, target = folder_of(here), folder_of(name)
            if source != target and target:
                counts.setdefault((source, target), []).append(f"{here} -> {name}")
    if listing:
        for (source, target), lines in sorted(counts.items()):
            print(f"folder {source} -> {target}: {len(lines)}")
    for fault in layer_faults(folders, counts):
        faults += 1
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
