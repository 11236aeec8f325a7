"""The history of the result log: pnt --history, as a chart and as CSV,
through a pipe and on a UTF-8 or Shift-JIS terminal, logs that cannot be
read, output that cannot be written, and logs that grow or whose reads
would wait."""

import os
import shutil
import signal
import subprocess
import threading
import time
import unittest

import harness
from harness import (BINARY, SYSCALL_PREAD64, TIMEOUT, PtySession, WorkDir,
                     c_env, file_bytes, program_under, require,
                     require_strace, shown_in, sjis, sjis_available, sjis_env,
                     traced, utf8_env, wait_in_call, write_file)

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
                # the name given, as the line shows it, and why
                ("missing.log", "missing.log", b"no such file"),
                ("folder", "folder", b"not a plain file"),
                ("fifo", "fifo", b"not a plain file"),  # never waited on
                ("my log", "my log", b"a name with a blank is not taken"),
                ("x" * 128, "x" * 128, b"a name of 1 to 127 bytes is needed"),
                ("", "", b"a name of 1 to 127 bytes is needed"),
                # Control characters never reach the terminal.
                ("\x1b]0;title\x07\x1b[2J.log", "?]0;title??[2J.log",
                 b"no such file"),
            ]
            for name, shown_name, why in cases:
                with self.subTest(name=name[:20]):
                    shown = history("--history", name, cwd=d)
                    self.assertEqual(shown.returncode, 1)
                    self.assertEqual(shown.stdout, b"")
                    self.assertEqual(
                        shown.stderr,
                        b"pnt: cannot read '" + shown_name.encode() + b"': " +
                        why + b"\n")
            shown = history("--history", cwd=d)
            self.assertEqual(shown.stderr,
                             b"pnt: cannot read 'pnt.log': no such file\n")

    def test_a_log_whose_line_ends_an_editor_changed_reads_the_same(self):
        # LF alone for every CR LF, and the last line without its line end.
        cases = [
            ("LF alone", file_bytes(log("week")).replace(b"\r\n", b"\n")),
            ("no line end at the end", file_bytes(log("week"))[:-2]),
        ]
        for what, data in cases:
            with self.subTest(what), WorkDir() as d:
                write_file(os.path.join(d, "pnt.log"), data)
                for args, expected in (([], "week-80-ascii.txt"),
                                       (["--csv"], "week.csv")):
                    shown = history("--history", *args, cwd=d)
                    self.assertEqual(shown.returncode, 0)
                    self.assertEqual(shown.stdout, golden(expected))

    def test_a_read_that_fails_midway_is_told(self):
        # A log of several blocks, whose second read fails: the line on
        # standard error and exit code 1, whatever was shown before.
        require_strace(self)
        with WorkDir() as d:
            path = os.path.join(d, "pnt.log")
            write_file(path, file_bytes(log("months")) * 10)
            self.assertGreater(os.path.getsize(path), 64 * 1024)
            for args in (["--history"], ["--csv"]):
                with self.subTest(args=args):
                    failing = traced(os.devnull, ["pread64"],
                                     ["pread64:error=EIO:when=2"],
                                     paths=[path])
                    shown = subprocess.run(
                        failing["argv"] + args + [path], capture_output=True,
                        env=c_env(**failing["env"]), timeout=TIMEOUT)
                    self.assertEqual(shown.returncode, 1)
                    self.assertEqual(shown.stderr,
                                     b"pnt: cannot read '" + path.encode() +
                                     b"': cannot be read\n")


