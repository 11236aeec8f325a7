"""--all-keys through pipes: M's report of the whole keyboard's model, the
data test's lines of every key, W's and R's file beside the model file and
what R refuses; the letters' model file stays as it is without the
option."""

import os
import unittest

import csv
import io
import re
import subprocess
from datetime import datetime

from harness import (BINARY, RUNNER, FixedClock, Session, WorkDir, extract,
                     file_bytes, model_file_command, sjis, with_model,
                     write_file)

# A sample of UTF-8 typography: curly quotes, a dash, an apostrophe and an
# ellipsis that keys type, and an e with an acute accent that none does.
SAMPLE = ("“Hi,” said Ann—it’s 7:30… Café! (Yes) [no] {ok} " * 6).encode()
# Its characters as the keys type them.
FOLDED = "\"Hi,\" said Ann-it's 7:30... Caf! (Yes) [no] {ok} "
ALL_KEYS = ["--all-keys"]


def started(directory, options=ALL_KEYS):
    s = Session(directory, argv=RUNNER + [BINARY] + options)
    s.menu()
    return s


def twenty_lines(test, session):
    """T with the log off; the twenty lines it shows."""
    session.send(b"t")
    screen = session.menu()
    test.assertTrue(screen.startswith(b"t\r\n\r\n"), screen)
    lines = screen[5:].split(b"\r\n")[:20]
    return [line.decode("ascii") for line in lines]


class AllKeys(unittest.TestCase):

    def setUp(self):
        self.work = WorkDir()
        self.dir = self.work.__enter__()
        write_file(os.path.join(self.dir, "pnt.eng"), SAMPLE)

    def tearDown(self):
        self.work.__exit__(None, None, None)

    def log_off(self, s):
        """L with an empty answer: the log off, so that T asks nothing."""
        s.send(b"l\r")
        s.menu()

    def test_m_says_how_many_characters_it_counted_and_dropped(self):
        s = started(self.dir)
        screen = extract(s, b"")
        self.assertIn(sjis("データのよみこみ、おわりっ\r\n"
                           "すべてのキーのもじすう: 294 "
                           "(キーのないもじ 6 こをすてました)\r\n\r\n"), screen)
        self.assertEqual(s.quit(), 0)

    def test_the_data_test_draws_lines_of_every_key_of_the_sample(self):
        s = started(self.dir)
        extract(s, b"")
        self.log_off(s)
        lines = twenty_lines(self, s)
        self.assertEqual(len(lines), 20)
        for line in lines:
            self.assertTrue(60 <= len(line) <= 127, line)
            self.assertFalse(line.startswith(" ") or line.endswith(" "), line)
            self.assertLessEqual(set(line), set(FOLDED), line)
        text = "".join(lines)
        for key in "\",'-.:!()[]{}37AHC":
            self.assertIn(key, text)
        self.assertEqual(s.quit(), 0)

    def test_w_and_r_keep_the_model_beside_the_letters_model_file(self):
        s = started(self.dir)
        extract(s, b"")
        screen = model_file_command(s, b"w", b"")
        self.assertIn(sjis("かきだし中\r\n\r\nおーぷん: [pnt.kbd]\r\n"
                           "かきだし中\r\n"), screen)
        self.assertEqual(s.quit(), 0)
        kept = file_bytes(os.path.join(self.dir, "pnt.kbd"))
        self.assertTrue(kept.startswith(b"pnt keys\x01\x00"), kept[:16])
        letters = file_bytes(os.path.join(self.dir, "pnt.dat"))
        # The letters' model file is the one a run without the option writes.
        os.remove(os.path.join(self.dir, "pnt.dat"))
        plain = started(self.dir, [])
        extract(plain, b"")
        model_file_command(plain, b"w", b"")
        self.assertEqual(plain.quit(), 0)
        self.assertEqual(file_bytes(os.path.join(self.dir, "pnt.dat")),
                         letters)
        # R reads both; the data test goes on from the whole keyboard's.
        again = started(self.dir)
        screen = model_file_command(again, b"r", b"")
        self.assertIn(sjis("おーぷん: [pnt.kbd]\r\nよみこみ中\r\n"), screen)
        self.log_off(again)
        lines = twenty_lines(self, again)
        self.assertLessEqual(set("".join(lines)), set(FOLDED))
        self.assertIn("(", "".join(lines))
        self.assertEqual(again.quit(), 0)

    def test_r_refuses_a_damaged_file_whole(self):
        s = started(self.dir)
        extract(s, b"")
        model_file_command(s, b"w", b"")
        self.assertEqual(s.quit(), 0)
        path = os.path.join(self.dir, "pnt.kbd")
        kept = file_bytes(path)
        for damaged in (kept[:-1], kept[:30], kept[:60] + b"x" + kept[61:],
                        b"", file_bytes(os.path.join(self.dir, "pnt.dat"))):
            write_file(path, damaged)
            again = started(self.dir)
            screen = model_file_command(again, b"r", b"")
            self.assertIn(sjis("えらー: [pnt.kbd] はでーたふぁいるではありません."),
                          screen)
            # No whole keyboard's model: the practice asks for one.
            again.send(b"\r")
            self.assertIn(sjis("マルコフデータをよみこんでください。"),
                          again.menu())
            self.assertEqual(again.quit(), 0)

    def test_a_practice_without_a_model_asks_for_one(self):
        s = started(self.dir)
        s.send(b"t")
        self.assertIn(sjis("マルコフデータをよみこんでください。\r\n\r\n"),
                      s.menu())
        self.assertEqual(s.quit(), 0)


