"""The program in hostile surroundings: links that another user planted,
another instance appending to the same log, the log's edges (a full disk,
another writer, another program's lock, a second name), every signal that
ends or stops it, files that are not files, a slow sample, and a terminal
that another program left non-blocking.  Each gets its sound behaviour,
through the real program; in an ordinary folder the dialogue stays as it
is."""

import collections
import contextlib
import errno
import fcntl
import os
import re
import select
import shutil
import signal
import stat
import struct
import subprocess
import sys
import termios
import threading
import time
import unittest
from datetime import datetime

from harness import (BINARY, ENGLISH_SAMPLE, EXTRACTION_END,
                     EXTRACTION_START, LOG_QUESTION, NOBODY,
                     OVERWRITE_QUESTION, PRACTICE_SAMPLE,
                     SYSCALL_CLOCK_NANOSLEEP, SYSCALL_CLOSE,
                     SYSCALL_FSYNC, SYSCALL_LINKAT, SYSCALL_POLL,
                     SYSCALL_PREAD64, SYSCALL_READLINKAT,
                     TIMEOUT, FixedClock, PtySession, Session, WorkDir,
                     build_model, c_env, data_test, file_bytes, full_disk,
                     menu_text, next_practice_line, program_under,
                     require, require_strace, run_unprivileged, signals_env,
                     sjis, traced, type_practice, unprivileged, utf8_env,
                     wait_in_call, write_file)

NOT_FOUND = "えらー: [%s] がみつかりません.\r\n"
CANNOT_OPEN = "えらー: [%s] がおーぷんできません.\r\n"
MENU = menu_text().encode("utf-8")
PROMPT = "[どれ?]: ".encode("utf-8")
SHELL_PROMPT = b"pnt-test$ "

def as_root(test):
    require(test, os.getuid() == 0,
            "only root may plant a link as user %d or give a file to that "
            "user" % NOBODY)


def answer(s, key, name):
    """Presses key and answers the file prompt with name."""
    s.send(key)
    s.expect_text("]: ")
    s.send(name + b"\r")


def save_answered(s, name, yes=b"y"):
    """W to name, answering the overwrite question, which must come, with
    yes; returns the screen after the answer up to the next menu."""
    answer(s, b"w", name)
    s.expect_text(OVERWRITE_QUESTION)
    s.send(yes)
    return s.menu()


def set_log(s, name):
    answer(s, b"l", name)
    s.menu()


def logged_data_test(s):
    """T with the log question answered yes; the screen after the answer."""
    s.send(b"t")
    s.expect_text(LOG_QUESTION)
    s.send(b"y")
    return s.menu()


def model_bytes(test, d, s):
    """The bytes that W writes of the model in memory: saved to a new file
    in d, read, and removed again."""
    answer(s, b"w", b"check.dat")
    s.menu()
    path = os.path.join(d, "check.dat")
    data = file_bytes(path)
    os.remove(path)
    test.assertGreater(len(data), 68)
    return data


def all_files(d):
    """Every name under d, folders and links included, relative to d."""
    names = set()
    for folder, subfolders, files in os.walk(d):
        for name in subfolders + files:
            names.add(os.path.relpath(os.path.join(folder, name), d))
    return names


def ended(s):
    """Waits for a session through pipes whose program was killed, and
    closes its pipes."""
    s.child.wait()
    s.child.proc.stdin.close()
    s.child.proc.stdout.close()


# Links ----------------------------------------------------------------------

SECRET = b"root's secret\n"
PRIVATE_MODEL = b"root's own model"
PRIVATE_LOG = b"root's own log\r\n"


def hostile_folder(d):
    """Builds d: the secret file of root that nobody may read, a private
    folder of root, and work/, the folder of the user nobody where root runs
    the program.  Returns work/."""
    os.chmod(d, 0o755)
    write_file(os.path.join(d, "secret"), SECRET)
    os.chmod(os.path.join(d, "secret"), 0o600)
    os.mkdir(os.path.join(d, "private"), 0o700)
    write_file(os.path.join(d, "private", "pnt.dat"), PRIVATE_MODEL)
    write_file(os.path.join(d, "private", "pnt.log"), PRIVATE_LOG)
    work = os.path.join(d, "work")
    os.mkdir(work, 0o755)
    if os.getuid() == 0:
        os.chown(work, NOBODY, NOBODY)
    return work


def plant(link, target, by_nobody):
    """A link at link to target, made by the user nobody or by the test."""
    if by_nobody:
        subprocess.run(["ln", "-s", target, link], preexec_fn=unprivileged,
                       check=True)
    else:
        os.symlink(target, link)


