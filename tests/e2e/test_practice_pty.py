"""The typing practice on a terminal: strict typing with wrong keys, the
bell they ring, the results they give, the log line and today's best
score; ESC; and a line stopped with Ctrl-Z and brought back."""

import os
import time
import unittest
from datetime import datetime

import pexpect
from harness import (BINARY, PRACTICE_SAMPLE, TIMEOUT, FixedClock, Session,
                     WorkDir, build_model, close_line, file_bytes,
                     next_practice_line, results_screen, sjis, type_practice,
                     typed_chars, with_model)

CURSOR_UP = b"\x1b[A"  # arrives as the two keys 0 and 48h, "H"

# On this clock and the practice sample the lines are always the same ones.
START = datetime(2004, 1, 3, 8, 59, 50)
SECONDS = (7, 9, 6, 12, 8, 10, 5, 11, 9, 13)  # per line; 90 in all
# The lines and misses of practice_with_misses() on this clock: 645 typed
# characters (Enter keys included) in 90 seconds are 430 a minute, 7 misses
# in them 1.08527 %, shown rounded up as 1.0853, and the score 430 x
# (10 - 1.08527) / 10 = 383.33 is 383.  The practice ends across the full
# hour, at 09:01:20.
TYPED = 645
MISSES = 7
RESULTS = dict(speed="430", miss_rate="1.0853", score=383,
               comment="おしーい　400 点までもう一息!!")
LOG = sjis("383 点, 430 文字/分, 1.0853 %, 日付: 04-01-03 09:01\r\n")


BELL = "\a"


def mark(ch):
    """What a wrong key shows at the cursor of a terminal that shows
    colours: the character due in red reverse video, the cursor back on it."""
    return "\x1b[7;31m" + ch + "\x1b[0m\b"


# Where Enter is due, a wrong key marks a blank, which Enter erases.
ENTER_MARK = mark(" ")
ENTER_MARK_ERASED = " \b"


def keys_for(line, wrong_before, cursor_at):
    """The keys that type line with the wrong keys wrong_before[pos] in front
    of position pos, and a cursor key standing for the "H" at cursor_at.
    Returns the keys, the misses they make, and the echo: each character
    once it is right, after one bell and one mark of it for each wrong key
    before it."""
    keys = b""
    misses = 0
    echo = ""
    for pos, ch in enumerate(line):
        if pos == cursor_at:
            keys += CURSOR_UP
            misses += 1
            echo += BELL + mark(ch) + ch
            continue
        wrong = wrong_before.get(pos, b"")
        keys += wrong + ch.encode("ascii")
        misses += len(wrong)
        echo += (BELL + mark(ch)) * len(wrong) + ch
    return keys, misses, echo


def practice_with_misses(test, s, clock):
    """Types a practice from the menu with misses of each kind: a small
    letter for a capital, three wrong keys in a row, a cursor key whose scan
    code is the "H" expected, and ESC and a digit while Enter is awaited.
    Returns the lines and the number of misses."""
    s.send(b"\r")
    lines = []
    misses = 0
    capital_done = cursor_done = False
    for i in range(10):
        line = next_practice_line(s)
        lines.append(line)
        wrong_before = {}
        cursor_at = None
        if not cursor_done and "H" in line:
            cursor_at = line.index("H")
            cursor_done = True
        capitals = [p for p, c in enumerate(line)
                    if c.isupper() and p != cursor_at]
        if not capital_done and capitals:
            wrong_before[capitals[0]] = line[capitals[0]].lower().encode()
            capital_done = True
        if i == 2:
            wrong_before[5] = b"123"  # never in a practice line
        keys, line_misses, echo = keys_for(line, wrong_before, cursor_at)
        misses += line_misses
        s.send(keys)
        # Nothing but the echo, and a bell and a mark of the character due
        # for each wrong key, reach the screen.
        test.assertEqual(s.expect_text(echo), b"", line)
        if i == 3:
            # While Enter is awaited, ESC is only a wrong key; the digit
            # after it is a second one.
            s.send(b"\x1b")
            test.assertEqual(s.expect_text(BELL + ENTER_MARK), b"")
            clock.advance(SECONDS[i])
            s.send(b"7\r")
            test.assertEqual(s.expect_text(BELL + ENTER_MARK +
                                           ENTER_MARK_ERASED), b"")
            misses += 2
        else:
            clock.advance(SECONDS[i])
            s.send(b"\r")
    test.assertTrue(capital_done and cursor_done,
                    "the lines had no capital or no H to mistype")
    return lines, misses


