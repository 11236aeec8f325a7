"""The model commands through pipes: sample extraction (M), saving (W) and
loading (R) the model data file, with their dialogue byte for byte."""

import os
import random
import struct
import unittest
from datetime import datetime

from harness import (ENGLISH_SAMPLE, FixedClock, Session, WorkDir, extract,
                     file_bytes, model_file_command, sjis)

START = datetime(2004, 1, 3, 9, 5, 0)
BANNER = sjis("◎ ")


def english():
    with open(ENGLISH_SAMPLE, "rb") as f:
        return f.read()


def write(directory, name, data):
    with open(os.path.join(directory, name), "wb") as f:
        f.write(data)


def started(directory, files=(), clock=None):
    """Writes files (name, bytes) into directory, starts the program there
    and waits for its menu."""
    for name, data in files:
        write(directory, name, data)
    s = Session(directory, clock)
    s.menu()
    return s


def extraction_screen(name, middle):
    """What M shows for a sample that was read, middle being the lines
    between the start of the counting and the sorting."""
    return sjis("\r\nおーぷん: [%s]\r\n初期化中\r\n標本抽出\r\n%s"
                "ソート & 正規化中\r\nデータのよみこみ、おわりっ\r\n\r\n"
                % (name, middle)) + BANNER


def one_path_file(codes):
    """The model data file of a model that holds one 5-gram, codes[0..4],
    after normalisation."""
    header = struct.pack("<5H", 1, 1, 1, 1, 1)
    roots = [0] * 29
    roots[codes[0] - 1] = 1
    records = b"".join(struct.pack("<BHH", code, 0, 1) for code in codes[1:])
    return header + struct.pack("<29H", *roots) + records + struct.pack(
        "<H", 32767)


NO_MODEL = sjis("ひょうほんデータをよみこんでください。\r\n\r\n") + BANNER


def save(test, s, name):
    """W to a new file; checks the dialogue."""
    screen = model_file_command(s, b"w", name)
    test.assertTrue(screen.startswith(sjis(
        "\r\nおーぷん: [%s]\r\n" % (name.decode() or "pnt.dat") +
        "かきだし中\r\n" * 5 + "\r\n") + BANNER), screen)


def load(test, s, name):
    """R of a file that is accepted; checks the dialogue."""
    screen = model_file_command(s, b"r", name)
    test.assertTrue(screen.startswith(sjis(
        "\r\nおーぷん: [%s]\r\n" % (name.decode() or "pnt.dat") +
        "よみこみ中\r\n" * 5 + "\r\n") + BANNER), screen)


def data_test_screen(s):
    """T, declining the log; returns the screen up to the next menu."""
    s.send(b"t")
    s.expect_text("ログをとりますか? [y/n]: ")
    s.send(b"n")
    return s.menu()


def no_model_on_save(test, s):
    s.send(b"w")
    screen = s.menu()
    test.assertTrue(screen.startswith(b"w\r\n\r\n" + NO_MODEL), screen)