class LinksPlantedByAnother(unittest.TestCase):
    def test_a_link_that_is_not_followed_is_refused_and_nothing_written(self):
        cases = [
            # what; who plants; the link's name, target and the file that
            # following it would reach (relative to d), and that file's
            # bytes (None: there is no file)
            ("another user's link to root's secret", True,
             [("pnt.dat", "../secret", "secret", SECRET),
              ("pnt.log", "../secret", "secret", SECRET)], ""),
            ("another user's link to nowhere", True,
             [("pnt.dat", "../made.dat", "made.dat", None),
              ("pnt.log", "../made.log", "made.log", None)], ""),
            ("the user's own link to nowhere", False,
             [("pnt.dat", "../made.dat", "made.dat", None),
              ("pnt.log", "../made.log", "made.log", None)], ""),
            ("another user's link to a folder on the way", True,
             [("sub", "../private", "private/pnt.dat", PRIVATE_MODEL),
              ("sub", "../private", "private/pnt.log", PRIVATE_LOG)],
             "sub/"),
        ]
        for what, by_nobody, links, folder in cases:
            with self.subTest(what), WorkDir() as d:
                if by_nobody:
                    as_root(self)
                work = hostile_folder(d)
                for link, target, _, _ in links:
                    if not os.path.lexists(os.path.join(work, link)):
                        plant(os.path.join(work, link), target, by_nobody)
                before = all_files(d)
                s = Session(work)
                s.menu()
                build_model(s, file_bytes(PRACTICE_SAMPLE))
                model_name = (folder + "pnt.dat").encode()
                log_name = (folder + "pnt.log").encode()
                self.assertTrue(save_answered(s, model_name).startswith(
                    sjis("y\r\n" + CANNOT_OPEN % model_name.decode())))
                set_log(s, log_name)
                self.assertTrue(logged_data_test(s).startswith(sjis(
                    "y\r\n" + CANNOT_OPEN % log_name.decode() + "\r\n")))
                self.assertEqual(s.quit(), 0)
                for _, _, reached, contents in links:
                    path = os.path.join(d, reached)
                    if contents is None:
                        self.assertFalse(os.path.lexists(path), reached)
                    else:
                        self.assertEqual(file_bytes(path), contents)
                self.assertEqual(all_files(d), before | {"work/sample.txt"})

    def test_a_key_file_through_a_link_is_refused_unless_the_users(self):
        # The log is a plain file; the key file beside it a link.  The key
        # line is told as not opened and written nowhere, but through the
        # user's own link to a file.
        cases = [
            # what; who plants; the link's target; the file it reaches
            # (relative to d) and its bytes before; whether it is followed
            ("another user's link to root's secret", True, "../secret",
             "secret", SECRET, False),
            ("another user's link to nowhere", True, "../made.key",
             "made.key", None, False),
            ("the user's own link to nowhere", False, "../made.key",
             "made.key", None, False),
            ("the user's own link to a file", False, "../mine.key",
             "mine.key", OLD_KEYS, True),
        ]
        for what, by_nobody, target, reached, contents, followed in cases:
            with self.subTest(what), WorkDir() as d:
                if by_nobody:
                    as_root(self)
                work = hostile_folder(d)
                if contents is not None and reached != "secret":
                    write_file(os.path.join(d, reached), contents)
                plant(os.path.join(work, "pnt.key"), target, by_nobody)
                clock = FixedClock(work, START)
                s = Session(work, clock)
                s.menu()
                build_model(s, file_bytes(PRACTICE_SAMPLE))
                type_practice(s, clock)
                screen = s.menu()
                told = b"" if followed else sjis(CANNOT_OPEN % "pnt.key")
                self.assertTrue(screen.startswith(
                    b"\r\n\r\n" + told + sjis("入力速度: ")), screen)
                self.assertEqual(s.quit(), 0)
                self.assertEqual(
                    file_bytes(os.path.join(work, "pnt.log")), PRACTICE_LINE)
                self.assertTrue(os.path.islink(os.path.join(work, "pnt.key")))
                path = os.path.join(d, reached)
                if contents is None:
                    self.assertFalse(os.path.lexists(path), reached)
                elif followed:
                    self.assertRegex(file_bytes(path)[len(contents):],
                                     KEY_LINE)
                else:
                    self.assertEqual(file_bytes(path), contents)

    def test_the_users_own_link_is_followed(self):
        old_log = b"old line\r\n"
        with WorkDir() as d:
            work = hostile_folder(d)
            write_file(os.path.join(d, "mine.dat"), b"old model")
            write_file(os.path.join(d, "mine.log"), old_log)
            plant(os.path.join(work, "pnt.dat"), "../mine.dat", False)
            plant(os.path.join(work, "pnt.log"), "../mine.log", False)
            s = Session(work)
            s.menu()
            build_model(s, file_bytes(PRACTICE_SAMPLE))
            model = model_bytes(self, work, s)
            self.assertIn(sjis("おーぷん: [pnt.dat]\r\n"),
                          save_answered(s, b"pnt.dat"))
            lines = data_test(self, s, b"y", prefix=b"y\r\n\r\n")
            self.assertEqual(s.quit(), 0)
            self.assertEqual(file_bytes(os.path.join(d, "mine.dat")), model)
            self.assertEqual(file_bytes(os.path.join(d, "mine.log")),
                             old_log + "".join(
                                 line + "\r\n" for line in lines).encode())
            for name in ("pnt.dat", "pnt.log"):
                self.assertTrue(os.path.islink(os.path.join(work, name)))
            self.assertEqual(sorted(os.listdir(d)),
                             ["mine.dat", "mine.log", "private", "secret",
                              "work"])

    def test_a_link_swapped_after_its_check_is_not_followed(self):
        # The program holds at the read of the user's own link, checked
        # already; meanwhile another user's link to root's secret takes its
        # name.  What is read and followed is the link that was checked.
        as_root(self)
        require_strace(self)
        with WorkDir() as d:
            work = hostile_folder(d)
            write_file(os.path.join(d, "mine.dat"), b"old model")
            plant(os.path.join(work, "pnt.dat"), "../mine.dat", False)
            plant(os.path.join(work, "swap"), "../secret", True)
            trace = os.path.join(d, "trace")
            s = Session(work, **traced(
                trace, ["readlinkat"],
                ["readlinkat:delay_enter=2000000"]))
            program = program_under(s.child.pid)
            s.menu()
            build_model(s, file_bytes(PRACTICE_SAMPLE))
            answer(s, b"w", b"pnt.dat")
            s.expect_text(OVERWRITE_QUESTION)
            s.send(b"y")
            wait_in_call(program, SYSCALL_READLINKAT)
            os.rename(os.path.join(work, "swap"),
                      os.path.join(work, "pnt.dat"))
            self.assertIn(sjis("おーぷん: [pnt.dat]\r\n"), s.menu())
            model = model_bytes(self, work, s)
            self.assertEqual(s.quit(), 0)
            self.assertEqual(file_bytes(os.path.join(d, "secret")), SECRET)
            self.assertEqual(file_bytes(os.path.join(d, "mine.dat")), model)
            self.assertEqual(os.readlink(os.path.join(work, "pnt.dat")),
                             "../secret")


    def test_a_link_swapped_in_before_the_last_open_is_not_followed(self):
        # The log's name was looked at and found a plain file; the program
        # is held as it lets go of that look, and meanwhile another user's
        # link to root's secret takes the name.  The open that follows
        # does not follow it: the name is looked at again, and refused.
        as_root(self)
        require_strace(self)
        with WorkDir() as d:
            work = hostile_folder(d)
            log = os.path.join(work, "pnt.log")
            write_file(log, b"old line\r\n")
            shutil.copy(PRACTICE_SAMPLE, os.path.join(work, "sample.txt"))
            plant(os.path.join(work, "swap"), "../secret", True)
            s = Session(work, **traced(
                os.path.join(d, "trace"), ["close"],
                ["close:delay_exit=1500000:when=1"], paths=[log]))
            program = program_under(s.child.pid)
            s.menu()
            answer(s, b"m", b"sample.txt")
            s.menu()
            s.send(b"t")
            s.expect_text(LOG_QUESTION)
            s.send(b"y")
            wait_in_call(program, SYSCALL_CLOSE)
            os.rename(os.path.join(work, "swap"), log)
            self.assertTrue(s.menu().startswith(
                sjis("y\r\n" + CANNOT_OPEN % "pnt.log" + "\r\n")))
            self.assertEqual(s.quit(), 0)
            self.assertEqual(file_bytes(os.path.join(d, "secret")), SECRET)
            self.assertEqual(os.readlink(log), "../secret")

    def test_a_link_that_root_made_is_followed_by_another_user(self):
        # Root's links are trusted as the user's own: nobody's log through
        # root's link to nobody's file gets the lines.
        as_root(self)
        old_log = b"old line\r\n"
        with WorkDir() as d:
            work = hostile_folder(d)
            mine = os.path.join(d, "mine.log")
            write_file(mine, old_log)
            os.chown(mine, NOBODY, NOBODY)
            shutil.copy(PRACTICE_SAMPLE, os.path.join(work, "sample.txt"))
            plant(os.path.join(work, "pnt.log"), "../mine.log", False)
            s = Session(work, **run_unprivileged(self))
            s.menu()
            answer(s, b"m", b"sample.txt")
            s.menu()
            lines = data_test(self, s, b"y", prefix=b"y\r\n\r\n")
            self.assertEqual(s.quit(), 0)
            self.assertEqual(file_bytes(mine), old_log + "".join(
                line + "\r\n" for line in lines).encode())
            self.assertEqual(os.lstat(os.path.join(work, "pnt.log")).st_uid, 0)


KEYS_DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                         "data", "keys")
# A learner whose key file gives focus and a lesson, as the menu shows them
# on a terminal, and what the menu shows when the key file is not read.
PLANTED_KEYS = file_bytes(os.path.join(KEYS_DATA, "planted.key"))
PLANTED_FOCUS = "▼ ふぉーかす: d u c  2 字: "
UNREAD_FOCUS = "▼ ふぉーかす: [pnt.key] がよめません. ふつうの行です\r\n"
UNREAD_LESSON = "  [pnt.key] がよめません. さいしょの字からです\r\n"
UNTRUSTED_KEYS = b"pnt: cannot read 'pnt.key': another user's link or file\n"


