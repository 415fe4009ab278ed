#!/usr/bin/env python3
"""Runs check-layers.py on small planted trees and expects its verdicts."""

import contextlib
import importlib.util
import io
import os
import tempfile
import unittest

_spec = importlib.util.spec_from_file_location(
    "check_layers", os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-layers.py")
)
check_layers = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check_layers)

# Two libraries, lo and hi, and a test program; hi links lo unless a case drops the link.
LIBRARIES = {"lo": "src/lo", "hi": "src/hi", "deep": "src/common/deep"}


def write(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


def graph(root, links, sources, includes=()):
    lines = [f"root\t-\t{root}"]
    for target, directory in LIBRARIES.items():
        lines.append(f"target\t{target}\t{root}/{directory}")
        lines.append(f"folder\t{target}\t{directory[len('src/'):]}")
    lines.append(f"target\ttest_hi\t{root}/tests/hi")
    for target, path in sources:
        lines.append(f"source\t{target}\t{root}/{path}")
    for target, directory in includes:
        lines.append(f"include\t{target}\t{root}/{directory}")
    for target, to in links:
        lines.append(f"link\t{target}\t{to}")
    return "\n".join(lines) + "\n"


BASE_FILES = {
    "src/lo/Lo.h": "#pragma once\n",
    "src/lo/Lo.cpp": '#include "lo/Lo.h"\n',
    "src/common/deep/Deep.h": "#pragma once\n",
    "src/hi/Hi.cpp": '#include "hi/Hi.h"\n#include "lo/Lo.h"\n',
    "src/hi/Hi.h": "#pragma once\n",
    "tests/hi/HiTest.cpp": '#include "hi/Hi.h"\n',
}
BASE_SOURCES = [("lo", "src/lo/Lo.cpp"), ("hi", "src/hi/Hi.cpp"), ("test_hi", "tests/hi/HiTest.cpp")]
BASE_LINKS = [("hi", "lo"), ("test_hi", "hi"), ("hi", "fmt::fmt")]

# name, extra files, links, include dirs, expected exit code, text the output must hold
CASES = [
    ("within the links", {}, BASE_LINKS, [], 0, "every project include"),
    ("a missing direct link", {}, [("test_hi", "hi")], [], 1, 'src/hi/Hi.cpp:2: includes "lo/Lo.h" (folder lo), compiled in hi: hi does not link lo'),
    ("a transitive link counts", {"tests/hi/HiTest.cpp": '#include "hi/Hi.h"\n#include "lo/Lo.h"\n'}, BASE_LINKS, [], 0, "every project include"),
    ("a test reaching past its links", {"tests/hi/HiTest.cpp": '#include "hi/Hi.h"\n#  include <common/deep/Deep.h>\n'}, BASE_LINKS, [], 1, 'tests/hi/HiTest.cpp:2: includes "common/deep/Deep.h" (folder common/deep), compiled in test_hi: test_hi does not link deep'),
    ("a header counts for its folder", {"src/lo/Lo.h": '#pragma once\n#include "hi/Hi.h"\n'}, BASE_LINKS, [], 1, 'src/lo/Lo.h:2: includes "hi/Hi.h" (folder hi), compiled in lo: lo does not link hi'),
    ("a header in a test folder", {"tests/hi/Fixture.h": '#include "common/deep/Deep.h"\n'}, BASE_LINKS, [], 1, "tests/hi/Fixture.h:1"),
    ("a helper counts for who includes it", {"tests/support/Help.h": '#include "common/deep/Deep.h"\n', "tests/hi/HiTest.cpp": '#include "Help.h"\n'}, BASE_LINKS, [("test_hi", "tests/support")], 1, "tests/support/Help.h:1: includes \"common/deep/Deep.h\" (folder common/deep), compiled in test_hi"),
    ("a folder with no library", {"src/loose/Loose.h": "#pragma once\n", "src/hi/Hi.h": '#pragma once\n#include "loose/Loose.h"\n'}, BASE_LINKS, [], 1, "no library is built from src/loose"),
    ("a relative path into another folder", {"src/hi/Hi.h": '#pragma once\n#include "../common/deep/Deep.h"\n'}, BASE_LINKS, [], 1, 'src/hi/Hi.h:2: includes "../common/deep/Deep.h" (folder common/deep), compiled in hi: hi does not link deep'),
    ("a relative path to a test helper", {"tests/lo/Help.h": "#pragma once\n", "tests/hi/HiTest.cpp": '#include "../lo/Help.h"\n'}, BASE_LINKS, [], 0, "every project include"),
    ("a source no target compiles", {"tests/hi/Unbuilt.cpp": '#include "common/deep/Deep.h"\n'}, BASE_LINKS, [], 0, "1 file(s) compiled by no target, not checked: tests/hi/Unbuilt.cpp"),
    ("other includes are not folders", {"src/hi/Hi.h": '#pragma once\n#include <vector>\n#include "Hi2.h"\n#include <fmt/format.h>\n'}, BASE_LINKS, [], 0, "every project include"),
]


class CheckLayers(unittest.TestCase):
    def test_cases(self):
        for name, extra, links, includes, code, text in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                root = os.path.realpath(root)
                write(root, {**BASE_FILES, **extra})
                path = os.path.join(root, "layers.txt")
                with open(path, "w", encoding="utf-8") as f:
                    f.write(graph(root, links, BASE_SOURCES, includes))
                out = io.StringIO()
                with contextlib.redirect_stdout(out), contextlib.redirect_stderr(out):
                    result = check_layers.main(["check-layers.py", path])
                self.assertEqual(result, code, out.getvalue())
                self.assertIn(text, out.getvalue())


if __name__ == "__main__":
    unittest.main()
