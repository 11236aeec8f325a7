"""The course past the letters (--learn --all-keys): the menu's course
lines on a terminal in Japanese and in English, from a planted key file of
a finished lesson and of the course's practices (the next key, a key under
review, the practices to the next key from a good fit and
silence from a poor one); a practice of the course through a terminal, kept
to its keys and told in its key line; without --all-keys the lesson as it
was, and without --learn the whole keyboard's practice as it was."""

import os
import subprocess
import unittest
from datetime import datetime

import harness
from harness import BINARY, WorkDir, c_env, type_practice
from test_learn import lesson_screen, plant_keys, started

COURSE = [BINARY, "--learn", "--all-keys"]
# The practice sample's letters, most frequent first; its keys past them:
# the apostrophe and the period, then its capitals (H 38, T 6, M and S 2,
# I and O 1) and its one punctuation mark past those (the comma).
LETTERS = "ehtaondsirwlmubfygckpvqxjz"
ORDER = "'.HTMSIO,"
TARGET = "  めやす: 175 文字/分 (1 字 343 ms まで, ミス 3 % まで)\r\n"


def course_line(minute, keys=None, per=None, review="", ahead=None):
    """A key line of a lesson's practice of every letter, each at 300 ms a
    key over 34 hits, at minute of 2026-12-20 18:00; with keys, of the
    course: its keys, those under review, and each of its keys typed as
    per says (HITS/MISSES/MS; None: not typed), else as the letters, and
    the keys still to come, those of ORDER not in keys when not given (a
    comma as %2C)."""
    per = per or {}
    chars = ",".join("%s:34/0/10200" % c for c in LETTERS)
    course = ""
    if keys is not None:
        if ahead is None:
            ahead = "".join(k for k in ORDER if k not in keys)
        course = " keys=%s ahead=%s held= review=%s" % (
            keys, ahead.replace(",", "%2C"), review)
        chars += "".join(",%s:%s" % (k, per.get(k, "34/0/10200"))
                         for k in keys if per.get(k, "") is not None)
    return ("2026-12-20T%02d:%02d:00 ms=60000 mode=learn set=%s'. next= "
            "target=175%s chars=%s,space:30/0/9000 pairs= wrong=\r\n" %
            (18 + minute // 60, minute % 60, LETTERS, course,
             chars)).encode("ascii")


def finished_lesson():
    """Three practices of every letter at the target: the lesson is done."""
    return [course_line(m) for m in (0, 10, 20)]


def english_screen(s):
    """The menu's screen up to its prompt, in English (ASCII)."""
    return s.child.expect_exact(b"[Key?]: ") or s.child.before


class Menu(unittest.TestCase):
    """The course's lines on a terminal."""

    def test_after_the_lesson_the_course_brings_in_its_first_key(self):
        with WorkDir() as d:
            plant_keys(d, *finished_lesson())
            s, screen = started(d, argv=COURSE)
            self.assertEqual(
                lesson_screen(screen),
                "▼ れっすん: " + LETTERS + " '.H  つぎ: T\r\n" + TARGET +
                "  ほかのキー: あなたの字のまんなか (300 ms) の 2.0-1.5 "
                "ばいまで\r\n"
                "  ' まだ  . まだ  H まだ\r\n"
                "  あたらしいキー: H\r\n")
            s.quit()

    def test_the_course_lines_in_english(self):
        with WorkDir() as d:
            plant_keys(d, *finished_lesson())
            harness.write_file(os.path.join(d, "sample.txt"),
                               harness.file_bytes(harness.PRACTICE_SAMPLE))
            s = harness.Session(d, harness.FixedClock(d, datetime(2026, 12, 21, 9, 0,
                                                         0)), pty=True,
                argv=COURSE + ["--lang", "en"])
            s.child.expect_exact(b"[Key?]: ")
            s.send(b"m")
            s.child.expect_exact(b"]: ")
            s.send(b"sample.txt\r")
            s.child.expect_exact(b"[Key?]: ")
            screen = s.child.before.decode("ascii")
            start = screen.index("> Lesson: ")
            self.assertEqual(
                screen[start:screen.index("\r\n\r\n", start) + 2],
                "> Lesson: " + LETTERS + " '.H  next: T\r\n"
                "  target: 175 ch/min (key: 343 ms max, miss: 3 % max)\r\n"
                "  other keys: your median letter (300 ms) x2.0-1.5 at "
                "most\r\n"
                "  ' tbd  . tbd  H tbd\r\n"
                "  new key: H\r\n")
            s.send(b"q")
            s.child.expect(harness.pexpect.EOF)

    def test_a_key_under_review_and_the_next_key_near(self):
        # H, T and M came in after the course's practices 0, 2 and 4, S
        # after 6: the line through them says the next after 8, one
        # practice from now.  S, never typed, is still to judge.  T,
        # learned (M came in after it), at 1800 ms in the latest: its
        # latest two practices surely over its limit by a quarter, under
        # review; over the latest three, 800 ms.
        lines = finished_lesson()
        plan = ["'.H", "'.H", "'.HT", "'.HT", "'.HTM", "'.HTM", "'.HTMS"]
        for n, keys in enumerate(plan):
            per = {"S": None}
            if n == len(plan) - 1:
                per["T"] = "34/0/61200"
            lines.append(course_line(30 + 10 * n, keys, per))
        with WorkDir() as d:
            plant_keys(d, *lines)
            s, screen = started(d, argv=COURSE)
            self.assertEqual(
                lesson_screen(screen),
                "▼ れっすん: " + LETTERS + " '.HTMS  つぎ: I\r\n" + TARGET +
                "  ほかのキー: あなたの字のまんなか (300 ms) の 2.0-1.5 "
                "ばいまで\r\n"
                "  ' ○  . ○  H ○  T 800ms  M ○  S まだ\r\n"
                "  ふくしゅう (よくでます): T\r\n"
                "  つぎのキーまで あとやく 1 回の練習で\r\n")
            s.quit()

    def test_a_poor_fit_tells_nothing_of_the_next_key(self):
        # Steps after practices 0, 1, 8 and 9: no line fits them within a
        # practice.
        lines = finished_lesson()
        plan = ["'.H", "'.HT"] + ["'.HT"] * 6 + ["'.HTM", "'.HTMS"]
        for n, keys in enumerate(plan):
            lines.append(course_line(30 + 5 * n, keys, {"S": None}))
        with WorkDir() as d:
            plant_keys(d, *lines)
            s, screen = started(d, argv=COURSE)
            shown = lesson_screen(screen)
            self.assertIn("'.HTMS  つぎ: I\r\n", shown)
            self.assertNotIn("つぎのキーまで", shown)
            s.quit()