class Extraction(unittest.TestCase):
    def test_six_letters_count_one_five_gram(self):
        with WorkDir() as d:
            s = started(d, [("six.txt", b"abcdef\n")])
            screen = extract(s, b"six.txt")
            self.assertTrue(
                screen.startswith(extraction_screen("six.txt", "")), screen)
            save(self, s, b"six.dat")
            self.assertEqual(file_bytes(os.path.join(d, "six.dat")),
                             one_path_file([2, 3, 4, 5, 6]))
            self.assertEqual(s.quit(), 0)

    def test_five_letters_and_a_line_end(self):
        with WorkDir() as d:
            # The line feed is the last byte and is never used: the five
            # codes only fill the window.
            s = started(d, [("five.txt", b"abcde\n"),
                            ("crlf.txt", b"abcde\r\n")])
            screen = extract(s, b"five.txt")
            self.assertTrue(screen.startswith(extraction_screen("five.txt",
                                                                "")), screen)
            no_model_on_save(self, s)
            # With CR LF the CR becomes a space after "e".
            extract(s, b"crlf.txt")
            save(self, s, b"crlf.dat")
            self.assertEqual(file_bytes(os.path.join(d, "crlf.dat")),
                             one_path_file([2, 3, 4, 5, 27]))
            self.assertEqual(s.quit(), 0)

    def test_a_sample_that_is_too_small_empties_the_model(self):
        with WorkDir() as d:
            s = started(d, [("english.txt", english())])
            extract(s, b"english.txt")
            for name, data in ((b"four", b"abcd\n"), (b"five", b"abcde"),
                               (b"empty", b""), (b"words", b"a, b\n")):
                write(d, name.decode(), data)
                screen = extract(s, name)
                self.assertTrue(screen.startswith(sjis(
                    "\r\nおーぷん: [%s]\r\n初期化中\r\n標本抽出\r\n"
                    "標本が小さすぎます。\r\n" % name.decode()) + BANNER),
                    screen)
                no_model_on_save(self, s)
            self.assertEqual(s.quit(), 0)

    def test_an_empty_answer_opens_the_default_sample(self):
        with WorkDir() as d:
            s = started(d, [("pnt.eng", b"abcdef\n")])
            screen = extract(s, b"")
            self.assertTrue(screen.startswith(extraction_screen("pnt.eng",
                                                                "")), screen)
            save(self, s, b"")
            self.assertEqual(file_bytes(os.path.join(d, "pnt.dat")),
                             one_path_file([2, 3, 4, 5, 6]))
            self.assertEqual(s.quit(), 0)

    def test_english_text(self):
        with WorkDir() as d:
            # Four copies: 11104 bytes, of which the first five and the last
            # are not counted, so two progress lines.
            text = english() * 4
            self.assertEqual(len(text), 11104)
            s = started(d, [("english.txt", text)])
            screen = extract(s, b"english.txt")
            self.assertTrue(screen.startswith(extraction_screen(
                "english.txt", "読み込み中\r\n" * 2)), screen)
            screen = data_test_screen(s)
            lines = screen.split(b"\r\n")
            self.assertEqual(lines[:2], [b"n", b""])
            for line in lines[2:22]:
                self.assertTrue(60 <= len(line) <= 127, line)
                self.assertRegex(line, rb"^[A-Za-z'.][A-Za-z '.]*[A-Za-z'.]$")
            self.assertEqual(lines[22], b"")
            self.assertTrue(lines[23].startswith(BANNER), screen)
            self.assertEqual(s.quit(), 0)

    def test_a_full_counter_halves_its_context(self):
        with WorkDir() as d:
            s = started(d)
            # n + 5 letters "a" and a line end: "aaaa" is followed by "a" n
            # times, and each of those bytes moves the progress counter.
            for n, reductions in ((65535, []), (65536, [65536]),
                                  (98304, [65536, 98304])):
                write(d, "a.txt", b"a" * (n + 5) + b"\n")
                middle = ""
                for i in range(1, n + 1):
                    if i % 4096 == 0:
                        middle += "読み込み中\r\n"
                    if i in reductions:
                        middle += "リデュース発生: aaaa\r\nリデュース発生\r\n"
                expected = extraction_screen("a.txt", middle)
                self.assertEqual(extract(s, b"a.txt")[:len(expected)],
                                 expected, n)
            self.assertEqual(s.quit(), 0)

    def test_a_sample_that_fills_a_table(self):
        with WorkDir() as d:
            rng = random.Random(5)
            noise = bytes(rng.choice(b"abcdefghijklmnopqrstuvwxyz ")
                          for _ in range(300000)) + b"\n"
            s = started(d, [("noise.txt", noise)])
            screen = extract(s, b"noise.txt")
            head = sjis("\r\nおーぷん: [noise.txt]\r\n初期化中\r\n標本抽出\r\n")
            tail = sjis("オーバーフロー\r\nソート & 正規化中\r\n"
                        "データのよみこみ、おわりっ\r\n\r\n") + BANNER
            self.assertTrue(screen.startswith(head), screen[:200])
            rest = screen[len(head):]
            progress = sjis("読み込み中\r\n")
            lines = rest[:rest.index(tail)]
            self.assertEqual(lines, progress * (len(lines) // len(progress)))
            # The model is usable: saved, loaded back, saved the same.
            save(self, s, b"noise.dat")
            load(self, s, b"noise.dat")
            save(self, s, b"again.dat")
            self.assertEqual(file_bytes(os.path.join(d, "noise.dat")),
                             file_bytes(os.path.join(d, "again.dat")))
            self.assertEqual(s.quit(), 0)


def session_with_english(d):
    """A program started at START with the English model built."""
    s = started(d, [("english.txt", english())], FixedClock(d, START))
    extract(s, b"english.txt")
    return s


class KeptModel(unittest.TestCase):
    """Commands that fail leave the model, the window and the random
    numbers as they were: the data test shows the lines it would have shown
    without them, and W writes the same file."""

    def reference(self):
        with WorkDir() as d:
            s = session_with_english(d)
            lines = data_test_screen(s)
            save(self, s, b"model.dat")
            model = file_bytes(os.path.join(d, "model.dat"))
            self.assertEqual(s.quit(), 0)
            return lines, model

    def check_kept(self, failing):
        """Runs failing(session, directory) between M and T."""
        expected_lines, expected_model = self.reference()
        with WorkDir() as d:
            s = session_with_english(d)
            failing(s, d)
            self.assertEqual(data_test_screen(s), expected_lines)
            save(self, s, b"model.dat")
            self.assertEqual(file_bytes(os.path.join(d, "model.dat")),
                             expected_model)
            self.assertEqual(s.quit(), 0)

    def test_a_sample_that_cannot_be_opened(self):
        def failing(s, d):
            os.mkdir(os.path.join(d, "folder"))
            for name in (b"missing.txt", b"folder"):
                screen = extract(s, name)
                self.assertTrue(screen.startswith(sjis(
                    "\r\nえらー: [%s] がみつかりません.\r\n" % name.decode())
                    + BANNER), screen)
        self.check_kept(failing)

    def test_a_model_file_that_cannot_be_opened(self):
        def failing(s, d):
            screen = model_file_command(s, b"r", b"missing.dat")
            self.assertTrue(screen.startswith(sjis(
                "\r\nえらー: [missing.dat] がおーぷんできません.\r\n") + BANNER),
                screen)
        self.check_kept(failing)

    def test_a_file_that_is_not_a_model_file(self):
        def failing(s, d):
            valid = one_path_file([2, 3, 4, 5, 6])
            bad = {"text.dat": b"The cat sat on the mat.\r\n",
                   "short.dat": valid[:-1],
                   "empty.dat": b"",
                   "badroot.dat": valid[:12] + b"\x02\x00" + valid[14:]}
            for name, data in bad.items():
                write(d, name, data)
                screen = model_file_command(s, b"r", name.encode())
                self.assertTrue(screen.startswith(sjis(
                    "\r\nおーぷん: [%s]\r\nえらー: [%s] はでーたふぁいるでは"
                    "ありません.\r\n" % (name, name)) + BANNER), screen)
        self.check_kept(failing)

    def test_a_save_that_cannot_be_opened(self):
        def failing(s, d):
            os.mkdir(os.path.join(d, "folder"))
            for name in (b"nodir/model.dat", b"folder"):
                screen = model_file_command(s, b"w", name)
                self.assertTrue(screen.startswith(sjis(
                    "\r\nえらー: [%s] がおーぷんできません.\r\n" % name.decode())
                    + BANNER), screen)
            self.assertFalse(os.path.exists(os.path.join(d, "nodir")))
            self.assertEqual(os.listdir(os.path.join(d, "folder")), [])
        self.check_kept(failing)


class ModelFile(unittest.TestCase):
    def test_save_then_load_gives_the_same_model(self):
        with WorkDir() as d:
            s = session_with_english(d)
            save(self, s, b"")
            saved = file_bytes(os.path.join(d, "pnt.dat"))
            write(d, "six.txt", b"abcdef\n")
            extract(s, b"six.txt")
            load(self, s, b"")
            save(self, s, b"copy.dat")
            self.assertEqual(file_bytes(os.path.join(d, "copy.dat")), saved)
            self.assertEqual(s.quit(), 0)

    def test_save_without_a_model(self):
        with WorkDir() as d:
            s = started(d)
            no_model_on_save(self, s)
            self.assertEqual(s.quit(), 0)
            self.assertEqual(os.listdir(d), [])

    def test_an_existing_file_is_replaced_only_on_yes(self):
        with WorkDir() as d:
            s = started(d, [("six.txt", b"abcdef\n"),
                            ("pnt.dat", b"old contents")])
            extract(s, b"six.txt")
            question = sjis("\r\nえらー: [pnt.dat] があります. "
                            "うわがきしますか? [y/n]: ")
            # Any other key leaves the file; a key below 20h is not echoed.
            for key, echo in ((b"n", b"n"), (b"\x1b", b""), (b"x", b"x")):
                self.assertEqual(model_file_command(s, b"w", b""), question)
                s.send(key)
                screen = s.menu()
                self.assertTrue(screen.startswith(echo + b"\r\n" +
                                                  BANNER), screen)
                self.assertEqual(file_bytes(os.path.join(d, "pnt.dat")),
                                 b"old contents")
            for key in (b"Y", b"y"):
                self.assertEqual(model_file_command(s, b"w", b""), question)
                s.send(key)
                screen = s.menu()
                self.assertTrue(screen.startswith(key + sjis(
                    "\r\nおーぷん: [pnt.dat]\r\n" + "かきだし中\r\n" * 5 +
                    "\r\n") + BANNER), screen)
                self.assertEqual(file_bytes(os.path.join(d, "pnt.dat")),
                                 one_path_file([2, 3, 4, 5, 6]))
            self.assertEqual(sorted(os.listdir(d)), ["pnt.dat", "six.txt"])
            self.assertEqual(s.quit(), 0)


if __name__ == "__main__":
    unittest.main()
