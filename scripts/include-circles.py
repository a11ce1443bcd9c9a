#!/usr/bin/env python3
"""Checks the includes of src/, tests/, tools/ and bench/ against the layers.

  * No folder has a circle of includes among its own files.
  * No circle runs between folders, nor between the top folders of src/
    taken whole (src/platform with platform/sdl and platform/web is one).
  * Every include between the top folders of src/ runs down the layers; a
    subfolder may include the folder it is in, never a sibling, and a folder
    never includes its own subfolders.
  * tests/<layer> may include that layer of src/ and those below it, its own
    folder and tests/support; the other test folders, tools/ and bench/ sit
    on top with the programs and may include any of src/ and tests/support.

Exit status 1 when anything is found.

  scripts/include-circles.py              this tree
  scripts/include-circles.py --list       also print the include counts between folders
  scripts/include-circles.py --root DIR   another tree (for figures from an older one)
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SUFFIXES = (".h", ".cpp")

# The top folders of src/, bottom first. Folders on one layer may not
# include each other.
LAYERS = [
    ["platform"],
    ["model"],
    ["codecs"],
    ["render"],
    ["imagefiles"],
    ["commands"],
    ["core"],
    ["system"],  # the programs: a platform and the editor's loop
]
LEVEL = {folder: level for level, folders in enumerate(LAYERS) for folder in folders}
TOP = len(LAYERS)
SCANNED = ("src", "tests", "tools", "bench")


def unit(root, path):
    """A header and its source file are one unit: src/render/menu_panel."""
    return path.relative_to(root).with_suffix("").as_posix()


def folder_of(name):
    return name.rsplit("/", 1)[0] if "/" in name else ""


def resolve(root, including, target):
    """The unit an include names: beside the including file, else under src/,
    else under tests/ (the test support headers)."""
    for base in (root / folder_of(including), root / "src", root / "tests"):
        if (base / target).is_file():
            return unit(root, base / target)
    return None


def source_files(root):
    for top in SCANNED:
        if (root / top).is_dir():
            yield from sorted(p for p in (root / top).rglob("*") if p.suffix in SUFFIXES and p.is_file())


def includes(root):
    """(unit, included unit) for every resolvable include."""
    found = []
    for path in source_files(root):
        here = unit(root, path)
        for target in INCLUDE.findall(path.read_text(encoding="utf-8")):
            name = resolve(root, here, target)
            if name and name != here:
                found.append((here, name))
    return found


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


def src_node(folder):
    """src/platform/sdl -> platform; None outside src/."""
    parts = folder.split("/")
    return parts[1] if parts[0] == "src" and len(parts) > 1 else None


def level_of(folder):
    """The layer a folder's code stands on: its src/ node, or the test layer
    it mirrors; the rest is on top."""
    parts = folder.split("/")
    if parts[0] == "src":
        return LEVEL.get(parts[1]) if len(parts) > 1 else None
    if parts[0] == "tests" and len(parts) > 1 and parts[1] in LEVEL:
        return LEVEL[parts[1]]
    return TOP


def within(folder, ancestor):
    return folder == ancestor or folder.startswith(ancestor + "/")


def include_fault(source, target):
    """Why an include from folder source into folder target breaks the
    layers, or None."""
    if source == target:
        return None
    if source.startswith("src/"):
        a, b = src_node(source), src_node(target)
        if b is None:
            return "runs out of src/"
        if a == b:
            if within(source, target):
                return None
            return "runs into a subfolder" if within(target, source) else "runs across"
        return None if LEVEL[b] < LEVEL[a] else "runs up or across"
    if within(target, "tests/support"):
        return None
    if source.startswith("tests/") and within(target, "tests/" + source.split("/")[1]):
        return None
    if not target.startswith("src/"):
        return "runs across test folders"
    if level_of(source) == TOP:
        return None
    return None if level_of(target) <= level_of(source) else "runs up"


def main():
    args = sys.argv[1:]
    listing = "--list" in args
    root = pathlib.Path(__file__).resolve().parent.parent
    if "--root" in args:
        root = pathlib.Path(args[args.index("--root") + 1]).resolve()
    faults = []

    found = includes(root)
    units = {unit(root, p) for p in source_files(root)}
    inside, between, nodes, counts = {}, {}, {}, {}
    for u in units:
        inside.setdefault(folder_of(u), {}).setdefault(u, set())
    for here, name in found:
        source, target = folder_of(here), folder_of(name)
        if source == target:
            inside[source][here].add(name)
            continue
        counts.setdefault((source, target), []).append(f"{here} -> {name}")
        between.setdefault(source, set()).add(target)
        a, b = src_node(source), src_node(target)
        if a and b and a != b:
            nodes.setdefault(a, set()).add(b)

    for folder in sorted(inside):
        circle = find_circle(inside[folder])
        if circle:
            faults.append("circle of includes: " + " -> ".join(circle))
    for edges, what in ((between, "folders"), (nodes, "src/ folders taken whole")):
        circle = find_circle(edges)
        if circle:
            faults.append(f"circle between {what}: " + " -> ".join(circle))
    for folder in sorted(inside):
        if folder.startswith("src/") and src_node(folder) not in LEVEL:
            faults.append(f"folder outside the layers: {folder}")
    for (source, target), lines in sorted(counts.items()):
        why = include_fault(source, target)
        if why:
            faults.append(f"include {why}: {source} -> {target} ({', '.join(lines)})")

    if listing:
        for (source, target), lines in sorted(counts.items()):
            print(f"folder {source} -> {target}: {len(lines)}")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
