#!/usr/bin/env python3
"""Fails when a C++ file includes "folder/..." from a folder its target does not link.

Reads the link graph that CMake writes at configure time (build/corvatt-layers.txt), takes each
target's transitive links, and compares every #include of a src/ folder in src/, tests/, bench/ and
tools/ with the folders of that closure. A file is checked for the target(s) that compile it; a
header counts for the target(s) of the folder it lives in; a helper header outside every target's
folder counts for each target whose files include it.
"""

import os
import re
import sys
from collections import defaultdict

SCANNED = ("src", "tests", "bench", "tools")
HEADERS = (".h", ".hpp")
CXX = (".cpp", ".cc", ".cxx") + HEADERS
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


class Graph:
    def __init__(self):
        self.root = None
        self.dirs = {}
        self.folder = {}
        self.sources = defaultdict(list)
        self.includes = defaultdict(list)
        self.links = defaultdict(list)

    @staticmethod
    def read(path):
        graph = Graph()
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                line = line.rstrip("\n")
                if not line:
                    continue
                parts = line.split("\t")
                if len(parts) != 3:
                    raise ValueError(f"{path}:{number}: expected kind<TAB>target<TAB>value")
                kind, target, value = parts
                if kind == "root":
                    graph.root = os.path.realpath(value)
                elif kind == "target":
                    graph.dirs[target] = os.path.realpath(value)
                elif kind == "folder":
                    graph.folder[target] = value
                elif kind == "source":
                    graph.sources[target].append(os.path.realpath(value))
                elif kind == "include":
                    graph.includes[target].append(value)
                elif kind == "link":
                    graph.links[target].append(value)
                else:
                    raise ValueError(f"{path}:{number}: unknown kind {kind!r}")
        if graph.root is None:
            raise ValueError(f"{path}: no root line")
        return graph

    def closure(self, target):
        seen = {target}
        todo = [target]
        while todo:
            for link in self.links[todo.pop()]:
                if link in self.dirs and link not in seen:
                    seen.add(link)
                    todo.append(link)
        return seen

    def library_of(self, folder):
        return next((t for t, f in self.folder.items() if f == folder), None)


def project_folders(graph):
    """Every folder an include may name: the libraries' folders and each directory of src/ with files."""
    folders = set(graph.folder.values())
    src = os.path.join(graph.root, "src")
    for here, _, files in os.walk(src):
        if here != src and files:
            folders.add(os.path.relpath(here, src).replace(os.sep, "/"))
    return folders


def folder_of(include, folders):
    """The longest project folder that is a directory prefix of the included path, or None."""
    parts = include.split("/")
    for n in range(len(parts) - 1, 0, -1):
        candidate = "/".join(parts[:n])
        if candidate in folders:
            return candidate
    return None


def scan(path):
    result = []
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if m:
                    result.append((number, m.group(1), m.group(2)))
    except OSError:
        pass
    return result


def cxx_files(root):
    for top in SCANNED:
        for here, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(CXX):
                    yield os.path.realpath(os.path.join(here, name))


def owners(graph, files, includes_of):
    """Maps each file to the targets it is checked for."""
    owned = defaultdict(set)
    for target, sources in graph.sources.items():
        for source in sources:
            owned[source].add(target)
    by_dir = defaultdict(set)
    for target, directory in graph.dirs.items():
        by_dir[directory].add(target)
    for path in files:
        # A source file belongs only to the targets that list it; a header also to its folder's.
        if path not in owned and path.endswith(HEADERS) and os.path.dirname(path) in by_dir:
            owned[path] |= by_dir[os.path.dirname(path)]
    # Helpers in no target's folder: for every target whose files reach them by a quoted include.
    helpers = defaultdict(set)
    for target in graph.dirs:
        search = [os.path.realpath(d) for d in graph.includes[target]]
        todo = [s for s in graph.sources[target] if s in includes_of]
        seen = set(todo)
        while todo:
            path = todo.pop()
            for _, quote, name in includes_of.get(path, ()):
                if quote != '"':
                    continue
                for base in [os.path.dirname(path)] + search:
                    candidate = os.path.realpath(os.path.join(base, name))
                    if os.path.isfile(candidate):
                        break
                else:
                    continue
                if candidate in includes_of and candidate not in seen:
                    seen.add(candidate)
                    todo.append(candidate)
                    if candidate not in owned:
                        helpers[candidate].add(target)
    for path, targets in helpers.items():
        owned[path] |= targets
    return owned


def check(graph):
    files = list(cxx_files(graph.root))
    includes_of = {path: scan(path) for path in files}
    folders = project_folders(graph)
    owned = owners(graph, files, includes_of)
    closures = {t: graph.closure(t) for t in graph.dirs}
    allowed = {t: {graph.folder[l] for l in c if l in graph.folder} for t, c in closures.items()}
    src = os.path.join(graph.root, "src")
    problems = []
    unchecked = []
    for path in files:
        targets = sorted(owned.get(path, ()))
        if not targets:
            unchecked.append(path)
            continue
        for number, quote, name in includes_of[path]:
            folder = folder_of(name, folders)
            if folder is None and quote == '"' and name.startswith("."):
                # "../folder/File.h" reaches the folder past the include roots: it counts the same.
                folder = folder_of(os.path.relpath(os.path.join(os.path.dirname(path), name), src), folders)
            if folder is None:
                continue
            for target in targets:
                if folder in allowed[target]:
                    continue
                library = graph.library_of(folder)
                why = (
                    f"{target} does not link {library}" if library else f'no library is built from src/{folder}'
                )
                problems.append(
                    f'{os.path.relpath(path, graph.root)}:{number}: includes "{name}" (folder {folder}), '
                    f"compiled in {target}: {why}"
                )
    return problems, unchecked


def main(argv):
    if len(argv) != 2:
        print("usage: check-layers.py BUILD/corvatt-layers.txt", file=sys.stderr)
        return 2
    graph = Graph.read(argv[1])
    problems, unchecked = check(graph)
    if unchecked:
        names = ", ".join(os.path.relpath(p, graph.root) for p in unchecked[:5])
        more = f" and {len(unchecked) - 5} more" if len(unchecked) > 5 else ""
        print(f"check-layers: {len(unchecked)} file(s) compiled by no target, not checked: {names}{more}")
    if problems:
        print(f"check-layers: {len(problems)} include(s) outside the link closure:", file=sys.stderr)
        for p in problems:
            print(f"  {p}", file=sys.stderr)
        return 1
    print("check-layers: every project include is within its target's links")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
