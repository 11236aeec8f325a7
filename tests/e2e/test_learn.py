"""Lessons (--learn): the menu's lesson lines on a terminal, from a fresh
start, a planted key file at the edges of the target and the miss rate, a
key file that cannot be read and the log off; through pipes a menu as
without --learn, practice and data-test lines of the lesson's letters
alone, its key lines, the lesson going on from yesterday's key file and
standing still with the log off; letters of a model that can make no line,
told and never looped; --target and its refusals."""

import os
import re
import unittest
from datetime import datetime

import harness
from harness import (BINARY, Session, WorkDir, build_model, c_env, file_bytes,
                     menu_text, next_practice_line, sjis, type_practice,
                     with_model)

START = datetime(2026, 12, 21, 9, 0, 0)
YESTERDAY = "2026-12-20T18:30:00"
LEARN = [BINARY, "--learn"]

# The practice sample's six most frequent letters, as its letter counts
# have them (e 371, h 278, t 276, a 261, then o and n at 196 each, which
# the model's long-run shares put in this order), and its seventh (d, 156).
FIRST_SIX = "ehtaon"
SEVENTH = "d"

TARGET_LINE = "  めやす: 175 文字/分 (1 字 343 ms まで, ミス 3 % まで)\r\n"
NO_WAY_ON = "この字だけでは行がつくれません. ほかの標本をためしてください"


def learn_line(letters, each="34/0/10200", per=None, at=YESTERDAY,
               target=175):
    """A key line of a lesson's practice of letters, each letter typed as
    each says (HITS/MISSES/MS) but those per names."""
    per = per or {}
    chars = ",".join("%s:%s" % (c, per.get(c, each)) for c in letters)
    return ("%s ms=60000 mode=learn set=%s next= target=%d chars=%s,"
            "space:30/0/9000 pairs= wrong=\r\n" % (at, letters, target,
                                                   chars)).encode("ascii")


def plant_keys(directory, *lines):
    harness.write_file(os.path.join(directory, "pnt.key"),
                       b"# pnt keys 1\r\n" + b"".join(lines))


def lesson_screen(screen):
    """The lesson's lines of a menu's screen (UTF-8, from a terminal): from
    its lead to the blank line before the menu's keys."""
    text = screen.decode("utf-8")
    start = text.index("▼ れっすん: ")
    return text[start:text.index("\r\n\r\n", start) + 2]


def started(directory, argv=LEARN, pty=True, sample=True):
    """The program in directory on a clock fixed at START, with the model of
    the practice sample when sample; returns the session and the screen of
    the menu after the model."""
    clock = harness.FixedClock(directory, START)
    s = Session(directory, clock, pty=pty, argv=argv)
    screen = s.menu()
    if sample:
        with open(os.path.join(directory, "sample.txt"), "wb") as f:
            f.write(file_bytes(harness.PRACTICE_SAMPLE))
        s.send(b"m")
        s.expect_text("]: ")
        s.send(b"sample.txt\r")
        screen = s.menu()
    return s, screen


def practice_lines(test, s):
    """Types a practice from the menu, every key right; its lines."""
    lines = type_practice(s)
    s.menu()
    return lines


def learn_key_lines(directory):
    with open(os.path.join(directory, "pnt.key"), "rb") as f:
        return [line for line in f.read().split(b"\r\n")
                if b" mode=learn " in line]


