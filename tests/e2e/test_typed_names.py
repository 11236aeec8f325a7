"""File names typed on a UTF-8 terminal: the file is the one whose name was
typed, also when CP932 holds its character and another as one."""

import os
import unittest
from datetime import datetime

from harness import (EXTRACTION_END, EXTRACTION_START, OVERWRITE_QUESTION,
                     TINY_SAMPLE, Session, WorkDir, file_bytes, type_practice,
                     with_model, write_file)

# Pairs of characters that CP932 holds as one, which it shows as the
# second.
SHARED = [("〜", "～"), ("−", "－"), ("‖", "∥"), ("¢", "￠"), ("£", "￡"),
          ("¬", "￢"), ("—", "―")]
NOT_FOUND = "えらー: [%s] がみつかりません.\r\n"
TOO_SMALL = "標本が小さすぎます。\r\n"


def name_with(ch):
    return "練習%sその1.txt" % ch


def shown(name):
    """A name as the program shows it, as CP932 holds it: each character of
    a pair as the second."""
    for typed, as_shown in SHARED:
        name = name.replace(typed, as_shown)
    return name


def answer(s, key, prompt, name):
    """Presses key and answers prompt with name as typed; returns the
    screen after the line end that the echo of the name (as shown) ends
    with, up to the next menu or the overwrite question."""
    s.send(key)
    s.expect_text(prompt)
    s.send(name.encode("utf-8") + b"\r")
    s.expect_text(shown(name) + "\r\n")
    s.child.expect_exact([s.text("[どれ?]: "), s.text(OVERWRITE_QUESTION)])
    return s.child.before + s.child.after


class NamesAsTyped(unittest.TestCase):
    def extract(self, s, typed):
        return answer(s, b"m", "ひょうほんふぁいる [pnt.eng]: ", typed)

    def model_file(self, s, key, typed):
        return answer(s, key, "でーたふぁいる [pnt.dat]: ", typed)

    def test_a_sample_opens_by_the_name_typed(self):
        # Only the file of the first form is there: typed that way it opens
        # (and shows as CP932 shows it); typed the other way it is not found.
        for typed, shown in SHARED:
            with self.subTest(typed=typed), WorkDir() as d:
                write_file(os.path.join(d, name_with(typed)), TINY_SAMPLE)
                s = Session(d, pty=True)
                s.menu()
                screen = self.extract(s, name_with(typed))
                self.assertTrue(screen.startswith(s.text(
                    "\r\n" + EXTRACTION_START % name_with(shown) +
                    EXTRACTION_END)), screen)
                screen = self.extract(s, name_with(shown))
                self.assertTrue(screen.startswith(s.text(
                    "\r\n" + NOT_FOUND % name_with(shown))), screen)
                self.assertEqual(s.quit(), 0)

    def test_of_two_files_shown_the_same_each_opens_by_its_own_name(self):
        # The file of the first form is too small to be a sample.
        for typed, other in SHARED:
            with self.subTest(typed=typed), WorkDir() as d:
                write_file(os.path.join(d, name_with(typed)), b"abcd\n")
                write_file(os.path.join(d, name_with(other)), TINY_SAMPLE)
                s = Session(d, pty=True)
                s.menu()
                start = "\r\n" + EXTRACTION_START % name_with(other)
                for name, end in ((name_with(typed), TOO_SMALL),
                                  (name_with(other), EXTRACTION_END)):
                    screen = self.extract(s, name)
                    self.assertTrue(
                        screen.startswith(s.text(start + end)), screen)
                self.assertEqual(s.quit(), 0)

    def test_a_model_file_is_saved_and_loaded_by_the_name_typed(self):
        with WorkDir() as d:
            s, _ = with_model(d, datetime(2004, 1, 3, 9, 0, 0), pty=True)
            for typed, shown in SHARED:
                with self.subTest(typed=typed):
                    name = "model%s.dat" % typed
                    self.model_file(s, b"w", name)
                    self.assertEqual(os.listdir(d).count(name), 1)
                    self.assertNotIn("model%s.dat" % shown, os.listdir(d))
                    # Saved again: it is there, and the question says so.
                    screen = self.model_file(s, b"w", name)
                    self.assertTrue(screen.endswith(s.text(
                        "\r\nえらー: [model%s.dat" % shown +
                        OVERWRITE_QUESTION)), screen)
                    s.send(b"n")
                    s.menu()
                    screen = self.model_file(s, b"r", name)
                    self.assertIn(s.text("おーぷん: [model%s.dat]" % shown),
                                  screen)
            self.assertEqual(s.quit(), 0)

    def test_the_log_is_written_by_the_name_typed(self):
        # Another name is typed between the L command and the practice.  On
        # this clock the practice is 645 characters, typed in 60 seconds.
        with WorkDir() as d:
            s, clock = with_model(d, datetime(2004, 1, 3, 8, 59, 50),
                                  pty=True)
            s.send(b"l")
            s.expect_text("ろぐふぁいる [pnt.log]: ")
            s.send("ログ〜.log\r".encode("utf-8"))
            s.expect_text("ろぐふぁいる [ログ～.log]: \r\n")
            s.menu()
            self.extract(s, "pnt～.eng")
            type_practice(s, clock)
            s.menu()
            self.assertEqual(sorted(n for n in os.listdir(d)
                                    if n.endswith(".log")), ["ログ〜.log"])
            self.assertEqual(
                file_bytes(os.path.join(d, "ログ〜.log")).decode("cp932"),
                "645 点, 645 文字/分, 0 %, 日付: 04-01-03 09:00\r\n")
            self.assertEqual(s.quit(), 0)


if __name__ == "__main__":
    unittest.main()