def plant_key_file(d, how):
    """Builds the shared folder d/shared (sticky, all may write, root's),
    and pnt.key in it, as how says: another user's link to root's private
    key file, root's own link to it, or another user's file that all may
    write.  Returns the shared folder and the private key file."""
    os.chmod(d, 0o755)
    shared = os.path.join(d, "shared")
    os.mkdir(shared)
    os.chmod(shared, 0o1777)
    os.mkdir(os.path.join(d, "private"), 0o700)
    private = os.path.join(d, "private", "pnt.key")
    write_file(private, PLANTED_KEYS)
    os.chmod(private, 0o600)
    key = os.path.join(shared, "pnt.key")
    if how == "theirs":
        write_file(key, PLANTED_KEYS)
        os.chmod(key, 0o666)
        os.chown(key, NOBODY, NOBODY)
    else:
        plant(key, "../private/pnt.key", how == "their link")
    return shared, private


class KeyFilesOfAnother(unittest.TestCase):
    """What the program would not write to, it does not read as the
    learner's own: focus, a lesson and the views refuse another user's link
    and another user's file in a folder where others may make names, and
    the menu says the key file cannot be read."""

    def test_focus_and_lessons_read_only_the_users_own_key_file(self):
        as_root(self)
        cases = [
            # how pnt.key is planted; whether it is read as the learner's
            ("their link", False),
            ("theirs", False),
            ("own link", True),
        ]
        for how, trusted in cases:
            with self.subTest(how), WorkDir() as d:
                shared, _ = plant_key_file(d, how)
                s = Session(shared, pty=True, argv=[BINARY, "--focus"])
                screen = s.menu().decode("utf-8")
                self.assertIn(PLANTED_FOCUS if trusted else UNREAD_FOCUS,
                              screen)
                self.assertEqual(s.quit(), 0)
                s = Session(shared, pty=True, argv=[BINARY, "--learn"])
                s.menu()
                write_file(os.path.join(shared, "sample.txt"),
                           file_bytes(PRACTICE_SAMPLE))
                answer(s, b"m", b"sample.txt")
                screen = s.menu().decode("utf-8")
                self.assertIn("▼ れっすん: ", screen)
                self.assertEqual(UNREAD_LESSON in screen, not trusted, screen)
                self.assertEqual(s.quit(), 0)
                shown = subprocess.run([BINARY, "--keys"], cwd=shared,
                                       env=c_env(), capture_output=True,
                                       timeout=TIMEOUT)
                self.assertEqual(shown.returncode, 0 if trusted else 1)
                self.assertEqual(shown.stderr,
                                 b"" if trusted else UNTRUSTED_KEYS)

    def test_another_users_key_file_in_a_shared_folder_gets_no_line(self):
        as_root(self)
        for how in ("their link", "theirs"):
            with self.subTest(how), WorkDir() as d:
                shared, private = plant_key_file(d, how)
                key = os.path.join(shared, "pnt.key")
                before = file_bytes(key) if how == "theirs" else None
                clock = FixedClock(shared, START)
                s = Session(shared, clock)
                s.menu()
                build_model(s, file_bytes(PRACTICE_SAMPLE))
                type_practice(s, clock)
                self.assertTrue(s.menu().startswith(
                    b"\r\n\r\n" + sjis(CANNOT_OPEN % "pnt.key") +
                    sjis("入力速度: ")))
                self.assertEqual(s.quit(), 0)
                self.assertEqual(file_bytes(os.path.join(shared, "pnt.log")),
                                 PRACTICE_LINE)
                self.assertEqual(file_bytes(private), PLANTED_KEYS)
                if before is not None:
                    self.assertEqual(file_bytes(key), before)


class SavesOverAnExistingFile(unittest.TestCase):
    def test_root_saving_over_a_users_file_keeps_its_owner_and_mode(self):
        as_root(self)
        cases = [(NOBODY, NOBODY, 0o640), (NOBODY, 0, 0o604),
                 (0, NOBODY, 0o660), (NOBODY, NOBODY, 0o4755)]
        for uid, gid, mode in cases:
            with self.subTest(owner=uid, group=gid, mode=oct(mode)), \
                    WorkDir() as d:
                path = os.path.join(d, "pnt.dat")
                write_file(path, b"old model")
                os.chown(path, uid, gid)
                os.chmod(path, mode)
                s = Session(d)
                s.menu()
                build_model(s, file_bytes(PRACTICE_SAMPLE))
                model = model_bytes(self, d, s)
                self.assertIn(sjis("おーぷん: [pnt.dat]\r\n"),
                              save_answered(s, b""))
                self.assertEqual(s.quit(), 0)
                st = os.stat(path)
                self.assertEqual((st.st_uid, st.st_gid), (uid, gid))
                self.assertEqual(stat.S_IMODE(st.st_mode), mode)
                self.assertEqual(file_bytes(path), model)

    def test_a_long_folder_path_does_not_make_an_overwrite_fail(self):
        # The folder's path and the file's name take all but a few bytes of
        # the longest path the system takes: a path to a new file beside
        # the old one, as the program would make it, would be too long.
        longest = os.pathconf("/", "PC_PATH_MAX") - 1  # bytes, without NUL
        with WorkDir() as d:
            folder = d
            while True:
                room = longest - 5 - len(folder + "/") - len("/pnt.dat")
                if room <= 0:
                    break
                folder = os.path.join(folder, "f" * min(200, room))
                os.mkdir(folder)
            path = os.path.join(folder, "pnt.dat")
            self.assertGreaterEqual(len(path), longest - 6)
            write_file(path, b"old model")
            shutil.copy(PRACTICE_SAMPLE, os.path.join(folder, "s"))
            s = Session(folder)
            s.menu()
            answer(s, b"m", b"s")
            s.menu()
            self.assertIn(sjis("おーぷん: [pnt.dat]\r\n" + "かきだし中\r\n" * 5
                               + "\r\n◎"), save_answered(s, b""))
            self.assertEqual(s.quit(), 0)
            self.assertNotEqual(file_bytes(path), b"old model")
            self.assertEqual(sorted(os.listdir(folder)), ["pnt.dat", "s"])

    def test_a_model_file_that_may_only_be_written_gets_the_question(self):
        for key, replaced in ((b"n", False), (b"y", True)):
            with self.subTest(answer=key), WorkDir() as d:
                os.chmod(d, 0o777)
                path = os.path.join(d, "pnt.dat")
                write_file(path, b"old model")
                os.chmod(path, 0o200)
                if os.getuid() == 0:
                    os.chown(path, NOBODY, NOBODY)
                s = Session(d, **run_unprivileged(self))
                s.menu()
                build_model(s, file_bytes(PRACTICE_SAMPLE))
                screen = save_answered(s, b"", key)
                self.assertEqual(s.quit(), 0)
                self.assertEqual(
                    sjis("おーぷん: [pnt.dat]\r\n") in screen, replaced, screen)
                self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o200)
                if os.getuid() == 0:  # the test may read what nobody wrote
                    self.assertEqual(file_bytes(path) == b"old model",
                                     not replaced)


# Logs -----------------------------------------------------------------------

DATA_TEST_LINES = 20
LOGGED_BLOCK = re.compile(
    re.escape(sjis(LOG_QUESTION + "y\r\n\r\n")) +
    rb"((?:[A-Za-z '.]+\r\n){%d})" % DATA_TEST_LINES)


def blocks_shown(output):
    """The blocks of lines that the data tests of a run showed and logged."""
    return [tuple(m.group(1).split(b"\r\n")[:-1])
            for m in LOGGED_BLOCK.finditer(output)]