class HistoryThroughAPipeFollowsTheLocale(unittest.TestCase):

    def test_the_chart_is_in_the_locales_character_set(self):
        # The plain chart of a pipe, its labels in the locale's set: the C
        # locale (above) names none beyond ASCII and keeps CP932.  The
        # labels are Japanese in each, whatever language the locale names.
        chart = golden("week-80-ascii.txt")
        cases = [
            ("C.UTF-8", utf8_env(), "utf-8"),
            ("a UTF-8 locale the system lacks",
             harness.locale_env(LANG="en_US.UTF-8"), "utf-8"),
            ("ISO-8859-1", harness.locale_env(LANG="en_US.ISO-8859-1"),
             "iso-8859-1"),
            ("POSIX", harness.locale_env(LC_ALL="POSIX"), "cp932"),
            ("no locale at all", harness.locale_env(), "cp932"),
        ]
        for what, env, charset in cases:
            with self.subTest(what):
                shown = subprocess.run(
                    [BINARY, "--lang", "ja", "--history", log("week")],
                    capture_output=True, env=env, timeout=TIMEOUT)
                self.assertEqual((shown.returncode, shown.stderr), (0, b""))
                self.assertEqual(shown.stdout, shown_in(charset, chart))
                csv = subprocess.run([BINARY, "--csv", log("week")],
                                     capture_output=True, env=env,
                                     timeout=TIMEOUT)
                self.assertEqual(csv.stdout, golden("week.csv"))

    def test_a_shift_jis_locale_gets_cp932(self):
        require(self, sjis_available(), "no %s locale: generate it "
                "(localedef -f SHIFT_JIS -i ja_JP %s)"
                % (harness.SJIS_LOCALE, harness.SJIS_LOCALE))
        shown = subprocess.run([BINARY, "--history", log("week")],
                               capture_output=True, env=sjis_env(),
                               timeout=TIMEOUT)
        self.assertEqual(shown.stdout, golden("week-80-ascii.txt"))


def output_closed():
    os.close(1)


def sigpipe_ignored():
    signal.signal(signal.SIGPIPE, signal.SIG_IGN)


class HistoryAtItsEdges(unittest.TestCase):

    def test_output_that_cannot_be_written_is_a_write_error(self):
        # Standard output a full disk, closed, or a pipe that nobody reads
        # (SIGPIPE ignored, else it ends the program): the history is not
        # shown, and says so.
        cases = [
            ("the chart to a full disk", [], "/dev/full", None),
            ("the CSV to a full disk", ["--csv"], "/dev/full", None),
            ("the chart to a closed output", [], None, output_closed),
            ("the CSV to a pipe nobody reads", ["--csv"], "pipe",
             sigpipe_ignored),
        ]
        for what, args, output, prepare in cases:
            with self.subTest(what):
                reader = writer = None
                if output == "pipe":
                    reader, writer = os.pipe()
                    os.close(reader)
                    stdout = writer
                elif output is not None:
                    stdout = open(output, "wb")
                else:
                    stdout = None
                try:
                    done = subprocess.run(
                        [BINARY, "--history", *args, log("week")],
                        stdout=stdout, stderr=subprocess.PIPE, env=c_env(),
                        preexec_fn=prepare, timeout=TIMEOUT)
                finally:
                    if writer is not None:
                        os.close(writer)
                    elif stdout is not None:
                        stdout.close()
                self.assertEqual((done.returncode, done.stderr),
                                 (1, b"pnt: write error\n"))

    def test_a_log_that_grows_is_read_as_it_was_when_opened(self):
        # The program is held at its first read of the log; from then on
        # another program makes the log longer and longer (a sparse file
        # of NUL bytes, without end): the history is the one of the log
        # as it was, and ends.
        require_strace(self)
        with WorkDir() as d:
            path = os.path.join(d, "pnt.log")
            shutil.copy(log("week"), path)
            held = traced(os.devnull, ["pread64"],
                          ["pread64:delay_exit=500000:when=1"], paths=[path])
            program = subprocess.Popen(
                held["argv"] + ["--csv", path], stdout=subprocess.PIPE,
                stderr=subprocess.PIPE, env=c_env(**held["env"]))
            growing = threading.Event()
            growing.set()

            def grow():
                with open(path, "r+b") as f:
                    while growing.is_set():
                        f.truncate(os.fstat(f.fileno()).st_size + (1 << 30))
                        time.sleep(0.01)
            grower = threading.Thread(target=grow)
            pnt = program_under(program.pid)
            try:
                wait_in_call(pnt, SYSCALL_PREAD64, path)
                grower.start()
                out, err = program.communicate(timeout=TIMEOUT)
            finally:
                growing.clear()
                if grower.is_alive():
                    grower.join()
                if program.poll() is None:  # strace ends with its program
                    os.kill(pnt, signal.SIGKILL)
                    program.communicate()
            self.assertEqual((program.returncode, err), (0, b""))
            self.assertEqual(out, golden("week.csv"))

    def test_a_log_whose_read_would_wait_is_not_waited_on(self):
        # /proc/kmsg is a plain file of no length whose read waits for the
        # kernel's next message: it is read as empty.
        try:
            os.close(os.open("/proc/kmsg", os.O_RDONLY | os.O_NONBLOCK))
            readable = True
        except OSError:
            readable = False
        require(self, readable, "/proc/kmsg cannot be opened here (root "
                "with the right to read the kernel's messages may)")
        shown = history("--history", "/proc/kmsg")
        self.assertEqual((shown.returncode, shown.stderr), (0, b""))
        self.assertIn(sjis("練習: 0 回"), shown.stdout)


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

    def test_a_shift_jis_terminal_gets_the_plain_chart(self):
        # Its bytes are the CP932 of the pipe: no block characters.
        require(self, sjis_available(), "no %s locale: generate it "
                "(localedef -f SHIFT_JIS -i ja_JP %s)"
                % (harness.SJIS_LOCALE, harness.SJIS_LOCALE))
        expected = golden("week-80-ascii.txt").replace(b"\r\n", b"\r\r\n")
        with PtySession(argv=[BINARY, "--history", log("week")],
                        env=sjis_env()) as session:
            self.assertEqual(session.read_exactly(len(expected)), expected)
            self.assertEqual(session.wait(), 0)

    def test_a_person_at_a_terminal_learns_how_a_log_comes_to_be(self):
        # Through a pipe the one line alone (above); on a terminal a second
        # line says where the log comes from.
        with WorkDir() as d, PtySession(argv=[BINARY, "--history"],
                                        cwd=d) as session:
            expected = (b"pnt: cannot read 'pnt.log': no such file\r\n"
                        b"pnt: each finished practice adds a line to the log, "
                        b"while L has a name for it\r\n")
            self.assertEqual(session.read_exactly(len(expected)), expected)
            self.assertEqual(session.wait(), 1)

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


