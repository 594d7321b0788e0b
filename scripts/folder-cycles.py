#!/usr/bin/env python3
"""Architecture check: the layers of the source tree and include cycles between its folders.

Every quoted include of a tracked .cpp/.h file outside tests/, bench/, fuzz/ and tools/ is an edge from
the including file to the included one. Two rules:

- Layers. Each top-level part of the tree ("base", "lumo/core", "app", "overlays", "settings/pages", ...)
  sits in one layer of LAYERS, lowest first. An include points down: to the same part or to a part of a
  lower layer. An include into a part of the same layer or of a higher one is an upward include. A part
  may reach into another part only through the subfolders PUBLIC names for it, where it names any.
- Cycles. The edges cut to two-level folders ("overlays/hub", "app/config"; a file directly under
  "capture/" counts as "capture") form no loop, direct or round a longer path.

A third rule keeps the flex layout engine behind the toolkit's layout box: no tracked .cpp/.h file but
YOGA_HOME includes its headers or names its API (YOGA_HOME_HEADER may name the engine's opaque node type,
never include the engine; bench/ keeps a row of the engine used directly, the yardstick of the widget
layer's layout cost).

Prints each upward include, each group of folders that include each other and each use of the layout
engine outside its home, and exits 1 when there is one. Run from anywhere inside the repository: python3 scripts/folder-cycles.py
"""
import collections
import os
import re
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SKIPPED = ("tests/", "bench/", "fuzz/", "tools/")

# Lowest first. base: what the toolkit and the program share; lumo: the toolkit, knowing nothing of the
# program (its demo program on top); app: the floor of the program (configuration, languages, utilities,
# runtime seams, the generic frame layer); input and actions; overlays, whose shared parts the other
# feature windows stand on; the features; the settings pages over the settings framework; shell: the
# roof, which builds the object graph and may include anything below it.
LAYERS = [
    ["base"],
    ["lumo/core"],
    ["lumo/platform"],
    ["lumo/widgets"],
    ["lumo/demo", "app"],
    ["input", "actions"],
    ["overlays"],
    ["capture", "devices", "settings/framework"],
    ["settings/pages"],
    ["shell"],
]
# Parts split in two levels; every other part is its top-level folder.
SPLIT = ("lumo", "settings")
# The subfolders through which other parts below the roof may use a part (its own windows stay inside).
PUBLIC = {"overlays": ("overlays/shared/", "overlays/popup/", "overlays/hub/", "overlays/host/")}
ROOF = "shell"
# The one file that uses the flex layout engine, and the folders allowed to measure it directly.
YOGA_HOME = "lumo/core/layout_box.cpp"
YOGA_HOME_HEADER = "lumo/core/layout_box.h"
YOGA_ALLOWED = ("bench/",)
YOGA_INCLUDE = re.compile(r'#\s*include\s*[<"]yoga/')
YOGA_USE = re.compile(r'#\s*include\s*[<"]yoga/|\bYG[A-Z]\w*')


def part(path):
    pieces = path.split("/")
    if pieces[0] in SPLIT and len(pieces) > 2:
        return "/".join(pieces[:2])
    return pieces[0]


def folder(path):
    return "/".join(os.path.dirname(path).split("/")[:2])


def tracked_sources(root):
    return subprocess.run(["git", "ls-files", "--", "*.cpp", "*.h"], cwd=root, check=True, capture_output=True,
                          text=True).stdout.split()


def layout_engine_problems(sources):
    """One line per file outside YOGA_HOME that includes the layout engine or names its API.
    sources: (path, text) pairs."""
    problems = []
    for path, text in sources:
        if path == YOGA_HOME or path.startswith(YOGA_ALLOWED):
            continue
        pattern = YOGA_INCLUDE if path == YOGA_HOME_HEADER else YOGA_USE
        for number, line in enumerate(text.splitlines(), 1):
            code = line.split("//", 1)[0]
            found = pattern.search(code)
            if found:
                problems.append(f"layout engine outside {YOGA_HOME}: {path}:{number}: {found.group(0)}")
                break
    return problems


def read_sources(root, files):
    for path in files:
        full = os.path.join(root, path)
        if os.path.exists(full):
            with open(full, encoding="utf-8", errors="replace") as source:
                yield path, source.read()


def includes(root, files=None):
    """(including file, included file) for every quoted include of a tracked file that names a file."""
    files = tracked_sources(root) if files is None else files
    found = []
    for path in files:
        if path.startswith(SKIPPED) or not os.path.exists(os.path.join(root, path)):
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for included in INCLUDE.findall(source.read()):
                if os.path.exists(os.path.join(root, included)):
                    found.append((path, included))
    return found


def layer_problems(edges, layers=LAYERS, public=PUBLIC):
    """One line per include that breaks the layers, and one per part that has no layer."""
    rank = {name: index for index, layer in enumerate(layers) for name in layer}
    problems, unplaced = [], set()
    for source, included in edges:
        mine, theirs = part(source), part(included)
        for name in (mine, theirs):
            if name not in rank and name not in unplaced:
                unplaced.add(name)
                problems.append(f"{name}/ has no layer: add it to LAYERS in scripts/folder-cycles.py")
        if mine == theirs or mine not in rank or theirs not in rank:
            continue
        if rank[theirs] >= rank[mine]:
            problems.append(f"upward include: {source} -> {included} ({mine} may not include {theirs})")
        elif mine != ROOF and theirs in public and not included.startswith(public[theirs]):
            problems.append(f"include of another part's inside: {source} -> {included} "
                            f"({theirs} is used through {', '.join(public[theirs])})")
    return problems


def folder_graph(edges):
    graph = collections.defaultdict(set)
    for source, included in edges:
        if folder(included) != folder(source):
            graph[folder(source)].add(folder(included))
    return graph


def cycles(graph):
    """The strongly connected groups of more than one folder (Tarjan's algorithm, without recursion)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    for start in list(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = len(index)
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = len(index)
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(graph[child]))))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                if len(group) > 1:
                    found.append(sorted(group))
    return sorted(found)


def main():
    root = subprocess.run(["git", "rev-parse", "--show-toplevel"], check=True, capture_output=True,
                          text=True).stdout.strip()
    files = tracked_sources(root)
    edges = includes(root, files)
    problems = layer_problems(edges) + layout_engine_problems(read_sources(root, files))
    for problem in problems:
        print(problem)
    found = cycles(folder_graph(edges))
    for group in found:
        print("folder cycle:", " ".join(group))
    print(f"{len(problems)} layer problem(s), {len(found)} folder cycle(s)")
    return 1 if problems or found else 0


if __name__ == "__main__":
    sys.exit(main())
