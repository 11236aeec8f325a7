"""Shared helpers of the end-to-end tests: the program, a fixed clock,
sessions through pipes or a pseudo-terminal, the program as an unprivileged
user or under strace, and the texts that several tests expect.

PNT_BINARY and PNT_TESTING_BINARY name the built programs (ctest sets them).
PNT_WINE, when set, is the program that runs them: wine, for the Windows
build's pnt.exe (only the tests through pipes are run so).

Pipes and terminals, byte for byte (see the section at the end):

    run_pipes(keys, cwd=None, env=None, binary=None) -> Run
        Runs the program with `keys` (bytes) on a pipe as its keyboard, in a
        fresh temporary directory unless `cwd` is given.  Off a terminal every
        byte is one key, unchanged: Enter is b"\\r" (a b"\\n" is no Enter), a
        cursor key is b"\\x00" and its scan code.  At the end of the keys the
        program ends with exit code 0.  Returns .output (bytes) and .code.

    PtySession(argv=None, env=None, cwd=None, controlling=True, ignored=(),
               screen=None, nonblocking=False, columns=80)
        Runs a program (default: pnt) on a fresh pseudo-terminal that the test
        holds both sides of, with the signals in `ignored` ignored from its
        start.  screen, a descriptor, takes the program's output instead of
        the terminal; with nonblocking the terminal's open file, which the
        program shares, is left non-blocking, as another program may leave
        it.  send(bytes), read_until(bytes) -> everything read up to and
        including it, read_exactly(n), settings() -> the terminal's mode as
        `stty -a` shows it (initial_settings: before the program started),
        wait() -> exit code (negative: killed by that signal), close().
        end_input() closes the terminal's far side; with controlling=False it
        is not the program's controlling terminal, so that ends the input
        without a hang-up signal.  The terminal is 24 rows of `columns`.

    menu_text(high_score=0) -> str
        The banner, today's best score, the menu and the prompt, as one pass
        of the menu loop writes them (CR LF line ends), as text; encode it with
        sjis() for pipes, or compare it decoded on a UTF-8 terminal.
    english_menu_text(high_score=0) -> str
        The same in English, which is ASCII.
    utf8_env(**extra), c_env(**extra), sjis_env(**extra), sjis_available()
        Environments for a UTF-8, a plain ASCII and a Shift-JIS locale.
    signals_env(**extra)
        utf8_env in which a sanitizer build leaves the crash signals to the
        program, so that it meets them as the shipped program does.
    locale_env(**variables)
        An environment whose only locale variables are those given.
    Every environment the harness makes lacks LANGUAGE unless it is given.

    require(test, available, why)
        Skips a test that lacks a tool or a locale, saying why; in CI
        (CI=true) it fails instead.

    read_po(path) -> {msgctxt: {"msgid", "msgstr", "flags"}}
        The entries of a gettext PO file (po/en.po, po/ja.po), the header
        under None.

Every program that a Session or a PtySession starts is ended, with every
process it started in turn, when the WorkDir it was started in is left,
when its test ends (passed, failed or timed out), and at the latest when
the tests end: a failed case never leaves a program running.
"""

import ast
import atexit
import unittest
import fcntl
import os
import pty
import re
import resource
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import termios
import time
from datetime import timedelta

import pexpect
import pexpect.popen_spawn

BINARY = os.environ.get("PNT_BINARY", "pnt")
TESTING_BINARY = os.environ.get("PNT_TESTING_BINARY", "pnt_testing")
# The command that runs a built program: wine for a Windows one.
RUNNER = [os.environ["PNT_WINE"]] if os.environ.get("PNT_WINE") else []
HERE = os.path.dirname(os.path.abspath(__file__))
FAKETIME_LIBRARY = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
TIMEOUT = 20  # seconds for any one expected output


# The programs started and not yet ended, oldest first: each a function
# that ends it.
_started = []


