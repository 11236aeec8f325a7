"""The history of the result log: pnt --history, as a chart and as CSV,
through a pipe and on a UTF-8 terminal, and logs that cannot be read."""

import os
import shutil
import subprocess
import unittest

import harness
from harness import (BINARY, TIMEOUT, PtySession, WorkDir, c_env,
                     file_bytes, utf8_env)

HISTORY_DATA = os.path.join(harness.HERE, "..", "data", "history")


def golden(name):
    """A chart or CSV as the program must show it, kept with the tests."""
    return file_bytes(os.path.join(HISTORY_DATA, name))


def log(name):
    return os.path.join(HISTORY_DATA, name + ".log")


def history(*args, cwd=None):
    return subprocess.run([BINARY, *args], capture_output=True, cwd=cwd,
                          env=c_env(), timeout=TIMEOUT)


class HistoryThroughAPipe(unittest.TestCase):

    def test_the_chart_is_80_columns_of_ascii_in_cp932(self):
        for name in ("week", "months", "noise", "three", "fortnight",
                     "years"):
            with self.subTest(log=name):
                shown = history("--history", log(name))
                self.assertEqual(shown.returncode, 0)
                self.assertEqual(shown.stderr, b"")
                self.assertEqual(shown.stdout, golden(name + "-80-ascii.txt"))

    def test_the_csv_has_a_row_per_practice(self):
        for args in (["--history", "--csv", log("week")],
                     ["--csv", log("week")], [log("week"), "--csv"]):
            with self.subTest(args=args):
                shown = history(*args)
                self.assertEqual(shown.returncode, 0)
                self.assertEqual(shown.stdout, golden("week.csv"))

    def test_the_log_is_pnt_log_in_the_folder_unless_named(self):
        with WorkDir() as d:
            shutil.copy(log("week"), os.path.join(d, "pnt.log"))
            shown = history("--history", cwd=d)
            self.assertEqual(shown.returncode, 0)
            self.assertEqual(shown.stdout, golden("week-80-ascii.txt"))

    def test_a_log_that_cannot_be_read_is_one_line_on_standard_error(self):
        with WorkDir() as d:
            os.mkfifo(os.path.join(d, "fifo"))
            os.mkdir(os.path.join(d, "folder"))
            cases = [
                ("missing.log", b"no such file"),
                ("folder", b"not a plain file"),
                ("fifo", b"not a plain file"),  # looked at, never waited on
                ("my log", b"a name with a blank is not taken"),
                ("x" * 128, b"a name of 1 to 127 bytes is needed"),
            ]
            for name, why in cases:
                with self.subTest(name=name[:20]):
                    shown = history("--history", name, cwd=d)
                    self.assertEqual(shown.returncode, 1)
                    self.assertEqual(shown.stdout, b"")
                    self.assertEqual(
                        shown.stderr,
                        b"pnt: cannot read '" + name.encode() + b"': " + why +
                        b"\n")
            shown = history("--history", cwd=d)
            self.assertEqual(shown.stderr,
                             b"pnt: cannot read 'pnt.log': no such file\n")


class HistoryOnATerminal(unittest.TestCase):

    def test_a_utf8_terminal_gets_block_characters_at_its_width(self):
        cases = [("months", 132), ("months", 40), ("week", 80)]
        cases += [(name, columns) for name in ("three", "fortnight", "years")
                  for columns in (40, 80, 132)]
        for name, columns in cases:
            with self.subTest(log=name, columns=columns):
                expected = golden("%s-%d-blocks.txt" % (name, columns))
                # The terminal's own output processing makes each line end
                # CR CR LF: the program writes CR LF and the terminal turns
                # LF into CR LF.
                expected = expected.replace(b"\r\n", b"\r\r\n")
                session = PtySession(argv=[BINARY, "--history", log(name)],
                                     env=utf8_env(), columns=columns)
                self.addCleanup(session.close)
                self.assertEqual(session.read_exactly(len(expected)),
                                 expected)
                self.assertEqual(session.wait(), 0)
                # It only shows: the terminal's mode is never touched.
                self.assertEqual(session.settings(),
                                 session.initial_settings)

    def test_below_40_columns_one_line_says_so_before_the_summary(self):
        # The summary is the one of the chart at 80 columns: what follows
        # its first empty line.
        summary = golden("week-80-blocks.txt").split(b"\r\n\r\n", 1)[1]
        expected = ("グラフには 40 列いります。\r\n\r\n".encode("utf-8") +
                    summary).replace(b"\r\n", b"\r\r\n")
        for columns in (39, 20):
            with self.subTest(columns=columns):
                session = PtySession(argv=[BINARY, "--history", log("week")],
                                     env=utf8_env(), columns=columns)
                self.addCleanup(session.close)
                self.assertEqual(session.read_exactly(len(expected)),
                                 expected)
                self.assertEqual(session.wait(), 0)


if __name__ == "__main__":
    unittest.main()