class AWrongKeyIsMarked(unittest.TestCase):
    def test_the_character_due_is_marked_as_the_terminal_can_show_it(self):
        # Reverse video without colours; nothing on a terminal that takes no
        # sequences: the bell alone there.
        cases = [("colours", {}, mark),
                 ("NO_COLOR", {"NO_COLOR": "1"},
                  lambda ch: "\x1b[7m" + ch + "\x1b[0m\b"),
                 ("TERM=dumb", {"TERM": "dumb"}, lambda ch: "")]
        for what, env, marked in cases:
            with self.subTest(what), WorkDir() as d:
                clock = FixedClock(d, START)
                s = Session(d, clock, pty=True, env=env)
                s.menu()
                build_model(s, file_bytes(PRACTICE_SAMPLE))
                s.send(b"\r")
                line = next_practice_line(s)
                s.send(b"#" + line[0].encode("ascii"))
                self.assertEqual(s.expect_text(BELL + marked(line[0]) +
                                               line[0]), b"")
                s.send(line[1:].encode("ascii") + b"#")
                self.assertEqual(s.expect_text(line[1:] + BELL +
                                               marked(" ")), b"")
                s.send(b"\r")
                # Enter erases the blank marked where it was due.
                erased = ENTER_MARK_ERASED if marked(" ") else ""
                self.assertEqual(s.expect_text(erased + "\r\n"), b"")
                s.send(b"\x1b")
                s.menu()
                self.assertEqual(s.quit(), 0)


class PracticeOnATerminal(unittest.TestCase):
    def test_misses_timing_results_log_and_best_score(self):
        with WorkDir() as d:
            s, clock = with_model(d, START, pty=True)
            lines, misses = practice_with_misses(self, s, clock)
            self.assertEqual((typed_chars(lines), misses), (TYPED, MISSES))
            screen = s.menu()
            self.assertTrue(
                screen.startswith(b"\r\n\r\n" + results_screen(
                    s, cheer=True, **RESULTS)),
                screen)
            self.assertEqual(file_bytes(os.path.join(d, "pnt.log")), LOG)
            self.assertIn(s.text("▼ 今日のはいすこあ: %d 点" %
                                 RESULTS["score"]), screen)
            self.assertEqual(s.quit(), 0)

    def test_quiet_rings_no_bell_and_counts_the_same_misses(self):
        # -q and --quiet on the command line: the practice goes as without
        # them, every key the same, but a wrong key rings no bell: only its
        # mark shows.
        # One miss in 645 characters in 90 seconds: 430 a minute, a miss
        # rate of 0.155039 % (0.1551 shown), and 430 x (10 - 0.155039) / 10
        # = 423.33 points, whichever option.
        for option in (None, "-q", "--quiet"):
            with self.subTest(option=option), WorkDir() as d:
                quiet = option is not None
                s, clock = with_model(d, START, pty=True, argv=[BINARY] + (
                    [option] if quiet else []))
                s.send(b"\r")
                for i in range(10):
                    line = next_practice_line(s)
                    wrong = {0: b"1"} if i == 0 else {}
                    keys, _, echo = keys_for(line, wrong, None)
                    s.send(keys)
                    self.assertEqual(s.expect_text(
                        echo.replace(BELL, "") if quiet else echo), b"", line)
                    clock.advance(SECONDS[i])
                    s.send(b"\r")
                screen = s.menu()
                self.assertTrue(screen.startswith(b"\r\n\r\n" + results_screen(
                    s, speed="430", miss_rate="0.1551", score=423, cheer=True,
                    comment="なにも言うことはない!　ｔｒｒ 500 点をめざせっ!!")),
                    screen)
                if quiet:
                    self.assertNotIn(BELL.encode(), screen)
                self.assertEqual(
                    file_bytes(os.path.join(d, "pnt.log")),
                    sjis("423 点, 430 文字/分, 0.1551 %, 日付: 04-01-03 09:01"
                         "\r\n"))
                self.assertEqual(s.quit(), 0)

    def test_escape_on_the_first_key_keeps_nothing(self):
        # Before any result, and after one that set today's best score and
        # wrote a log line.
        # The practice before has the same 645 characters, in 60 seconds.
        cases = [("first practice", 0, 0, None),
                 ("after a result", 1, 645,
                  sjis("645 点, 645 文字/分, 0 %, 日付: 04-01-03 09:00\r\n"))]
        for what, practices, best, log in cases:
            with self.subTest(what), WorkDir() as d:
                s, clock = with_model(d, START, pty=True)
                for _ in range(practices):
                    type_practice(s, clock)
                    s.menu()
                s.send(b"\r")
                next_practice_line(s)
                s.send(b"\x1b")
                screen = s.menu()
                self.assertTrue(screen.startswith(s.text("\r\n\r\n◎ ")),
                                screen)
                self.assertIn(s.text("▼ 今日のはいすこあ: %d 点" % best),
                              screen)
                log_path = os.path.join(d, "pnt.log")
                if log is None:
                    self.assertFalse(os.path.exists(log_path))
                else:
                    self.assertEqual(file_bytes(log_path), log)
                self.assertEqual(s.quit(), 0)


SHELL_PROMPT = "pnt-test$ "


