"""Every key counted: a practice typed through pipes and a pseudo-terminal,
on a clock that times its keys, with slow keys and wrong keys planted,
gives a key line of exactly those counts beside the log; pnt --keys shows
a key file exactly in every look, --keys --csv sums it as a reading of its
own does, a key file that cannot be read or a view that cannot be written
is told; --history tells the minutes practised a day from the key file."""

import os
import re
import shutil
import subprocess
import unittest
from datetime import datetime

import harness
from harness import (BINARY, TIMEOUT, PtySession, WorkDir, c_env, file_bytes,
                     next_practice_line, shown_in, sjis, utf8_env, with_model,
                     write_file)

KEYS_DATA = os.path.join(harness.HERE, "..", "data", "keys")
HISTORY_DATA = os.path.join(harness.HERE, "..", "data", "history")

# On this clock and the practice sample the lines are always the same ones;
# the first and the fourth are these.
START = datetime(2004, 1, 3, 8, 59, 50)
FIRST_LINE = "His brothere is what she town father's boats had gone of paper"
FOURTH_LINE = "front of the boats the north. He trees a word. Her husband asked"
CURSOR_UP = b"\x1b[A"  # on a terminal: the two keys 0 and 48h, "H"


def keys_data(name):
    return os.path.join(KEYS_DATA, name)


def golden(name):
    return file_bytes(keys_data(name))


def planted_practice(test, s, clock, terminal):
    """Types a practice from the menu on a clock that stands between keys:
    the first line's "H" 2.5 s after the line is shown, each key after it
    0.1 s after the one before, but for a pause of 12 s before the "e" of
    "brothere" (its tenth character); "#" before its fifth character (the
    "b" after a blank), "##" before its sixth (the "r" after "b"), and ESC
    while its Enter is awaited, 0.3 s after its last key.  The fourth line's
    first "H" comes by the cursor key Up (0 and 48h).  Every other key of
    the practice comes at once, the clock standing."""
    s.send(b"\r")
    line = next_practice_line(s)
    test.assertEqual(line, FIRST_LINE)
    clock.advance(2.5)
    for i, ch in enumerate(line):
        if i > 0:
            clock.advance(12 if i == 9 else 0.1)
        wrong = {4: b"#", 5: b"##"}.get(i, b"")
        s.send(wrong + ch.encode("ascii"))
        s.expect_text(ch)
    clock.advance(0.3)
    if terminal:
        s.send(b"\x1b")
        s.expect_text("\a")
        s.send(b"\r")
    else:
        s.send(b"\x1b\r")
    for n in range(1, 10):
        line = next_practice_line(s)
        keys = line.encode("ascii")
        if n == 3:
            test.assertEqual(line, FOURTH_LINE)
            up = CURSOR_UP if terminal else b"\x00H"
            keys = keys.replace(b"H", up, 1)
            # Its 0 is a wrong key, with a bell on a terminal, and the H
            # due marked in red reverse video at the cursor.
            if terminal:
                line = line.replace("H", "\a\x1b[7;31mH\x1b[0m\bH", 1)
        s.send(keys)
        s.expect_text(line)
        s.send(b"\r")
    s.menu()


def fields(key_line):
    """The fields of a key line, by name, and its date first."""
    date, *rest = key_line.split(" ")
    return date, dict(field.split("=", 1) for field in rest)


