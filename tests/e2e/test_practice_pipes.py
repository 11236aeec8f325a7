"""The practice commands through pipes: the log setting (L), the data
test (T), the result log of completed practices, no bell for wrong keys,
the clock's seed, and the refusals without a model."""

import os
import unittest
from datetime import datetime

from harness import (PRACTICE_SAMPLE, TINY_SAMPLE, FixedClock, Session,
                     WorkDir, build_model, close_line, data_test, file_bytes,
                     next_practice_line, sjis, type_practice, typed_chars,
                     with_model)

# On this clock and the practice sample the first practice has lines of 633
# characters (Enter keys included) and the second 635; on the tiny sample
# 21.  Each line takes 12 seconds, 120 the practice.
START = datetime(1993, 5, 17, 14, 0, 0)
SECONDS = (12,) * 10  # per line
# Without a miss, 633 characters in 120 seconds are 316.5 a minute and score
# 316; 635 are 317.5 and 317; 21 are 10.5 and 10.
FIRST_LOG_LINE = sjis("316 点, 316.5 文字/分, 0 %, 日付: 93-05-17 14:02\r\n")
SECOND_LOG_LINE = sjis("317 点, 317.5 文字/分, 0 %, 日付: 93-05-17 14:04\r\n")
TINY_LOG_LINE = sjis(" 10 点, 10.5 文字/分, 0 %, 日付: 93-05-17 14:02\r\n")


def set_log(s, answer, shown_before, shown_after):
    """The L command, answered with answer."""
    s.send(b"l")
    s.expect_text("ろぐふぁいる [%s]: " % shown_before)
    s.send(answer + b"\r")
    s.expect_text("ろぐふぁいる [%s]: \r\n" % shown_after)
    s.menu()


class Refusals(unittest.TestCase):
    def test_practice_and_data_test_need_a_model(self):
        with WorkDir() as d:
            s = Session(d)
            s.menu()
            for key, echo in ((b"\r", b""), (b"t", b"t"), (b"T", b"T")):
                s.send(key)
                screen = s.menu()
                self.assertTrue(screen.startswith(echo + sjis(
                    "\r\n\r\nマルコフデータをよみこんでください。"
                    "\r\n\r\n◎ ")), screen)
            self.assertEqual(s.quit(), 0)
            self.assertEqual(os.listdir(d), [])


class LogSetting(unittest.TestCase):
    def test_switched_off_the_log_is_neither_asked_for_nor_written(self):
        with WorkDir() as d:
            s, _ = with_model(d, START)
            set_log(s, b"", "pnt.log", "なし")
            data_test(self, s)
            type_practice(s, seconds=SECONDS)
            s.menu()
            set_log(s, b"", "なし", "なし")
            self.assertEqual(s.quit(), 0)
            self.assertEqual(sorted(os.listdir(d)), ["clock", "sample.txt"])

    def test_a_new_name_is_created_then_appended_to(self):
        with WorkDir() as d:
            s, clock = with_model(d, START)
            set_log(s, b"results.log", "pnt.log", "results.log")
            log = os.path.join(d, "results.log")
            self.assertFalse(os.path.exists(log))
            expected = b""
            for typed, line in ((633, FIRST_LOG_LINE),
                                (635, SECOND_LOG_LINE)):
                lines = type_practice(s, clock, SECONDS)
                self.assertEqual(typed_chars(lines), typed)
                s.menu()
                expected += line
                self.assertEqual(file_bytes(log), expected)
            set_log(s, b"other.log", "results.log", "other.log")
            self.assertEqual(s.quit(), 0)
            self.assertFalse(os.path.exists(os.path.join(d, "pnt.log")))

    def test_a_name_that_cannot_be_opened(self):
        with WorkDir() as d:
            s, clock = with_model(d, START)
            set_log(s, b"nodir/pnt.log", "pnt.log", "nodir/pnt.log")
            error = "えらー: [nodir/pnt.log] がおーぷんできません.\r\n"
            # The data test reports it and keeps the log on.
            for _ in range(2):
                data_test(self, s, b"y", sjis("y\r\n" + error + "\r\n"))
            # A practice reports it once, above the results, and switches
            # the log off.
            type_practice(s, clock, SECONDS)
            screen = s.menu()
            self.assertTrue(screen.startswith(
                sjis("\r\n\r\n" + error + "入力速度: ")), screen)
            type_practice(s, clock, SECONDS)
            screen = s.menu()
            self.assertTrue(screen.startswith(sjis("\r\n\r\n入力速度: ")),
                            screen)
            data_test(self, s)
            set_log(s, b"", "nodir/pnt.log", "なし")
            self.assertEqual(s.quit(), 0)
            self.assertEqual(sorted(os.listdir(d)), ["clock", "sample.txt"])