class Menu(unittest.TestCase):
    """The lesson's lines on a terminal."""

    def test_before_a_model_the_lesson_waits_for_one(self):
        with WorkDir() as d:
            s, screen = started(d, sample=False)
            self.assertEqual(lesson_screen(screen),
                             "▼ れっすん: もでるをつくるか ('M') よみこむと "
                             "('R') はじまります\r\n")
            s.quit()

    def test_a_sample_too_small_leaves_no_lesson_over_the_empty_model(self):
        # M clears the model before it reads: a sample too small leaves none,
        # and the lesson waits for one again.
        with WorkDir() as d:
            s, _ = started(d)
            harness.write_file(os.path.join(d, "small.txt"), b"ab\n")
            s.send(b"m")
            s.expect_text("]: ")
            s.send(b"small.txt\r")
            screen = s.menu()
            self.assertIn("標本が小さすぎます。", screen.decode("utf-8"))
            self.assertEqual(lesson_screen(screen),
                             "▼ れっすん: もでるをつくるか ('M') よみこむと "
                             "('R') はじまります\r\n")
            s.quit()

    def test_a_fresh_lesson_has_the_samples_six_most_frequent_letters(self):
        with WorkDir() as d:
            s, screen = started(d)
            self.assertEqual(
                lesson_screen(screen),
                "▼ れっすん: ehtaon  つぎ: d\r\n" + TARGET_LINE +
                "  e まだ  h まだ  t まだ  a まだ  o まだ  n まだ\r\n")
            s.quit()

    def test_each_letter_is_shown_against_the_target(self):
        # 34 hits of each letter at 300 ms a key, but for the one changed:
        # the next letter comes only when all of them reach the target, as
        # the bounds of their times and miss rates say (worked out by
        # hand: 34 hits bound a mean within 14.1 % of it; a miss rate's
        # bounds count 40 hits more at the lesson's rate).
        even = {c: "34/0/10200/0/30600" for c in FIRST_SIX}
        cases = [
            ("all at the target: d comes", {}, [],
             "▼ れっすん: ehtaond  つぎ: s\r\n" + TARGET_LINE +
             "  e ○  h ○  t ○  a ○  o ○  n ○  d まだ\r\n"
             "  あたらしい字: d\r\n"),
            ("a at 343 ms a key, the target's time", {"a": "34/0/11657"}, [],
             "▼ れっすん: ehtaond  つぎ: s\r\n" + TARGET_LINE +
             "  e ○  h ○  t ○  a ○  o ○  n ○  d まだ\r\n"
             "  あたらしい字: d\r\n"),
            ("a whose low bound is at the target's time",
             {"a": "34/0/13571"}, [],
             "▼ れっすん: ehtaon  つぎ: d\r\n" + TARGET_LINE +
             "  e ○  h ○  t ○  a まだ  o ○  n ○\r\n"),
            ("a whose low bound is a millisecond over", {"a": "34/0/13572"},
             [],
             "▼ れっすん: ehtaon  つぎ: d\r\n" + TARGET_LINE +
             "  e ○  h ○  t ○  a 400ms  o ○  n ○\r\n"),
            ("a slow", {"a": "34/0/14000"}, [],
             "▼ れっすん: ehtaon  つぎ: d\r\n" + TARGET_LINE +
             "  e ○  h ○  t ○  a 412ms  o ○  n ○\r\n"),
            ("o at 3 % misses", {"o": "100/3/30000"}, [],
             "▼ れっすん: ehtaond  つぎ: s\r\n" + TARGET_LINE +
             "  e ○  h ○  t ○  a ○  o ○  n ○  d まだ\r\n"
             "  あたらしい字: d\r\n"),
            ("o at 4 % misses: not known yet", {"o": "100/4/30000"}, [],
             "▼ れっすん: ehtaon  つぎ: d\r\n" + TARGET_LINE +
             "  e ○  h ○  t ○  a ○  o まだ  n ○\r\n"),
            # The lesson's miss rate, 3.7 %, leaves 34 hits too few.
            ("o at 10 % misses", {"o": "100/10/30000"}, [],
             "▼ れっすん: ehtaon  つぎ: d\r\n" + TARGET_LINE +
             "  e まだ  h まだ  t まだ  a まだ  o 10.0%  n まだ\r\n"),
            ("n typed twice", {"n": "2/0/200"}, [],
             "▼ れっすん: ehtaon  つぎ: d\r\n" + TARGET_LINE +
             "  e ○  h ○  t ○  a ○  o ○  n まだ\r\n"),
            # Even intervals, their squares told: no spread.
            ("a target of 200: 300 ms a key, just", even,
             ["--target", "200"],
             "▼ れっすん: ehtaond  つぎ: s\r\n"
             "  めやす: 200 文字/分 (1 字 300 ms まで, ミス 3 % まで)\r\n"
             "  e ○  h ○  t ○  a ○  o ○  n ○  d まだ\r\n"
             "  あたらしい字: d\r\n"),
            ("a target of 201", even, ["--target=201"],
             "▼ れっすん: ehtaon  つぎ: d\r\n"
             "  めやす: 201 文字/分 (1 字 299 ms まで, ミス 3 % まで)\r\n"
             "  e 300ms  h 300ms  t 300ms  a 300ms  o 300ms  n 300ms\r\n"),
        ]
        for what, per, options, expected in cases:
            with self.subTest(what), WorkDir() as d:
                plant_keys(d, learn_line(FIRST_SIX, per=per))
                s, screen = started(d, argv=LEARN + options)
                self.assertEqual(lesson_screen(screen), expected)
                s.quit()

    def test_a_key_file_that_cannot_be_read_is_told(self):
        with WorkDir() as d:
            os.mkdir(os.path.join(d, "pnt.key"))
            s, screen = started(d)
            self.assertEqual(
                lesson_screen(screen),
                "▼ れっすん: ehtaon  つぎ: d\r\n" + TARGET_LINE +
                "  e まだ  h まだ  t まだ  a まだ  o まだ  n まだ\r\n"
                "  [pnt.key] がよめません. さいしょの字からです\r\n")
            s.quit()

    def test_with_the_log_off_the_lesson_cannot_go_on(self):
        with WorkDir() as d:
            plant_keys(d, learn_line(FIRST_SIX))
            s, _ = started(d)
            s.send(b"l")
            s.expect_text("]: ")
            s.send(b"\r")
            self.assertEqual(
                lesson_screen(s.menu()),
                "▼ れっすん: ehtaond  つぎ: s\r\n" + TARGET_LINE +
                "  e ○  h ○  t ○  a ○  o ○  n ○  d まだ\r\n"
                "  あたらしい字: d\r\n"
                "  ろぐがないので、さきへすすみません ('L')\r\n")
            s.quit()


    def test_a_letter_short_of_the_target_after_four_practices_is_held(self):
        # a at 588 ms a key in each: after three practices it holds the
        # lesson back; after the fourth it is held, and d comes in.
        slow = learn_line(FIRST_SIX, per={"a": "34/0/20000"})
        held = ("  4 回でめやすにとどかない字 (さきへすすみ, よくでます): "
                "a\r\n")
        for practices, expected in (
                (3, "▼ れっすん: ehtaon  つぎ: d\r\n" + TARGET_LINE +
                 "  e ○  h ○  t ○  a 589ms  o ○  n ○\r\n"),
                (4, "▼ れっすん: ehtaond  つぎ: s\r\n" + TARGET_LINE +
                 "  e ○  h ○  t ○  a 589ms  o ○  n ○  d まだ\r\n" + held +
                 "  あたらしい字: d\r\n")):
            with self.subTest(practices=practices), WorkDir() as d:
                plant_keys(d, *[slow] * practices)
                s, screen = started(d)
                self.assertEqual(lesson_screen(screen), expected)
                s.quit()

    def test_with_focus_the_focus_is_inside_the_lesson(self):
        # a slow among the lesson's letters, z slower in a normal practice:
        # with the lesson, focus names a alone.
        normal = (YESTERDAY + " ms=60000 mode=normal chars=z:40/0/40000 "
                  "pairs= wrong=\r\n").encode("ascii")
        lines = (learn_line(FIRST_SIX, per={"a": "34/0/20000"}), normal)
        for argv, expected in ((LEARN + ["--focus"], "▼ ふぉーかす: a\r\n"),
                               ([BINARY, "--focus"], "▼ ふぉーかす: z a\r\n")):
            with self.subTest(argv=argv), WorkDir() as d:
                plant_keys(d, *lines)
                s, screen = started(d, argv=argv)
                self.assertIn(expected, screen.decode("utf-8"))
                s.quit()


