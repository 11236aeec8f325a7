"""The practice commands through pipes: the log setting (L), the data
test (T), the result log of completed practices, and the refusals without a
model."""

import os
import unittest
from datetime import datetime

from harness import (Session, TINY_SAMPLE, WorkDir, close_line,
                     expected_results, file_bytes, log_line, next_practice_line,
                     real_text, sjis, type_practice, with_model)

START = datetime(1993, 5, 17, 14, 0, 0)
SECONDS = (12,) * 10  # per line


def practice_log_line(lines, clock):
    """The log line of a practice typed without a miss, finished now."""
    typed = sum(len(line) + 1 for line in lines)
    speed, miss_rate, score = expected_results(typed, 0, sum(SECONDS))
    return log_line(score, speed, miss_rate, clock.now)


def set_log(s, answer, shown_before, shown_after):
    """The L command, answered with answer."""
    s.send(b"l")
    s.expect_text("ろぐふぁいる [%s]: " % shown_before)
    s.send(answer + b"\r")
    s.expect_text("ろぐふぁいる [%s]: \r\n" % shown_after)
    s.menu()


PRACTICE_CHARACTERS = set("abcdefghijklmnopqrstuvwxyz"
                          "ABCDEFGHIJKLMNOPQRSTUVWXYZ '.")


def data_test(test, s, answer, prefix, shortest=60):
    """The T command, answering the log question with answer (None: no
    question expected).  Checks that the screen up to the next menu is prefix,
    twenty practice lines of shortest to 127 characters and an empty line;
    returns the lines."""
    s.send(b"t")
    if answer is not None:
        s.expect_text("ログをとりますか? [y/n]: ")
        s.send(answer)
    screen = s.menu()
    test.assertTrue(screen.startswith(prefix), screen)
    parts = screen[len(prefix):].split(b"\r\n", 20)
    test.assertTrue(parts[20].startswith(sjis("\r\n◎ ")), screen)
    lines = [part.decode("ascii") for part in parts[:20]]
    for line in lines:
        test.assertTrue(shortest <= len(line) <= 127, line)
        test.assertFalse(line.endswith(" "), line)
        test.assertLessEqual(set(line), PRACTICE_CHARACTERS, line)
    return lines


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
            data_test(self, s, None, b"t\r\n\r\n")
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
            for _ in range(2):
                lines = type_practice(s, clock, SECONDS)
                s.menu()
                expected += practice_log_line(lines, clock)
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
            data_test(self, s, None, b"t\r\n\r\n")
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
                l.encode() + b"\r\n" for l in lines))
            more = data_test(self, s, b"Y", b"Y\r\n\r\n")
            self.assertEqual(file_bytes(log), b"old line\r\n" + b"".join(
                l.encode() + b"\r\n" for l in lines + more))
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
        with WorkDir() as d:
            s, clock = with_model(d, START)
            s.send(b"\r")
            typed = 0
            for i in range(10):
                line = next_practice_line(s)
                typed += len(line) + 1
                # Digits are never in a line: each is a wrong key.
                wrong = b"1" * 70000 if i == 0 else b""
                s.send(wrong + line.encode("ascii"))
                close_line(s, line, clock, SECONDS[i])
            screen = s.menu()
            self.assertTrue(screen.startswith(sjis(
                "\r\n\r\n入力速度: %s 文字/分\r\nミス率: %s %%\r\n得点: 0\r\n"
                % (real_text(60.0 * typed / sum(SECONDS)),
                   real_text(100.0 * 65535 / typed)))), screen)
            self.assertEqual(s.quit(), 0)


class TinySample(unittest.TestCase):
    def test_a_model_of_a_few_words_still_gives_lines_and_a_practice(self):
        with WorkDir() as d:
            s, clock = with_model(d, START, sample_bytes=TINY_SAMPLE)
            # Such a model leaves the context almost at once, and its lines
            # can end short of 60 characters, but they do end.
            lines = data_test(self, s, b"y", b"y\r\n\r\n", shortest=1)
            self.assertEqual(file_bytes(os.path.join(d, "pnt.log")),
                             b"".join(l.encode() + b"\r\n" for l in lines))
            lines = type_practice(s, clock, SECONDS)
            s.menu()
            self.assertTrue(file_bytes(os.path.join(d, "pnt.log")).endswith(
                practice_log_line(lines, clock)))
            self.assertEqual(s.quit(), 0)


if __name__ == "__main__":
    unittest.main()