class LogsOfTwoInstances(unittest.TestCase):
    def test_two_instances_appending_at_once_lose_and_mix_nothing(self):
        # Two programs in one folder, each with a model of its own, answer
        # the data test's log question yes again and again, both at once:
        # as fast as they go, and with each read of the log's last byte
        # held a while, so that every append meets the other program's.
        tests_each = 30
        samples = [PRACTICE_SAMPLE, ENGLISH_SAMPLE]
        cases = [("as fast as they go", None),
                 ("each append held", "pread64:delay_exit=5000")]
        for what, hold in cases:
            with self.subTest(what), WorkDir() as d:
                program = {"argv": [BINARY], "env": {}}
                if hold is not None:
                    require_strace(self)
                    program = traced(os.devnull, ["pread64"], [hold])
                for i, sample in enumerate(samples):
                    shutil.copy(sample, os.path.join(d, "sample%d" % i))
                runs = [None] * len(samples)

                def run(i):
                    keys = b"msample%d\r" % i + b"ty" * tests_each + b"q"
                    runs[i] = subprocess.run(
                        program["argv"], input=keys, stdout=subprocess.PIPE,
                        cwd=d, env=c_env(**program["env"]),
                        timeout=TIMEOUT * 3)

                threads = [threading.Thread(target=run, args=(i,))
                           for i in range(len(samples))]
                for thread in threads:
                    thread.start()
                for thread in threads:
                    thread.join()
                self.assertEqual([done.returncode for done in runs],
                                 [0] * len(samples))
                shown = [blocks_shown(done.stdout) for done in runs]
                for blocks in shown:
                    self.assertEqual(len(blocks), tests_each)
                lines = file_bytes(os.path.join(d, "pnt.log")).split(b"\r\n")
                self.assertEqual(lines[-1], b"", "the log ends in a line end")
                lines = lines[:-1]
                self.assertEqual(len(lines),
                                 len(samples) * tests_each * DATA_TEST_LINES)
                logged = [tuple(lines[i:i + DATA_TEST_LINES])
                          for i in range(0, len(lines), DATA_TEST_LINES)]
                # Every block arrived whole, once, and each program's in the
                # order it wrote them.
                self.assertEqual(collections.Counter(logged),
                                 collections.Counter(shown[0] + shown[1]))
                for blocks in shown:
                    self.assertEqual([b for b in logged if b in set(blocks)],
                                     blocks)

    def test_a_log_past_4_gib_is_appended_at_its_end(self):
        # Sparse files that end past 4 GiB, the last line straddling it: a
        # 32-bit length would put the new lines into the file's middle.
        cases = [("a line end", b"last\r\n", b"last\r\n"),
                 ("an end-of-file mark", b"last\r\n\x1a", b"last\r\n")]
        for what, tail, kept in cases:
            with self.subTest(what), WorkDir() as d:
                path = os.path.join(d, "pnt.log")
                with open(path, "wb") as f:
                    f.write(b"first\r\n")
                    f.seek((1 << 32) - 3)
                    f.write(tail)
                old_size = os.path.getsize(path)
                s = Session(d)
                s.menu()
                build_model(s, file_bytes(PRACTICE_SAMPLE))
                lines = data_test(self, s, b"y", prefix=b"y\r\n\r\n")
                self.assertEqual(s.quit(), 0)
                added = "".join(line + "\r\n" for line in lines).encode()
                end = old_size - len(tail)
                self.assertEqual(os.path.getsize(path),
                                 end + len(kept) + len(added))
                with open(path, "rb") as f:
                    self.assertEqual(f.read(4096),
                                     b"first\r\n" + bytes(4096 - 7))
                    f.seek(end)
                    self.assertEqual(f.read(), kept + added)

# The log's edges ---------------------------------------------------------------

# On this clock and the practice sample, type_practice() types the practice
# of 645 characters in 60 seconds without a miss.
START = datetime(2004, 1, 3, 8, 59, 50)
PRACTICE_LINE = sjis("645 点, 645 文字/分, 0 %, 日付: 04-01-03 09:00\r\n")
OLD_LOG = b"old line\r\n"
CANNOT_WRITE = "えらー: [%s] にかきこめません.\r\n"
IN_USE = "えらー: [%s] はほかでつかわれています.\r\n"
NOTE = b"note\r\n"
TMPFS_PAGE = 4096
# A key file of an earlier practice, and the one line a practice adds.
OLD_KEYS = (b"# pnt keys 1\r\n"
            b"2004-01-02T10:00:00 ms=5 mode=normal chars= pairs= wrong=\r\n")
KEY_LINE = re.compile(rb"\A2004-01-03T09:00:50 ms=\d+ mode=normal "
                      rb"chars=\S+ pairs=\S+ wrong=\S*\r\n\Z")


def full_by_ulimit(room):
    """An edge: no file may grow past the log's length and room bytes."""
    def edge(test, d, path, before, cleanup):
        write_file(path, before)
        return {"preexec": full_disk(len(before) + room)}, None
    return edge


def full_tmpfs(test, d, path, before, cleanup):
    """An edge: the log lies on a small tmpfs that a filler has filled, with
    a few bytes of room left in the log's last page."""
    as_root(test)
    disk = os.path.dirname(path)
    os.mkdir(disk)
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k",
                              "tmpfs", disk], capture_output=True)
    require(test, mounted.returncode == 0,
            "root may not mount a tmpfs here: %r" % mounted.stderr)
    cleanup.callback(subprocess.run, ["umount", disk], check=True)
    write_file(path, before)
    filler = os.open(os.path.join(disk, "filler"), os.O_WRONLY | os.O_CREAT)
    try:
        while os.write(filler, bytes(TMPFS_PAGE)) > 0:
            pass
    except OSError as e:
        test.assertEqual(e.errno, errno.ENOSPC)
    finally:
        os.close(filler)
    return {}, None


def writer_while_held(test, d, path, before, cleanup):
    """An edge: the program is held just after it read the log's last byte,
    and meanwhile another program (which takes no lock) adds a line."""
    require_strace(test)
    write_file(path, before)
    held = traced(os.path.join(d, "trace"), ["pread64"],
                  ["pread64:delay_exit=1500000:when=1"], paths=[path])

    def during(s):
        wait_in_call(program_under(s.child.pid), SYSCALL_PREAD64, path)
        with open(path, "ab") as f:
            f.write(NOTE)
    return held, during


def lock_held(shared, by_nobody, let_go=False):
    """An edge: another program holds a lock on the log all the while: for
    writing, or for reading (shared) as another user who may only read.
    With let_go, it lets go once the program pauses between two tries."""
    def edge(test, d, path, before, cleanup):
        if by_nobody:
            as_root(test)
            os.chmod(d, 0o755)
        write_file(path, before)
        held_r, held_w = os.pipe()
        done_r, done_w = os.pipe()
        holder = os.fork()
        if holder == 0:
            try:
                os.close(held_r)
                os.close(done_w)
                if by_nobody:
                    unprivileged()
                fd = os.open(path, os.O_RDONLY if shared else os.O_RDWR)
                fcntl.lockf(fd, fcntl.LOCK_SH if shared else fcntl.LOCK_EX)
                os.write(held_w, b"y")
                os.read(done_r, 1)
            finally:
                os._exit(0)
        cleanup.callback(os.waitpid, holder, 0)
        cleanup.callback(os.close, done_w)
        for fd in (held_w, done_r):
            os.close(fd)
        test.assertEqual(os.read(held_r, 1), b"y", "no lock was taken")
        os.close(held_r)
        if not let_go:
            return {}, None

        def during(s):
            wait_in_call(s.child.pid, SYSCALL_CLOCK_NANOSLEEP)
            os.write(done_w, b"x")
        return {}, during
    return edge


