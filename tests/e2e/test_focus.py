"""pnt --focus: the menu's focus line on a terminal, in every case of the
key file beside the log (none, empty, damaged, unreadable, not yet judged,
nothing weak, a planted learner's weak keys, the log off or renamed); the
focus following the learner after a practice typed with one slow letter;
through pipes the dialogue byte for byte as without --focus, the lines
favouring the planted weak characters, the key line of a focus practice;
and a model that leaves no choice giving the same lines either way."""

import io
import os
import re
import unittest
from datetime import datetime

import harness
from harness import (RUNNER, BINARY, FixedClock, Session, WorkDir,
                     build_model, data_test, file_bytes, next_practice_line,
                     type_practice, with_model, write_file)

KEYS_DATA = os.path.join(harness.HERE, "..", "data", "keys")
PLANTED = file_bytes(os.path.join(KEYS_DATA, "planted.key"))
START = datetime(2004, 1, 3, 8, 59, 50)
FOCUS = RUNNER + [BINARY, "--focus"]
# The planted key file's learner: d, u and c at 2.2 times the median's
# time, surely the weakest in that order by the bounds of their times (d of
# the most hits), and o then w at 2.7 times w's own.
PLANTED_FOCUS = "▼ ふぉーかす: d u c  2 字: o+w"
NOT_YET = "▼ ふぉーかす: ろぐをとった練習のあとからはじまります"
HEADER = b"# pnt keys 1\r\n"


def key_line(chars, pairs=""):
    return (b"2026-12-20T10:00:00 ms=600000 mode=normal chars=" +
            chars.encode() + b" pairs=" + pairs.encode() + b" wrong=\r\n")


# Five letters at 100 ms a hit, and h at 124 ms: slower, not yet weak.
EVEN = HEADER + key_line("e:30/0/3000,t:30/0/3000,a:30/0/3000,o:30/0/3000,"
                         "n:30/0/3000,h:30/0/3720", "t+h:20/0/2600")
# No key has 20 hits.
UNJUDGED = HEADER + key_line("e:19/0/9500,t:5/2/800", "t+e:19/0/9500")


def focus_line(session):
    """The line under today's best on the menu that comes next (None when
    there is none)."""
    screen = session.menu().decode(session.charset)
    after = re.split(r"▼ 今日のはいすこあ: \d+ 点\r\n", screen)[-1]
    first, _ = after.split("\r\n", 1)
    return first or None


def set_log(session, name):
    session.send(b"l")
    session.expect_text("]: ")
    session.send(name + b"\r")