class TheKeysOfAPractice(unittest.TestCase):

    def test_planted_slow_and_wrong_keys_are_counted_exactly(self):
        for what, terminal in (("pipes", False), ("a terminal", True)):
            with self.subTest(what), WorkDir() as d:
                s, clock = with_model(d, START, pty=terminal, monotonic=True)
                planted_practice(self, s, clock, terminal)
                self.assertEqual(s.quit(), 0)
                self.assertEqual(
                    len(file_bytes(os.path.join(d, "pnt.log")).split(
                        b"\r\n")), 2, "one line in the log")
                text = file_bytes(os.path.join(d, "pnt.key")).decode("ascii")
                lines = text.split("\r\n")
                self.assertEqual(lines[0], "# pnt keys 1")
                self.assertEqual((len(lines), lines[2]), (3, ""))
                date, f = fields(lines[1])
                # Ended 20.8 s after the first line was shown.
                self.assertEqual(date, "2004-01-03T09:00:10")
                # 2.5 s, 60 keys of 0.1 s, the pause, 0.3 s to the Enter.
                self.assertEqual(f["ms"], "20800")
                self.assertEqual(f["mode"], "normal")
                chars = f["chars"].split(",")
                pairs = f["pairs"].split(",")
                # "H": eleven in the practice, the first of them timed, the
                # cursor key's 0 a wrong key.
                self.assertIn("H:11/1/2500", chars)
                self.assertIn("start+H:2/0/2500", pairs)
                self.assertIn("enter:10/1/300", chars)
                self.assertIn("r+enter:1/1/300", pairs)
                # " b" twice on the first line, 0.1 s each, and "#" once.
                self.assertIn("space+b:13/1/200", pairs)
                self.assertIn("b+r:1/2/100", pairs)
                # "he" of "she" and "father's" 0.1 s each; the paused one
                # counts, untimed.
                self.assertIn("h+e:25/0/200/1", pairs)
                self.assertEqual(
                    f["wrong"], "r>#:2,b>#:1,H>0x00:1,enter>0x1b:1")
                totals = [list(map(int, entry.split(":")[1].split("/")))
                          for entry in chars]
                self.assertEqual(sum(t[0] for t in totals), 645)
                self.assertEqual(sum(t[1] for t in totals), 5)
                self.assertEqual(sum(t[3] for t in totals if len(t) > 3), 1)

    def test_a_key_file_is_beside_a_log_of_any_name(self):
        cases = [("logs.d/pnt", "logs.d/pnt.key"),
                 ("results.txt", "results.key"),
                 ("pnt.key", "pnt.key.key")]
        for log, key in cases:
            with self.subTest(log), WorkDir() as d:
                os.mkdir(os.path.join(d, "logs.d"))
                s, clock = with_model(d, START)
                s.send(b"l")
                s.expect_text("]: ")
                s.send(log.encode() + b"\r")
                s.menu()
                for _ in range(2):
                    harness.type_practice(s, clock)
                    s.menu()
                self.assertEqual(s.quit(), 0)
                keys = file_bytes(os.path.join(d, key)).split(b"\r\n")
                self.assertEqual(keys[0], b"# pnt keys 1")
                self.assertEqual(len(keys), 4, "the format's line once")
                self.assertEqual(
                    len(file_bytes(os.path.join(d, log)).split(b"\r\n")), 3)


def keys_view(*args, env=None, cwd=None, stdout=subprocess.PIPE):
    return subprocess.run([BINARY, "--keys", *args], stdout=stdout,
                          stderr=subprocess.PIPE, env=env or c_env(),
                          cwd=cwd, timeout=TIMEOUT)