def second_name(folder_mode, owner):
    """An edge: the log is a second name (a hard link) of the file
    private/pnt.log, in a folder of that mode and owner that others may
    write to."""
    def edge(test, d, path, before, cleanup):
        if owner != 0:
            as_root(test)
        os.chmod(d, 0o755)
        os.mkdir(os.path.join(d, "private"), 0o700)
        target = os.path.join(d, "private", "pnt.log")
        write_file(target, before)
        os.chmod(target, 0o600)
        folder = os.path.dirname(path)
        os.mkdir(folder)
        os.chmod(folder, folder_mode)
        os.chown(folder, owner, owner)
        os.link(target, path)
        return {}, None
    return edge


class TheLogsEdges(unittest.TestCase):
    def test_an_append_is_whole_at_the_true_end_or_told_and_nothing_lost(self):
        cases = [
            # what; the command; the log's name; its bytes before; the edge;
            # the message; the log after, from what was added; whether the
            # log is still on after it
            ("a full disk (ulimit -f) under a result line", "practice",
             "pnt.log", OLD_LOG, full_by_ulimit(20), CANNOT_WRITE,
             lambda added: OLD_LOG, False),
            ("a full disk (ulimit -f) under the data test's lines",
             "data test", "pnt.log", OLD_LOG, full_by_ulimit(1000),
             CANNOT_WRITE, lambda added: OLD_LOG, True),
            ("a full tmpfs under a result line", "practice", "disk/pnt.log",
             OLD_LOG * 819, full_tmpfs, CANNOT_WRITE,
             lambda added: OLD_LOG * 819, False),
            ("a full tmpfs under the data test's lines", "data test",
             "disk/pnt.log", OLD_LOG * 819, full_tmpfs, CANNOT_WRITE,
             lambda added: OLD_LOG * 819, True),
            ("another program's line while a result line is added",
             "practice", "pnt.log", OLD_LOG, writer_while_held, None,
             lambda added: OLD_LOG + NOTE + added, True),
            ("another program's line after a final 1Ah", "data test",
             "pnt.log", OLD_LOG + b"\x1a", writer_while_held, None,
             lambda added: OLD_LOG + b"\x1a" + NOTE + added, True),
            ("another program's write lock", "practice", "pnt.log", OLD_LOG,
             lock_held(False, False), IN_USE, lambda added: OLD_LOG, True),
            ("another user's read lock", "data test", "pnt.log", OLD_LOG,
             lock_held(True, True), IN_USE, lambda added: OLD_LOG, True),
            ("a lock let go while a result line waits", "practice",
             "pnt.log", OLD_LOG, lock_held(False, False, let_go=True), None,
             lambda added: OLD_LOG + added, True),
            ("a lock let go while the data test's lines wait", "data test",
             "pnt.log", OLD_LOG, lock_held(True, False, let_go=True), None,
             lambda added: OLD_LOG + added, True),
            ("a second name in another user's folder", "practice",
             "work/pnt.log", OLD_LOG, second_name(0o755, NOBODY),
             CANNOT_OPEN, lambda added: OLD_LOG, False),
            ("a second name in a folder all may write", "data test",
             "shared/pnt.log", OLD_LOG, second_name(0o1777, 0), CANNOT_OPEN,
             lambda added: OLD_LOG, True),
        ]
        for what, command, name, before, edge, told, after, stays_on \
                in cases:
            with self.subTest(what), WorkDir() as d, \
                    contextlib.ExitStack() as cleanup:
                path = os.path.join(d, name)
                shutil.copy(PRACTICE_SAMPLE, os.path.join(d, "sample.txt"))
                program, during = edge(self, d, path, before, cleanup)
                clock = FixedClock(d, START)
                s = Session(d, clock, **program)
                s.menu()
                answer(s, b"m", b"sample.txt")
                s.menu()
                if name != "pnt.log":
                    set_log(s, name.encode())
                message = b"" if told is None else sjis(told % name)
                if command == "practice":
                    type_practice(s, clock)
                    if during is not None:
                        during(s)
                    screen = s.menu()
                    self.assertTrue(screen.startswith(
                        b"\r\n\r\n" + message + sjis("入力速度: 645 文字/分")),
                        screen)
                    added = PRACTICE_LINE
                else:
                    s.send(b"t")
                    s.expect_text(LOG_QUESTION)
                    s.send(b"y")
                    if during is not None:
                        during(s)
                    screen = s.menu()
                    opening = told in (IN_USE, CANNOT_OPEN)
                    shown = re.match(
                        re.escape(b"y\r\n" + (message if opening else b"") +
                                  b"\r\n") +
                        rb"((?:[A-Za-z '.]+\r\n){20})" +
                        re.escape((b"" if opening else message) + b"\r\n" +
                                  sjis("◎ ")), screen)
                    self.assertIsNotNone(shown, screen)
                    added = shown.group(1)
                # Whether the log is still on: T asks about it only then.
                s.send(b"t")
                asked = s.child.expect_exact(
                    [sjis(LOG_QUESTION), sjis("[どれ?]: ")]) == 0
                if asked:
                    s.send(b"n")
                    s.menu()
                self.assertEqual(asked, stays_on)
                self.assertEqual(s.quit(), 0)
                self.assertEqual(file_bytes(path), after(added))


    def test_a_key_line_is_whole_or_told_and_changes_nothing_else(self):
        # The same edges at the key file beside the log, after the
        # practice's line is in the log: the key line is added whole or
        # told in the log's way, and the log keeps its line and stays on.
        cases = [
            # what; the key file's name; the edge; the message; the key
            # file after, from the key line added
            ("a full disk (ulimit -f) under a key line", "pnt.key",
             full_by_ulimit(100), CANNOT_WRITE, lambda added: OLD_KEYS),
            ("another program's line while a key line is added", "pnt.key",
             writer_while_held, None,
             lambda added: OLD_KEYS + NOTE + added),
            ("another program's write lock on the key file", "pnt.key",
             lock_held(False, False), IN_USE, lambda added: OLD_KEYS),
            ("a lock let go while a key line waits", "pnt.key",
             lock_held(False, False, let_go=True), None,
             lambda added: OLD_KEYS + added),
            ("a key file of a second name in another user's folder",
             "work/pnt.key", second_name(0o755, NOBODY), CANNOT_OPEN,
             lambda added: OLD_KEYS),
        ]
        for what, name, edge, told, after in cases:
            with self.subTest(what), WorkDir() as d, \
                    contextlib.ExitStack() as cleanup:
                path = os.path.join(d, name)
                log_name = os.path.join(os.path.dirname(name), "pnt.log")
                shutil.copy(PRACTICE_SAMPLE, os.path.join(d, "sample.txt"))
                program, during = edge(self, d, path, OLD_KEYS, cleanup)
                clock = FixedClock(d, START)
                s = Session(d, clock, **program)
                s.menu()
                answer(s, b"m", b"sample.txt")
                s.menu()
                if log_name != "pnt.log":
                    set_log(s, log_name.encode())
                type_practice(s, clock)
                if during is not None:
                    during(s)
                screen = s.menu()
                message = b"" if told is None else sjis(told % name)
                self.assertTrue(screen.startswith(
                    b"\r\n\r\n" + message + sjis("入力速度: 645 文字/分")),
                    screen)
                s.send(b"t")
                s.expect_text(LOG_QUESTION)
                s.send(b"n")
                s.menu()
                self.assertEqual(s.quit(), 0)
                self.assertEqual(file_bytes(os.path.join(d, log_name)),
                                 PRACTICE_LINE)
                keys = file_bytes(path)
                added = keys[len(OLD_KEYS):].replace(NOTE, b"", 1)
                if told is None:
                    self.assertRegex(added, KEY_LINE)
                self.assertEqual(keys, after(added))

    def test_after_an_unfinished_last_line_the_practice_is_whole_in_both(self):
        # The log's and the key file's last lines end without their line
        # end: the practice's lines begin lines of their own (CR LF, or the
        # LF alone after a CR), the unfinished lines stay as they were, and
        # the history and the keys each count the new practice.  A whole
        # line whose CR LF was dropped gets one and counts in both.
        old_log = sjis("600 点, 600 文字/分, 0 %, 日付: 04-01-02 10:00\r\n")
        cases = [
            # what; the log's bytes; the key file's bytes; the practices
            # that each then holds
            ("a dropped final CR LF", old_log[:-2], OLD_KEYS[:-2], 2),
            ("a line cut mid-field", old_log[:9], OLD_KEYS[:40], 1),
            ("a cut header", b"", b"# pnt ke", 1),
            ("random bytes", b"\x93\xfa\xff\x00\x1b[2J\x81",
             b"\xfe\x07\x80", 1),
            ("CR alone", b"\r\r\r", b"\r", 1),
            ("NUL alone", b"\0" * 64, b"\0" * 300, 1),
            ("a cut line before a final 1Ah", old_log[:9] + b"\x1a",
             OLD_KEYS[:40] + b"\x1a", 1),
        ]
        def lead(before):
            before = before.rstrip(b"\x1a")[-1:] if before.endswith(b"\x1a") \
                else before[-1:]
            return {b"": b"", b"\n": b"", b"\r": b"\n"}.get(before, b"\r\n")
        for what, log_before, keys_before, practices in cases:
            with self.subTest(what), WorkDir() as d:
                write_file(os.path.join(d, "pnt.log"), log_before)
                write_file(os.path.join(d, "pnt.key"), keys_before)
                clock = FixedClock(d, START)
                s = Session(d, clock)
                s.menu()
                build_model(s, file_bytes(PRACTICE_SAMPLE))
                type_practice(s, clock)
                self.assertTrue(s.menu().startswith(
                    b"\r\n\r\n" + sjis("入力速度: 645 文字/分")))
                self.assertEqual(s.quit(), 0)
                kept_log = log_before.removesuffix(b"\x1a")
                self.assertEqual(file_bytes(os.path.join(d, "pnt.log")),
                                 kept_log + lead(log_before) + PRACTICE_LINE)
                keys = file_bytes(os.path.join(d, "pnt.key"))
                kept_keys = keys_before.removesuffix(b"\x1a") + lead(
                    keys_before)
                self.assertEqual(keys[:len(kept_keys)], kept_keys)
                self.assertRegex(keys[len(kept_keys):], KEY_LINE)
                csv = subprocess.run([BINARY, "--csv"], cwd=d, env=c_env(),
                                     capture_output=True, timeout=TIMEOUT)
                self.assertEqual(csv.returncode, 0)
                self.assertTrue(csv.stdout.endswith(
                    b"\r\n2004-01-03T09:00,645,645,645,0,129\r\n"), csv.stdout)
                self.assertEqual(csv.stdout.count(b"\r\n"), 1 + practices)
                shown = subprocess.run([BINARY, "--keys", "--lang", "en"],
                                       cwd=d, env=c_env(), capture_output=True,
                                       timeout=TIMEOUT)
                self.assertEqual(shown.returncode, 0, shown.stderr)
                self.assertIn(b"\nRuns: %d" % practices, shown.stdout)

    def test_a_held_log_shows_work_on_a_terminal_while_it_waits(self):
        # No key is needed: the wait ends by itself, with the sign of work
        # turning meanwhile and erased before the message.
        with WorkDir() as d, contextlib.ExitStack() as cleanup:
            path = os.path.join(d, "pnt.log")
            lock_held(False, False)(self, d, path, OLD_LOG, cleanup)
            shutil.copy(PRACTICE_SAMPLE, os.path.join(d, "pnt.eng"))
            with PtySession(cwd=d) as session:
                session.read_until(PROMPT)
                session.send(b"m")
                session.read_until("[pnt.eng]: ".encode("utf-8"))
                session.send(b"\r")
                session.read_until(PROMPT)
                session.send(b"t")
                session.read_until(LOG_QUESTION.encode("utf-8"))
                session.send(b"y")
                screen = session.read_until(PROMPT)
                shown, drawn = signs_removed(screen)
                self.assertTrue(shown.startswith(
                    ("y\r\n" + IN_USE % "pnt.log" + "\r\n").encode("utf-8")),
                    screen)
                self.assertGreaterEqual(drawn, 10, screen)
                session.send(b"q")
                self.assertEqual(session.wait(), 0)
            self.assertEqual(file_bytes(path), OLD_LOG)