# A ring of distinct contexts, each seen four times: the model follows it
# step by step, so its lines are known.  After M its window stands on the
# ring's first four characters, and one line goes unseen.
RING = 'Ask Ann, "" 7? '
LINES = [
    '"" 7? Ask Ann, "" 7? Ask Ann, "" 7? Ask Ann, "" 7? Ask Ann, ""',
    '7? Ask Ann, "" 7? Ask Ann, "" 7? Ask Ann, "" 7? Ask Ann, "" 7?',
    'Ask Ann, "" 7? Ask Ann, "" 7? Ask Ann, "" 7? Ask Ann, "" 7? Ask',
    'Ann, "" 7? Ask Ann, "" 7? Ask Ann, "" 7? Ask Ann, "" 7? Ask Ann,',
] * 2 + [
    '"" 7? Ask Ann, "" 7? Ask Ann, "" 7? Ask Ann, "" 7? Ask Ann, ""',
    '7? Ask Ann, "" 7? Ask Ann, "" 7? Ask Ann, "" 7? Ask Ann, "" 7?',
]
# Wrong keys planted on the first line, before every character due of these.
PLANTED = {",": b".", '"': b"'", "7": b"8", "?": b"/", "A": b"a"}
START = datetime(2004, 1, 3, 9, 0, 0)


class AllKeysPractice(unittest.TestCase):

    def test_a_practice_counts_every_key_and_its_wrong_keys(self):
        with WorkDir() as d:
            s, clock = with_model(d, START, pty=True, sample_bytes=RING.encode()
                                  * 4, argv=[BINARY, "--all-keys", "-q"],
                                  monotonic=True)
            s.send(b"\r")
            for i, line in enumerate(LINES):
                shown = s.expect(rb"\r\n([ -~]+)\^M\r\n").group(1)
                self.assertEqual(shown.decode("ascii"), line)
                s.send(b"".join((PLANTED.get(c, b"") if i == 0 else b"") +
                                c.encode("ascii") for c in line))
                # With -q a wrong key rings no bell; it marks the character
                # due at the cursor, in red reverse video.
                s.expect_text("".join(
                    ("\x1b[7;31m%s\x1b[0m\b" % c
                     if i == 0 and c in PLANTED else "") + c for c in line))
                s.send(b"\r")
            s.menu()
            self.assertEqual(s.quit(), 0)
            text = file_bytes(os.path.join(d, "pnt.key")).decode("ascii")
            key_line = text.split("\r\n")[1]
            self.assertIn(" mode=all ", key_line)
            chars = re.search(r" chars=(\S+)", key_line).group(1).split(",")
            counts = {entry.split(":")[0]: entry.split(":")[1].split("/")[:2]
                      for entry in chars}
            # 42 commas, 86 quotes, 43 sevens and question marks and 84
            # capital A in the ten lines; on the first line, 4 commas, 10
            # quotes, 4 sevens and question marks and 8 A, each after a
            # wrong key.
            self.assertEqual(counts["comma"], ["42", "4"])
            self.assertEqual(counts['"'], ["86", "10"])
            self.assertEqual(counts["7"], ["43", "4"])
            self.assertEqual(counts["?"], ["43", "4"])
            self.assertEqual(counts["A"], ["84", "8"])
            wrong = re.search(r" wrong=(\S+)", key_line).group(1).split(",")
            self.assertIn("A>a:8", wrong)
            self.assertIn("comma>.:4", wrong)
            self.assertIn("?>0x2f:4", wrong)
            self.assertIn("\">':10", wrong)


