"""The sources' includes against the README's map of the code: each folder
of src/ includes only the folders the map lists for it, all of them below
it in the map; no files, nor modules (a .hpp with its .cpp), include each
other round a loop, in the whole tree or inside a folder; and every file's
first line names it and its concern; and no code names the model's level of
contexts by its number instead of model::ContextLevel."""

import os
import re
import unittest

import harness
from test_readme import section

SOURCES = os.path.join(harness.REPOSITORY, "src")
INCLUDE = re.compile(r'^#include "([^"]+)"', re.M)
MAP_TITLE = "who includes whom"
CODE_FOLDERS = ("src", "bench", "tests", "fuzz")
CODE_ENDINGS = (".hpp", ".cpp", ".h", ".c")
# A table of level 3, or its count of records, by the bare number: a call
# NodeTable(..., 3) (its first argument may hold a call of its own) or an
# index nodeCount[3].
BARE_CONTEXT_LEVEL = re.compile(
    r"\bNodeTable\s*\((?:[^()]|\([^()]*\))*?,\s*3[uU]?\s*\)"
    r"|\bnodeCount\s*\[\s*3[uU]?\s*\]")
LINE_COMMENT = re.compile(r"//.*")


def source_files():
    """Every .hpp and .cpp of src/, by its path below src/."""
    found = []
    for folder, _, names in os.walk(SOURCES):
        for name in names:
            if name.endswith((".hpp", ".cpp")):
                found.append(os.path.relpath(os.path.join(folder, name),
                                             SOURCES).replace(os.sep, "/"))
    return sorted(found)


def code_files():
    """Every C and C++ file of the program, its tests, benchmarks and
    fuzzers, by its path in the repository."""
    found = []
    for top in CODE_FOLDERS:
        for folder, _, names in os.walk(os.path.join(harness.REPOSITORY, top)):
            for name in names:
                if name.endswith(CODE_ENDINGS):
                    found.append(os.path.relpath(
                        os.path.join(folder, name),
                        harness.REPOSITORY).replace(os.sep, "/"))
    return sorted(found)


def bare_context_levels(text):
    """The uses of level 3 by its number in the C++ text, comments left
    out: each as it is written."""
    code = LINE_COMMENT.sub("", text)
    return [m.group(0) for m in BARE_CONTEXT_LEVEL.finditer(code)]


def includes_of(path):
    """The files of src/ that the file at path (below src/) includes."""
    with open(os.path.join(SOURCES, path), encoding="utf-8") as f:
        named = INCLUDE.findall(f.read())
    return [n for n in named if os.path.isfile(os.path.join(SOURCES, n))]


def folder_of(path):
    return os.path.dirname(path) + "/"


def module_of(path):
    return os.path.splitext(path)[0]


def file_graph():
    return {path: set(includes_of(path)) for path in source_files()}


def module_graph(files):
    """The modules and whom each includes, itself left out."""
    graph = {}
    for path, included in files.items():
        edges = graph.setdefault(module_of(path), set())
        edges.update(module_of(i) for i in included)
    for module, edges in graph.items():
        edges.discard(module)
    return graph


def a_loop(graph):
    """A list of nodes round a loop of graph, or None when it has none."""
    state = {}
    path = []

    def visit(node):
        state[node] = "open"
        path.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == "open":
                return path[path.index(nxt):] + [nxt]
            if nxt not in state:
                loop = visit(nxt)
                if loop:
                    return loop
        path.pop()
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            loop = visit(node)
            if loop:
                return loop
    return None


def readme_map():
    """The README's rows of who includes whom, top down: (folder, the
    folders it includes)."""
    text = section("The code")
    blocks = re.findall(r"^```\n(.*?)^```", text, re.S | re.M)
    found = [b for b in blocks if b.startswith(MAP_TITLE)]
    assert len(found) == 1, "the README should show its map once"
    rows = []
    for line in found[0].splitlines()[1:]:
        folder, *included = line.split()
        rows.append((folder, [] if included == ["-"] else included))
    return rows


class Includes(unittest.TestCase):

    def test_the_readme_map_is_the_includes_and_they_run_down(self):
        rows = readme_map()
        folders = [folder for folder, _ in rows]
        self.assertEqual(sorted(folders),
                         sorted({folder_of(p) for p in source_files()}))
        actual = {folder: set() for folder in folders}
        for path, included in file_graph().items():
            for i in included:
                if folder_of(i) != folder_of(path):
                    actual[folder_of(path)].add(folder_of(i))
        for at, (folder, included) in enumerate(rows):
            with self.subTest(folder=folder):
                self.assertEqual(set(included), actual[folder])
                below = folders[at + 1:]
                for target in included:
                    self.assertIn(target, below,
                                  "%s includes %s, which does not stand "
                                  "below it" % (folder, target))

    def test_no_files_include_each_other_round_a_loop(self):
        files = file_graph()
        self.assertIsNone(a_loop(files))
        modules = module_graph(files)
        self.assertIsNone(a_loop(modules))
        for folder in {folder_of(p) for p in files}:
            with self.subTest(folder=folder):
                inside = {m: {e for e in edges if folder_of(e) == folder}
                          for m, edges in modules.items()
                          if folder_of(m) == folder}
                self.assertIsNone(a_loop(inside))

    def test_a_loop_is_found(self):
        # The search itself, on graphs whose answer is known.
        self.assertEqual(a_loop({"a": {"b"}, "b": {"c"}, "c": {"a"}}),
                         ["a", "b", "c", "a"])
        self.assertIsNone(a_loop({"a": {"b", "c"}, "b": {"c"}, "c": set()}))

    def test_every_files_first_line_names_it_and_its_concern(self):
        for path in source_files():
            with self.subTest(path=path):
                with open(os.path.join(SOURCES, path), encoding="utf-8") as f:
                    first = f.readline()
                self.assertRegex(first, r"^// %s: \S" % re.escape(path))

    def test_no_code_names_the_level_of_contexts_by_its_number(self):
        files = code_files()
        self.assertIn("src/model/tables.hpp", files)
        self.assertIn("bench/floor.c", files)
        for path in files:
            with self.subTest(path=path):
                with open(os.path.join(harness.REPOSITORY, path),
                          encoding="utf-8") as f:
                    self.assertEqual(bare_context_levels(f.read()), [])

    def test_a_bare_level_of_contexts_is_found(self):
        # The search itself, on texts whose answer is known.
        cases = [
            ("NodeTable(m, 3)", ["NodeTable(m, 3)"]),
            ("x = NodeTable (Of(m, k),\n    3u)[r];",
             ["NodeTable (Of(m, k),\n    3u)"]),
            ("if (n > m.nodeCount[ 3 ]) return;", ["nodeCount[ 3 ]"]),
            ("NodeTable(m, ContextLevel); m.nodeCount[ContextLevel];", []),
            ("NodeTable(m, 30); m.nodeCount[13]; NodeTable(m, 3 + 1);", []),
            ("NodeTable(m, level)[3]; nodeCount[level] + 3;", []),
            ("//   4   2   nodeCount[3]\nint a;  // NodeTable(m, 3)", []),
        ]
        for text, found in cases:
            with self.subTest(text=text):
                self.assertEqual(bare_context_levels(text), found)


if __name__ == "__main__":
    unittest.main()