# The harness itself ----------------------------------------------------------

NOTE_OF_CASES = ("sleep 600 & echo $! >> %s/pids; echo $$ >> %s/pids; "
                 "echo ready; wait")
# A test module that starts programs, each of which starts another and
# notes both ids, then fails or times out before they end.
HARNESS_CASES = r"""
import os, unittest
from harness import PtySession, Session, WorkDir

NOTE = "NOTE_OF_CASES"
FOLDER = os.environ["PIDS_FOLDER"]
SHELL = ["sh", "-c", NOTE % (FOLDER, FOLDER)]

# Starts the shell as what says, once it has noted its ids; returns a
# function that waits for a text from it.
def started(what, d):
    if what == "pty session":
        s = Session(d, pty=True, argv=SHELL)
        s.child.timeout = 1
        expect = s.expect_text
    elif what == "pipes session":
        s = Session(d, argv=SHELL)
        s.child.timeout = 1
        expect = s.expect_text
    else:
        t = PtySession(argv=SHELL, cwd=d)
        expect = lambda text: t.read_until(text.encode(), timeout=1)
    expect("ready")
    return expect

class Cases(unittest.TestCase):
    def test_a_failure(self):
        for what in ("pty session", "pipes session", "pty"):
            with self.subTest(what), WorkDir() as d:
                started(what, d)
                self.fail("on purpose")

    def test_a_time_out(self):
        for what in ("pty session", "pipes session", "pty"):
            with self.subTest(what), WorkDir() as d:
                started(what, d)("what never comes")

    def test_a_failure_outside_a_work_folder(self):
        started("pipes session", FOLDER)
        self.fail("on purpose")
"""


class TheHarness(unittest.TestCase):
    def test_every_program_it_started_ends_when_a_test_fails(self):
        # The cases run as tests of their own; once they are done, none of
        # the programs they started, nor what those started, runs on.
        with WorkDir() as d:
            write_file(os.path.join(d, "harness_cases.py"),
                       HARNESS_CASES.replace("NOTE_OF_CASES", NOTE_OF_CASES).encode())
            here = os.path.dirname(os.path.abspath(__file__))
            env = dict(os.environ, PIDS_FOLDER=d,
                       PYTHONPATH=os.pathsep.join([here, d]))
            run = subprocess.run(
                [sys.executable, "-m", "unittest", "harness_cases"], cwd=d,
                env=env, capture_output=True, timeout=120)
            self.assertNotEqual(run.returncode, 0)
            self.assertIn(b"FAILED (failures=5, errors=2)", run.stderr,
                          run.stderr)
            pids = [int(p) for p in
                    file_bytes(os.path.join(d, "pids")).split()]
            self.assertEqual(len(pids), 14)
            time.sleep(0.2)  # for init to collect the orphans
            for pid in pids:
                with self.subTest(pid=pid):
                    try:
                        with open("/proc/%d/stat" % pid) as f:
                            state = f.read().rsplit(")", 1)[1].split()[0]
                        with open("/proc/%d/cmdline" % pid, "rb") as f:
                            command = f.read()
                    except FileNotFoundError:
                        continue
                    # A number that another process has taken since is not
                    # one of the cases'.
                    if command in (b"sleep\x00600\x00", b"sh\x00-c\x00" +
                                   (NOTE_OF_CASES % (d, d)).encode() +
                                   b"\x00"):
                        self.assertEqual(state, "Z")