def _descendants(pid):
    """Every process that pid started, and those they started, as /proc
    shows them now."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:  # gone meanwhile
            continue
        parent = int(stat.rsplit(")", 1)[1].split()[1])
        children.setdefault(parent, []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def end_tree(pid):
    """Kills pid and every process under it (a program under strace, wine
    or a shell, and what it started).  Each is stopped first, so that none
    starts another unseen, until no new one is found; then all are
    killed."""
    stopped = set()
    found = {pid}
    while not found <= stopped:
        for victim in found - stopped:
            try:
                os.kill(victim, signal.SIGSTOP)
            except OSError:  # gone already
                pass
        stopped |= found
        found = {pid} | set(_descendants(pid))
    for victim in stopped:
        try:
            os.kill(victim, signal.SIGKILL)
        except OSError:
            pass


def _started_program(process, reap):
    """Notes process (a Popen or a pexpect child, with .pid) as started:
    reap() collects it once killed."""
    def end():
        end_tree(process.pid)
        try:
            reap()
        except Exception:  # already collected, or its pipes closed
            pass
    _started.append((process, end))


def _running(process):
    poll = getattr(process, "poll", None)
    if poll is not None:
        return poll() is None
    return process.isalive()


def end_programs(since=0):
    """Ends every program started after the first since that still runs."""
    while len(_started) > since:
        process, end = _started.pop()
        if _running(process):
            end()


def _ending_programs(run):
    def run_then_end(self, result=None):
        since = len(_started)
        try:
            return run(self, result)
        finally:
            end_programs(since)
    return run_then_end


unittest.TestCase.run = _ending_programs(unittest.TestCase.run)
atexit.register(end_programs)


def sjis(text):
    """The program's own texts as the CP932 bytes it writes."""
    return text.encode("cp932")


def shown_in(charset, cp932):
    """CP932 text as a locale of charset shows it: converted, and a
    character that the set lacks one "?" for each of its columns (a
    character of two bytes in CP932 takes two)."""
    out = b""
    for ch in cp932.decode("cp932"):
        try:
            out += ch.encode(charset)
        except UnicodeEncodeError:
            out += b"?" * len(ch.encode("cp932"))
    return out


def _clear_stale_faketime():
    """libfaketime makes a shared memory object and a semaphore named by
    each process's id, and removes them when the process exits; a process
    killed (as many tests kill the program) leaves them behind, and a later
    process given the same id then cannot start ("shm_open failed: File
    exists").  Those of processes no longer running are removed."""
    try:
        names = os.listdir("/dev/shm")
    except OSError:
        return
    for name in names:
        match = re.fullmatch(r"(?:faketime_shm|sem\.faketime_sem)_(\d+)", name)
        if match is None or os.path.exists("/proc/" + match.group(1)):
            continue
        try:
            os.unlink(os.path.join("/dev/shm", name))
        except OSError:
            pass


class FixedClock:
    """A clock that stands still until moved: the program runs under
    libfaketime, which reads the time from a file on every call.  With
    monotonic, the program's monotonic clock (which times its keys) stands
    and moves with it, to the microsecond; a wait of the program's that the
    monotonic clock ends (for a log another program holds) then never ends
    while the clock stands."""

    def __init__(self, directory, start, monotonic=False):
        self.path = os.path.join(directory, "clock")
        self.now = start
        self.monotonic = monotonic
        if monotonic:
            # Half a millisecond past the whole one: the program's
            # milliseconds, of a reading cut to them, are then the clock's
            # whatever its last nanosecond.
            self.now += timedelta(microseconds=500)
        self._write()

    def _write(self):
        with open(self.path, "w") as f:
            fraction = ".%f" if self.now.microsecond else ""
            f.write(self.now.strftime("%Y-%m-%d %H:%M:%S" + fraction) + "\n")

    def advance(self, seconds):
        self.now += timedelta(seconds=seconds)
        self._write()

    def environment(self):
        _clear_stale_faketime()
        # A sanitizer build wants its runtime loaded first; libfaketime only
        # wraps the clock calls, so the order does not matter here.
        environment = {
            "LD_PRELOAD": FAKETIME_LIBRARY,
            "FAKETIME_TIMESTAMP_FILE": self.path,
            "FAKETIME_NO_CACHE": "1",
            "ASAN_OPTIONS": asan_options("verify_asan_link_order=0"),
        }
        if not self.monotonic:
            environment["FAKETIME_DONT_FAKE_MONOTONIC"] = "1"
        return environment