class StopAndContinue(unittest.TestCase):
    def test_a_line_stopped_and_continued_is_shown_again_and_not_timed(self):
        # The program runs under a shell with job control.  The first line is
        # stopped twice, once after five characters and once while Enter is
        # awaited (and then sent on in the background, where it stops again
        # as soon as it reads), and stays away from the terminal for minutes
        # each time; those minutes are not the line's.  With 6 seconds a
        # line, the practice is the one of 645 characters in 60 seconds.
        with WorkDir() as d:
            clock = FixedClock(d, START)
            s = Session(d, clock, pty=True, argv=["/bin/dash", "-i"],
                        env={"PS1": SHELL_PROMPT})
            s.expect_text(SHELL_PROMPT)
            s.send(BINARY.encode() + b"\r")
            s.menu()
            build_model(s, file_bytes(PRACTICE_SAMPLE))
            s.send(b"\r")
            first = next_practice_line(s)
            s.send(first[:5].encode())
            s.expect_text(first[:5])
            self.stop_and_continue(s, clock, first, 5, seconds=2, minutes=10)
            s.send(first[5:].encode())
            self.assertEqual(s.expect_text(first[5:]), b"")
            self.stop_and_continue(s, clock, first, len(first), seconds=3,
                                   minutes=5, background=True)
            clock.advance(1)
            s.send(b"\r")
            lines = [first]
            for _ in range(9):
                line = next_practice_line(s)
                self.assertEqual(s.child.before, b"")
                s.send(line.encode("ascii"))
                close_line(s, line, clock, 6)
                lines.append(line)
            self.assertEqual(typed_chars(lines), TYPED)
            screen = s.menu()
            self.assertTrue(screen.startswith(b"\r\n\r\n" + results_screen(
                s, speed="645", miss_rate="0", score=645, cheer=True,
                comment="なにも言うことはない!　ｔｒｒ 500 点をめざせっ!!")),
                screen)
            # Ended at 08:59:50, after 60 seconds typed and 15 minutes
            # stopped.
            self.assertEqual(
                file_bytes(os.path.join(d, "pnt.log")),
                sjis("645 点, 645 文字/分, 0 %, 日付: 04-01-03 09:15\r\n"))
            s.send(b"q")
            s.expect_text(SHELL_PROMPT)

    def test_a_stop_that_the_system_ignores_changes_nothing(self):
        # Started on its own, with no shell to stop for, the program cannot
        # stop: it goes on with the line, and shows nothing again.
        with WorkDir() as d:
            s, clock = with_model(d, START, pty=True)
            s.send(b"\r")
            line = next_practice_line(s)
            s.send(line[:5].encode())
            s.expect_text(line[:5])
            s.send(b"\x1a")
            # A key that comes before the program has met the stop is
            # dropped with the rest of the input, as on every stop: wrong
            # keys go until one rings the bell.
            deadline = time.monotonic() + TIMEOUT
            while True:
                s.send(b"#")
                if s.child.expect_exact([b"\a", pexpect.TIMEOUT],
                                        timeout=0.2) == 0:
                    break
                self.assertLess(time.monotonic(), deadline)
            self.assertEqual(s.child.before, b"")
            s.send(line[5:].encode())
            # Nothing but the bells and marks of the wrong keys still on
            # their way.
            self.assertEqual(s.expect_text(line[5:]).replace(
                mark(line[5]).encode(), b"").strip(b"\a"), b"")
            s.send(b"\x1b")  # a miss while Enter is awaited
            self.assertEqual(s.expect_text("\a"), b"")

    def stop_and_continue(self, s, clock, line, typed, seconds, minutes,
                          background=False):
        """With the first typed characters of line echoed: lets seconds
        pass, stops the program with Ctrl-Z, lets minutes pass (half of them
        in the background after bg, when background), and brings it back
        with fg.  The line and what was typed of it come again, on a line of
        their own."""
        clock.advance(seconds)
        s.send(b"\x1a")
        s.expect_text(SHELL_PROMPT)
        if background:
            clock.advance(30 * minutes)
            s.send(b"bg\r")
            s.expect_text("bg\r\n")
            s.expect_text(SHELL_PROMPT)
            # The program reads, so the system stops it again.
            deadline = time.monotonic() + TIMEOUT
            while True:
                s.send(b"jobs\r")
                if b"Stopped" in s.expect_text(SHELL_PROMPT):
                    break
                self.assertLess(time.monotonic(), deadline)
                time.sleep(0.05)
            clock.advance(30 * minutes)
        else:
            clock.advance(60 * minutes)
        s.send(b"fg\r")
        s.expect_text("fg\r\n")
        shown_again = "\r\n" + line + "^M\r\n" + line[:typed]
        # Before it, only what the shell writes: the job it brings back.
        self.assertEqual(s.expect_text(shown_again), BINARY.encode() + b"\r\n")

if __name__ == "__main__":
    unittest.main()