# Signals --------------------------------------------------------------------

# Every signal whose default action ends the program, but SIGKILL.
ENDING_SIGNALS = [
    signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGILL,
    signal.SIGTRAP, signal.SIGABRT, signal.SIGBUS, signal.SIGFPE,
    signal.SIGUSR1, signal.SIGSEGV, signal.SIGUSR2, signal.SIGPIPE,
    signal.SIGALRM, signal.SIGTERM, signal.SIGSTKFLT, signal.SIGXCPU,
    signal.SIGXFSZ, signal.SIGVTALRM, signal.SIGPROF, signal.SIGIO,
    signal.SIGPWR, signal.SIGSYS,
] + list(range(signal.SIGRTMIN, signal.SIGRTMAX + 1))
STOPPING_SIGNALS = [signal.SIGTSTP, signal.SIGTTIN, signal.SIGTTOU]


def is_raw(settings):
    flags = settings.split()
    return "-icanon" in flags and "-echo" in flags and "isig" in flags


def signal_name(sig):
    try:
        return signal.Signals(sig).name
    except ValueError:
        return "SIGRTMIN+%d" % (sig - signal.SIGRTMIN)


class EveryWayOutGivesTheTerminalBack(unittest.TestCase):
    def test_every_ending_signal_ends_the_program_by_that_signal(self):
        for sig in ENDING_SIGNALS:
            with self.subTest(signal_name(sig)), \
                    PtySession(env=signals_env()) as session:
                session.read_until(PROMPT)
                self.assertTrue(is_raw(session.settings()))
                session.process.send_signal(sig)
                self.assertEqual(session.wait(), -sig)
                self.assertEqual(session.settings(),
                                 session.initial_settings)

    def test_every_stopping_signal_stops_it_with_the_terminal_given_back(self):
        for sig in STOPPING_SIGNALS:
            with self.subTest(signal_name(sig)), PtySession(
                    argv=["/bin/dash", "-i"],
                    env=utf8_env(PS1=SHELL_PROMPT.decode())) as session:
                session.read_until(SHELL_PROMPT)
                before = session.settings()
                session.send(BINARY.encode() + b"\r")
                session.read_until(PROMPT)
                program = program_under(session.process.pid)
                os.kill(program, sig)
                session.read_until(SHELL_PROMPT)
                self.assertEqual(session.settings(), before)
                session.send(b"fg\r")
                session.send(b"x")  # read once the program runs again
                session.read_until(b"x\r\n\r\n" + MENU)
                self.assertTrue(is_raw(session.settings()))
                session.send(b"q")
                session.read_until(SHELL_PROMPT)
                self.assertEqual(session.settings(), before)

    def test_a_signal_ignored_at_the_start_stays_ignored(self):
        # As under nohup: sent, the signal changes nothing.
        for sig in (signal.SIGUSR1, signal.SIGPIPE, signal.SIGALRM,
                    signal.SIGXFSZ, signal.SIGTTOU, signal.SIGRTMIN):
            with self.subTest(signal_name(sig)), \
                    PtySession(ignored=[sig]) as session:
                session.read_until(PROMPT)
                session.process.send_signal(sig)
                session.send(b"x")
                session.read_until(b"x\r\n\r\n" + MENU)
                session.send(b"q")
                self.assertEqual(session.wait(), 0)
                self.assertEqual(session.settings(),
                                 session.initial_settings)

    def test_the_shell_escape_gets_the_signals_as_the_program_got_them(self):
        # What the program catches for itself, the shell it runs does not
        # inherit; what it found ignored, the shell finds ignored too.
        # The shell reads its own status without a fork, which would block
        # its signals for a moment.
        script = ("#!/bin/sh\nwhile IFS= read -r line; do case $line in "
                  "SigBlk*|SigIgn*) echo \"$line\";; esac; "
                  "done < /proc/$$/status > seen\n")
        cases = [("nothing ignored", [], "0000000000000000"),
                 ("SIGHUP ignored", [signal.SIGHUP], "0000000000000001")]
        for what, ignored, mask in cases:
            with self.subTest(what), WorkDir() as d:
                shell = os.path.join(d, "shell")
                write_file(shell, script.encode())
                os.chmod(shell, 0o755)

                def prepare():
                    for sig in signal.valid_signals():
                        if sig not in (signal.SIGKILL, signal.SIGSTOP):
                            signal.signal(sig, signal.SIG_IGN if sig in ignored
                                          else signal.SIG_DFL)
                done = subprocess.run(
                    [BINARY], input=b"Oq", stdout=subprocess.PIPE, cwd=d,
                    env=c_env(SHELL=shell), preexec_fn=prepare,
                    timeout=TIMEOUT)
                self.assertEqual(done.returncode, 0)
                self.assertEqual(
                    file_bytes(os.path.join(d, "seen")).decode(),
                    "SigBlk:\t0000000000000000\nSigIgn:\t%s\n" % mask)

    def test_a_screen_whose_reader_has_gone(self):
        # pnt | head: the keyboard is the terminal, the screen a pipe that
        # is closed once the menu has been read.  By default the program
        # ends by SIGPIPE; with the signal ignored it goes on to its Q.
        for ignored, code in (([], -signal.SIGPIPE), ([signal.SIGPIPE], 0)):
            with self.subTest(ignored=ignored):
                reader, writer = os.pipe()
                try:
                    with PtySession(screen=writer,
                                    ignored=ignored) as session:
                        os.close(writer)
                        writer = None
                        shown = b""
                        while sjis("[どれ?]: ") not in shown:
                            ready, _, _ = select.select([reader], [], [],
                                                        TIMEOUT)
                            self.assertTrue(ready, shown)
                            shown += os.read(reader, 4096)
                        os.close(reader)
                        reader = None
                        session.send(b"x")
                        if code == 0:
                            session.send(b"q")
                        self.assertEqual(session.wait(), code)
                        self.assertEqual(session.settings(),
                                         session.initial_settings)
                finally:
                    for fd in (reader, writer):
                        if fd is not None:
                            os.close(fd)


class InterruptedSaves(unittest.TestCase):
    def test_an_interrupted_save_leaves_nothing_behind(self):
        # The program is held in a call of the save, then killed: while its
        # new file has no name (at its sync), even SIGKILL leaves nothing;
        # once it has one (just linked), a caught signal removes it first.
        cases = [("SIGKILL at the sync", "fsync:delay_enter=10000000",
                  SYSCALL_FSYNC, signal.SIGKILL),
                 ("SIGTERM once named", "linkat:delay_exit=2000000",
                  SYSCALL_LINKAT, signal.SIGTERM),
                 ("SIGINT once named", "linkat:delay_exit=2000000",
                  SYSCALL_LINKAT, signal.SIGINT)]
        require_strace(self)
        for what, hold, call, sig in cases:
            with self.subTest(what), WorkDir() as d:
                write_file(os.path.join(d, "pnt.dat"), b"old model")
                trace = os.path.join(d, "trace")
                s = Session(d, **traced(trace, ["fsync", "linkat"], [hold]))
                program = program_under(s.child.pid)
                s.menu()
                build_model(s, file_bytes(PRACTICE_SAMPLE))
                answer(s, b"w", b"")
                s.expect_text(OVERWRITE_QUESTION)
                s.send(b"y")
                wait_in_call(program, call)
                os.kill(program, sig)
                ended(s)
                os.remove(trace)
                self.assertEqual(sorted(os.listdir(d)),
                                 ["pnt.dat", "sample.txt"])
                self.assertEqual(file_bytes(os.path.join(d, "pnt.dat")),
                                 b"old model")