class TheMenuLine(unittest.TestCase):

    def test_the_line_tells_the_focus_of_each_key_file(self):
        fifo = object()
        cases = [
            ("no key file", None, NOT_YET),
            ("an empty one", b"", NOT_YET),
            ("its format line alone", HEADER, NOT_YET),
            ("damaged lines alone", HEADER + b"2026-12-20T10:00:00 ms=x\r\n"
             b"chars=e:40/0/4000\r\n", "▼ ふぉーかす: [pnt.key] に練習が"
             "ありません. ふつうの行です"),
            ("a FIFO", fifo,
             "▼ ふぉーかす: [pnt.key] がよめません. ふつうの行です"),
            ("no key typed 20 times", UNJUDGED, "▼ ふぉーかす: 20 回うった字が"
             "まだありません. ふつうの行です"),
            ("no weak key", EVEN,
             "▼ ふぉーかす: にがてな字はありません. ふつうの行です"),
            ("the planted learner", PLANTED, PLANTED_FOCUS),
            # A damaged line among practices is skipped.
            ("the planted learner and a cut line",
             PLANTED + b"2026-12-21T10:00:00 ms=1 mode=normal ch",
             PLANTED_FOCUS),
        ]
        for what, contents, expected in cases:
            with self.subTest(what), WorkDir() as d:
                path = os.path.join(d, "pnt.key")
                if contents is fifo:
                    os.mkfifo(path)
                elif contents is not None:
                    write_file(path, contents)
                s = Session(d, pty=True, argv=FOCUS)
                self.assertEqual(focus_line(s), expected)
                self.assertEqual(s.quit(), 0)

    def test_without_focus_there_is_no_line(self):
        with WorkDir() as d:
            write_file(os.path.join(d, "pnt.key"), PLANTED)
            s = Session(d, pty=True)
            self.assertIsNone(focus_line(s))
            self.assertEqual(s.quit(), 0)

    def test_the_line_follows_the_log_as_L_sets_it(self):
        with WorkDir() as d:
            write_file(os.path.join(d, "pnt.key"), PLANTED)
            write_file(os.path.join(d, "even.key"), EVEN)
            s = Session(d, pty=True, argv=FOCUS)
            self.assertEqual(focus_line(s), PLANTED_FOCUS)
            for name, expected in (
                    (b"", "▼ ふぉーかす: ろぐがいります ('L'). ふつうの行です"),
                    (b"even.log", "▼ ふぉーかす: にがてな字はありません. "
                     "ふつうの行です"),
                    (b"new.log", NOT_YET),
                    (b"pnt.log", PLANTED_FOCUS)):
                with self.subTest(name):
                    set_log(s, name)
                    self.assertEqual(focus_line(s), expected)
            self.assertEqual(s.quit(), 0)

    def test_in_english_the_line_is_its_translation(self):
        with WorkDir() as d:
            write_file(os.path.join(d, "pnt.key"), PLANTED)
            s = Session(d, pty=True, argv=FOCUS + ["--lang", "en"])
            screen = s.expect_text("[Key?]: ").decode("utf-8")
            self.assertIn("> Today's best: 0 pt\r\n"
                          "> Focus: d u c pairs: o+w\r\n\r\n", screen)
            self.assertEqual(s.quit(), 0)


def type_slowly(test, s, clock, slow):
    """A practice from the menu on a clock that stands between keys: each
    key, Enter too, 0.1 s after the one before (the first of a line after
    its showing), but 0.3 s for the letters of slow, small or capital."""
    s.child.delaybeforesend = None  # a key at a time, each at once
    s.send(b"\r")
    for _ in range(10):
        line = next_practice_line(s)
        for ch in line + "\r":
            clock.advance(0.3 if ch.lower() in slow else 0.1)
            s.send(ch.encode("ascii"))
            if ch != "\r":
                s.expect_text(ch)


class TheFocusFollowsTheLearner(unittest.TestCase):

    def test_a_practice_with_a_slow_letter_makes_it_the_focus(self):
        with WorkDir() as d:
            s, clock = with_model(d, START, pty=True, argv=FOCUS,
                                  monotonic=True)
            # Tall enough for the results and the whole menu under them:
            # on a lower screen the focus's line gives way to the results.
            s.child.setwinsize(60, 80)
            type_slowly(self, s, clock, "t")
            # The results, then the menu of the new focus: t alone, for each
            # pair into t costs what t does.
            self.assertEqual(focus_line(s), "▼ ふぉーかす: t")
            type_slowly(self, s, clock, "t")
            self.assertEqual(focus_line(s), "▼ ふぉーかす: t")
            self.assertEqual(s.quit(), 0)
            lines = file_bytes(os.path.join(d, "pnt.key")).split(b"\r\n")
            self.assertEqual(len(lines), 4)
            # The first practice had no focus yet; the second had t's.
            self.assertIn(b" mode=normal chars=", lines[1])
            self.assertIn(b" mode=focus focus=t chars=", lines[2])


def focus_run(directory, argv, keys_of):
    """The program through pipes in directory on the fixed clock, with a
    model of the practice sample; keys_of(session) types what it likes from
    the menu, then Q.  Returns what keys_of returned, and every byte the
    program wrote."""
    clock = FixedClock(directory, START)
    s = Session(directory, clock, argv=argv)
    s.child.logfile_read = io.BytesIO()
    s.menu()
    build_model(s, file_bytes(harness.PRACTICE_SAMPLE))
    result = keys_of(s)
    s.send(b"q")
    s.child.expect(harness.pexpect.EOF)
    s.child.wait()
    return result, s.child.logfile_read.getvalue()


