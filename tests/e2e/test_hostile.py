"""Hostile and unusual input through the real program: samples that are no
text, file names at the edges of what can be typed, logs and model files
that cannot be written, a full disk, model files that no save wrote, and
memory that runs out.  Each gets its message or a sound result, never a
crash, a hang or a damaged file."""

import os
import random
import re
import resource
import subprocess
import unittest

import pexpect

from harness import (BINARY, ENGLISH_SAMPLE, EXTRACTION_END,
                     EXTRACTION_START, HERE, NOBODY, OVERWRITE_QUESTION,
                     PRACTICE_SAMPLE, PtySession, RUNNER, TIMEOUT, Session,
                     WorkDir, build_model, c_env, data_test, file_bytes,
                     full_disk, next_practice_line, require_strace, run_unprivileged,
                     sanitized_build, sjis, traced, traced_calls, write_file)

NOT_FOUND = "えらー: [%s] がみつかりません.\r\n"
CANNOT_OPEN = "えらー: [%s] がおーぷんできません.\r\n"
NOT_MODEL = "えらー: [%s] はでーたふぁいるではありません.\r\n"
CANNOT_WRITE = "えらー: [%s] にかきこめません.\r\n"
LOAD_FIRST = "マルコフデータをよみこんでください。\r\n\r\n"
BANNER = sjis("◎ ぽにた")
PROMPT = "[どれ?]: ".encode("utf-8")


def command(s, key, name):
    """Presses key, answers the file prompt with name and returns the screen
    from the answer's echo up to the banner of the next menu."""
    s.send(key)
    s.expect_text("]: ")
    s.send(name + b"\r")
    screen = s.menu()
    return screen[:screen.rindex(BANNER)]


def answered(name, screen_text):
    """What the screen shows after a file name typed at a prompt."""
    return name + b"\r\n\r\n" + sjis(screen_text)


def log_off(s):
    s.send(b"l")
    s.expect_text("]: ")
    s.send(b"\r")
    s.menu()


def saved_model(s, d, name):
    """W to the new file name in d; returns the file's bytes."""
    s.send(b"w")
    s.expect_text("]: ")
    s.send(name.encode() + b"\r")
    s.expect_text("かきだし中\r\n" * 5 + "\r\n")
    s.menu()
    return file_bytes(os.path.join(d, name))


def quit_cleanly(test, s):
    test.assertEqual(s.quit(), 0)


def files_under(d):
    """The names of the files in d and its folders, relative to d."""
    return {os.path.relpath(os.path.join(folder, name), d)
            for folder, _, names in os.walk(d) for name in names}


def open_to_all(d):
    """Lets nobody, who runs the program in the cases of locked files, work
    in d."""
    os.chmod(d, 0o777)


# The most memory the program may take, whatever its input.  It needs a few
# MiB; what is measured of it also counts the test's own process, from which
# it is forked (about 14 MiB).
PEAK_MEMORY = 64 << 20