def asan_options(*more):
    """ASAN_OPTIONS as the tests were given it, with more options after."""
    given = os.environ.get("ASAN_OPTIONS", "")
    return ":".join(([given] if given else []) + list(more))


class Session:
    """The program running in a fresh directory, through pipes or a pty.

    charset is how the program's texts reach us: CP932 through pipes, the
    locale's character set (UTF-8) on a terminal."""

    def __init__(self, directory, clock=None, pty=False, preexec=None,
                 argv=None, env=None, locale=None):
        """argv runs another command line than the program alone (the
        program under strace, or a copy of it); env adds variables; locale
        holds the locale's variables (LANG, LC_ALL...) in place of
        LANG=C.UTF-8 and LC_ALL=C.UTF-8."""
        environment = {k: v for k, v in _without_language(os.environ).items()
                       if locale is None or not (k.startswith("LC_") or
                                                 k == "LANG")}
        environment.update(dict(LANG="C.UTF-8", LC_ALL="C.UTF-8")
                           if locale is None else locale)
        environment.update(TERM="xterm")
        if clock is not None:
            environment.update(clock.environment())
        environment.update(env or {})
        argv = argv or RUNNER + [BINARY]
        self.directory = directory
        self.pty = pty
        if pty:
            self.charset = "utf-8"
            self.child = pexpect.spawn(argv[0], argv[1:], cwd=directory,
                                       env=environment, timeout=TIMEOUT,
                                       preexec_fn=preexec)
            _started_program(self.child, lambda: self.child.close(force=True))
        else:
            self.charset = "cp932"
            self.child = pexpect.popen_spawn.PopenSpawn(
                argv, cwd=directory, env=environment, timeout=TIMEOUT,
                preexec_fn=preexec)
            _started_program(self.child.proc, self.child.proc.wait)

    def text(self, s):
        return s.encode(self.charset)

    def send(self, keys):
        self.child.send(keys)

    def expect_text(self, s):
        """Waits for the exact text s; returns what came before it."""
        self.child.expect_exact(self.text(s))
        return self.child.before

    def expect(self, pattern):
        """Waits for a regular expression over bytes; returns the match."""
        self.child.expect(pattern)
        return self.child.match

    def menu(self):
        """Waits for the menu prompt; returns the screen since the last one."""
        return self.expect_text("[どれ?]: ")

    def best_score(self):
        """Today's best score as the next menu shows it."""
        m = self.expect(self.text("▼ 今日のはいすこあ: ") + rb"(\d+)" +
                        self.text(" 点"))
        return int(m.group(1))

    def quit(self):
        """Presses Q at the menu and returns the exit code."""
        self.send(b"q")
        self.child.expect(pexpect.EOF)
        if self.pty:
            self.child.close()
            return self.child.exitstatus
        status = self.child.wait()
        self.child.proc.stdin.close()
        self.child.proc.stdout.close()
        return status


def sanitized_build():
    """True when the program under test carries AddressSanitizer, which
    makes it several times slower."""
    with open(BINARY if os.sep in BINARY else shutil.which(BINARY), "rb") as f:
        return b"__asan_init" in f.read()


# Root may read and write any file: a test that needs file permissions to
# hold runs the program as this user when the tests run as root.
NOBODY = 65534


def unprivileged():
    """A preexec function that drops root (and does nothing for others)."""
    if os.getuid() == 0:
        os.setgroups([])
        os.setgid(NOBODY)
        os.setuid(NOBODY)


def in_ci():
    return os.environ.get("CI", "").lower() == "true"


def require(test, available, reason):
    """Skips test, saying why, unless available; in CI it fails instead, so
    that a missing tool or locale never passes for a green run."""
    if available:
        return
    if in_ci():
        test.fail(reason + " (CI must provide it)")
    test.skipTest(reason)


