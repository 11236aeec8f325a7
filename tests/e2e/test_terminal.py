"""The menu on a terminal: Japanese on screen, keys, and the terminal's mode
given back on every way out."""

import os
import shutil
import signal
import tempfile
import time
import unittest

from harness import (BINARY, PRACTICE_SAMPLE, TESTING_BINARY, TIMEOUT,
                     PtySession, c_env, english_menu_text, locale_env,
                     menu_text,
                     require, signals_env, sjis, sjis_available, sjis_env,
                     utf8_env)

MENU = menu_text().encode("utf-8")
# On a terminal, before the shell that O runs.
COMES_BACK = "(exit でもどります)\r\n".encode("utf-8")
PROMPT = "[どれ?]: ".encode("utf-8")
TWO_LINE_ENDS = b"\r\n\r\n"
SHELL_PROMPT = b"pnt-test$ "


def is_raw(settings):
    flags = settings.split()
    return "-icanon" in flags and "-echo" in flags and "isig" in flags


class JapaneseOnAUtf8Terminal(unittest.TestCase):
    def setUp(self):
        self.session = PtySession()
        self.addCleanup(self.session.close)

    def test_menu_shows_in_japanese(self):
        shown = self.session.read_until(PROMPT).decode("utf-8")
        self.assertEqual(shown, menu_text())

    def test_cursor_keys_are_two_keys_each(self):
        self.session.read_until(PROMPT)
        for sequence, second in ((b"\x1b[A", b"H"), (b"\x1bOA", b"H"),
                                 (b"\x1b[D", b"K"), (b"\x1b[5~", b"I")):
            with self.subTest(sequence=sequence):
                # The zero byte draws the menu again, unechoed; the scan code
                # is then a key of its own, echoed as a character.
                self.session.send(sequence)
                shown = self.session.read_exactly(
                    2 * len(TWO_LINE_ENDS + MENU) + 1)
                self.assertEqual(shown, TWO_LINE_ENDS + MENU + second +
                                 TWO_LINE_ENDS + MENU)

    def test_cursor_right_is_dispatched_as_M(self):
        self.session.read_until(PROMPT)
        self.session.send(b"\x1b[C")
        expected = TWO_LINE_ENDS + MENU + b"M" + TWO_LINE_ENDS
        self.assertEqual(self.session.read_exactly(len(expected)), expected)

    def test_other_keys_redraw_the_menu(self):
        self.session.read_until(PROMPT)
        for key, echo in ((b"x", b"x"), (b"\x01", b""), (b"\x1b", b""),
                          (b"\x7f", b"")):
            with self.subTest(key=key):
                self.session.send(key)
                expected = echo + TWO_LINE_ENDS + MENU
                self.assertEqual(self.session.read_exactly(len(expected)),
                                 expected)

    def test_typed_japanese_arrives_as_its_two_cp932_bytes(self):
        self.session.read_until(PROMPT)
        # あ is 82h A0h: two keys, each echoed alone.  Half a character has
        # no form on a UTF-8 screen, so each shows as a '?'.
        self.session.send("あ".encode("utf-8"))
        expected = b"?" + TWO_LINE_ENDS + MENU + b"?" + TWO_LINE_ENDS + MENU
        self.assertEqual(self.session.read_exactly(len(expected)), expected)