class HistoryInEnglish(unittest.TestCase):

    def test_a_pipe_gets_the_chart_in_english_with_lang_en(self):
        for name in ("week", "noise"):
            with self.subTest(log=name):
                shown = subprocess.run(
                    [BINARY, "--lang", "en", "--history", log(name)],
                    capture_output=True, env=c_env(), timeout=TIMEOUT)
                self.assertEqual((shown.returncode, shown.stderr), (0, b""))
                self.assertEqual(shown.stdout,
                                 golden(name + "-80-ascii-en.txt"))

    def test_a_terminal_in_an_english_locale_gets_it_in_english(self):
        english = harness.locale_env(LANG="en_US.UTF-8")
        for name, columns in (("week", 80), ("three", 40)):
            with self.subTest(log=name, columns=columns):
                expected = golden("%s-%d-blocks-en.txt" % (name, columns))
                expected = expected.replace(b"\r\n", b"\r\r\n")
                session = PtySession(argv=[BINARY, "--history", log(name)],
                                     env=english, columns=columns)
                self.addCleanup(session.close)
                self.assertEqual(session.read_exactly(len(expected)),
                                 expected)
                self.assertEqual(session.wait(), 0)
        # Below 40 columns: the one line in English, then the summary.
        summary = golden("week-80-blocks-en.txt").split(b"\r\n\r\n", 1)[1]
        expected = (b"Charts need 40 columns.\r\n\r\n" +
                    summary).replace(b"\r\n", b"\r\r\n")
        with PtySession(argv=[BINARY, "--history", log("week")],
                        env=english, columns=39) as session:
            self.assertEqual(session.read_exactly(len(expected)), expected)
            self.assertEqual(session.wait(), 0)


if __name__ == "__main__":
    unittest.main()
