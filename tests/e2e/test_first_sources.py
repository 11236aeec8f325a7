"""The sources that CMakeLists.txt links first are those whose functions a
session runs (a start, M on the sample, two practices), as
tools/first_sources finds them under callgrind: a source that a session
comes to run, left among the rest, spreads the pages of its code that every
session needs."""

import importlib.machinery
import importlib.util
import os
import re
import shutil
import tempfile
import unittest

import harness

TOOL = os.path.join(harness.REPOSITORY, "tools", "first_sources")
# Listed after the session's, for W and R; no practice runs it.
SAVE_AND_LOAD = {"model/model_file.cpp"}


def load_tool():
    loader = importlib.machinery.SourceFileLoader("first_sources", TOOL)
    module = importlib.util.module_from_spec(
        importlib.util.spec_from_loader("first_sources", loader))
    loader.exec_module(module)
    return module


def listed_sources():
    with open(os.path.join(harness.REPOSITORY, "CMakeLists.txt")) as f:
        listed = re.search(r"^set\(PNT_FIRST_SOURCES\n(.*?)\)$", f.read(),
                           re.M | re.S).group(1)
    return {line.strip().replace("${PNT_PLATFORM}", "posix")
            for line in listed.splitlines() if line.strip()}


class FirstSources(unittest.TestCase):

    def test_the_first_sources_are_those_a_session_runs(self):
        if harness.sanitized_build():
            self.skipTest("the sanitizer build does not run under valgrind")
        harness.require(self, shutil.which("valgrind"),
                        "no valgrind (apt-get install valgrind)")
        tool = load_tool()
        program = os.path.abspath(harness.BINARY)
        with tempfile.TemporaryDirectory() as d:
            profile = os.path.join(d, "callgrind.out")
            tool.run_session(program, profile)
            ran = tool.functions_run(profile, program)
        shares = tool.sources_by_share(program, ran)
        self.assertEqual({path for _, path in shares},
                         listed_sources() - SAVE_AND_LOAD)


if __name__ == "__main__":
    unittest.main()