class TerminalGivenBackOnEveryWayOut(unittest.TestCase):
    def start(self, argv=None, env=None):
        session = PtySession(argv=argv, env=env or signals_env())
        self.addCleanup(session.close)
        self.before = session.initial_settings
        return session

    def assert_given_back(self, session):
        self.assertEqual(session.settings(), self.before)

    def test_quit_keys_and_signals(self):
        def typed(key):
            return lambda s: s.send(key)

        def killed(sig):
            return lambda s: s.process.send_signal(sig)

        ways_out = [
            ("q", typed(b"q"), 0),
            ("Q", typed(b"Q"), 0),
            ("Ctrl-C", typed(b"\x03"), -signal.SIGINT),
            ("Ctrl-\\", typed(b"\x1c"), -signal.SIGQUIT),
            ("SIGINT", killed(signal.SIGINT), -signal.SIGINT),
            ("SIGTERM", killed(signal.SIGTERM), -signal.SIGTERM),
            ("SIGHUP", killed(signal.SIGHUP), -signal.SIGHUP),
            ("SIGQUIT", killed(signal.SIGQUIT), -signal.SIGQUIT),
            ("SIGSEGV", killed(signal.SIGSEGV), -signal.SIGSEGV),
            ("SIGBUS", killed(signal.SIGBUS), -signal.SIGBUS),
            ("SIGFPE", killed(signal.SIGFPE), -signal.SIGFPE),
            ("SIGILL", killed(signal.SIGILL), -signal.SIGILL),
            ("SIGABRT", killed(signal.SIGABRT), -signal.SIGABRT),
        ]
        for name, leave, code in ways_out:
            with self.subTest(way_out=name):
                session = self.start()
                session.read_until(PROMPT)
                self.assertTrue(is_raw(session.settings()))
                leave(session)
                self.assertEqual(session.wait(), code)
                self.assert_given_back(session)

    def test_a_signal_ignored_at_the_start_stays_ignored(self):
        # As under nohup: the signal, sent or typed, changes nothing.
        cases = [
            ("SIGHUP", signal.SIGHUP,
             lambda s: s.process.send_signal(signal.SIGHUP)),
            ("SIGINT", signal.SIGINT,
             lambda s: s.process.send_signal(signal.SIGINT)),
            ("Ctrl-C", signal.SIGINT, lambda s: s.send(b"\x03")),
            ("SIGTERM", signal.SIGTERM,
             lambda s: s.process.send_signal(signal.SIGTERM)),
        ]
        for name, ignored, send in cases:
            with self.subTest(signal=name):
                session = PtySession(ignored=[ignored])
                self.addCleanup(session.close)
                self.before = session.initial_settings
                session.read_until(PROMPT)
                send(session)
                session.send(b"x")
                session.read_until(b"x" + TWO_LINE_ENDS + MENU)
                self.quit_from_the_menu(session)

    def test_interrupted_in_the_middle_of_a_practice(self):
        ways_out = [
            ("Ctrl-C", lambda s: s.send(b"\x03")),
            ("SIGINT", lambda s: s.process.send_signal(signal.SIGINT)),
        ]
        for name, leave in ways_out:
            with self.subTest(way_out=name):
                session = self.start()
                shutil.copy(PRACTICE_SAMPLE,
                            os.path.join(session.cwd, "pnt.eng"))
                session.read_until(PROMPT)
                session.send(b"m")
                session.read_until("[pnt.eng]: ".encode("utf-8"))
                session.send(b"\r")
                session.read_until(PROMPT)
                session.send(b"\r")
                line = session.read_until(b"^M\r\n").split(b"\r\n")[-2]
                session.send(line[:5])
                session.read_until(line[:5])
                self.assertTrue(is_raw(session.settings()))
                leave(session)
                self.assertEqual(session.wait(), -signal.SIGINT)
                self.assert_given_back(session)

    def test_exit_code_1_when_the_tables_do_not_fit(self):
        session = self.start(
            argv=[TESTING_BINARY],
            env=utf8_env(PNT_TESTING_FAIL_ALLOCATION="1"))
        self.assertEqual(session.read_until(b"\r\n"), b" Out of memory\r\n")
        self.assertEqual(session.wait(), 1)
        self.assert_given_back(session)

    def test_end_of_input(self):
        # Closing the far side of a terminal that is not the program's
        # controlling terminal ends its input without a hang-up signal.  The
        # terminal is gone with it, so there is no mode left to compare.
        session = PtySession(controlling=False)
        self.addCleanup(session.close)
        session.read_until(PROMPT)
        session.end_input()
        self.assertEqual(session.wait(), 0)

    def test_ctrl_z_then_fg(self):
        session = self.start(argv=["/bin/dash", "-i"],
                             env=utf8_env(PS1=SHELL_PROMPT.decode()))
        session.read_until(SHELL_PROMPT)
        self.before = session.settings()
        session.send(BINARY.encode() + b"\r")
        session.read_until(PROMPT)
        self.assertTrue(is_raw(session.settings()))
        session.send(b"\x1a")
        session.read_until(SHELL_PROMPT)
        self.assert_given_back(session)  # while stopped
        session.send(b"fg\r")
        session.send(b"x")  # read once the program runs again
        session.read_until(b"x" + TWO_LINE_ENDS + MENU)
        self.assertTrue(is_raw(session.settings()))
        session.send(b"q")
        session.read_until(b"q" + TWO_LINE_ENDS)
        session.read_until(SHELL_PROMPT)
        self.assert_given_back(session)

    def escape_to_the_shell(self, shell, **env):
        session = self.start(env=utf8_env(SHELL=shell, **env))
        session.read_until(PROMPT)
        session.send(b"O")
        session.read_until(b"O" + TWO_LINE_ENDS)
        return session

    def quit_from_the_menu(self, session):
        self.assertTrue(is_raw(session.settings()))
        session.send(b"q")
        self.assertEqual(session.wait(), 0)
        self.assert_given_back(session)

    def test_ctrl_z_with_no_shell_to_stop_for(self):
        # Started on its own, the program cannot stop: it goes on in raw
        # mode.
        session = self.start()
        session.read_until(PROMPT)
        session.send(b"\x1a")
        # A key that comes before the program has met the stop is dropped
        # with the rest of the input, as on every stop: type until one shows.
        deadline = time.monotonic() + TIMEOUT
        while True:
            session.send(b"x")
            try:
                session.read_until(b"x" + TWO_LINE_ENDS + MENU, timeout=0.2)
                break
            except AssertionError:
                self.assertLess(time.monotonic(), deadline)
        self.quit_from_the_menu(session)

    def test_shell_escape(self):
        session = self.escape_to_the_shell("/bin/sh",
                                           PS1=SHELL_PROMPT.decode())
        session.read_until(SHELL_PROMPT)
        self.assert_given_back(session)  # the shell has the terminal
        session.send(b"\x03")  # Ctrl-C is the shell's, not the trainer's
        session.read_until(SHELL_PROMPT)
        session.send(b"exit\r")
        session.read_until(b"exit\r\n")
        self.assertEqual(session.read_exactly(len(MENU)), MENU)
        self.quit_from_the_menu(session)

    def test_ctrl_c_during_the_shell_escape_is_the_programs(self):
        # A program that shares the trainer's process group: Ctrl-C ends it,
        # and the trainer comes back to its menu.
        session = self.escape_to_the_shell("/bin/cat")
        # cat shows no prompt: type once the terminal is no longer raw, as
        # keys typed before are the trainer's and are dropped with its mode.
        deadline = time.monotonic() + TIMEOUT
        while is_raw(session.settings()):
            self.assertLess(time.monotonic(), deadline)
            time.sleep(0.01)
        session.send(b"hello\r")
        session.read_until(b"hello\r\nhello\r\n")  # the echo, then cat
        session.send(b"\x03")
        session.read_until(MENU)
        self.quit_from_the_menu(session)

    def test_shell_escape_that_cannot_start(self):
        # The line on how to come back comes before the shell is tried.
        session = self.escape_to_the_shell("/nonexistent/shell")
        expected = COMES_BACK + MENU
        self.assertEqual(session.read_exactly(len(expected)), expected)
        self.quit_from_the_menu(session)

    def test_a_shell_whose_path_is_not_ascii_runs_as_named(self):
        # $SHELL is a name that the system gives: its bytes go to the
        # system as they are, not converted as though they were CP932.
        with tempfile.TemporaryDirectory() as scratch:
            folder = os.path.join(scratch, "練習")
            os.mkdir(folder)
            shell = os.path.join(folder, "シェル")
            with open(shell, "w") as f:
                f.write("#!/bin/sh\necho pnt-own-shell\n")
            os.chmod(shell, 0o755)
            session = self.escape_to_the_shell(shell)
            session.read_until(b"pnt-own-shell\r\n")
            self.assertEqual(session.read_exactly(len(MENU)), MENU)
            self.quit_from_the_menu(session)