class TheKeysView(unittest.TestCase):

    def test_through_a_pipe_the_view_is_plain_in_the_locales_set(self):
        log = keys_data("twelve.log")
        cases = [
            ("the C locale", [log], c_env(), "cp932",
             "twelve-jis-80-ascii.txt"),
            ("a UTF-8 locale", [log], utf8_env(), "utf-8",
             "twelve-jis-80-ascii.txt"),
            ("the US keyboard", ["--layout", "us", log], c_env(), "cp932",
             "twelve-us-80-ascii.txt"),
            ("a damaged file", [keys_data("damaged.log")], c_env(), "cp932",
             "damaged-jis-80-ascii.txt"),
            ("practices made with focus", [keys_data("focus.log")], c_env(),
             "cp932", "focus-jis-80-ascii.txt"),
        ]
        for what, args, env, charset, expected in cases:
            with self.subTest(what):
                shown = keys_view(*args, env=env)
                self.assertEqual((shown.returncode, shown.stderr), (0, b""))
                self.assertEqual(shown.stdout,
                                 shown_in(charset, golden(expected)))

    def test_a_terminal_gets_shades_at_its_width_and_colours_it_has(self):
        cases = [
            ("colours", 80, {}, [], "twelve-jis-80-colour.txt"),
            ("NO_COLOR", 80, {"NO_COLOR": "1"}, [],
             "twelve-jis-80-blocks.txt"),
            ("TERM=dumb", 80, {"TERM": "dumb"}, [],
             "twelve-jis-80-blocks.txt"),
            ("US", 80, {"NO_COLOR": "1"}, ["--layout=us"],
             "twelve-us-80-blocks.txt"),
            ("40 columns", 40, {"NO_COLOR": "1"}, [],
             "twelve-jis-40-blocks.txt"),
            ("39 columns", 39, {"NO_COLOR": "1"}, [],
             "twelve-jis-39-blocks.txt"),
        ]
        for what, columns, env, args, expected in cases:
            with self.subTest(what):
                # The terminal turns each LF into CR LF.
                screen = golden(expected).replace(b"\r\n", b"\r\r\n")
                session = PtySession(
                    argv=[BINARY, "--keys", *args, keys_data("twelve.log")],
                    env=utf8_env(**env), columns=columns)
                self.addCleanup(session.close)
                self.assertEqual(session.read_exactly(len(screen)), screen)
                self.assertEqual(session.wait(), 0)
                self.assertEqual(session.settings(), session.initial_settings)

    def test_the_csv_sums_every_practice_of_the_file(self):
        # A reading of the file of its own: each character's and each pair's
        # counts summed, the mean of the timed hits rounded to the ms.
        sums = {}
        with open(keys_data("twelve.key"), "rb") as key_file:
            for line in key_file.read().decode("ascii").split("\r\n")[1:-1]:
                _, named = fields(line)
                for kind in ("chars", "pairs"):
                    for entry in named[kind].split(","):
                        key, counts = entry.split(":")
                        numbers = [int(n) for n in counts.split("/")] + [0]
                        total = sums.setdefault((kind, key), [0, 0, 0, 0])
                        for i in range(4):
                            total[i] += numbers[i]
        shown = keys_view("--csv", keys_data("twelve.log"))
        self.assertEqual((shown.returncode, shown.stderr), (0, b""))
        rows = shown.stdout.decode("ascii").split("\r\n")
        self.assertEqual(rows[0], "kind,key,hits,misses,mean_ms")
        self.assertEqual(rows[-1], "")
        found = {}
        for row in rows[1:-1]:
            kind, key, hits, misses, mean = row.split(",")
            found[(kind + "s", key)] = (int(hits), int(misses), mean)
        expected = {}
        for (kind, key), (hits, misses, ms, slow) in sums.items():
            timed = hits - slow
            mean = str(int(ms / timed + 0.5)) if timed else ""
            expected[(kind, key)] = (hits, misses, mean)
        self.assertEqual(found, expected)
        self.assertEqual(shown.stdout, golden("twelve.csv"))

    def test_a_key_file_that_cannot_be_read_is_one_line(self):
        tail = b"; key data is kept from the next practice with the log on"
        with WorkDir() as d:
            os.mkdir(os.path.join(d, "folder.key"))
            os.mkfifo(os.path.join(d, "fifo.key"))
            cases = [
                ([], b"pnt: cannot read 'pnt.key': no such file" + tail),
                (["results.txt"],
                 b"pnt: cannot read 'results.key': no such file" + tail),
                (["folder.log"],
                 b"pnt: cannot read 'folder.key': not a plain file"),
                (["fifo"], b"pnt: cannot read 'fifo.key': not a plain file"),
                (["my log"],
                 b"pnt: cannot read 'my log': a name with a blank is not "
                 b"taken"),
                (["--csv", ""],
                 b"pnt: cannot read '': a name of 1 to 127 bytes is needed"),
            ]
            for args, line in cases:
                with self.subTest(args=args):
                    shown = keys_view(*args, cwd=d)
                    self.assertEqual(
                        (shown.returncode, shown.stdout, shown.stderr),
                        (1, b"", line + b"\n"))

    def test_output_that_cannot_be_written_is_a_write_error(self):
        for args in ([], ["--csv"]):
            with self.subTest(args=args), open("/dev/full", "wb") as full:
                shown = keys_view(*args, keys_data("twelve.log"), stdout=full)
                self.assertEqual((shown.returncode, shown.stderr),
                                 (1, b"pnt: write error\n"))

    def test_the_layout_is_one_of_the_six(self):
        shown = subprocess.run([BINARY, "--keys", "--layout", "bepo"],
                               capture_output=True, env=c_env(),
                               timeout=TIMEOUT)
        self.assertEqual((shown.returncode, shown.stdout, shown.stderr),
                         (2, b"", b"pnt: invalid argument 'bepo' for "
                          b"'--layout'; try 'pnt --help'\n"))
        with WorkDir() as d:
            shutil.copy(keys_data("twelve.key"), os.path.join(d, "pnt.key"))
            for name, title, digits in (
                    ("dvorak", "Dvorak", "`    1"), ("colemak", "Colemak", "`"),
                    ("azerty", "AZERTY", "     1    2"),
                    ("qwertz", "QWERTZ", "^    1")):
                with self.subTest(name):
                    shown = keys_view("--layout", name, cwd=d)
                    self.assertEqual(shown.returncode, 0, shown.stderr)
                    lines = shown.stdout.decode("cp932").split("\r\n")
                    self.assertIn("(%s)" % title, lines[0])
                    self.assertTrue(lines[1].startswith(digits), lines[1])


