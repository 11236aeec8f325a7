"""The typing practice on a terminal: strict typing with wrong keys, the
results they give, the log line and today's best score; and ESC."""

import os
import time
import unittest
from datetime import datetime

from harness import (WorkDir, close_line, expected_results, file_bytes,
                     log_line, next_practice_line, results_screen, with_model)

CURSOR_UP = b"\x1b[A"  # arrives as the two keys 0 and 48h, "H"
LONE_ESCAPE_PAUSE = 0.5  # seconds, so that ESC is not read as a sequence

START = datetime(2004, 1, 3, 8, 59, 50)
SECONDS = (7, 9, 6, 12, 8, 10, 5, 11, 9, 13)  # per line; 90 in all
FINISHED = datetime(2004, 1, 3, 9, 1, 20)  # across the full hour


def keys_for(line, wrong_before, cursor_at):
    """The keys that type line with the wrong keys wrong_before[pos] in front
    of position pos, and a cursor key standing for the "H" at cursor_at.
    Returns the keys and the misses they make."""
    keys = b""
    misses = 0
    for pos, ch in enumerate(line):
        if pos == cursor_at:
            keys += CURSOR_UP
            misses += 1
            continue
        wrong = wrong_before.get(pos, b"")
        keys += wrong + ch.encode("ascii")
        misses += len(wrong)
    return keys, misses


class PracticeOnATerminal(unittest.TestCase):
    def test_misses_timing_results_log_and_best_score(self):
        with WorkDir() as d:
            s, clock = with_model(d, START, pty=True)
            s.send(b"\r")
            typed = misses = 0
            capital_done = cursor_done = False
            for i in range(10):
                line = next_practice_line(s)
                typed += len(line) + 1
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
                keys, line_misses = keys_for(line, wrong_before, cursor_at)
                misses += line_misses
                s.send(keys)
                if i == 3:
                    # While Enter is awaited, ESC is only a wrong key.
                    s.expect_text(line)
                    s.send(b"\x1b")
                    time.sleep(LONE_ESCAPE_PAUSE)
                    clock.advance(SECONDS[i])
                    s.send(b"7\r")
                    misses += 2
                else:
                    close_line(s, line, clock, SECONDS[i])
            self.assertTrue(capital_done and cursor_done,
                            "the lines had no capital or no H to mistype")

            speed, miss_rate, score = expected_results(typed, misses, 90)
            self.assertGreater(score, 0)
            screen = s.menu()
            self.assertTrue(
                screen.startswith(b"\r\n\r\n" + results_screen(
                    s, speed, miss_rate, score, cheer=True)),
                screen)
            log = os.path.join(d, "pnt.log")
            self.assertEqual(file_bytes(log),
                             log_line(score, speed, miss_rate, FINISHED))
            self.assertIn(s.text("▼ 今日のはいすこあ: %d 点" % score), screen)

            # Abandoned on its first key: nothing changes.
            s.send(b"\r")
            line = next_practice_line(s)
            s.send(b"\x1b")
            screen = s.menu()
            self.assertTrue(screen.startswith(s.text("\r\n\r\n◎ ")), screen)
            self.assertIn(s.text("▼ 今日のはいすこあ: %d 点" % score), screen)
            self.assertEqual(file_bytes(log),
                             log_line(score, speed, miss_rate, FINISHED))
            self.assertEqual(s.quit(), 0)

    def test_escape_on_the_first_key_keeps_nothing(self):
        with WorkDir() as d:
            s, _ = with_model(d, START, pty=True)
            s.send(b"\r")
            next_practice_line(s)
            s.send(b"\x1b")
            screen = s.menu()
            self.assertTrue(screen.startswith(s.text("\r\n\r\n◎ ")), screen)
            self.assertIn(s.text("▼ 今日のはいすこあ: 0 点"), screen)
            self.assertFalse(os.path.exists(os.path.join(d, "pnt.log")))
            self.assertEqual(s.quit(), 0)


if __name__ == "__main__":
    unittest.main()