def _runs_unprivileged(binary):
    return subprocess.run(["test", "-x", binary],
                          preexec_fn=unprivileged).returncode == 0


_unprivileged_binary = []  # found once: [path or None]


def unprivileged_binary():
    """The program as a path that unprivileged() may run: the built one, or,
    when nobody cannot reach it (a checkout under a private folder), a copy
    in a folder of its own under the temporary folder.  None when neither
    can run."""
    if not _unprivileged_binary:
        binary = BINARY if os.sep in BINARY else shutil.which(BINARY)
        if not _runs_unprivileged(binary):
            folder = tempfile.mkdtemp(prefix="pnt-e2e-binary-")
            atexit.register(shutil.rmtree, folder, ignore_errors=True)
            os.chmod(folder, 0o755)
            binary = shutil.copy(binary, folder)
            if not _runs_unprivileged(binary):
                binary = None
        _unprivileged_binary.append(binary)
    return _unprivileged_binary[0]


def run_unprivileged(test):
    """The Session arguments that run the program as a user whom file
    permissions bind: nobody when the tests run as root."""
    binary = unprivileged_binary()
    require(test, binary is not None,
            "user %d may not run the program, nor a copy of it in %s"
            % (NOBODY, tempfile.gettempdir()))
    return {"preexec": unprivileged, "argv": [binary]}


# The program under strace --------------------------------------------------

STRACE = "strace"
# One system call as strace -f writes it: pid, name, arguments, result.
TRACED_CALL = re.compile(r"^\d+ +(\w+)\((.*)\) += (-?\d+)")


def require_strace(test):
    require(test, shutil.which(STRACE) is not None,
            "no strace: install it (apt-get install strace)")


def traced(trace_file, calls, inject=(), paths=()):
    """The Session arguments that run the program under strace, which writes
    the system calls named in calls to trace_file; inject holds strace's
    fault injections (as "fsync:error=EIO:when=2").  With paths (absolute),
    only the calls on those files are traced, and faults fall on them
    alone."""
    argv = [STRACE, "-f", "-qq", "-o", trace_file, "-e",
            "trace=" + ",".join(calls)]
    for fault in inject:
        argv += ["-e", "inject=" + fault]
    for path in paths:
        argv += ["-P", path]
    # LeakSanitizer stops the program with ptrace, which strace holds; the
    # second option is FixedClock's, which this setting replaces.
    return {"argv": argv + ["--", BINARY],
            "env": {"ASAN_OPTIONS": asan_options(
                "detect_leaks=0", "verify_asan_link_order=0")}}


def program_under(pid):
    """The process of the program that process pid (strace, a shell) has
    started, once it runs the program."""
    program = os.path.realpath(
        BINARY if os.sep in BINARY else shutil.which(BINARY))
    deadline = time.monotonic() + TIMEOUT
    while True:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            for child in f.read().split():
                try:
                    if os.readlink("/proc/%s/exe" % child) == program:
                        return int(child)
                except OSError:  # gone, or not yet what it will run
                    pass
        if time.monotonic() > deadline:
            raise AssertionError("process %d never started the program" % pid)
        time.sleep(0.01)


# System call numbers on x86_64, to see where a traced program waits.
SYSCALL_CLOSE = 3
SYSCALL_POLL = 7
SYSCALL_PREAD64 = 17
SYSCALL_FSYNC = 74
SYSCALL_CLOCK_NANOSLEEP = 230
SYSCALL_LINKAT = 265
SYSCALL_READLINKAT = 267


def _call_on(pid, fields, path):
    """True when the call that /proc/pid/syscall shows as fields has as its
    first argument a descriptor of the file path."""
    try:
        return os.readlink("/proc/%d/fd/%d" % (pid, int(fields[1], 16))) \
            == path
    except (IndexError, ValueError, OSError):
        return False


def wait_in_call(pid, number, path=None):
    """Waits until process pid is in the system call of that number (as
    strace holds it there); with path, in one on that file (the program's
    own start reads files with the same calls)."""
    deadline = time.monotonic() + TIMEOUT
    while True:
        with open("/proc/%d/syscall" % pid) as f:
            fields = f.read().split()
        if fields[0] == str(number) and (path is None or
                                         _call_on(pid, fields, path)):
            return
        if time.monotonic() > deadline:
            raise AssertionError("the program never made call %d" % number)
        time.sleep(0.01)