class OtherLocales(unittest.TestCase):
    def test_every_locale_setting_gets_its_character_set(self):
        # None of these locales is generated on the test machines: the
        # character set comes from the name, and UTF-8 when it names none.
        # An English locale shows the menu in English, which is ASCII in
        # every set: its character set shows in the Japanese of --lang ja.
        utf8 = menu_text().encode("utf-8")
        english = english_menu_text().encode("ascii")
        cases = [
            ({"LANG": "en_US.UTF-8"}, utf8, english),
            ({"LANG": "ja_JP.UTF-8"}, utf8, utf8),
            ({"LANG": "ja_JP.utf8"}, utf8, utf8),
            ({"LC_CTYPE": "UTF-8"}, utf8, utf8),  # as some ssh clients send it
            ({"LC_ALL": "de_DE.UTF-8@euro", "LANG": "C"}, utf8, utf8),
            ({"LANG": "en_US"}, utf8, english),  # a name that names no set
            ({"LANG": "en_US.NO-SUCH-SET"}, utf8, english),
            ({"LANG": "C"}, utf8, utf8),
            ({"LANG": "POSIX"}, utf8, utf8),
            ({"LC_ALL": "C", "LANG": "ja_JP.eucJP"}, utf8, utf8),
            ({}, utf8, utf8),
            ({"LANG": "C.UTF-8"}, utf8, utf8),  # installed everywhere
            ({"LANG": "ja_JP.eucJP"}, menu_text().encode("euc_jp"),
             menu_text().encode("euc_jp")),
            ({"LC_CTYPE": "ja_JP.CP932", "LANG": "C"}, sjis(menu_text()),
             sjis(menu_text())),
            ({"LANG": "ja_JP.SJIS@x"}, sjis(menu_text()), sjis(menu_text())),
        ]
        for variables, japanese, shown in cases:
            for arguments, menu in (([], shown), (["--lang", "ja"], japanese)):
                with self.subTest(arguments=arguments, **variables), \
                        PtySession(argv=[BINARY] + arguments,
                                   env=locale_env(**variables)) as session:
                    self.assertEqual(session.read_exactly(len(menu)), menu)
                    session.send(b"q")
                    self.assertEqual(session.wait(), 0)
        # The C locale as the other tests set it: LANG and LC_ALL both.
        with PtySession(env=c_env()) as session:
            self.assertEqual(session.read_exactly(len(utf8)), utf8)
            session.send(b"q")
            self.assertEqual(session.wait(), 0)

    def test_a_terminal_without_japanese_shows_replacements(self):
        # One '?' per column of each character it cannot show; ASCII intact.
        expected = "".join(
            ch if ord(ch) < 0x80 else "?" * len(sjis(ch))
            for ch in menu_text()).encode("ascii")
        with PtySession(env=locale_env(LANG="de_DE.ISO-8859-1")) as session:
            self.assertEqual(session.read_exactly(len(expected)), expected)
            session.send(b"q")
            self.assertEqual(session.wait(), 0)

    def test_a_shift_jis_terminal_gets_the_bytes_unchanged(self):
        require(self, sjis_available(),
                "no ja_JP.SJIS locale: as root, run "
                "localedef -f SHIFT_JIS -i ja_JP ja_JP.SJIS")
        menu = sjis(menu_text())
        with PtySession(env=sjis_env()) as session:
            self.assertEqual(session.read_exactly(len(menu)), menu)
            # Typed bytes are keys unchanged too: 82h A0h, each echoed.
            session.send(b"\x82\xa0")
            expected = (b"\x82" + TWO_LINE_ENDS + menu + b"\xa0"
                        + TWO_LINE_ENDS + menu)
            self.assertEqual(session.read_exactly(len(expected)), expected)
            session.send(b"q")
            self.assertEqual(session.wait(), 0)


if __name__ == "__main__":
    unittest.main()