class ResultsStayOnTheScreen(unittest.TestCase):

    def test_at_80_by_25_the_lesson_and_focus_lines_give_way(self):
        # From the speed to the prompt, the results and the menu after them
        # take at most 25 rows; on a taller screen the menu is whole.
        lesson_lead = "▼ れっすん: "
        for rows, whole in ((25, False), (60, True)):
            with self.subTest(rows=rows), WorkDir() as d:
                s, before = started(d, argv=LEARN + ["--focus"])
                self.assertIn(s.text(lesson_lead), before)
                self.assertIn(s.text("▼ ふぉーかす: "), before)
                s.child.setwinsize(rows, 80)
                type_practice(s)
                screen = s.menu() + s.text("[どれ?]: ")
                shown = screen[screen.index(s.text("入力速度: ")):]
                self.assertEqual(s.text(lesson_lead) in shown, whole)
                self.assertEqual(s.text("▼ ふぉーかす: ") in shown, whole)
                if not whole:
                    self.assertLessEqual(shown.count(b"\n"), rows - 1, shown)
                # The menu after it is whole again.
                s.send(b"x")
                self.assertIn(s.text(lesson_lead), s.menu())
                self.assertEqual(s.quit(), 0)


class Pipes(unittest.TestCase):
    """The dialogue through pipes, and what a lesson's practice keeps."""

    def test_the_menu_is_as_without_learn(self):
        for keys in (b"", b"x"):
            with self.subTest(keys=keys), WorkDir() as d:
                outputs = [harness.subprocess.run(
                    harness.RUNNER + argv, input=keys, capture_output=True,
                    cwd=d, env=c_env(), timeout=harness.TIMEOUT)
                    for argv in ([BINARY], LEARN, LEARN + ["--target=60"])]
                for done in outputs:
                    self.assertEqual(done.returncode, 0)
                    self.assertEqual(done.stderr, b"")
                    self.assertEqual(done.stdout, outputs[0].stdout)
                self.assertTrue(outputs[0].stdout.startswith(
                    sjis(menu_text())))

    def test_a_practice_keeps_to_the_lessons_letters_and_tells_them(self):
        with WorkDir() as d:
            s, _ = started(d, pty=False)
            lines = practice_lines(self, s)
            self.assertTrue(lines[0][0].isupper(), lines[0])
            text = lines[0][1:] + " " + " ".join(lines[1:])
            self.assertLessEqual(set(text), set(FIRST_SIX + " "), lines)
            s.send(b"q")
            keys = learn_key_lines(d)
            self.assertEqual(len(keys), 1)
            found = re.search(rb" mode=learn set=ehtaon next=([a-z]{20}) "
                              rb"target=175 chars=", keys[0])
            self.assertIsNotNone(found, keys[0])
            self.assertEqual(found.group(1)[:1], SEVENTH.encode())
            self.assertEqual(set(found.group(1) + FIRST_SIX.encode()),
                             set(b"abcdefghijklmnopqrstuvwxyz"))

    def test_the_lesson_goes_on_from_yesterdays_key_file(self):
        with WorkDir() as d:
            plant_keys(d, learn_line(FIRST_SIX))
            s, _ = started(d, pty=False)
            lines = practice_lines(self, s)
            text = lines[0][1:] + " " + " ".join(lines[1:])
            self.assertLessEqual(set(text), set(FIRST_SIX + SEVENTH + " "))
            # The newest letter is favoured: ten lines bring it.
            self.assertIn(SEVENTH, text)
            s.send(b"q")
            self.assertIn(b" set=ehtaond next=", learn_key_lines(d)[-1])

    def test_a_set_of_every_letter_without_its_punctuation_gets_it(self):
        # A lesson line of all 26 letters whose "'." an editor dropped: every
        # letter is in, and the lines bring the apostrophe and the period as
        # a finished lesson's do, and the key line records them.
        every = "etaonhsirdlwugmcfypbkvxqjz"
        with WorkDir() as d:
            plant_keys(d, learn_line(every))
            s, _ = started(d, pty=False)
            s.send(b"t")
            s.expect_text(harness.LOG_QUESTION)
            s.send(b"n")
            screen = s.menu()
            lines = screen.split(b"\r\n")[2:22]
            self.assertEqual(len(lines), 20, screen)
            self.assertTrue(any(b"." in line for line in lines), lines)
            practice_lines(self, s)
            s.send(b"q")
            self.assertIn(b" set=" + every.encode() + b"'. next= ",
                          learn_key_lines(d)[-1])

    def test_the_data_test_keeps_to_the_lessons_letters(self):
        with WorkDir() as d:
            s, _ = started(d, pty=False)
            s.send(b"t")
            s.expect_text(harness.LOG_QUESTION)
            s.send(b"n")
            screen = s.menu()
            lines = screen.split(b"\r\n")[2:22]
            self.assertEqual(len(lines), 20, screen)
            for line in lines:
                self.assertLessEqual(set(line.decode("ascii").lower()),
                                     set(FIRST_SIX + " "), line)

    def test_with_the_log_off_a_practice_keeps_nothing(self):
        with WorkDir() as d:
            plant_keys(d, learn_line(FIRST_SIX))
            before = file_bytes(os.path.join(d, "pnt.key"))
            s, _ = started(d, pty=False)
            s.send(b"l")
            s.expect_text("]: ")
            s.send(b"\r")
            s.menu()
            lines = practice_lines(self, s)
            text = lines[0][1:] + " " + " ".join(lines[1:])
            self.assertLessEqual(set(text), set(FIRST_SIX + SEVENTH + " "))
            s.send(b"q")
            self.assertEqual(file_bytes(os.path.join(d, "pnt.key")), before)