def traced_calls(trace_file):
    """The calls in trace_file as (name, arguments, result)."""
    calls = []
    with open(trace_file) as f:
        for line in f:
            m = TRACED_CALL.match(line)
            if m:
                calls.append((m.group(1), m.group(2), int(m.group(3))))
    return calls


def full_disk(limit):
    """A preexec function that lets the program write no file past limit
    bytes (ulimit -f), as a full disk would: a write past it fails (EFBIG).
    SIGXFSZ, which the system sends at such a write and which ends a
    program by default, is left at its default: the program meets it as
    from a shell."""
    def preexec():
        signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
    return preexec


class WorkDir:
    """A temporary directory for one test, removed afterwards."""

    def __enter__(self):
        self.path = tempfile.mkdtemp(prefix="pnt-e2e-")
        self._since = len(_started)
        return self.path

    def __exit__(self, *exc):
        end_programs(self._since)
        shutil.rmtree(self.path, ignore_errors=True)


def file_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def write_file(path, data):
    with open(path, "wb") as f:
        f.write(data)


# The practice ------------------------------------------------------------

PRACTICE_SAMPLE = os.path.join(HERE, "practice_sample.txt")
TINY_SAMPLE = b"The cat sat on the mat."

# A practice line as the program shows it: the line, "^M", a line end.
PRACTICE_LINE = re.compile(rb"\r\n([A-Za-z '.]+)\^M\r\n")

# The characters a practice line is made of.
PRACTICE_CHARACTERS = set("abcdefghijklmnopqrstuvwxyz"
                          "ABCDEFGHIJKLMNOPQRSTUVWXYZ '.")


def typed_chars(lines):
    """The characters a practice of these lines counts: each line and its
    Enter."""
    return sum(len(line) + 1 for line in lines)


def build_model(session, sample_bytes, name="sample.txt"):
    """Writes a sample file and builds the model from it with M."""
    with open(os.path.join(session.directory, name), "wb") as f:
        f.write(sample_bytes)
    session.send(b"m")
    session.expect_text("]: ")
    session.send(name.encode() + b"\r")
    session.menu()


def with_model(directory, start, pty=False, sample_bytes=None, argv=None,
               monotonic=False):
    """The program in directory on a clock fixed at start (the monotonic
    clock too, with monotonic), with a model built from sample_bytes (the
    practice sample by default); argv as for Session.  Returns the session
    and the clock."""
    if sample_bytes is None:
        sample_bytes = file_bytes(PRACTICE_SAMPLE)
    clock = FixedClock(directory, start, monotonic)
    session = Session(directory, clock, pty, argv=argv)
    session.menu()
    build_model(session, sample_bytes)
    return session, clock


def next_practice_line(session):
    """Waits for the next practice line and returns it as text."""
    return session.expect(PRACTICE_LINE).group(1).decode("ascii")


def close_line(session, line, clock=None, seconds=0):
    """After the keys of a line: waits for its echo, moves the clock on by
    seconds, then presses Enter."""
    session.expect_text(line)
    if clock is not None:
        clock.advance(seconds)
    session.send(b"\r")


def type_practice(session, clock=None, seconds=(6,) * 10):
    """Runs one practice from the menu, every key right, the i-th line
    taking seconds[i] on the clock.  Returns the lines."""
    session.send(b"\r")
    lines = []
    for i in range(10):
        line = next_practice_line(session)
        session.send(line.encode("ascii"))
        close_line(session, line, clock, seconds[i])
        lines.append(line)
    return lines


LOG_QUESTION = "ログをとりますか? [y/n]: "


