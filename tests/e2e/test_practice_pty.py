"""The typing practice on a terminal: strict typing with wrong keys, the
bell they ring, the results they give, the log line and today's best
score; and ESC."""

import os
import unittest
from datetime import datetime

from harness import (WorkDir, close_line, file_bytes, next_practice_line,
                     results_screen, sjis, type_practice, typed_chars,
                     with_model)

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


def keys_for(line, wrong_before, cursor_at):
    """The keys that type line with the wrong keys wrong_before[pos] in front
    of position pos, and a cursor key standing for the "H" at cursor_at.
    Returns the keys, the misses they make, and the echo: each character
    once it is right, after one bell for each wrong key before it."""
    keys = b""
    misses = 0
    echo = ""
    for pos, ch in enumerate(line):
        if pos == cursor_at:
            keys += CURSOR_UP
            misses += 1
            echo += BELL + ch
            continue
        wrong = wrong_before.get(pos, b"")
        keys += wrong + ch.encode("ascii")
        misses += len(wrong)
        echo += BELL * len(wrong) + ch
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
        # Nothing but the echo and a bell for each wrong key reach the
        # screen.
        test.assertEqual(s.expect_text(echo), b"", line)
        if i == 3:
            # While Enter is awaited, ESC is only a wrong key; the digit
            # after it is a second one.
            s.send(b"\x1b")
            test.assertEqual(s.expect_text(BELL), b"")
            clock.advance(SECONDS[i])
            s.send(b"7\r")
            test.assertEqual(s.expect_text(BELL), b"")
            misses += 2
        else:
            clock.advance(SECONDS[i])
            s.send(b"\r")
    test.assertTrue(capital_done and cursor_done,
                    "the lines had no capital or no H to mistype")
    return lines, misses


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


if __name__ == "__main__":
    unittest.main()