def history_log(name):
    return os.path.join(HISTORY_DATA, name + ".log")


class ThePager(unittest.TestCase):
    """On a terminal a view longer than the screen (24 rows here) goes
    through the user's pager; --no-pager, a view that fits, and a pipe show
    it straight."""

    def recording_pager(self, folder, name="pager"):
        """A pager that keeps what it reads, and the LESS it was given, in
        folder."""
        script = os.path.join(folder, name)
        with open(script, "w") as f:
            f.write('#!/bin/sh\n/bin/cat > "%s/paged"\n'
                    'printf %%s "${LESS-unset}" > "%s/less"\n'
                    % (folder, folder))
        os.chmod(script, 0o755)
        return script

    def run_on_a_terminal(self, argv, env, columns=80):
        session = PtySession(argv=[BINARY] + argv, env=env, columns=columns)
        self.addCleanup(session.close)
        return session

    def test_views_go_through_the_pager_that_the_environment_names(self):
        keys = ["--keys", keys_data("twelve.log")]
        history = ["--history", history_log("week")]
        cases = [
            # what, arguments, the variables, paged (else straight), the view
            ("PAGER", keys, {"PAGER": "pager"}, True,
             "twelve-jis-80-colour.txt"),
            ("a history", history, {"PAGER": "pager"}, True,
             "week-80-blocks.txt"),
            ("--no-pager", keys + ["--no-pager"], {"PAGER": "pager"}, False,
             "twelve-jis-80-colour.txt"),
            ("PAGER empty", keys, {"PAGER": ""}, False,
             "twelve-jis-80-colour.txt"),
            ("PAGER=cat", keys, {"PAGER": "cat"}, False,
             "twelve-jis-80-colour.txt"),
            ("less, told FRX", keys, {"PAGER": None}, True,
             "twelve-jis-80-colour.txt"),
            ("LESS as it is", keys, {"PAGER": None, "LESS": "-X"}, True,
             "twelve-jis-80-colour.txt"),
        ]
        for what, argv, variables, paged, view in cases:
            with self.subTest(what), WorkDir() as d:
                self.recording_pager(d)
                self.recording_pager(d, "less")
                env = utf8_env(PATH=d)  # no less of the system's
                env.pop("LESS", None)
                for name, value in variables.items():
                    if value is None:
                        env.pop(name, None)
                    else:
                        env[name] = os.path.join(d, value) \
                            if value == "pager" else value
                expected = file_bytes(os.path.join(
                    HISTORY_DATA if view.startswith("week") else KEYS_DATA,
                    view))
                session = self.run_on_a_terminal(argv, env)
                if paged:
                    self.assertEqual(session.wait(), 0)
                    self.assertEqual(file_bytes(os.path.join(d, "paged")),
                                     expected)
                    # A pager is told LESS=FRX (colours, one screen quits,
                    # the screen kept) unless LESS says otherwise.
                    self.assertEqual(file_bytes(os.path.join(d, "less")),
                                     variables.get("LESS", "FRX").encode())
                else:
                    shown = expected.replace(b"\r\n", b"\r\r\n")
                    self.assertEqual(session.read_exactly(len(shown)), shown)
                    self.assertEqual(session.wait(), 0)
                    self.assertFalse(os.path.exists(os.path.join(d, "paged")))
                self.assertEqual(session.settings(), session.initial_settings)

    def test_no_pager_a_view_that_fits_or_a_pipe_is_straight(self):
        with WorkDir() as d:
            pager = self.recording_pager(d)
            # Without less anywhere, PAGER unset: none.
            env = utf8_env(PATH=os.path.join(d, "nothing"))
            env.pop("PAGER")
            expected = golden("twelve-jis-80-colour.txt").replace(
                b"\r\n", b"\r\r\n")
            session = self.run_on_a_terminal(
                ["--keys", keys_data("twelve.log")], env)
            self.assertEqual(session.read_exactly(len(expected)), expected)
            self.assertEqual(session.wait(), 0)
            # The history below 40 columns is a line and the summary: it
            # fits the screen.
            summary = file_bytes(os.path.join(
                HISTORY_DATA, "week-80-blocks.txt")).split(b"\r\n\r\n", 1)[1]
            expected = ("グラフには 40 列いります。\r\n\r\n".encode("utf-8") +
                        summary).replace(b"\r\n", b"\r\r\n")
            session = self.run_on_a_terminal(
                ["--history", history_log("week")], utf8_env(PAGER=pager),
                columns=39)
            self.assertEqual(session.read_exactly(len(expected)), expected)
            self.assertEqual(session.wait(), 0)
            # A pipe.
            done = subprocess.run(
                [BINARY, "--keys", keys_data("twelve.log")],
                capture_output=True, env=c_env(PAGER=pager), timeout=TIMEOUT)
            self.assertEqual((done.returncode, done.stderr), (0, b""))
            self.assertEqual(done.stdout, golden("twelve-jis-80-ascii.txt"))
            self.assertFalse(os.path.exists(os.path.join(d, "paged")))

    def test_less_shows_a_screen_and_q_gives_the_terminal_back(self):
        harness.require(self, shutil.which("less"), "no less")
        env = utf8_env()
        env.pop("PAGER")
        env.pop("LESS", None)
        session = self.run_on_a_terminal(
            ["--keys", keys_data("twelve.log")], env)
        # The keyboard's first row, then less waits at its prompt.
        session.read_until("キーボード (JIS)".encode("utf-8"))
        session.send(b"q")
        self.assertEqual(session.wait(), 0)
        self.assertEqual(session.settings(), session.initial_settings)