def no_way_on_sample():
    """Words of two of six common letters about one of ten rarer ones: the
    six most frequent letters make no word, so no line can be made of them
    alone."""
    common, rare = "abcdef", "ghijklmnop"
    words = []
    state = 7
    for _ in range(3000):
        state = (state * 1103515245 + 12345) % 2 ** 31
        words.append(common[state % 6] + rare[(state >> 8) % 10] +
                     common[(state >> 16) % 6])
    return (" ".join(words) + "\n").encode("ascii")


class NoWayOn(unittest.TestCase):

    def test_letters_that_make_no_line_are_told_and_never_looped(self):
        for pty in (False, True):
            with self.subTest(pty=pty), WorkDir() as d:
                clock = harness.FixedClock(d, START)
                s = Session(d, clock, pty=pty, argv=LEARN)
                s.menu()
                build_model(s, no_way_on_sample())
                told = s.text(NO_WAY_ON + "\r\n\r\n")
                s.send(b"\r")
                screen = s.menu()
                self.assertTrue(screen.startswith(b"\r\n\r\n" + told), screen)
                s.send(b"t")
                screen = s.menu()
                self.assertTrue(screen.startswith(b"t\r\n\r\n" + told),
                                screen)
                if pty:
                    # The six common letters, in the order of their counts.
                    lesson = re.search(
                        s.text("▼ れっすん: ") + rb"([a-f]{6})" +
                        s.text("  つぎ: ") + rb"[g-p]\r\n.*\r\n.*\r\n" +
                        s.text(NO_WAY_ON) + rb"\r\n\r\n\t'Q'", screen)
                    self.assertIsNotNone(lesson, screen)
                    self.assertEqual(set(lesson.group(1)), set(b"abcdef"))
                s.quit()


