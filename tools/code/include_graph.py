#!/usr/bin/python3
"""Derives the include graph of the game's sources (Classes/) and prints its circles.

  include_graph.py [--root DIR] [--all] [--outside UNIT ...]

A node is one unit: a class's header and source, with the files that hold parts of its
definition (Fight/GameLayer.h, Fight/GameLayer.cpp and Fight/GameLayerModes.cpp are one node,
Fight/GameLayer: a file named after a class plus a topic, without a counterpart of its own,
whose first include is that class's header, is part of it). An edge A -> B says that one of A's
files includes B's header. A circle is a strongly connected component of more than one node:
every unit in it reaches every other one through includes. Prints each circle, largest first,
and with --all the edges as well. With --outside, exit status 1 when one of the units named
(Fight/GameLayer, ...) is in a circle, 0 otherwise; without it, 0 always.
"""
import argparse
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def units(classes):
    """{unit: [files]} for every .h/.cpp under classes, a unit being the path without its suffix."""
    found = {}
    for folder, _, files in os.walk(classes):
        for name in files:
            stem, ext = os.path.splitext(name)
            if ext not in (".h", ".cpp"):
                continue
            path = os.path.join(folder, name)
            found.setdefault(os.path.relpath(os.path.join(folder, stem), classes), []).append(path)
    return found


def first_include(path):
    with open(path, encoding="utf-8") as f:
        found = INCLUDE.search(f.read())
    return os.path.splitext(found.group(1))[0] if found else None


def graph(classes):
    nodes = units(classes)
    headers = {u for u, files in nodes.items() if any(f.endswith(".h") for f in files)}
    # GameLayerModes.cpp or GameLayerParts.h alone, first including GameLayer.h: part of GameLayer.
    for unit in [u for u, files in nodes.items() if len(files) == 1]:
        owner = first_include(nodes[unit][0])
        if owner in headers and owner != unit and unit.startswith(owner) and len(nodes[owner]) > 1:
            nodes[owner].extend(nodes.pop(unit))
            headers.discard(unit)
    edges = {u: set() for u in nodes}
    for unit, files in nodes.items():
        here = os.path.dirname(unit)
        for path in files:
            with open(path, encoding="utf-8") as f:
                for target in INCLUDE.findall(f.read()):
                    stem = os.path.splitext(target)[0]
                    # "Fight/GameLayer.h" from the Classes root, or a neighbour in the same folder.
                    for candidate in (stem, os.path.normpath(os.path.join(here, stem))):
                        if candidate in headers and candidate != unit:
                            edges[unit].add(candidate)
                            break
    return edges


def circles(edges):
    """Strongly connected components with more than one node (Tarjan, iterative)."""
    index, low, on_stack, stack, out = {}, {}, set(), [], []
    counter = 0
    for start in sorted(edges):
        if start in index:
            continue
        work = [(start, iter(sorted(edges[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges[child]))))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    top = stack.pop()
                    on_stack.discard(top)
                    component.append(top)
                    if top == node:
                        break
                if len(component) > 1:
                    out.append(sorted(component))
    return sorted(out, key=lambda c: (-len(c), c))


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--root", default=ROOT)
    p.add_argument("--all", action="store_true", help="print every edge too")
    p.add_argument("--outside", nargs="+", default=[], metavar="UNIT", help="units that must be in no circle")
    args = p.parse_args(argv)
    edges = graph(os.path.join(args.root, "Classes"))
    if args.all:
        for unit in sorted(edges):
            for target in sorted(edges[unit]):
                print(f"{unit} -> {target}")
    found = circles(edges)
    for component in found:
        print(f"circle of {len(component)}: {' '.join(component)}")
    if not found:
        print("no circles")
    caught = [unit for unit in args.outside for component in found if unit in component]
    for unit in caught:
        print(f"{unit} is in a circle")
    return 1 if caught else 0


if __name__ == "__main__":
    sys.exit(main())