class Practice(unittest.TestCase):
    """A practice of the course through a terminal."""

    def test_a_practice_keeps_to_the_courses_keys_and_tells_them(self):
        with WorkDir() as d:
            plant_keys(d, *finished_lesson())
            s, _ = started(d, argv=COURSE)
            lines = type_practice(s)
            s.menu()
            self.assertLessEqual(set("".join(lines)),
                                 set(LETTERS + " '.H"), lines)
            self.assertIn("H", "".join(lines))
            s.quit()
            with open(os.path.join(d, "pnt.key"), "rb") as f:
                last = f.read().split(b"\r\n")[-2]
            self.assertRegex(last, rb" mode=learn set=" +
                             LETTERS.encode() + rb"'\. next= target=175 "
                             rb"keys='\.H ahead=TMSIO%2C held= review= "
                             rb"chars=")
            # The next run goes on from the key file.
            s, screen = started(d, argv=COURSE)
            self.assertTrue(lesson_screen(screen).startswith(
                "▼ れっすん: " + LETTERS + " '.H"), screen)
            s.quit()

    def test_without_all_keys_the_lesson_is_done_as_before(self):
        with WorkDir() as d:
            plant_keys(d, *finished_lesson())
            s, screen = started(d)
            shown = lesson_screen(screen)
            self.assertTrue(shown.startswith("▼ れっすん: " + LETTERS +
                                             "  ぜんぶの字がそろいました"),
                            shown)
            self.assertNotIn("ほかのキー", shown)
            s.quit()


class KeysView(unittest.TestCase):
    """pnt --keys: the course, each key by the day it came in, and the keys
    to come by stage."""

    def test_the_keys_view_shows_the_course(self):
        lines = finished_lesson() + [
            course_line(30, "'.H"), course_line(40, "'.HT"),
            # The next day's practice, after which M came in on the day
            # before: each key is dated by the practice after which it came.
            course_line(24 * 60 + 30, "'.HTM").replace(
                b"2026-12-20T42", b"2026-12-21T18"),
            course_line(24 * 60 + 40, "'.HTMS").replace(
                b"2026-12-20T42", b"2026-12-21T18")]
        for argv, expected in (
                ([], "こーすのキー: 6  つぎ: I\r\n"
                     "  2026-12-20  '.HTM\r\n"
                     "  2026-12-21  S\r\n"
                     "  これから おおもじ: I O\r\n"
                     "  これから くとうてんなど: ,\r\n\r\n"),
                (["--lang", "en"], "Course keys: 6  next: I\r\n"
                                   "  2026-12-20  '.HTM\r\n"
                                   "  2026-12-21  S\r\n"
                                   "  to come capitals: I O\r\n"
                                   "  to come punctuation: ,\r\n\r\n")):
            with self.subTest(argv=argv), WorkDir() as d:
                plant_keys(d, *lines)
                shown = subprocess.run(
                    [BINARY, "--keys", *argv], cwd=d, env=c_env(),
                    stdout=subprocess.PIPE, timeout=30).stdout
                text = shown.decode("cp932" if not argv else "ascii")
                start = text.index(expected.split("\r\n")[0])
                self.assertEqual(text[start:start + len(expected)], expected)


if __name__ == "__main__":
    unittest.main()