class Target(unittest.TestCase):

    def test_a_target_out_of_its_range_is_refused(self):
        cases = [
            (["--target", "59"],
             "pnt: invalid argument '59' for '--target' (60 to 900); try 'pnt --help'\n"),
            (["--learn", "--target=901"],
             "pnt: invalid argument '901' for '--target' (60 to 900); try 'pnt --help'\n"),
            (["--learn", "--target", "0175"],
             "pnt: invalid argument '0175' for '--target' (60 to 900); try 'pnt "
             "--help'\n"),
            (["--learn", "--target", "abc"],
             "pnt: invalid argument 'abc' for '--target' (60 to 900); try 'pnt --help'\n"),
            (["--learn", "--target"],
             "pnt: option '--target' needs an argument; try 'pnt --help'\n"),
            # A target without the lessons would do nothing.
            (["--target", "200"],
             "pnt: option '--target' works only with '--learn'; try 'pnt "
             "--help'\n"),
            (["--target=200", "--focus", "--keys"],
             "pnt: option '--target' works only with '--learn'; try 'pnt "
             "--help'\n"),
        ]
        for arguments, line in cases:
            with self.subTest(arguments=arguments), WorkDir() as d:
                done = harness.subprocess.run(
                    harness.RUNNER + [BINARY] + arguments, input=b"",
                    capture_output=True, cwd=d, env=c_env(),
                    timeout=harness.TIMEOUT)
                self.assertEqual(done.returncode, 2)
                self.assertEqual(done.stdout, b"")
                self.assertEqual(done.stderr, line.encode("ascii"))

    def test_the_ends_of_the_range_are_taken(self):
        cases = [("60", "(1 字 1000 ms まで"), ("900", "(1 字 67 ms まで")]
        for target, shown in cases:
            with self.subTest(target=target), WorkDir() as d:
                s, screen = started(d, argv=LEARN + ["--target", target])
                self.assertIn(
                    "  めやす: %s 文字/分 %s, ミス 3 %% まで)\r\n" % (target,
                                                                   shown),
                    lesson_screen(screen))
                s.quit()


if __name__ == "__main__":
    unittest.main()
