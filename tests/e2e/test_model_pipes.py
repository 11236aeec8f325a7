"""The model commands through pipes: sample extraction (M), saving (W) and
loading (R) the model data file, with their dialogue byte for byte, and what
a save leaves on the disk."""

import os
import random
import re
import stat
import struct
import unittest
from datetime import datetime

from harness import (ENGLISH_SAMPLE, EXTRACTION_END, EXTRACTION_START,
                     OVERWRITE_QUESTION, FixedClock, Session, WorkDir,
                     data_test, extract, file_bytes, model_file_command,
                     require_strace, sjis, traced, traced_calls, write_file)

START = datetime(2004, 1, 3, 9, 5, 0)
BANNER = sjis("◎ ")


def english():
    return file_bytes(ENGLISH_SAMPLE)


def write(directory, name, data):
    write_file(os.path.join(directory, name), data)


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
    return sjis("\r\n" + EXTRACTION_START % name + middle +
                EXTRACTION_END) + BANNER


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


def data_test_lines(test, s):
    """T, declining the log; returns its lines."""
    return data_test(test, s, b"n", b"n\r\n\r\n")


def no_model_on_save(test, s):
    s.send(b"w")
    screen = s.menu()
    test.assertTrue(screen.startswith(b"w\r\n\r\n" + NO_MODEL), screen)


class Extraction(unittest.TestCase):
    def test_a_sample_of_one_five_gram(self):
        # A line feed as the last byte is never used: with five codes before
        # it, they only fill the window.  A CR becomes a space.
        cases = [
            # sample file, its bytes, the answers to M and to W, the codes
            ("six.txt", b"abcdef\n", b"six.txt", b"six.dat", [2, 3, 4, 5, 6]),
            ("pnt.eng", b"abcdef\n", b"", b"", [2, 3, 4, 5, 6]),
            ("crlf.txt", b"abcde\r\n", b"crlf.txt", b"crlf.dat",
             [2, 3, 4, 5, 27]),
            ("five.txt", b"abcde\n", b"five.txt", None, None),
        ]
        for name, sample, typed, save_as, codes in cases:
            with self.subTest(name), WorkDir() as d:
                s = started(d, [(name, sample)])
                screen = extract(s, typed)
                self.assertTrue(
                    screen.startswith(extraction_screen(name, "")), screen)
                if codes is None:
                    no_model_on_save(self, s)
                else:
                    save(self, s, save_as)
                    saved = os.path.join(d, save_as.decode() or "pnt.dat")
                    self.assertEqual(file_bytes(saved), one_path_file(codes))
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
            for line in data_test_lines(self, s):
                self.assertFalse(line.startswith(" "), line)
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
            lines = data_test_lines(self, s)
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
            self.assertEqual(data_test_lines(self, s), expected_lines)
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


# Every context of this text, read round and round, has one successor: a
# model of it writes the text on from any of its contexts, whatever the
# draws.  "fip'" is one of them.
ROUND = b"fip's kettle jumps over a lazy brown dog while quick wax bugs hum "


class LoadedModel(unittest.TestCase):
    def test_a_load_draws_five_codes_then_a_line_to_discard(self):
        # At 00:00:01 the seed is 1, whose first five draws 16838, 5758,
        # 10113, 17515 and 31051 make the window "o", "f", "i", "p", "'".
        # The line drawn from there runs from the "s" after "fip'" to "hum",
        # as the first space past column 60 ends it; the data test goes on
        # after it, where the text comes round to "fip's" again.
        with WorkDir() as d:
            s = started(d, [("round.txt", ROUND * 2 + b"\n")])
            extract(s, b"round.txt")
            save(self, s, b"round.dat")
            self.assertEqual(s.quit(), 0)
            s = started(d, clock=FixedClock(d, datetime(2004, 1, 3, 0, 0, 1)))
            load(self, s, b"round.dat")
            self.assertEqual(data_test_lines(self, s)[:3], [
                "Fip's kettle jumps over a lazy brown dog while quick wax "
                "bugs",
                "hum fip's kettle jumps over a lazy brown dog while quick wax",
                "bugs hum fip's kettle jumps over a lazy brown dog while "
                "quick",
            ])
            self.assertEqual(s.quit(), 0)


CANNOT_WRITE = "えらー: [%s] にかきこめません.\r\n"
SIX = ("six.txt", b"abcdef\n")  # its model is one_path_file([2, 3, 4, 5, 6])


def save_over(test, s, name, existing):
    """W to name, answering yes when the file exists; returns the screen
    after the answer up to the next menu."""
    screen = model_file_command(s, b"w", name)
    if existing:
        test.assertTrue(screen.endswith(sjis(OVERWRITE_QUESTION)), screen)
        s.send(b"y")
        screen = s.menu()
    return screen