class TheHistoryWithTheKeyFile(unittest.TestCase):

    def test_no_line_of_a_view_ends_in_a_blank(self):
        # English needs no word after a count where the Japanese has 回:
        # the line ends at the count, in both views, whatever the language.
        for language in ("en", "ja"):
            for view in (["--keys"], ["--history"]):
                with self.subTest(language=language, view=view):
                    shown = subprocess.run(
                        [BINARY, *view, keys_data("twelve.log"), "--lang",
                         language], capture_output=True, env=c_env(),
                        timeout=TIMEOUT)
                    self.assertEqual((shown.returncode, shown.stderr),
                                     (0, b""))
                    lines = shown.stdout.split(b"\n")
                    self.assertEqual(
                        [line for line in lines
                         if line.rstrip(b"\r").endswith(b" ")], [])
                    if language == "en":
                        self.assertIn(b"Runs: 12\r", lines)

    def test_the_minutes_a_day_count_the_seven_days_that_end_with_the_last(self):
        # Practices 6, 7 and 8 days before the latest, at the edges of their
        # days: the week is the latest's day and the six before it, whole
        # days, so only the latest and the one 6 days before count.
        practices = [
            # the log's date and time; the practice's minutes
            ("04-01-02 00:00", 140),  # 8 days before
            ("04-01-03 23:59", 70),   # 7 days before, at its day's end
            ("04-01-04 00:00", 14),   # 6 days before, at its day's start
            ("04-01-10 00:00", 7),    # the latest
        ]
        log_lines = b"".join(sjis("645 点, 645 文字/分, 0 %%, 日付: %s\r\n"
                                  % when) for when, _ in practices)
        key_lines = b"# pnt keys 1\r\n" + b"".join(
            b"20%sT%s:30 ms=%d mode=normal chars=a:1/0/100 pairs= wrong=\r\n"
            % (when[:8].encode(), when[9:].encode(), minutes * 60000)
            for when, minutes in practices)
        with WorkDir() as d:
            write_file(os.path.join(d, "pnt.log"), log_lines)
            write_file(os.path.join(d, "pnt.key"), key_lines)
            shown = subprocess.run([BINARY, "--history"], cwd=d,
                                   capture_output=True, env=c_env(),
                                   timeout=TIMEOUT)
        self.assertEqual((shown.returncode, shown.stderr), (0, b""))
        week = re.search(sjis("さいごの 7 日: 1 日 ") + rb"([\d.]+)" +
                         sjis(" 分間"), shown.stdout)
        self.assertIsNotNone(week, shown.stdout)
        self.assertEqual(float(week.group(1)), (14 + 7) / 7)

    def test_the_summary_tells_the_minutes_practised_a_day(self):
        # The twelve practices lie within the week that ends with the last:
        # their time, by a reading of the key file of its own, over 7 days.
        total_ms = 0
        with open(keys_data("twelve.key"), "rb") as key_file:
            for line in key_file.read().decode("ascii").split("\r\n")[1:-1]:
                total_ms += int(fields(line)[1]["ms"])
        minutes = total_ms / 60000 / 7
        shown = subprocess.run([BINARY, "--history", keys_data("twelve.log")],
                               capture_output=True, env=c_env(),
                               timeout=TIMEOUT)
        self.assertEqual((shown.returncode, shown.stderr), (0, b""))
        week = re.search(sjis("さいごの 7 日: 1 日 ") + rb"([\d.]+)" +
                         sjis(" 分間"), shown.stdout)
        self.assertIsNotNone(week, shown.stdout)
        self.assertAlmostEqual(float(week.group(1)), minutes, delta=0.05)
        self.assertEqual(shown.stdout, golden("twelve-history-80-ascii.txt"))
        # A log without a key file beside it gets no such line.
        with WorkDir() as d:
            shutil.copy(keys_data("twelve.log"), os.path.join(d, "pnt.log"))
            alone = subprocess.run([BINARY, "--history"], capture_output=True,
                                   env=c_env(), cwd=d, timeout=TIMEOUT)
            self.assertNotIn(sjis(" 分間\r\n"), alone.stdout)
            self.assertEqual(
                shown.stdout.replace(week.group(0) + b"\r\n", b""),
                alone.stdout)


if __name__ == "__main__":
    unittest.main()
