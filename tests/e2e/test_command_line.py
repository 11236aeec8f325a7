"""The command line through pipes and a terminal: --help and --version on
standard output, a refused command line on standard error with exit code 2,
all without taking the terminal; and -q, which changes nothing else of the
dialogue."""

import os
import subprocess
import unittest
from datetime import datetime

import harness

CHANGELOG = os.path.join(harness.REPOSITORY, "share", "doc", "changelog")
REFUSED = 2
HELP_OPTIONS = ["  -q, --quiet    ", "      --help     ", "      --version  "]
START = datetime(2011, 6, 4, 21, 30, 0)


def run(arguments, stdout=subprocess.PIPE, cwd=None, env=None, keys=b""):
    with harness.WorkDir() as folder:
        return subprocess.run([harness.BINARY] + arguments, input=keys,
                              stdout=stdout, stderr=subprocess.PIPE,
                              cwd=cwd or folder, env=env or harness.c_env(),
                              timeout=harness.TIMEOUT)


def japanese_help(charset):
    """The help in Japanese as po/ja.po has it, in charset."""
    entries = harness.read_po(os.path.join(harness.REPOSITORY, "po", "ja.po"))
    return entries["HelpText"]["msgstr"].encode(charset)


def changelog_version():
    with open(CHANGELOG) as f:
        first = f.readline()
    return first.split("(", 1)[1].split(")", 1)[0]


class HelpAndVersion(unittest.TestCase):

    def test_help_goes_to_standard_output_with_exit_code_0(self):
        done = run(["--help"])
        self.assertEqual(done.returncode, 0)
        self.assertEqual(done.stderr, b"")
        help = done.stdout.decode("ascii")
        self.assertTrue(help.startswith("Usage: pnt [OPTION]...\n"), help)
        lines = help.splitlines()
        for option in HELP_OPTIONS:
            self.assertEqual(len([line for line in lines
                                  if line.startswith(option)]), 1, option)
        for name in ("pnt.eng", "pnt.dat", "pnt.log"):
            self.assertIn("\n  %s  " % name, help)
        # From the build folder there is no installed sample to tell of.
        self.assertNotIn("installed", help)
        self.assertLessEqual(max(len(line) for line in lines), 80)

    def test_version_names_the_packages_version_and_the_license(self):
        done = run(["--version"])
        self.assertEqual(done.returncode, 0)
        self.assertEqual(done.stderr, b"")
        lines = done.stdout.decode("ascii").splitlines()
        self.assertEqual(lines[0], "pnt " + changelog_version())
        self.assertEqual(lines[1], "Copyright (c) 2026 the pnt developers")
        self.assertIn("MIT", lines[2])

    def test_the_same_bytes_in_every_locale_and_for_any_keys(self):
        # But that a Japanese locale has the help in Japanese.
        for arguments in (["--help"], ["--version"]):
            expected = run(arguments).stdout
            for env in (harness.utf8_env(), harness.sjis_env()):
                with self.subTest(arguments=arguments, env=env["LANG"]):
                    done = run(arguments, env=env, keys=b"mq\r")
                    japanese = (arguments == ["--help"] and
                                env["LANG"] == harness.SJIS_LOCALE)
                    self.assertEqual(done.stdout, japanese_help("cp932")
                                     if japanese else expected)
                    self.assertEqual(done.returncode, 0)

    def test_what_comes_after_help_or_version_is_not_read(self):
        help = run(["--help"]).stdout
        version = run(["--version"]).stdout
        for arguments, expected in ((["--help", "--bogus", "x"], help),
                                    (["-q", "--he"], help),
                                    (["x", "--help"], help),
                                    (["--version", "--help"], version),
                                    (["--vers", "-x"], version)):
            with self.subTest(arguments=arguments):
                done = run(arguments)
                self.assertEqual((done.returncode, done.stdout, done.stderr),
                                 (0, expected, b""))

    def test_an_output_that_cannot_be_written_ends_with_exit_code_1(self):
        for arguments in (["--help"], ["--version"]):
            with self.subTest(arguments=arguments), \
                    open("/dev/full", "wb") as full:
                done = run(arguments, stdout=full)
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stderr, b"pnt: write error\n")
            with self.subTest(arguments=arguments, stdout="closed"):
                done = subprocess.run(
                    [harness.BINARY] + arguments, stdin=subprocess.DEVNULL,
                    stderr=subprocess.PIPE, env=harness.c_env(),
                    timeout=harness.TIMEOUT,
                    preexec_fn=lambda: os.close(1))
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stderr, b"pnt: write error\n")

    def test_on_a_terminal_the_terminal_is_left_alone(self):
        # The terminal turns each line end into CR LF only while it is not in
        # raw mode; the program ends by itself, without a key.
        for arguments in (["--help"], ["--version"], ["--bogus"]):
            with self.subTest(arguments=arguments), \
                    harness.PtySession(argv=[harness.BINARY] + arguments) as t:
                done = run(arguments)
                expected = (done.stdout + done.stderr).replace(b"\n", b"\r\n")
                self.assertEqual(t.wait(), done.returncode)
                self.assertEqual(t.read_exactly(len(expected)), expected)
                self.assertEqual(t.settings(), t.initial_settings)