# A key file whose learner types every letter at 200 ms and the 7 at
# 500 ms: the 7 is the one key that focus favours.
SLOW_SEVEN = ("# pnt keys 1\r\n2004-01-03T09:01:20 ms=90000 mode=all chars=" +
              ",".join("%s:200/0/40000" % c for c in "abcdefghijklmnopqrstuvwxyz")
              + ",7:200/0/100000 pairs=start+a:1/0/200 wrong=\r\n")

# Digits where the model has a choice of them.
ROOMS = b"Go to room 7 or 8 or 9 or 4, then 5 or 6 or 7. " * 6


class AllKeysFocus(unittest.TestCase):

    def test_the_menu_tells_the_weakest_of_every_key(self):
        with WorkDir() as d:
            write_file(os.path.join(d, "pnt.key"), SLOW_SEVEN.encode("ascii"))
            s = Session(d, pty=True, argv=[BINARY, "--all-keys", "--focus"])
            self.assertIn(s.text("▼ ふぉーかす: 7\r\n"), s.menu())
            self.assertEqual(s.quit(), 0)

    def test_the_data_test_favours_it(self):
        sevens = {}
        for options in (["--all-keys"], ["--all-keys", "--focus"]):
            with WorkDir() as d:
                write_file(os.path.join(d, "pnt.eng"), ROOMS)
                write_file(os.path.join(d, "pnt.key"),
                           SLOW_SEVEN.encode("ascii"))
                clock = FixedClock(d, START)
                s = Session(d, clock, argv=RUNNER + [BINARY] + options)
                s.menu()
                extract(s, b"")
                s.send(b"t")
                s.expect_text("[y/n]: ")
                s.send(b"n")
                lines = s.menu()
                sevens[len(options)] = lines.count(b"7")
                self.assertEqual(s.quit(), 0)
        # The sample's 7 is 4 % of its characters: some 50 in twenty lines.
        # Favoured, it is most of the digits after "or " (it was one of
        # five), and the one after "room" as ever: half as many again.
        self.assertGreater(sevens[1], 20)
        self.assertGreater(2 * sevens[2], 3 * sevens[1])


class AllKeysCsv(unittest.TestCase):

    def test_a_comma_and_a_quote_key_read_back_through_a_csv_reader(self):
        with WorkDir() as d:
            write_file(os.path.join(d, "pnt.key"), (
                "# pnt keys 1\r\n"
                "2004-01-03T09:01:20 ms=9000 mode=all "
                "chars=comma:3/1/300,\":2/0/200,7:1/0/100 "
                "pairs=a+comma:3/1/300,start+\":2/0/200,\"+7:1/0/100 "
                "wrong=comma>.:1\r\n").encode("ascii"))
            done = subprocess.run(RUNNER + [BINARY, "--keys", "--csv"],
                                  cwd=d, capture_output=True, timeout=60)
            self.assertEqual(done.returncode, 0, done.stderr)
            text = done.stdout.decode("ascii")
            self.assertIn('char,",",3,1,100\r\n', text)
            rows = list(csv.reader(io.StringIO(text, newline="")))
            self.assertEqual(rows[0], ["kind", "key", "hits", "misses",
                                       "mean_ms"])
            self.assertEqual(sorted(rows[1:]), sorted([
                ["char", ",", "3", "1", "100"],
                ["char", '"', "2", "0", "100"],
                ["char", "7", "1", "0", "100"],
                ["pair", "a+comma", "3", "1", "100"],
                ["pair", 'start+"', "2", "0", "100"],
                ["pair", '"+7', "1", "0", "100"],
            ]))


if __name__ == "__main__":
    unittest.main()
