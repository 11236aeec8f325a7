"""Shared helpers for the end-to-end tests of pnt.

PNT_BINARY and PNT_TESTING_BINARY name the built programs (ctest sets them).

    run_pipes(keys, cwd=None, env=None, binary=None) -> Run
        Runs the program with `keys` (bytes) on a pipe as its keyboard, in a
        fresh temporary directory unless `cwd` is given.  Off a terminal every
        byte is one key, unchanged: Enter is b"\\r" (a b"\\n" is no Enter), a
        cursor key is b"\\x00" and its scan code.  At the end of the keys the
        program ends with exit code 0.  Returns .output (bytes) and .code.

    PtySession(argv=None, env=None, cwd=None, controlling=True)
        Runs a program (default: pnt) on a fresh pseudo-terminal.  send(bytes),
        read_until(bytes) -> everything read up to and including it,
        read_exactly(n), settings() -> the terminal's mode as `stty -a` shows
        it (initial_settings: before the program started), wait() -> exit code (negative: killed by that signal), close().
        end_input() closes the terminal's far side; with controlling=False it
        is not the program's controlling terminal, so that ends the input
        without a hang-up signal.

    cp932(text) -> bytes          the CP932 bytes of text, as pnt writes them
    menu_text(high_score=0) -> str
        The banner, today's best score, the menu and the prompt, as one pass
        of the menu loop writes them (CR LF line ends), as text; encode it with
        cp932() for pipes, or compare it decoded on a UTF-8 terminal.
    utf8_env(**extra), c_env(**extra), sjis_env(**extra), sjis_available()
        Environments for a UTF-8, a plain ASCII and a Shift-JIS locale.
"""

import fcntl
import os
import pty
import select
import signal
import struct
import subprocess
import tempfile
import termios
import time

BINARY = os.environ.get("PNT_BINARY", "build/pnt")
TESTING_BINARY = os.environ.get("PNT_TESTING_BINARY", "build/pnt_testing")

# Only a broken program makes a test wait this long.
TIMEOUT = 20

SJIS_LOCALE = "ja_JP.SJIS"


def cp932(text):
    return text.encode("cp932")


MENU_LINES = [
    "◎ ぽにた v.1.0 -- Named after みけこ",
    "◎ 4 重マルコフ過程によるバーストタッチ練習ソフト",
    "◎ Linux 版 作: pnt developers",
    "",
    "▼ 今日のはいすこあ: {score} 点",
    "",
    "\t'Q': おわり",
    "\t'O': しぇるをよぶ",
    "\t'M': ひょうほんちゅうしゅつ",
    "\t'R': でーたのよみこみ（まるこふ）",
    "\t'W': でーたのかきだし（まるこふ）",
    "\t'L': ろぐのせってい",
    "\t'T': でーたのてすと",
    "\tRET: すたーと",
    "",
]


def menu_text(high_score=0):
    lines = [line.format(score=high_score) for line in MENU_LINES]
    return "".join(line + "\r\n" for line in lines) + "[どれ?]: "


def _env(lang, extra):
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_")}
    env.update(LANG=lang, LC_ALL=lang, SHELL="/bin/sh", TERM="xterm")
    env.update(extra)
    return env


def utf8_env(**extra):
    return _env("C.UTF-8", extra)


def c_env(**extra):
    return _env("C", extra)


def sjis_env(**extra):
    return _env(SJIS_LOCALE, extra)


def sjis_available():
    names = subprocess.run(["locale", "-a"], capture_output=True, text=True)
    return SJIS_LOCALE.lower() in names.stdout.lower().split()


class Run:
    def __init__(self, output, code):
        self.output = output
        self.code = code


def run_pipes(keys, cwd=None, env=None, binary=None):
    with tempfile.TemporaryDirectory() as scratch:
        done = subprocess.run([binary or BINARY], input=keys,
                              stdout=subprocess.PIPE,
                              cwd=cwd or scratch, env=env or c_env(),
                              timeout=TIMEOUT)
    return Run(done.stdout, done.returncode)


class PtySession:
    def __init__(self, argv=None, env=None, cwd=None, controlling=True):
        self.master, self.slave = pty.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ,
                    struct.pack("HHHH", 24, 80, 0, 0))
        self._scratch = None
        if cwd is None:
            self._scratch = tempfile.TemporaryDirectory()
            cwd = self._scratch.name
        self.cwd = cwd
        self.initial_settings = self.settings()  # before the program runs

        def take_terminal():
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        self.process = subprocess.Popen(
            argv or [BINARY], stdin=self.slave, stdout=self.slave,
            stderr=self.slave, cwd=cwd, env=env or utf8_env(),
            start_new_session=True,
            preexec_fn=take_terminal if controlling else None)
        self.received = b""  # everything read from the terminal so far

    def send(self, data):
        os.write(self.master, data)

    def _read_more(self, deadline):
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            raise AssertionError("timed out; the terminal showed: %r"
                                 % self.received[-400:])
        ready, _, _ = select.select([self.master], [], [], remaining)
        if ready:
            try:
                chunk = os.read(self.master, 4096)
            except OSError:  # the program has gone and the terminal with it
                chunk = b""
            if not chunk:
                raise AssertionError("the terminal closed; it showed: %r"
                                     % self.received[-400:])
            self.received += chunk

    def read_until(self, marker, timeout=TIMEOUT):
        """Reads until marker has come; returns what came up to its end."""
        deadline = time.monotonic() + timeout
        while marker not in self.received:
            self._read_more(deadline)
        end = self.received.index(marker) + len(marker)
        out, self.received = self.received[:end], self.received[end:]
        return out

    def read_exactly(self, count, timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        while len(self.received) < count:
            self._read_more(deadline)
        out, self.received = self.received[:count], self.received[count:]
        return out

    def end_input(self):
        os.close(self.master)
        self.master = None

    def settings(self):
        """The terminal's mode, as `stty -a` shows it."""
        shown = subprocess.run(["stty", "-a"], stdin=self.slave,
                               capture_output=True, text=True, check=True)
        return shown.stdout

    def wait(self, timeout=TIMEOUT):
        return self.process.wait(timeout)

    def close(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGKILL)
            self.process.wait()
        for fd in (self.master, self.slave):
            if fd is not None:
                os.close(fd)
        if self._scratch is not None:
            self._scratch.cleanup()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