class HelpInALanguage(unittest.TestCase):

    def test_the_help_is_in_the_language_the_setting_chooses(self):
        # Through a pipe, as the views: in the locale's character set, and
        # CP932 as it is where the locale tells nothing of it.
        english = run(["--help"]).stdout
        japanese = japanese_help("cp932")
        japanese_utf8 = japanese_help("utf-8")
        self.assertTrue(english.startswith(b"Usage: pnt [OPTION]...\n"))
        self.assertTrue(japanese.startswith(harness.sjis("使い方: pnt [オプション]")))
        self.assertTrue(japanese_utf8.startswith(
            "使い方: pnt [オプション]".encode("utf-8")))
        cases = [
            (["--help"], {"LANG": "ja_JP.UTF-8"}, japanese_utf8),
            (["--help"], {"LANG": "ja_JP.eucJP"}, japanese_help("euc_jp")),
            (["--help"], {"LC_MESSAGES": "ja_JP.eucJP"}, japanese),
            (["--lang", "ja", "--help"], {}, japanese),
            (["--lang=ja", "--help"], {"LC_ALL": "C"}, japanese),
            (["--lang", "en", "--help"], {"LANG": "ja_JP.UTF-8"}, english),
            (["--help"], {"LANG": "en_US.UTF-8"}, english),
            (["--help"], {"LANG": "fr_FR.UTF-8"}, english),
            (["--help"], {"LANG": "de_DE.UTF-8", "LANGUAGE": "fr:ja"},
             japanese_utf8),
            (["--help"], {"LANG": "ja_JP.UTF-8", "LANGUAGE": "en"}, english),
            # LANGUAGE counts only in a locale that is not C.
            (["--help"], {"LANG": "C", "LANGUAGE": "ja"}, english),
            (["--help"], {"LC_ALL": "C.UTF-8", "LANG": "ja_JP.UTF-8"}, english),
            (["--help"], {"LANGUAGE": "ja"}, english),
            # What follows --help is not read.
            (["--help", "--lang", "ja"], {}, english),
        ]
        for arguments, variables, expected in cases:
            with self.subTest(arguments=arguments, **variables):
                done = run(arguments, env=harness.locale_env(**variables))
                self.assertEqual((done.returncode, done.stderr), (0, b""))
                self.assertEqual(done.stdout, expected)

    def test_a_terminal_gets_the_japanese_help_in_its_character_set(self):
        for env, charset in ((harness.locale_env(LANG="ja_JP.UTF-8"),
                              "utf-8"),
                             (harness.locale_env(LANG="ja_JP.eucJP"),
                              "euc_jp")):
            with self.subTest(LANG=env["LANG"]), harness.PtySession(
                    argv=[harness.BINARY, "--help"], env=env) as t:
                expected = japanese_help(charset).replace(b"\n", b"\r\n")
                self.assertEqual(t.read_exactly(len(expected)), expected)
                self.assertEqual(t.wait(), 0)
                self.assertEqual(t.settings(), t.initial_settings)


class Refusals(unittest.TestCase):

    def test_a_refused_command_line_is_one_line_on_standard_error(self):
        cases = [
            (["--bogus"], "unknown option '--bogus'"),
            (["--bogus=1", "-q"], "unknown option '--bogus=1'"),
            (["-x"], "unknown option '-x'"),
            (["-qx"], "unknown option '-x'"),
            (["-h"], "unknown option '-h'"),
            (["--quiet=no"], "option '--quiet' takes no argument"),
            (["--help=all"], "option '--help' takes no argument"),
            (["pnt.eng"], "unexpected argument 'pnt.eng'"),
            (["-q", "file", "more"], "unexpected argument 'file'"),
            (["--", "--help"], "unexpected argument '--help'"),
            (["-"], "unexpected argument '-'"),
            ([""], "unexpected argument ''"),
            (["\x1b]0;title\x07"], "unexpected argument '?]0;title?'"),
            (["--lang", "fr"], "invalid argument 'fr' for '--lang'"),
            (["--lang=EN"], "invalid argument 'EN' for '--lang'"),
            (["--lang"], "option '--lang' needs an argument"),
        ]
        for arguments, told in cases:
            with self.subTest(arguments=arguments), harness.WorkDir() as d:
                done = run(arguments, cwd=d, keys=b"q")
                self.assertEqual(done.returncode, REFUSED)
                self.assertEqual(done.stdout, b"")
                self.assertEqual(done.stderr.decode("ascii"),
                                 "pnt: %s; try 'pnt --help'\n" % told)
                self.assertEqual(os.listdir(d), [])


class Quiet(unittest.TestCase):

    def transcript(self, arguments):
        """Through pipes on a fixed clock: M on a small sample, T without the
        log, a practice abandoned at its first key, L switching the log off,
        Q.  No key is wrong, so no bell would ring."""
        with harness.WorkDir() as d:
            harness.write_file(os.path.join(d, "pnt.eng"),
                               harness.file_bytes(harness.PRACTICE_SAMPLE))
            clock = harness.FixedClock(d, START)
            env = harness.c_env(**clock.environment())
            done = run(arguments, cwd=d, env=env,
                       keys=b"m\rtn\r\x1bl\rq")
            self.assertEqual((done.returncode, done.stderr), (0, b""))
            self.assertEqual(sorted(os.listdir(d)), ["clock", "pnt.eng"])
            return done.stdout

    def test_quiet_changes_nothing_else_in_the_dialogue(self):
        plain = self.transcript([])
        shown = plain.decode("cp932")
        self.assertTrue(shown.startswith(harness.menu_text() + "m"), shown)
        self.assertIn("データのよみこみ、おわりっ", shown)
        self.assertIn("ろぐふぁいる [なし]: ", shown)
        self.assertTrue(shown.endswith(harness.menu_text() + "q\r\n\r\n"))
        for arguments in (["-q"], ["--quiet"], ["--qu"], ["-qq"],
                          ["-q", "--"], ["--", ], ["--quiet", "-q"]):
            with self.subTest(arguments=arguments):
                self.assertEqual(self.transcript(arguments), plain)


if __name__ == "__main__":
    unittest.main()