class Samples(unittest.TestCase):
    def test_a_sample_that_cannot_be_opened_leaves_the_model(self):
        with WorkDir() as d:
            open_to_all(d)
            os.mkdir(os.path.join(d, "folder"))
            os.symlink("loop", os.path.join(d, "loop"))
            write_file(os.path.join(d, "locked"), file_bytes(PRACTICE_SAMPLE))
            os.chmod(os.path.join(d, "locked"), 0)
            s = Session(d, **run_unprivileged(self))
            s.menu()
            build_model(s, file_bytes(PRACTICE_SAMPLE))
            before = saved_model(s, d, "before.dat")
            for name in (b"folder", b"loop", b" ", b"locked"):
                with self.subTest(name=name):
                    self.assertEqual(command(s, b"m", name), answered(
                        name, NOT_FOUND % name.decode()))
            # The model is the one built before.
            self.assertEqual(saved_model(s, d, "after.dat"), before)
            quit_cleanly(self, s)

    def test_a_sample_with_too_few_codes_empties_the_model(self):
        cases = [
            ("empty", b""),
            ("one byte", b"a"),
            ("NUL bytes", bytes(1 << 20)),
            ("no letters", b"0123456789,;:!?-()[]{}<>\t\r\n" * 400),
            ("five letters", b"Hello"),
        ]
        with WorkDir() as d:
            s = Session(d)
            s.menu()
            for what, sample in cases:
                with self.subTest(what):
                    build_model(s, file_bytes(PRACTICE_SAMPLE), "good")
                    write_file(os.path.join(d, "sample"), sample)
                    self.assertEqual(command(s, b"m", b"sample"), answered(
                        b"sample", EXTRACTION_START % "sample" +
                        "標本が小さすぎます。\r\n"))
                    s.send(b"t")
                    self.assertTrue(s.menu().startswith(
                        b"t\r\n\r\n" + sjis(LOAD_FIRST)))
            quit_cleanly(self, s)

    def test_binary_samples_build_a_model(self):
        rng = random.Random(5)
        cases = [
            ("random bytes", bytes(rng.randrange(256) for _ in range(100000))),
            ("Shift-JIS text", sjis("練習用の文章です。" * 2000)),
            ("periods", b"." * 1000),
        ]
        with WorkDir() as d:
            s = Session(d)
            s.menu()
            log_off(s)
            for what, sample in cases:
                with self.subTest(what):
                    write_file(os.path.join(d, "sample"), sample)
                    screen = command(s, b"m", b"sample")
                    self.assertTrue(screen.startswith(answered(
                        b"sample", EXTRACTION_START % "sample")), screen)
                    self.assertIn(sjis(EXTRACTION_END), screen)
                    lines = data_test(self, s, shortest=1)
                    if what == "periods":
                        # The one context is four periods, and its one
                        # successor a period: every line fills its buffer.
                        self.assertEqual(lines, ["." * 127] * 20)
            quit_cleanly(self, s)

    def test_a_sample_larger_than_the_memory_bound_streams_through(self):
        # A sparse file: English, a hole of NUL bytes, English, larger than
        # the memory the program may take, so that holding it would break
        # the bound.  A sanitizer build takes more memory and reads many
        # times slower: its memory is not measured, and a sample of a few
        # read buffers shows that the whole of it is read.
        size = (4 << 20) if sanitized_build() else PEAK_MEMORY + (8 << 20)
        text = file_bytes(PRACTICE_SAMPLE)
        with WorkDir() as d:
            path = os.path.join(d, "huge")
            with open(path, "wb") as f:
                f.write(text)
                f.seek(size - len(text))
                f.write(text)
            s = Session(d)
            s.menu()
            log_off(s)
            screen = command(s, b"m", b"huge")
            os.remove(path)
            self.assertIn(sjis(EXTRACTION_END), screen)
            # A progress line per 4096 bytes shows that all of it was read.
            progress = screen.count(sjis("読み込み中\r\n"))
            self.assertLessEqual(abs(progress - size // 4096), 1)
            data_test(self, s)
            quit_cleanly(self, s)
            if not sanitized_build():
                peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
                self.assertLess(peak * 1024, PEAK_MEMORY)  # from KiB


class Names(unittest.TestCase):
    def test_a_name_of_126_characters_is_the_longest_that_can_be_typed(self):
        sample = b"s" * 126
        model = b"m" * 126
        with WorkDir() as d:
            write_file(os.path.join(d, sample.decode()),
                       file_bytes(PRACTICE_SAMPLE))
            s = Session(d)
            s.menu()
            self.assertIn(sjis(EXTRACTION_END), command(s, b"m", sample))
            # The 127th character is refused with a bell: the name is the
            # 126 before it.
            self.assertEqual(
                command(s, b"w", model + b"x"),
                model + b"\x07\r\n\r\n" + sjis(
                    "おーぷん: [%s]\r\n" % model.decode() +
                    "かきだし中\r\n" * 5 + "\r\n"))
            self.assertEqual(command(s, b"r", model).count(
                sjis("よみこみ中\r\n")), 5)
            quit_cleanly(self, s)
            self.assertEqual(sorted(os.listdir(d)),
                             sorted([model.decode(), sample.decode()]))

    def test_a_name_ends_at_its_first_blank(self):
        with WorkDir() as d:
            write_file(os.path.join(d, "my sample"),
                       file_bytes(PRACTICE_SAMPLE))
            write_file(os.path.join(d, "sample"), file_bytes(PRACTICE_SAMPLE))
            s = Session(d)
            s.menu()
            self.assertEqual(command(s, b"m", b"my sample"), answered(
                b"my sample", NOT_FOUND % "my sample"))
            self.assertIn(sjis(EXTRACTION_END),
                          command(s, b"m", b"sample and more"))
            self.assertIn(sjis("おーぷん: [model copy]\r\n"),
                          command(s, b"w", b"model copy"))
            self.assertEqual(command(s, b"r", b"model too").count(
                sjis("よみこみ中\r\n")), 5)
            # A name that begins with a blank is empty: nothing to create.
            self.assertEqual(command(s, b"w", b" model"), answered(
                b" model", CANNOT_OPEN % " model"))
            quit_cleanly(self, s)
            self.assertEqual(sorted(os.listdir(d)),
                             ["model", "my sample", "sample"])


class NamesTypedOnAUtf8Terminal(unittest.TestCase):
    def prompt(self, session, key):
        session.send(key)
        session.read_until("]: ".encode("utf-8"))

    def test_japanese_names_reach_the_files_in_utf8(self):
        with PtySession() as session:
            write_file(os.path.join(session.cwd, "練習.txt"),
                       file_bytes(PRACTICE_SAMPLE))
            session.read_until(PROMPT)
            self.prompt(session, b"m")
            session.send("練習.txt\r".encode("utf-8"))
            session.read_until(("おーぷん: [練習.txt]\r\n" +
                                EXTRACTION_START.split("\r\n", 1)[1])
                               .encode("utf-8"))
            session.read_until(PROMPT)
            self.prompt(session, b"w")
            session.send("模型.dat\r".encode("utf-8"))
            session.read_until("かきだし中\r\n".encode("utf-8") * 5)
            session.read_until(PROMPT)
            self.assertTrue(os.path.exists(os.path.join(session.cwd,
                                                        "模型.dat")))
            self.prompt(session, b"r")
            session.send("模型.dat\r".encode("utf-8"))
            session.read_until("よみこみ中\r\n".encode("utf-8") * 5)
            session.read_until(PROMPT)
            # Backspace takes back a whole double-byte character, and a
            # character with no Shift-JIS form is dropped as it is typed.
            self.prompt(session, b"m")
            session.send("練習\x7f\x7f😀x.txt\r".encode("utf-8"))
            session.read_until(
                ("\b \b\b \b" * 2 + "x.txt\r\n\r\n" +
                 NOT_FOUND % "x.txt").encode("utf-8"))
            session.read_until(PROMPT)
            session.send(b"q")
            self.assertEqual(session.wait(), 0)
            self.assertEqual(sorted(os.listdir(session.cwd)),
                             ["模型.dat", "練習.txt"])


class Logs(unittest.TestCase):
    def test_a_log_that_cannot_be_written_is_reported(self):
        with WorkDir() as d:
            open_to_all(d)
            os.mkdir(os.path.join(d, "folder"))
            os.mkdir(os.path.join(d, "locked"), 0o555)
            s = Session(d, **run_unprivileged(self))
            s.menu()
            build_model(s, file_bytes(PRACTICE_SAMPLE))
            for name in ("folder", "locked/pnt.log"):
                with self.subTest(name):
                    s.send(b"l")
                    s.expect_text("]: ")
                    s.send(name.encode() + b"\r")
                    s.menu()
                    s.send(b"t")
                    s.expect_text("ログをとりますか? [y/n]: ")
                    s.send(b"y")
                    screen = s.menu()
                    self.assertTrue(screen.startswith(
                        sjis("y\r\n" + CANNOT_OPEN % name + "\r\n")), screen)
            quit_cleanly(self, s)
            self.assertEqual(os.listdir(os.path.join(d, "locked")), [])


    def test_a_key_file_that_cannot_be_written_is_reported(self):
        # The log takes the practice's line; its key file cannot be made or
        # opened: told after each practice, and nothing else changes.
        cases = [("a folder", "pnt.log", "pnt.key"),
                 ("read-only", "pnt.log", "pnt.key"),
                 ("in a locked folder", "locked/pnt.log", "locked/pnt.key")]
        for what, log, key in cases:
            with self.subTest(what), WorkDir() as d:
                open_to_all(d)
                os.mkdir(os.path.join(d, "locked"))
                write_file(os.path.join(d, log), b"")
                os.chmod(os.path.join(d, log), 0o666)
                if what == "a folder":
                    os.mkdir(os.path.join(d, key))
                if what == "read-only":
                    write_file(os.path.join(d, key), b"# pnt keys 1\r\n")
                    os.chmod(os.path.join(d, key), 0o444)
                os.chmod(os.path.join(d, "locked"), 0o555)
                s = Session(d, **run_unprivileged(self))
                s.menu()
                build_model(s, file_bytes(PRACTICE_SAMPLE))
                if log != "pnt.log":
                    command(s, b"l", log.encode())
                for _ in range(2):
                    s.send(b"\r")
                    for _ in range(10):
                        s.send(next_practice_line(s).encode("ascii") + b"\r")
                    screen = s.menu()
                    self.assertIn(sjis("\r\n\r\n" + CANNOT_OPEN % key +
                                       "入力速度: "), screen)
                quit_cleanly(self, s)
                self.assertEqual(
                    len(file_bytes(os.path.join(d, log)).split(b"\r\n")), 3)
                self.assertEqual(files_under(d) - {"sample.txt"},
                                 {log} | ({key} if what == "read-only" else
                                          set()))


class ModelFilesThatMayNotBeWritten(unittest.TestCase):
    def test_a_save_over_a_file_that_may_not_be_written_is_refused(self):
        # A file without write permission, and one that may be written in a
        # folder that may not: a new file cannot be put beside it.
        cases = [("read-only", "pnt.dat", 0o444),
                 ("in a locked folder", "locked/pnt.dat", 0o666)]
        for what, name, mode in cases:
            with self.subTest(what), WorkDir() as d:
                open_to_all(d)
                os.mkdir(os.path.join(d, "locked"))
                path = os.path.join(d, name)
                write_file(path, b"old contents")
                os.chmod(path, mode)
                if os.getuid() == 0:
                    os.chown(path, NOBODY, NOBODY)
                os.chmod(os.path.join(d, "locked"), 0o555)
                s = Session(d, **run_unprivileged(self))
                s.menu()
                build_model(s, file_bytes(PRACTICE_SAMPLE))
                s.send(b"w")
                s.expect_text("]: ")
                s.send(name.encode() + b"\r")
                s.expect_text(OVERWRITE_QUESTION)
                s.send(b"y")
                screen = s.menu()
                self.assertTrue(screen.startswith(
                    sjis("y\r\n" + CANNOT_OPEN % name)), screen)
                quit_cleanly(self, s)
                self.assertEqual(file_bytes(path), b"old contents")
                self.assertEqual(files_under(d), {name, "sample.txt"})


class FullDisk(unittest.TestCase):
    def test_writes_that_fail_after_the_open(self):
        old_log = b"old line\r\n"
        with WorkDir() as d:
            s = Session(d)
            s.menu()
            build_model(s, file_bytes(PRACTICE_SAMPLE))
            command(s, b"w", b"pnt.dat")
            old_model = file_bytes(os.path.join(d, "pnt.dat"))
            s.quit()
            write_file(os.path.join(d, "pnt.log"), old_log)

            s = Session(d, preexec=full_disk(len(old_log)))
            s.menu()
            build_model(s, file_bytes(PRACTICE_SAMPLE))
            # The data test's lines and a practice's result line do not
            # fit: each is told under what it could not add, the log is
            # left as it was, and the practice switches the log off.
            s.send(b"t")
            s.expect_text("ログをとりますか? [y/n]: ")
            s.send(b"y")
            screen = s.menu()
            self.assertTrue(screen.startswith(b"y\r\n\r\n"), screen)
            self.assertIn(b"\r\n" + sjis(CANNOT_WRITE % "pnt.log" + "\r\n◎"),
                          screen)
            s.send(b"\r")
            for _ in range(10):
                s.send(next_practice_line(s).encode("ascii") + b"\r")
            screen = s.menu()
            self.assertIn(sjis("\r\n\r\n" + CANNOT_WRITE % "pnt.log" +
                               "入力速度: "), screen)
            # The log is off: the next practice does not try it.
            s.send(b"\r")
            for _ in range(10):
                s.send(next_practice_line(s).encode("ascii") + b"\r")
            screen = s.menu()
            self.assertNotIn(sjis("えらー"), screen)
            self.assertIn(sjis("入力速度: "), screen)
            # A save reports it and keeps the old file.
            s.send(b"w")
            s.expect_text("]: ")
            s.send(b"\r")
            s.expect_text("うわがきしますか? [y/n]: ")
            s.send(b"y")
            screen = s.menu()
            self.assertIn(sjis("かきだし中\r\n\r\n" + CANNOT_WRITE % "pnt.dat"),
                          screen)
            quit_cleanly(self, s)
            self.assertEqual(file_bytes(os.path.join(d, "pnt.log")), old_log)
            self.assertEqual(file_bytes(os.path.join(d, "pnt.dat")), old_model)
            self.assertEqual(sorted(os.listdir(d)),
                             ["pnt.dat", "pnt.log", "sample.txt"])


def limited_memory(kib):
    """A preexec function that lets the program map no more than kib KiB
    of address space (ulimit -v), as a machine out of memory would: a
    mapping past it fails (ENOMEM)."""
    def preexec():
        resource.setrlimit(resource.RLIMIT_AS, (kib << 10, kib << 10))
    return preexec


# The steps of the limits tried, and the most tried, in KiB.
MEMORY_STEP = 16
MENU_STEP = 64
MOST_MEMORY = 64 << 10
KEYS_DATA = os.path.join(HERE, "..", "data", "keys")
PLANTED_KEYS = file_bytes(os.path.join(KEYS_DATA, "planted.key"))
# Three years of practices, and a key file beside them.
YEARS_LOG = file_bytes(os.path.join(HERE, "..", "data", "history",
                                    "years.log"))
TWELVE_KEYS = file_bytes(os.path.join(KEYS_DATA, "twelve.key"))
# The exit code of a program that the system's loader could not map.
NOT_LOADED = 127


def limited_run(d, arguments, kib):
    return subprocess.run(RUNNER + [BINARY] + arguments, cwd=d, env=c_env(),
                          stdin=subprocess.DEVNULL, capture_output=True,
                          preexec_fn=limited_memory(kib), timeout=TIMEOUT)


def least_to_start(test, d):
    """The limit past the last under which the system's loader cannot map
    the program, below the first under which --version answers: from there
    on, what happens is the program's own."""
    not_loaded = 0
    for kib in range(MEMORY_STEP, MOST_MEMORY, MEMORY_STEP):
        code = limited_run(d, ["--version"], kib).returncode
        if code == NOT_LOADED:
            not_loaded = kib
        elif code == 0:
            test.assertNotEqual(not_loaded, 0, "never too little to load")
            return not_loaded + MEMORY_STEP
    test.fail("--version does not answer in %d KiB" % MOST_MEMORY)


class MemoryThatRunsOut(unittest.TestCase):
    """Under every limit of the address space from the least the program
    starts in to one its work fits in, it does that work or says that
    memory ran out and ends with 1: never an abort."""

    def setUp(self):
        if sanitized_build():
            self.skipTest("the sanitizer build maps terabytes of shadow")

    def test_a_view_without_room_says_so_and_ends_with_1(self):
        keys = {"planted.key": PLANTED_KEYS}
        history = {"years.log": YEARS_LOG, "years.key": TWELVE_KEYS}
        cases = [
            # the view; its files; the one that memory ran out for
            (["--keys", "planted"], keys, b"planted.key"),
            (["--keys", "--csv", "planted"], keys, b"planted.key"),
            # The chart with the week's time and the calendar, which the
            # key file's tables are taken for after the log's records.
            (["--history", "--goal", "30", "years.log"], history,
             b"years.log"),
            (["--history", "years.log"], history, b"years.log"),
            (["--history", "--csv", "years.log"], history, b"years.log"),
        ]
        for arguments, files, named in cases:
            with self.subTest(arguments), WorkDir() as d:
                for name, data in files.items():
                    write_file(os.path.join(d, name), data)
                whole = limited_run(d, arguments, MOST_MEMORY)
                self.assertEqual(whole.returncode, 0, whole.stderr)
                kib = least_to_start(self, d)
                ran_out = 0
                while True:
                    run = limited_run(d, arguments, kib)
                    if run.returncode == 0:
                        break
                    self.assertEqual(
                        (run.returncode, run.stdout, run.stderr),
                        (1, b"", b"pnt: cannot read '" + named +
                         b"': out of memory\n"), kib)
                    ran_out += 1
                    kib += MEMORY_STEP
                self.assertEqual(run.stdout, whole.stdout, kib)
                self.assertEqual(run.stderr, b"")
                # The files' tables take more than a start does.
                self.assertGreater(ran_out, 0)

    def test_the_menu_without_room_for_the_key_file_says_so(self):
        # Tables of a model that do not fit end the program at once; a key
        # file that does not fit is the focus line's; the mappings' order
        # makes neither a sharp edge.
        no_tables = " Out of memory\r\n"
        no_keys = "▼ ふぉーかす:  Out of memory\r\n"
        focus = "▼ ふぉーかす: d u c  2 字: o+w\r\n"
        with WorkDir() as d:
            write_file(os.path.join(d, "pnt.key"), PLANTED_KEYS)
            kib = least_to_start(self, d)
            seen = set()
            while focus not in seen:
                self.assertLess(kib, MOST_MEMORY)
                s = Session(d, pty=True, preexec=limited_memory(kib),
                            argv=RUNNER + [BINARY, "--focus"])
                ended = s.child.expect_exact([pexpect.EOF, PROMPT]) == 0
                screen = s.child.before.decode("utf-8")
                if ended:
                    s.child.close()
                    self.assertEqual((screen, s.child.exitstatus),
                                     (no_tables, 1), kib)
                    seen.add(no_tables)
                else:
                    shown = re.split(r"▼ 今日のはいすこあ: \d+ 点\r\n",
                                     screen)[-1].split("\r\n", 1)[0] + "\r\n"
                    self.assertIn(shown, (no_keys, focus), kib)
                    self.assertEqual(s.quit(), 0, kib)
                    seen.add(shown)
                kib += MENU_STEP
            self.assertIn(no_keys, seen)

    def test_the_own_text_without_room_says_so(self):
        # The file is read whole at start-up, and with the key file's end
        # and a page of it again for the menu and for the practice.
        no_tables = " Out of memory\r\n"
        no_file = "pnt: cannot read 'story.txt': out of memory\r\n"
        text_line = (r"▼ ぶんしょう: story\.txt"
                     r"(  ぺーじ 1/1  \(0 %\)| Out of memory)\r\n")
        first_line = b"\r\nThe cat sat on the mat.^M\r\n"
        no_room = b"\r\n Out of memory\r\n"
        with WorkDir() as d:
            write_file(os.path.join(d, "story.txt"),
                       b"The cat sat on the mat.\nThe dog sat on the log.\n")
            kib = least_to_start(self, d)
            seen = set()
            while "practised" not in seen:
                self.assertLess(kib, MOST_MEMORY)
                write_file(os.path.join(d, "pnt.key"), PLANTED_KEYS)
                s = Session(d, pty=True, preexec=limited_memory(kib),
                            argv=RUNNER + [BINARY, "--text", "story.txt"])
                ended = s.child.expect_exact([pexpect.EOF, PROMPT]) == 0
                screen = s.child.before.decode("utf-8")
                if ended:
                    s.child.close()
                    self.assertIn(screen, (no_tables, no_file), kib)
                    self.assertEqual(s.child.exitstatus, 1, kib)
                    seen.add(screen)
                    kib += MEMORY_STEP
                    continue
                shown = re.search(text_line, screen)
                self.assertIsNotNone(shown, (kib, screen))
                seen.add(shown.group(1))
                s.send(b"\r")
                if s.child.expect_exact([first_line, no_room]) == 0:
                    s.send(b"\x1b")  # the practice is left at its first key
                    seen.add("practised")
                else:
                    seen.add("no room to practise")
                s.child.expect_exact(PROMPT)
                self.assertEqual(s.quit(), 0, kib)
                kib += MEMORY_STEP
            self.assertTrue({no_file, " Out of memory",
                             "no room to practise"} & seen, seen)


CAT_SAMPLE = b"The cat sat on the mat. The dog sat on the log.\n"
# The longest model file is 225273 bytes: a refusal reads no more than a
# few times that.
READ_BOUND = 1 << 20


class ModelFiles(unittest.TestCase):
    def test_files_that_no_save_wrote_leave_the_model(self):
        with WorkDir() as d:
            s = Session(d)
            s.menu()
            build_model(s, CAT_SAMPLE)
            good = saved_model(s, d, "good.dat")

            def word(offset, value):
                return good[:offset] + bytes([value & 0xFF, value >> 8]) + \
                    good[offset + 2:]
            cases = [
                ("empty", b""),
                ("one byte", good[:1]),
                ("header less a byte", good[:67]),
                ("header only", good[:68]),
                ("one byte short", good[:-1]),
                ("one byte more", good + b"\0"),
            ] + [
                ("header word %d at its maximum" % i, word(2 * i, 0xFFFF))
                for i in (0, 1, 2, 3, 4, 5, 33)
            ]
            for what, data in cases:
                with self.subTest(what):
                    write_file(os.path.join(d, "bad.dat"), data)
                    self.assertEqual(command(s, b"r", b"bad.dat"), answered(
                        b"bad.dat", "おーぷん: [bad.dat]\r\n" +
                        NOT_MODEL % "bad.dat"))
                    self.assertEqual(file_bytes(os.path.join(d, "bad.dat")),
                                     data)
            os.remove(os.path.join(d, "bad.dat"))
            os.mkdir(os.path.join(d, "folder"))
            self.assertEqual(command(s, b"r", b"folder"), answered(
                b"folder", CANNOT_OPEN % "folder"))
            # The model in memory is the one built before.
            self.assertEqual(saved_model(s, d, "after.dat"), good)
            self.assertEqual(command(s, b"r", b"good.dat").count(
                sjis("よみこみ中\r\n")), 5)
            quit_cleanly(self, s)

    def test_a_file_unlike_its_header_is_refused_after_little_reading(self):
        cases = [
            # what; the sample of the model saved; bad.dat made of the file
            # saved; the most bytes and the most reads of it
            # A sparse file of a model and 4 GiB of zeros after it: far too
            # long, and of a length that a 32-bit count would take for the
            # model's.
            ("a model and 4 GiB after it", CAT_SAMPLE,
             lambda f, good: (f.write(good),
                              f.truncate((1 << 32) + len(good))),
             READ_BOUND, None),
            # The header alone: the tables it promises are missing, and the
            # end of the file, once met, is not asked for again for each
            # byte still wanted.
            ("a larger model's header alone", file_bytes(ENGLISH_SAMPLE),
             lambda f, good: f.write(good[:68]), None, 4),
        ]
        require_strace(self)
        for what, sample, make_bad, most_bytes, most_reads in cases:
            with self.subTest(what), WorkDir() as d:
                s = Session(d)
                s.menu()
                build_model(s, sample)
                good = saved_model(s, d, "good.dat")
                quit_cleanly(self, s)
                with open(os.path.join(d, "bad.dat"), "wb") as f:
                    make_bad(f, good)
                trace = os.path.join(d, "trace")
                s = Session(d, **traced(trace, ["openat", "read", "pread64",
                                                "close"]))
                s.menu()
                self.assertEqual(command(s, b"r", b"bad.dat"), answered(
                    b"bad.dat",
                    "おーぷん: [bad.dat]\r\n" + NOT_MODEL % "bad.dat"))
                quit_cleanly(self, s)
                reads = reads_of(traced_calls(trace), "bad.dat")
                if most_bytes is not None:
                    self.assertLess(sum(n for n in reads if n > 0),
                                    most_bytes)
                if most_reads is not None:
                    self.assertLessEqual(len(reads), most_reads)


def reads_of(calls, name):
    """What each read of the file name among the traced calls returned."""
    fd = None
    results = []
    for call, args, result in calls:
        if call == "openat" and ('"%s"' % name) in args:
            fd = result
        elif fd is not None and call in ("read", "pread64") and \
                int(args.split(",")[0]) == fd:
            results.append(result)
        elif call == "close" and fd is not None and int(args) == fd:
            fd = None
    return results


if __name__ == "__main__":
    unittest.main()