class SaveOnDisk(unittest.TestCase):
    def test_a_replaced_file_keeps_its_mode(self):
        cases = [
            # the old file's mode (None: no file), the umask, the new mode
            (0o644, 0o077, 0o644),
            (0o600, 0o022, 0o600),
            (0o640, 0o002, 0o640),
            (None, 0o022, 0o644),  # 0666 less the umask, as any new file
            (None, 0o077, 0o600),
        ]
        for old_mode, umask, new_mode in cases:
            with self.subTest(old_mode=old_mode and oct(old_mode),
                              umask=oct(umask)), WorkDir() as d:
                path = os.path.join(d, "pnt.dat")
                if old_mode is not None:
                    write(d, "pnt.dat", b"old contents")
                    os.chmod(path, old_mode)
                write(d, *SIX)
                s = Session(d, preexec=lambda: os.umask(umask))
                s.menu()
                extract(s, b"six.txt")
                save_over(self, s, b"", old_mode is not None)
                self.assertEqual(s.quit(), 0)
                self.assertEqual(stat.S_IMODE(os.stat(path).st_mode),
                                 new_mode)
                self.assertEqual(file_bytes(path),
                                 one_path_file([2, 3, 4, 5, 6]))

    def test_the_file_is_synced_before_the_rename_and_its_folder_after(self):
        cases = [
            # the name typed, whether it exists, the folder that holds it
            (b"pnt.dat", False, "."),
            (b"pnt.dat", True, "."),
            (b"sub/model.dat", False, "sub"),
        ]
        require_strace(self)
        for name, existing, folder in cases:
            with self.subTest(name=name, existing=existing), WorkDir() as d:
                os.mkdir(os.path.join(d, "sub"))
                if existing:
                    write(d, name.decode(), b"old contents")
                write(d, *SIX)
                trace = os.path.join(d, "trace")
                s = Session(d, **traced(trace, SAVE_CALLS))
                s.menu()
                extract(s, b"six.txt")
                save_over(self, s, name, existing)
                self.assertEqual(s.quit(), 0)
                self.assertEqual(file_bytes(os.path.join(d, name.decode())),
                                 one_path_file([2, 3, 4, 5, 6]))
                steps = save_steps(d, traced_calls(trace))
                target = os.path.join(d, name.decode())
                self.assertEqual(
                    [(step, os.path.realpath(path)) for step, path in steps],
                    [("sync", target), ("rename", target),
                     ("sync folder", os.path.realpath(os.path.join(d, folder)))
                     ], steps)

    def test_a_failed_sync(self):
        # The file's sync failing fails the save and keeps the old file; the
        # folder's, after the rename, is too late to matter.
        require_strace(self)
        for failing, reported in ((1, True), (2, False)):
            with self.subTest(failing_sync=failing), WorkDir() as d:
                write(d, "pnt.dat", b"old contents")
                write(d, *SIX)
                s = Session(d, **traced(
                    os.path.join(d, "trace"), SAVE_CALLS,
                    ["fsync:error=EIO:when=%d" % failing]))
                s.menu()
                extract(s, b"six.txt")
                screen = save_over(self, s, b"", True)
                self.assertEqual(s.quit(), 0)
                self.assertEqual(sjis(CANNOT_WRITE % "pnt.dat") in screen,
                                 reported, screen)
                self.assertEqual(
                    file_bytes(os.path.join(d, "pnt.dat")),
                    b"old contents" if reported
                    else one_path_file([2, 3, 4, 5, 6]))
                self.assertEqual(sorted(os.listdir(d)),
                                 ["pnt.dat", "six.txt", "trace"])


# The calls that put a saved file on the disk.
SAVE_CALLS = ["openat", "fsync", "fdatasync", "link", "linkat", "rename",
              "renameat", "renameat2", "close"]
QUOTED = re.compile(r'"([^"]*)"')
SELF_FD = re.compile(r"^/proc/self/fd/(\d+)$")


def save_steps(directory, calls):
    """What the traced calls of a save did, in order: ("sync", path) for a
    file synced, ("rename", target), and ("sync folder", path) for a folder
    synced.  A file is named by the name it has at the end (a file made
    without a name takes the name it is linked and renamed to); paths are
    made absolute.  Names are taken relative to the folder a descriptor
    names, as openat, linkat and renameat take them."""
    folders = {}  # descriptor of a folder: its path
    files = {}    # descriptor of a file: the number of the file it is
    names = []    # by file number: its name now, or None
    steps = []    # (step, file number or folder path)

    def folder_of(argument):
        if argument == "AT_FDCWD":
            return directory
        return folders[int(argument)]

    def names_in(args):
        """The (folder argument, name) pairs of a call's arguments."""
        parts = [a.strip() for a in args.split(",")]
        return [(parts[i - 1] if i > 0 else "AT_FDCWD", QUOTED.match(p).group(1))
                for i, p in enumerate(parts) if QUOTED.match(p)]

    for name, args, result in calls:
        if name == "openat" and result >= 0:
            (at, path), = names_in(args)
            full = os.path.normpath(os.path.join(folder_of(at), path))
            if "O_TMPFILE" in args:
                files[result] = len(names)
                names.append(None)
            elif "O_DIRECTORY" in args:
                folders[result] = full
            else:
                files[result] = len(names)
                names.append(full)
        elif name == "close":
            folders.pop(int(args), None)
            files.pop(int(args), None)
        elif name in ("fsync", "fdatasync") and result == 0:
            fd = int(args)
            steps.append(("sync folder", folders[fd]) if fd in folders
                         else ("sync", files[fd]))
        elif name in ("link", "linkat") and result == 0:
            (at_old, old), (at_new, new) = names_in(args)
            linked = SELF_FD.match(old)
            number = files[int(linked.group(1))]
            names[number] = os.path.join(folder_of(at_new), new)
        elif name.startswith("rename") and result == 0:
            (at_old, old), (at_new, new) = names_in(args)
            old = os.path.join(folder_of(at_old), old)
            new = os.path.join(folder_of(at_new), new)
            steps.append(("rename", new))
            names = [new if n == old else n for n in names]
    return [(step, names[what] if isinstance(what, int) else what)
            for step, what in steps]


if __name__ == "__main__":
    unittest.main()
