"""What the times of a practice's keys tell: a practice typed through a
pseudo-terminal on a clock that times every key, with planted pauses and
wrong keys, shows under its results the median and the 90th percentile of
the time from key to key, the hesitations, the time lost to misses and the
speed without it, each as a reading of the typed keys of its own gives it,
and keeps them in its key line; through pipes the same practice shows and
keeps none of them."""

import math
import os
import re
import unittest
from datetime import datetime

from harness import (WorkDir, file_bytes, next_practice_line, with_model)

START = datetime(2004, 1, 3, 8, 59, 50)

FIRST_KEY = 0.8     # s from a line's showing to its first key
KEY = 0.15          # from one right key to the next
SLOW_KEY = 0.25     # every seventh key of a line
PAUSE = 2.0         # before the planted pauses
ENTER = 0.2         # from a line's last key to its Enter
WRONG_AFTER = 0.12  # a wrong key this long after the cursor came
RIGHT_AFTER = 0.4   # and the right one this long after the wrong one
PAUSES = {(1, 10), (4, 30), (8, 3)}          # (line, position)
WRONG = {(0, 5), (2, 20), (5, 40), (9, 12)}  # a wrong key before these
WRONG_KEY = b"#"  # never in a practice line


def type_timed_practice(s, clock, terminal):
    """Types a practice from the menu, key by key, the clock moved on before
    each key as the schedule above says.  Returns the time of each right
    key (Enter included) from the cursor's coming to its character, the
    time from each first wrong key to its right one, and the lines."""
    s.send(b"\r")
    intervals, lost, lines = [], [], []
    for n in range(10):
        line = next_practice_line(s)
        lines.append(line)
        for i, ch in enumerate(line + "\r"):
            if i == 0:
                wait = FIRST_KEY
            elif i == len(line):
                wait = ENTER
            elif (n, i) in PAUSES:
                wait = PAUSE
            elif i % 7 == 0:
                wait = SLOW_KEY
            else:
                wait = KEY
            if (n, i) in WRONG:
                clock.advance(WRONG_AFTER)
                s.send(WRONG_KEY)
                if terminal:
                    # The bell, then the character due marked at the
                    # cursor (a blank for Enter): all of it, so that the
                    # echo waited for below is the right key's.
                    s.expect_text("\a\x1b[7;31m" + (" " if ch == "\r" else ch)
                                  + "\x1b[0m\b")
                clock.advance(RIGHT_AFTER)
                intervals.append(WRONG_AFTER + RIGHT_AFTER)
                lost.append(RIGHT_AFTER)
            else:
                clock.advance(wait)
                intervals.append(wait)
            s.send(ch.encode("ascii"))
            if ch != "\r":
                s.expect_text(ch)
    return intervals, lost, lines


def nearest_rank(values, percent):
    ordered = sorted(values)
    return ordered[max(1, math.ceil(len(ordered) * percent / 100)) - 1]


class TimesOfTheKeys(unittest.TestCase):

    def test_the_figures_are_those_of_the_typed_keys(self):
        with WorkDir() as d:
            s, clock = with_model(d, START, pty=True, monotonic=True)
            intervals, lost, lines = type_timed_practice(s, clock, True)
            screen = s.menu().decode("utf-8")
            self.assertEqual(s.quit(), 0)
            typed = sum(len(line) + 1 for line in lines)
            # An independent reading of the keys as they were typed.
            ms = [round(t * 1000) for t in intervals]
            median = nearest_rank(ms, 50)
            p90 = nearest_rank(ms, 90)
            hesitations = sum(1 for t in ms if t > 3 * median)
            lost_ms = round(sum(lost) * 1000)
            without = round(typed * 60000 / (sum(ms) - lost_ms))
            self.assertEqual((median, p90, hesitations, lost_ms, without),
                             (150, 250, 17, 1600, 329))
            shown = re.search(
                r"▼ キーの間: まんなか (\d+) ms  90% (\d+) ms  そろい (\d+)"
                r"  ためらい (\d+) 回\r\n  ミスのロス: ([\d.]+) 秒 "
                r"\(なしなら (\d+) 文字/分\)  おそいのは "
                r"(かわるがわる|かたてだけ|おなじゆび) (\d+) ms\r\n\r\n",
                screen)
            self.assertIsNotNone(shown, screen)
            self.assertEqual(shown.group(1, 2, 4, 5, 6),
                             ("150", "250", "17", "1.6", "329"))
            self.assertLessEqual(int(shown.group(3)), 100)
            # Under the comment, before the menu.
            self.assertLess(screen.index("こめんと: "), shown.start())
            key_line = file_bytes(os.path.join(d, "pnt.key")).decode(
                "ascii").split("\r\n")[1]
            fields = dict(f.split("=", 1) for f in key_line.split(" ")[1:])
            self.assertEqual(
                (fields["median"], fields["p90"], fields["hesitations"],
                 fields["lostms"], fields["ms"]),
                ("150", "250", "17", "1600", str(sum(ms))))
            self.assertEqual(fields["consistency"], shown.group(3))

    def test_through_pipes_the_same_practice_shows_and_keeps_none(self):
        with WorkDir() as d:
            s, clock = with_model(d, START, pty=False, monotonic=True)
            type_timed_practice(s, clock, False)
            screen = s.menu()
            self.assertEqual(s.quit(), 0)
            self.assertNotIn("キーの間".encode("cp932"), screen)
            key_line = file_bytes(os.path.join(d, "pnt.key")).split(
                b"\r\n")[1]
            self.assertRegex(key_line, rb" wrong=\S*$")


if __name__ == "__main__":
    unittest.main()
