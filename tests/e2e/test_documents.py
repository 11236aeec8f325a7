"""The README and the manual page against the program: the options they
list are those of --help, the exit codes of EXIT STATUS are those the
program ends with, each in the situation the page gives it, the fuzz targets
the README names are those of fuzz/, and the unit tests it says run under
wine are those the Windows build runs."""

import glob
import os
import re
import subprocess
import unittest

import harness
from test_readme import section, section_of, table_rows

MANUAL = os.path.join(harness.REPOSITORY, "share", "man", "man1", "pnt.1")
CMAKE_LISTS = os.path.join(harness.REPOSITORY, "CMakeLists.txt")
# How many things the README counts in words.
NUMBER_WORDS = {"three": 3, "four": 4, "five": 5, "six": 6, "seven": 7,
                "eight": 8, "nine": 9}


def manual_section(title):
    """The roff source under .SH title (quoted or not), up to the next .SH."""
    return section_of(MANUAL, r"\.SH ", '"?%s"?' % re.escape(title))


def plain(roff):
    """The words of roff source: requests dropped, escapes undone."""
    lines = [re.sub(r"^\.\w+ ?", "", line) for line in roff.splitlines()]
    text = " ".join(lines).replace("\\-", "-").replace('"', "")
    return re.sub(r"\\.", "", text)


def options_of(text):
    return set(re.findall(r"(?<![\w-])(--?[a-z][a-z-]*)", text))


def help_text():
    done = subprocess.run([harness.BINARY, "--help"], capture_output=True,
                          env=harness.c_env(), timeout=harness.TIMEOUT)
    return done.stdout.decode("ascii")


def help_options():
    """The options --help lists: the words at the start of its option lines
    (two blanks, then a dash, or six blanks and two dashes)."""
    lines = [line for line in help_text().splitlines()
             if re.match(r"^(  -\w|      --\w)", line)]
    return options_of("\n".join(line.strip().split("  ")[0]
                                for line in lines))


class Options(unittest.TestCase):

    def test_the_readme_and_the_manual_list_the_options_of_help(self):
        expected = help_options()
        self.assertEqual(expected, {"-q", "--quiet", "-f", "--focus",
                                    "--learn", "--target", "-a",
                                    "--all-keys", "--text", "--goal",
                                    "--lang",
                                    "--history", "--csv", "--keys",
                                    "--layout", "--no-pager", "--help",
                                    "--version"})
        readme = options_of(" ".join(
            row[0] for row in table_rows(section("The command line"))
            if row[0] != "option"))
        manual = options_of(plain(
            "\n".join(line for line in manual_section("OPTIONS").splitlines()
                      if re.match(r"^\.BR? \\-", line))))
        self.assertEqual(readme, expected)
        self.assertEqual(manual, expected)

    def test_the_manuals_synopsis_names_every_option_of_help(self):
        # By its short form where it has one, as --help's usage lines do.
        synopsis = options_of(plain(manual_section("SYNOPSIS")))
        short = {"--quiet": "-q", "--focus": "-f", "--all-keys": "-a"}
        expected = {short.get(o, o) for o in help_options()}
        self.assertEqual(synopsis, expected)


def exit_status():
    """EXIT STATUS as {code: its text}."""
    found = re.findall(r"^\.TP\n\.B (\d+)\n(.*?)(?=^\.TP|\Z)",
                       manual_section("EXIT STATUS"), re.S | re.M)
    return {int(code): plain(text) for code, text in found}


def ended(arguments, keys=b"", binary=None, stdout=subprocess.PIPE, **env):
    with harness.WorkDir() as folder:
        return subprocess.run([binary or harness.BINARY, *arguments],
                              input=keys, stdout=stdout,
                              stderr=subprocess.PIPE, cwd=folder,
                              env=harness.c_env(**env),
                              timeout=harness.TIMEOUT).returncode


def to_full(arguments):
    with open("/dev/full", "wb") as full:
        return ended(arguments, stdout=full)


class ExitStatus(unittest.TestCase):

    # What the program is given, and what the page says of the code it
    # ends with.
    CASES = [
        ("Q at the menu", lambda: ended([], keys=b"q"), "after Q"),
        ("the end of the input", lambda: ended([]), "end of the input"),
        ("tables that do not fit",
         lambda: ended([], binary=harness.TESTING_BINARY,
                       PNT_TESTING_FAIL_ALLOCATION="1"),
         "not enough memory"),
        ("a history without its log",
         lambda: ended(["--history", "missing.log"]), "--history"),
        ("CSV without its log", lambda: ended(["--csv"]), "--csv"),
        ("the keys without their key file", lambda: ended(["--keys"]),
         "--keys"),
        ("help to a full disk", lambda: to_full(["--help"]), "--help"),
        ("the version to a full disk", lambda: to_full(["--version"]),
         "--version"),
        ("an unknown option", lambda: ended(["--colour"]), "refused"),
        ("an argument", lambda: ended(["pnt.eng"]), "refused"),
    ]

    def test_each_code_is_the_one_the_manual_gives_its_case(self):
        status = exit_status()
        seen = set()
        for name, run, told in self.CASES:
            with self.subTest(name):
                codes = [code for code, text in status.items() if told in text]
                self.assertEqual(len(codes), 1, (told, status))
                self.assertEqual(run(), codes[0])
                seen.add(codes[0])
        # No code is documented that the program never gives.
        self.assertEqual(seen, set(status))

    def test_help_tells_the_same_codes(self):
        told = help_text().split("Exit status:", 1)[1].split("\n\n", 1)[0]
        codes = re.findall(r"(?:^|;)\s*(\d+) ", told)
        self.assertEqual(sorted(int(code) for code in codes),
                         sorted(exit_status()))


class Fuzzing(unittest.TestCase):

    def test_the_readme_names_each_fuzz_target(self):
        bullet = re.search(r"^- Fuzzing .*?(?=^- )", section("Reliability"),
                           re.S | re.M).group(0)
        named = re.findall(r"\(`(\w+)`", bullet)
        targets = sorted(os.path.basename(path)[:-len("_fuzz.cpp")]
                         for path in glob.glob(os.path.join(
                             harness.REPOSITORY, "fuzz", "*_fuzz.cpp")))
        self.assertEqual(sorted(named), targets)
        count = re.search(r"of the (\w+)\s+untrusted inputs", bullet).group(1)
        self.assertEqual(NUMBER_WORDS[count], len(targets))
        for target in targets:
            self.assertTrue(os.path.isdir(os.path.join(
                harness.REPOSITORY, "fuzz", "corpus", target)), target)


class WindowsTests(unittest.TestCase):

    def test_the_readme_names_the_unit_tests_run_under_wine(self):
        with open(CMAKE_LISTS) as f:
            portable = re.search(r"set\(PNT_PORTABLE_TESTS (.*?)\)", f.read(),
                                 re.S).group(1).split()
        told = re.search(r"the unit tests of the core \((.*?)\)",
                         " ".join(section("Windows").split()), re.S).group(1)
        names = [re.sub(r" with .*", "", name.strip())
                 for name in re.split(r",| and ", told) if name.strip()]
        self.assertEqual(names, portable)


if __name__ == "__main__":
    unittest.main()