# A line of practice text, shown (with its "^M") or typed.
TEXT_LINE = re.compile(rb"(?<=\r\n)[A-Za-z '.]+(\^M)?(?=\r\n)")


class ThroughPipes(unittest.TestCase):

    def test_the_data_test_favours_the_planted_weak_characters(self):
        runs = {}
        for what, argv in (("normal", None), ("focus", FOCUS)):
            with WorkDir() as d:
                write_file(os.path.join(d, "pnt.key"), PLANTED)
                lines = focus_run(d, argv, lambda s: data_test(
                    self, s, b"n", prefix=b"n\r\n\r\n"))
                runs[what] = lines[0]
        self.assertNotEqual(runs["focus"], runs["normal"])
        weak = {what: sum(line.lower().count(c) for line in lines
                          for c in "cdu") for what, lines in runs.items()}
        chars = {what: sum(len(line) for line in lines)
                 for what, lines in runs.items()}
        # About three times as often: at least twice, in 20 lines.
        self.assertGreater(weak["focus"] / chars["focus"],
                           2 * weak["normal"] / chars["normal"], weak)

    def test_the_dialogue_is_byte_for_byte_that_without_focus(self):
        # Without a key file, or with one that holds no practice, the lines
        # are the normal ones: every byte is the same.  With the planted one, only the lines differ, up to the
        # results of the practice, which are those of other lines.
        for what, key_file in (("no key file", None), ("an empty one", b""),
                               ("a damaged one", HEADER + b"x=1\r\n"),
                               ("planted", PLANTED)):
            with self.subTest(what):
                outputs = {}
                for argv in (None, FOCUS):
                    with WorkDir() as d:
                        if key_file is not None:
                            write_file(os.path.join(d, "pnt.key"), key_file)

                        def keys(s):
                            data_test(self, s, b"n",
                                      prefix=b"n\r\n\r\n")
                            return type_practice(s)
                        _, outputs[argv is None] = focus_run(d, argv, keys)
                normal, focus = outputs[True], outputs[False]
                if key_file is not PLANTED:
                    self.assertEqual(focus, normal)
                    continue
                self.assertNotEqual(focus, normal)
                results = harness.sjis("入力速度: ")
                self.assertEqual(
                    TEXT_LINE.sub(b"LINE", focus.split(results)[0]),
                    TEXT_LINE.sub(b"LINE", normal.split(results)[0]))
                self.assertEqual(focus.count(results), 1)

    def test_a_focus_practice_is_kept_with_its_focus(self):
        with WorkDir() as d:
            write_file(os.path.join(d, "pnt.key"), PLANTED)
            focus_run(d, FOCUS, type_practice)
            lines = file_bytes(os.path.join(d, "pnt.key")).split(b"\r\n")
            self.assertEqual(lines[:2], PLANTED.split(b"\r\n")[:2])
            self.assertEqual(len(lines), 4)
            self.assertRegex(lines[2], rb"^2004-01-03T\d\d:\d\d:\d\d ms=\d+ "
                             rb"mode=focus focus=d,u,c chars=\S+ pairs=\S+ "
                             rb"wrong=$")

    def test_a_model_without_a_choice_gives_the_same_lines(self):
        # Every four characters of this sample have one successor: a weight
        # has nothing to choose between.
        sample = b"Pack my box with five dozen liquor jugs. " * 40
        outputs = {}
        for argv in (None, FOCUS):
            with WorkDir() as d:
                write_file(os.path.join(d, "pnt.key"), PLANTED)
                clock = FixedClock(d, START)
                s = Session(d, clock, argv=argv)
                s.menu()
                build_model(s, sample)
                outputs[argv is None] = data_test(
                    self, s, b"n", prefix=b"n\r\n\r\n")
                self.assertEqual(s.quit(), 0)
        self.assertEqual(outputs[False], outputs[True])
        self.assertIn("dozen", outputs[True][0])


if __name__ == "__main__":
    unittest.main()