def data_test(test, session, answer=None, prefix=b"t\r\n\r\n", shortest=60):
    """T, answering the log question with answer (None: the log is off and
    nothing is asked).  Checks that the screen up to the next menu is prefix,
    twenty lines of shortest to 127 practice characters that end in no space,
    and an empty line; returns the lines as text."""
    session.send(b"t")
    if answer is not None:
        session.expect_text(LOG_QUESTION)
        session.send(answer)
    screen = session.menu()
    test.assertTrue(screen.startswith(prefix), screen)
    parts = screen[len(prefix):].split(b"\r\n", 20)
    test.assertEqual(len(parts), 21, screen)
    test.assertTrue(parts[20].startswith(session.text("\r\n◎ ")), screen)
    lines = [part.decode("ascii") for part in parts[:20]]
    for line in lines:
        test.assertTrue(shortest <= len(line) <= 127, line)
        test.assertFalse(line.endswith(" "), line)
        test.assertLessEqual(set(line), PRACTICE_CHARACTERS, line)
    return lines


def results_screen(session, speed, miss_rate, score, comment, cheer):
    """The results as the program shows them after the tenth line, from the
    texts of speed and miss rate, the score and the comment."""
    return session.text(
        "入力速度: %s 文字/分\r\nミス率: %s %%\r\n得点: %d%s\r\n"
        "こめんと: %s\r\n\r\n" % (
            speed, miss_rate, score,
            "  はいすこあです!!  わー すごーい" if cheer else "", comment))


# What the repository ships ------------------------------------------------

REPOSITORY = os.path.dirname(os.path.dirname(HERE))
SHIPPED_SAMPLE = os.path.join(REPOSITORY, "share", "pnt.eng")

# The model commands ---------------------------------------------------------

ENGLISH_SAMPLE = os.path.join(HERE, os.pardir, "data", "english.txt")
OVERWRITE_QUESTION = "] があります. うわがきしますか? [y/n]: "
# What M shows before and after the counting of a sample that was read.
EXTRACTION_START = "おーぷん: [%s]\r\n初期化中\r\n標本抽出\r\n"
EXTRACTION_END = "ソート & 正規化中\r\nデータのよみこみ、おわりっ\r\n\r\n"


def _answer_name(session, prompt, name):
    session.expect_text(prompt)
    session.send(name + b"\r")
    session.child.expect_exact(name + b"\r\n")


def extract(session, name):
    """M with the file name typed as name (b"" for the default); returns the
    screen from the line end after the name up to the next menu."""
    session.send(b"m")
    _answer_name(session, "ひょうほんふぁいる [pnt.eng]: ", name)
    return session.menu()


def model_file_command(session, key, name):
    """W or R with the file name typed as name (b"" for the default).
    Returns the screen from the line end after the name up to the next menu,
    or, when W asks before overwriting, up to and with the question."""
    session.send(key)
    _answer_name(session, "でーたふぁいる [pnt.dat]: ", name)
    question = session.text(OVERWRITE_QUESTION)
    session.child.expect_exact([session.text("[どれ?]: "), question])
    return session.child.before + session.child.after


# Pipes and terminals, byte for byte -----------------------------------------

SJIS_LOCALE = "ja_JP.SJIS"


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


# The same in English (--lang en, or an English locale).
ENGLISH_MENU_LINES = [
    "* Ponita v.1.0 -- Named after Mikeko",
    "* 4th-order Markov burst-typing trainer",
    "* For Linux, by pnt developers",
    "",
    "> Today's best: {score} pt",
    "",
    "\t'Q': quit",
    "\t'O': run a shell",
    "\t'M': extract a sample",
    "\t'R': read the data (Markov)",
    "\t'W': write the data (Markov)",
    "\t'L': set the log",
    "\t'T': test the data",
    "\tRET: start",
    "",
]


def menu_text(high_score=0):
    lines = [line.format(score=high_score) for line in MENU_LINES]
    return "".join(line + "\r\n" for line in lines) + "[どれ?]: "


def english_menu_text(high_score=0):
    lines = [line.format(score=high_score) for line in ENGLISH_MENU_LINES]
    return "".join(line + "\r\n" for line in lines) + "[Key?]: "