class DataTestLog(unittest.TestCase):
    def test_yes_appends_the_lines_over_a_final_end_of_file_mark(self):
        with WorkDir() as d:
            log = os.path.join(d, "pnt.log")
            with open(log, "wb") as f:
                f.write(b"old line\r\n\x1a")
            s, _ = with_model(d, START)
            lines = data_test(self, s, b"y", b"y\r\n\r\n")
            self.assertEqual(file_bytes(log), b"old line\r\n" + b"".join(
                line.encode() + b"\r\n" for line in lines))
            more = data_test(self, s, b"Y", b"Y\r\n\r\n")
            self.assertEqual(file_bytes(log), b"old line\r\n" + b"".join(
                line.encode() + b"\r\n" for line in lines + more))
            self.assertEqual(s.quit(), 0)

    def test_any_other_answer_touches_no_file(self):
        with WorkDir() as d:
            s, _ = with_model(d, START)
            # A key below 20h is not echoed.
            for key, echo in ((b"n", b"n"), (b"\x1b", b""), (b"\r", b""),
                              (b"x", b"x")):
                data_test(self, s, key, echo + b"\r\n\r\n")
            self.assertEqual(s.quit(), 0)
            self.assertEqual(sorted(os.listdir(d)), ["clock", "sample.txt"])


class MissCount(unittest.TestCase):
    def test_misses_stop_at_65535(self):
        # 70000 wrong keys count as 65535: 100 x 65535 / 633 = 10353.08057 %
        # of the 633 characters, shown rounded up as 10353.0806.
        with WorkDir() as d:
            s, clock = with_model(d, START)
            s.send(b"\r")
            lines = []
            for i in range(10):
                line = next_practice_line(s)
                lines.append(line)
                # Digits are never in a line: each is a wrong key.
                wrong = b"1" * 70000 if i == 0 else b""
                s.send(wrong + line.encode("ascii"))
                close_line(s, line, clock, SECONDS[i])
            self.assertEqual(typed_chars(lines), 633)
            screen = s.menu()
            self.assertTrue(screen.startswith(sjis(
                "\r\n\r\n入力速度: 316.5 文字/分\r\nミス率: 10353.0806 %\r\n"
                "得点: 0\r\n")), screen)
            self.assertEqual(s.quit(), 0)


class NoBellThroughPipes(unittest.TestCase):
    def test_wrong_keys_write_nothing(self):
        # Each line is typed with wrong keys before its characters and
        # before its Enter: the screen holds the line's echo and nothing else.
        with WorkDir() as d:
            s, clock = with_model(d, START)
            s.send(b"\r")
            for i in range(10):
                line = next_practice_line(s)
                s.send(b"12" + line[:3].encode("ascii") + b"#" +
                       line[3:].encode("ascii") + b"\x1b9")
                self.assertEqual(s.expect_text(line), b"")
                clock.advance(SECONDS[i])
                s.send(b"\r")
            screen = s.menu()
            self.assertTrue(screen.startswith(b"\r\n\r\n" + sjis(
                "入力速度: 316.5 文字/分\r\n")), screen)
            self.assertNotIn(b"\a", screen)
            self.assertEqual(s.quit(), 0)


class TinySample(unittest.TestCase):
    def test_a_model_of_a_few_words_still_gives_lines_and_a_practice(self):
        with WorkDir() as d:
            s, clock = with_model(d, START, sample_bytes=TINY_SAMPLE)
            # Such a model leaves the context almost at once, and its lines
            # can end short of 60 characters, but they do end.
            lines = data_test(self, s, b"y", b"y\r\n\r\n", shortest=1)
            self.assertEqual(
                file_bytes(os.path.join(d, "pnt.log")),
                b"".join(line.encode() + b"\r\n" for line in lines))
            lines = type_practice(s, clock, SECONDS)
            self.assertEqual(typed_chars(lines), 21)
            s.menu()
            self.assertTrue(file_bytes(os.path.join(d, "pnt.log")).endswith(
                TINY_LOG_LINE))
            self.assertEqual(s.quit(), 0)


class ClockSeed(unittest.TestCase):
    def lines_after_start(self, start):
        """The lines of T after M of the practice sample, in a program
        started with the clock at start."""
        with WorkDir() as d:
            s = Session(d, FixedClock(d, start))
            s.menu()
            build_model(s, file_bytes(PRACTICE_SAMPLE))
            lines = data_test(self, s, b"n", b"n\r\n\r\n")
            self.assertEqual(s.quit(), 0)
            return lines

    def test_the_time_of_day_seeds_the_lines(self):
        # The seed is hour x 1200 + minute x 60 + second: 00:20:00 and
        # 01:00:00 both give 1200, on any day; 00:20:01 gives 1201.
        seed_1200 = self.lines_after_start(datetime(2004, 1, 3, 0, 20, 0))
        self.assertEqual(
            self.lines_after_start(datetime(1999, 12, 31, 1, 0, 0)), seed_1200)
        self.assertEqual(
            self.lines_after_start(datetime(2004, 1, 3, 0, 20, 0)), seed_1200)
        self.assertNotEqual(
            self.lines_after_start(datetime(2004, 1, 3, 0, 20, 1)), seed_1200)


if __name__ == "__main__":
    unittest.main()
