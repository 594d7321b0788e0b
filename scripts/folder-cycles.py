#!/usr/bin/env python3
"""Architecture check: include cycles between source folders.

Every quoted include of a tracked .cpp/.h file outside tests/, bench/, fuzz/ and tools/ is an edge from
the including file's folder to the included file's folder, both cut to two levels ("overlays/hub",
"app/config"; a file directly under "capture/" counts as "capture"). Prints each group of folders that
include each other, directly or round a longer loop, and exits 1 when there is one.
Run from anywhere inside the repository: python3 scripts/folder-cycles.py
"""
import collections
import os
import re
import subprocess
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SKIPPED = ("tests/", "bench/", "fuzz/", "tools/")


def folder(path):
    return "/".join(os.path.dirname(path).split("/")[:2])


def edges(root):
    files = subprocess.run(["git", "ls-files", "--", "*.cpp", "*.h"], cwd=root, check=True, capture_output=True,
                           text=True).stdout.split()
    graph = collections.defaultdict(set)
    for path in files:
        if path.startswith(SKIPPED):
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for included in INCLUDE.findall(source.read()):
                if os.path.exists(os.path.join(root, included)) and folder(included) != folder(path):
                    graph[folder(path)].add(folder(included))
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
    found = cycles(edges(root))
    for group in found:
        print("folder cycle:", " ".join(group))
    print(f"{len(found)} folder cycle(s)")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