# Files that are not files ---------------------------------------------------

class FilesThatAreNotFiles(unittest.TestCase):
    def test_a_fifo_or_a_device_is_refused_without_waiting(self):
        cases = [
            # what, the command's keys after the name, the name, the screen
            # after the typed name
            ("a FIFO as the sample", b"m", b"fifo", NOT_FOUND % "fifo"),
            ("/dev/zero as the sample", b"m", b"/dev/zero",
             NOT_FOUND % "/dev/zero"),
            ("a FIFO as the model to load", b"r", b"fifo",
             CANNOT_OPEN % "fifo"),
            ("/dev/zero as the model to load", b"r", b"/dev/zero",
             CANNOT_OPEN % "/dev/zero"),
        ]
        with WorkDir() as d:
            os.mkfifo(os.path.join(d, "fifo"))
            s = Session(d)
            s.menu()
            build_model(s, file_bytes(PRACTICE_SAMPLE))
            model = model_bytes(self, d, s)
            for what, key, name, shown in cases:
                with self.subTest(what):
                    answer(s, key, name)
                    screen = s.menu()
                    self.assertTrue(screen.startswith(
                        name + b"\r\n\r\n" + sjis(shown)), screen)
            # W asks, as for any file of that name, and refuses.
            for name in (b"fifo", b"/dev/null"):
                with self.subTest("W to " + name.decode()):
                    self.assertTrue(save_answered(s, name).startswith(
                        sjis("y\r\n" + CANNOT_OPEN % name.decode())))
            # The log: the data test reports it, a practice too and then
            # switches the log off.
            set_log(s, b"fifo")
            self.assertTrue(logged_data_test(s).startswith(
                sjis("y\r\n" + CANNOT_OPEN % "fifo" + "\r\n")))
            for report in (True, False):
                with self.subTest(practice_reports=report):
                    s.send(b"\r")
                    for _ in range(10):
                        s.send(next_practice_line(s).encode("ascii") + b"\r")
                    screen = s.menu()
                    self.assertEqual(
                        sjis(CANNOT_OPEN % "fifo") in screen, report, screen)
            # The model in memory is the one built.
            self.assertEqual(model_bytes(self, d, s), model)
            self.assertEqual(s.quit(), 0)
            fifo = os.stat(os.path.join(d, "fifo"))
            self.assertTrue(stat.S_ISFIFO(fifo.st_mode))
            self.assertEqual(sorted(os.listdir(d)), ["fifo", "sample.txt"])


    def test_a_key_file_that_is_a_fifo_is_refused_without_waiting(self):
        with WorkDir() as d:
            os.mkfifo(os.path.join(d, "pnt.key"))
            clock = FixedClock(d, START)
            s = Session(d, clock)
            s.menu()
            build_model(s, file_bytes(PRACTICE_SAMPLE))
            type_practice(s, clock)
            screen = s.menu()
            self.assertTrue(screen.startswith(sjis(
                "\r\n\r\n" + CANNOT_OPEN % "pnt.key" + "入力速度: ")), screen)
            self.assertEqual(s.quit(), 0)
            self.assertEqual(file_bytes(os.path.join(d, "pnt.log")),
                             PRACTICE_LINE)
            self.assertTrue(stat.S_ISFIFO(
                os.stat(os.path.join(d, "pnt.key")).st_mode))


# A sign of work is one column: drawn, turned in place, then erased before
# the next text.
WORK_SIGN = rb"[|/\-\\](?:\x08[|/\-\\])*\x08 \x08"
READ_DELAY_US = 150000  # each read of the sample, longer than a sign's turn


def signs_removed(screen):
    """The screen without its signs of work, and how many were drawn."""
    drawn = sum((len(m.group(0)) - 2) // 2
                for m in re.finditer(WORK_SIGN, screen))
    return re.sub(WORK_SIGN, b"", screen), drawn


class SlowSamples(unittest.TestCase):
    def test_a_slow_sample_shows_work_on_a_terminal_and_nothing_on_pipes(self):
        # Every read of the sample is held a while: on a terminal a sign of
        # work turns at least once per read, while the first window fills
        # as later on; through pipes the bytes are those of any sample.
        blocks = 6
        cases = [
            # Five priming letters and 6 x 4096 counted: six progress lines.
            ("letters", b"abcde" + b"x" * (blocks * 4096) + b"\n",
             "読み込み中\r\n" * blocks + EXTRACTION_END),
            ("no letters at all", b"0123456789\n" * (blocks * 4096 // 11),
             "標本が小さすぎます。\r\n"),
        ]
        require_strace(self)
        for what, sample, end in cases:
            with self.subTest(what), WorkDir() as d:
                write_file(os.path.join(d, "pnt.eng"), sample)
                hold = traced(os.path.join(d, "trace"), ["pread64"],
                              ["pread64:delay_exit=%d" % READ_DELAY_US])
                expected = EXTRACTION_START % "pnt.eng" + end
                with PtySession(argv=hold["argv"], cwd=d, env=utf8_env(
                        **hold["env"])) as session:
                    session.read_until(PROMPT)
                    session.send(b"m")
                    session.read_until("[pnt.eng]: ".encode("utf-8"))
                    session.send(b"\r")
                    screen = session.read_until(PROMPT, timeout=TIMEOUT * 3)
                    shown, drawn = signs_removed(screen)
                    self.assertTrue(shown.startswith(
                        ("\r\n\r\n" + expected).encode("utf-8")), screen)
                    self.assertGreaterEqual(drawn, len(sample) // 4096,
                                            screen)
                    session.send(b"q")
                    self.assertEqual(session.wait(), 0)
                s = Session(d, argv=hold["argv"], env=hold["env"])
                s.menu()
                answer(s, b"m", b"")
                screen = s.menu()
                self.assertTrue(screen.startswith(
                    b"\r\n\r\n" + sjis(expected) + sjis("◎")), screen)
                self.assertEqual(s.quit(), 0)


class ANonBlockingTerminal(unittest.TestCase):
    def test_output_waits_until_the_terminal_takes_it(self):
        # Another program left the terminal non-blocking; the test reads
        # nothing while the program answers many keys, so that the terminal
        # fills, then reads it all.
        keys = 300
        with PtySession(nonblocking=True) as session:
            session.read_until(PROMPT)
            session.send(b"x" * keys)
            # The terminal is full: the program waits in poll with keys
            # still unread, which it would have read at once otherwise.
            deadline = time.monotonic() + TIMEOUT
            seen = None
            while True:
                with open("/proc/%d/syscall" % session.process.pid) as f:
                    polling = f.read().split()[0] == str(SYSCALL_POLL)
                unread = struct.unpack("i", fcntl.ioctl(
                    session.slave, termios.FIONREAD, b"\0" * 4))[0]
                if polling and unread > 0 and seen == unread:
                    break
                seen = unread if polling and unread > 0 else None
                self.assertLess(time.monotonic(), deadline,
                                "the terminal never filled")
                time.sleep(0.1)
            expected = (b"x\r\n\r\n" + MENU) * keys
            self.assertEqual(session.read_exactly(len(expected)), expected)
            session.send(b"q")
            self.assertEqual(session.wait(), 0)
            self.assertEqual(session.settings(), session.initial_settings)


if __name__ == "__main__":
    unittest.main()
