#!/usr/bin/env python3
"""Lists the includes between the files of each source folder and reports
any circle among them. Exit status 1 when there is one.

  scripts/include-circles.py           every folder under src/
  scripts/include-circles.py --list    also print each folder's includes
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent / "src"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def unit(path):
    """A header and its source file are one unit: src/render/menu_panel."""
    return path.relative_to(ROOT).with_suffix("").as_posix()


def graph_of(folder):
    edges = {}
    for path in sorted(folder.iterdir()):
        if path.suffix not in (".h", ".cpp"):
            continue
        here = unit(path)
        for target in INCLUDE.findall(path.read_text(encoding="utf-8")):
            name = pathlib.PurePosixPath(target).with_suffix("").as_posix()
            if name != here and name.rsplit("/", 1)[0] == here.rsplit("/", 1)[0]:
                edges.setdefault(here, set()).add(name)
        edges.setdefault(here, set())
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


def main():
    listing = "--list" in sys.argv[1:]
    circles = 0
    folders = [ROOT] + sorted(p for p in ROOT.rglob("*") if p.is_dir())
    for folder in folders:
        edges = graph_of(folder)
        if listing:
            for node in sorted(edges):
                for target in sorted(edges[node]):
                    print(f"{node} -> {target}")
        circle = find_circle(edges)
        if circle:
            circles += 1
            print("circle of includes: " + " -> ".join(circle), file=sys.stderr)
    return 1 if circles else 0


if __name__ == "__main__":
    sys.exit(main())