def _without_language(environment):
    """environment without LANGUAGE, which would choose the program's
    language in a locale that is not C, and with PAGER=cat, which sends a
    view straight to a terminal: the tests of a terminal's bytes read them
    there, and the pager's tests name their own."""
    env = {k: v for k, v in environment.items() if k != "LANGUAGE"}
    env["PAGER"] = "cat"
    return env


def _env(lang, extra):
    env = {k: v for k, v in _without_language(os.environ).items()
           if not k.startswith("LC_")}
    env.update(LANG=lang, LC_ALL=lang, SHELL="/bin/sh", TERM="xterm")
    env.update(extra)
    return env


def utf8_env(**extra):
    return _env("C.UTF-8", extra)


def signals_env(**extra):
    return utf8_env(ASAN_OPTIONS=asan_options(
        "handle_segv=0", "handle_sigbus=0", "handle_sigfpe=0"), **extra)


def c_env(**extra):
    return _env("C", extra)


def sjis_env(**extra):
    return _env(SJIS_LOCALE, extra)


def locale_env(**variables):
    """An environment with no locale variable but those given, as
    locale_env(LANG="en_US.UTF-8") or locale_env(LC_CTYPE="UTF-8")."""
    env = {k: v for k, v in _without_language(os.environ).items()
           if not k.startswith("LC_") and k != "LANG"}
    env.update(SHELL="/bin/sh", TERM="xterm")
    env.update(variables)
    return env


def read_po(path):
    """The entries of a PO file by their msgctxt, each a dict of "msgid",
    "msgstr" and "flags"; the header, with no msgctxt, under None."""
    entries = {}
    entry = None
    field = None
    flags = set()
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("#,"):
                flags |= {flag.strip() for flag in line[2:].split(",")}
            if not line or line.startswith("#"):
                continue
            if line.startswith('"'):
                entry[field] += ast.literal_eval(line)
                continue
            keyword, string = line.split(" ", 1)
            if keyword == "msgctxt" or (keyword == "msgid" and (
                    entry is None or "msgid" in entry)):
                entry = {"flags": flags}
                flags = set()
            entry[keyword] = ast.literal_eval(string)
            field = keyword
            if keyword == "msgstr":
                context = entry.get("msgctxt")
                assert context not in entries, "twice: %s" % context
                entries[context] = entry
    return entries


def sjis_available():
    names = subprocess.run(["locale", "-a"], capture_output=True, text=True)
    return SJIS_LOCALE.lower() in names.stdout.lower().split()


class Run:
    def __init__(self, output, code):
        self.output = output
        self.code = code


def run_pipes(keys, cwd=None, env=None, binary=None):
    with tempfile.TemporaryDirectory() as scratch:
        done = subprocess.run(RUNNER + [binary or BINARY], input=keys,
                              stdout=subprocess.PIPE,
                              cwd=cwd or scratch, env=env or c_env(),
                              timeout=TIMEOUT)
    return Run(done.stdout, done.returncode)


class PtySession:
    def __init__(self, argv=None, env=None, cwd=None, controlling=True,
                 ignored=(), screen=None, nonblocking=False, columns=80):
        self.master, self.slave = pty.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ,
                    struct.pack("HHHH", 24, columns, 0, 0))
        self._scratch = None
        if cwd is None:
            self._scratch = tempfile.TemporaryDirectory()
            cwd = self._scratch.name
        self.cwd = cwd
        self.initial_settings = self.settings()  # before the program runs

        def prepare():
            if controlling:
                fcntl.ioctl(0, termios.TIOCSCTTY, 0)
            for sig in ignored:  # as nohup does: kept across exec
                signal.signal(sig, signal.SIG_IGN)
            if nonblocking:
                fcntl.fcntl(0, fcntl.F_SETFL,
                            fcntl.fcntl(0, fcntl.F_GETFL) | os.O_NONBLOCK)

        self.process = subprocess.Popen(
            argv or [BINARY], stdin=self.slave,
            stdout=self.slave if screen is None else screen,
            stderr=self.slave, cwd=cwd, env=env or utf8_env(),
            start_new_session=True, preexec_fn=prepare)
        _started_program(self.process, self.process.wait)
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
