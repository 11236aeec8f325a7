"""bench/pty_bench.py: the trainer beside the floor program, through a pty.

Measures, in one run and interleaved so that both see the same machine:
start-up to the fully drawn menu (the floor: to its first output), the time
from a key written to the pty until its echo comes back while typing real
practice lines (the floor: its echo of the same key), and peak resident
memory (the kernel's high-water mark of the program itself, read from /proc
before it ends, the median of fifteen rounds of fresh starts) at the menu,
after M and practices, after W and R, and with a full model loaded.  It
also checks what the program does between keys: the system calls per typed
key (strace), the heap allocations of one practice against two (valgrind),
and whether it wakes while it waits for a key.

bench/report.py runs it (with --pty-only, nothing else).
"""
import os
import re
import select
import shutil
import statistics
import struct
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
MENU_PROMPT = "[どれ?]: ".encode("utf-8")
DONE = "データのよみこみ、おわりっ".encode("utf-8")
LINE_END = b"^M\r\n"  # after each practice line
FLOOR_READY = b"ready\r\n"
FLOOR_QUIT = b"\x04"
TIMEOUT = 30.0
ENV = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", TERM="xterm")

# The tables' capacities, for a model file that fills levels 2 to 4.
CODES = 29
MAX_NODES = 13000
# The model's own tables and context index, what no run can do without:
# the root table and counts, 842 + 3 * 13001 records of 6 bytes, 13001
# counters of 2 and 16384 index slots of 4.
MODEL_TABLES_KIB = (30 * 2 + 5 * 2 + (842 + 3 * (MAX_NODES + 1)) * 6 +
                    2 + (MAX_NODES + 1) * 2 + 4 + 16384 * 4) // 1024


class Session:
    """One program on its own pty, as its controlling terminal.  It is
    started with posix_spawn, which costs the same whatever the size of this
    harness, so that start-up times are the program's own and not a fork of
    Python's.  The program starts in cwd."""

    def __init__(self, argv, cwd):
        self.fd, slave = os.openpty()
        name = os.ttyname(slave)
        os.close(slave)
        actions = [(os.POSIX_SPAWN_OPEN, 0, name, os.O_RDWR, 0),
                   (os.POSIX_SPAWN_DUP2, 0, 1), (os.POSIX_SPAWN_DUP2, 0, 2)]
        here = os.getcwd()
        os.chdir(cwd)
        try:
            self.started = time.perf_counter()
            self.pid = os.posix_spawn(argv[0], argv, ENV,
                                      file_actions=actions, setsid=True)
        finally:
            os.chdir(here)
        self.pending = b""

    def read_until(self, marker):
        deadline = time.perf_counter() + TIMEOUT
        while marker not in self.pending:
            left = deadline - time.perf_counter()
            if left <= 0 or not select.select([self.fd], [], [], left)[0]:
                raise TimeoutError(f"waiting for {marker!r}")
            self.pending += os.read(self.fd, 65536)
        head, _, self.pending = self.pending.partition(marker)
        return head

    def echo_time(self, key):
        """Seconds from writing one key to reading its echo."""
        start = time.perf_counter()
        os.write(self.fd, key)
        if not select.select([self.fd], [], [], TIMEOUT)[0]:
            raise TimeoutError(f"no echo of {key!r}")
        got = os.read(self.fd, 4096)
        end = time.perf_counter()
        if got[:1] != key:
            raise RuntimeError(f"echoed {got!r} for {key!r}")
        self.pending += got[1:]
        return end - start

    def peak_rss(self):
        """The program's own peak resident memory so far, in KiB."""
        with open(f"/proc/{self.pid}/status") as f:
            return int(re.search(r"VmHWM:\s+(\d+)", f.read()).group(1))

    def finish(self, keys):
        os.write(self.fd, keys)
        _, status = os.waitpid(self.pid, 0)
        os.close(self.fd)
        if status != 0:
            raise RuntimeError(f"ended with status {status}")


def start(argv, cwd, marker):
    s = Session(argv, cwd)
    s.read_until(marker)
    return s, time.perf_counter() - s.started


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(len(ordered) * p))]


def full_model_file(path):
    """A model data file with every table as full as it can be: all 841
    level-1 records, and 13000 records at each of levels 2 to 4 (each
    level-2 record with one successor path below it)."""
    def word(w):
        return struct.pack("<H", w)

    level1 = CODES * CODES
    out = [word(level1), word(MAX_NODES), word(MAX_NODES), word(MAX_NODES),
           word(MAX_NODES)]
    out += [word((c0 - 1) * CODES + 1) for c0 in range(1, CODES + 1)]
    # Level-2 records shared out over the level-1 records in order.
    share = [MAX_NODES // level1 + (i < MAX_NODES % level1)
             for i in range(level1)]
    first_child, child = [], 1
    for n in share:
        first_child.append(child)
        child += n
    records = []
    for i in range(level1):
        sibling = 0 if (i + 1) % CODES == 0 else i + 2
        records.append((i % CODES + 1, sibling, first_child[i]))
    for i, n in enumerate(share):
        for k in range(n):
            index = first_child[i] + k
            records.append((k + 1, index + 1 if k + 1 < n else 0, index))
    for _ in range(2):  # levels 3 and 4: one record below each
        records += [(1, 0, r) for r in range(1, MAX_NODES + 1)]
    out += [bytes([c]) + word(s) + word(l) for c, s, l in records]
    out += [word(32767)] * MAX_NODES
    with open(path, "wb") as f:
        f.write(b"".join(out))


def practice_keys(session, lines, on_key):
    """Types lines practice lines as shown, calling on_key(key) for each
    character, then Enter; a practice is started every ten lines."""
    for n in range(lines):
        if n % 10 == 0:
            os.write(session.fd, b"\r")
        screen = session.read_until(LINE_END)
        for ch in screen.splitlines()[-1]:
            on_key(bytes([ch]))
        os.write(session.fd, b"\r")
        if n % 10 == 9:
            session.read_until(MENU_PROMPT)

# The peak of a start, M and its practices before the library maths and the
# growth of the code's pages (kB): the least of the peer programs then.
LAST_ROUND_KIB = 2300


def prepare(work):
    shutil.copy(os.path.join(HERE, "..", "share", "pnt.eng"),
                os.path.join(work, "pnt.eng"))
    full_model_file(os.path.join(work, "full.dat"))


def rss_round(pnt, floor, converting, work):
    """The peaks of one round, in KiB: each program started afresh."""
    peaks = {}
    trainer, _ = start(pnt, work, MENU_PROMPT)
    os.write(trainer.fd, b"m\r")
    trainer.read_until(DONE)
    trainer.read_until(MENU_PROMPT)
    practice_keys(trainer, 20, trainer.echo_time)
    peaks["practice"] = trainer.peak_rss()
    trainer.finish(b"q")
    # The program at its first menu, and after a sample, a save and a full
    # model's load.
    trainer, _ = start(pnt, work, MENU_PROMPT)
    peaks["menu"] = trainer.peak_rss()
    os.write(trainer.fd, b"m\r")
    trainer.read_until(DONE)
    trainer.read_until(MENU_PROMPT)
    os.write(trainer.fd, b"wsaved.dat\r")
    trainer.read_until(MENU_PROMPT)
    os.write(trainer.fd, b"rsaved.dat\r")
    trainer.read_until(MENU_PROMPT)
    peaks["mwr"] = trainer.peak_rss()
    os.write(trainer.fd, b"rfull.dat\r")
    trainer.read_until(MENU_PROMPT)
    peaks["full"] = trainer.peak_rss()
    trainer.finish(b"q")
    os.remove(os.path.join(work, "saved.dat"))  # W of the next asks nothing
    for name, argv in (("floor", floor), ("converting", converting)):
        s, _ = start(argv, work, FLOOR_READY)
        peaks[name] = s.peak_rss()
        s.finish(FLOOR_QUIT)
    return peaks


def measure(build, keys=2000, starts=100, rss_rounds=15):
    """The pty figures, each as (name, pnt, floor, unit, goal ratio); a
    figure with no goal (None) shows what bounds another."""
    pnt = [os.path.abspath(os.path.join(build, "pnt"))]
    floor = [os.path.abspath(os.path.join(build, "bench_floor"))]
    converting = [os.path.abspath(os.path.join(build,
                                               "bench_floor_converting"))]
    work = tempfile.mkdtemp(prefix="pnt-bench-")
    try:
        prepare(work)
        startup = {"pnt": [], "floor": [], "converting": []}
        programs = [("pnt", pnt, MENU_PROMPT, b"q"),
                    ("floor", floor, FLOOR_READY, FLOOR_QUIT),
                    ("converting", converting, FLOOR_READY, FLOOR_QUIT)]
        for n in range(starts):
            # Each program first and last in turn.
            for name, argv, marker, quit in programs[::1 - n % 2 * 2]:
                s, t = start(argv, work, marker)
                startup[name].append(t)
                s.finish(quit)

        trainer, _ = start(pnt, work, MENU_PROMPT)
        os.write(trainer.fd, b"m\r")
        trainer.read_until(DONE)
        trainer.read_until(MENU_PROMPT)
        fl, _ = start(floor, work, FLOOR_READY)
        echo = {"pnt": [], "floor": []}

        # Each key goes to both, first to one and then to the other in
        # turn: the second of a pair finds the harness already awake.
        def on_key(key):
            pair = [("pnt", trainer), ("floor", fl)]
            if len(echo["pnt"]) % 2:
                pair.reverse()
            for name, session in pair:
                echo[name].append(session.echo_time(key))

        while len(echo["pnt"]) < keys:
            practice_keys(trainer, 10, on_key)
        trainer.finish(b"q")
        fl.finish(FLOOR_QUIT)
        # Where the system places the libraries and the program moves their
        # resident code by some 150 KiB from run to run (it is mapped 64 KiB
        # around each page used): each peak is the median of rounds.
        rounds = [rss_round(pnt, floor, converting, work)
                  for _ in range(rss_rounds)]
        rss = {name: statistics.median(r[name] for r in rounds)
               for name in rounds[0]}
    finally:
        shutil.rmtree(work, ignore_errors=True)
    us = 1e6
    return [
        ("start-up to the full menu (median)",
         statistics.median(startup["pnt"]) * us,
         statistics.median(startup["floor"]) * us, "us", 1.2),
        ("start-up of the floor that opens the conversion first",
         statistics.median(startup["converting"]) * us,
         statistics.median(startup["floor"]) * us, "us", None),
        (f"key to echo, every key counted, median of {len(echo['pnt'])} keys",
         statistics.median(echo["pnt"]) * us,
         statistics.median(echo["floor"]) * us, "us", 1.1),
        ("key to echo, 99th percentile",
         percentile(echo["pnt"], 0.99) * us,
         percentile(echo["floor"], 0.99) * us, "us", 1.3),
        ("peak RSS of M on the sample, then W and R of its model",
         rss["mwr"], rss["converting"] + MODEL_TABLES_KIB, "KiB", 1.1,
         "converting floor + model tables"),
        ("peak RSS of a start, M on the sample and its practices",
         rss["practice"], rss["converting"] + MODEL_TABLES_KIB, "KiB", 1.1,
         "converting floor + model tables"),
        ("peak RSS with a full model", rss["full"], rss["floor"], "KiB",
         1.5),
        ("peak RSS of a start, M on the sample and its practices, beside "
         "the last round's", rss["practice"], LAST_ROUND_KIB, "KiB", 1.0,
         "the last round's peak"),
        ("peak RSS at the first menu, before any model", rss["menu"],
         rss["floor"], "KiB", None),
        ("peak RSS of the floor that opens the conversion first",
         rss["converting"], rss["floor"], "KiB", None),
    ]


def run_practices(argv, work, practices):
    """Runs the program under argv (a tool's command line ending in pnt)
    for `practices` practices of ten lines, each key typed once the one
    before has been echoed; returns the number of keys."""
    typed = []
    s = Session(argv, work)
    s.read_until(MENU_PROMPT)
    os.write(s.fd, b"m\r")
    s.read_until(DONE)
    s.read_until(MENU_PROMPT)

    def on_key(key):
        s.echo_time(key)
        typed.append(key)

    practice_keys(s, 10 * practices, on_key)
    s.finish(b"q")
    return len(typed)


def idle_wakeups(build, seconds=1.0):
    """How often the program runs while it waits at the menu for a key:
    its context switches over `seconds`, from /proc (0: it sleeps)."""
    def switches(pid):
        with open(f"/proc/{pid}/status") as f:
            return sum(int(n) for n in re.findall(
                r"^(?:non)?voluntary_ctxt_switches:\s+(\d+)", f.read(), re.M))

    work = tempfile.mkdtemp(prefix="pnt-bench-")
    try:
        s, _ = start([os.path.abspath(os.path.join(build, "pnt"))], work,
                     MENU_PROMPT)
        time.sleep(0.1)  # let the write of the menu finish
        before = switches(s.pid)
        time.sleep(seconds)
        after = switches(s.pid)
        s.finish(b"q")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return after - before


def under_tool(build, tool, practices):
    """Runs pnt under tool (a command line that takes the program last, with
    {log} for its report file) for `practices` practices; returns the keys
    typed and the report."""
    pnt = os.path.abspath(os.path.join(build, "pnt"))
    work = tempfile.mkdtemp(prefix="pnt-bench-")
    try:
        prepare(work)
        log = os.path.join(work, "tool.log")
        argv = [shutil.which(tool[0])] + \
            [a.replace("{log}", log) for a in tool[1:]] + [pnt]
        keys = run_practices(argv, work, practices)
        with open(log) as f:
            return keys, f.read()
    finally:
        shutil.rmtree(work, ignore_errors=True)


def strace_calls(report):
    """The calls column of strace -c, by system call."""
    calls = {}
    for line in report.splitlines():
        fields = line.split()
        if len(fields) >= 5 and fields[-1].isidentifier() and \
                fields[3].isdigit():
            calls[fields[-1]] = int(fields[3])
    return calls


def between_keys(build):
    """What one more practice costs, per key typed: the system calls by name
    (strace -c), and the heap allocations (valgrind), from one practice and
    two.  None for a tool that is not installed."""
    calls = allocations = None
    if shutil.which("strace"):
        k1, r1 = under_tool(build, ["strace", "-c", "-o", "{log}"], 1)
        k2, r2 = under_tool(build, ["strace", "-c", "-o", "{log}"], 2)
        c1, c2 = strace_calls(r1), strace_calls(r2)
        calls = {name: (n - c1.get(name, 0)) / (k2 - k1)
                 for name, n in c2.items() if n != c1.get(name, 0)}
    if shutil.which("valgrind"):
        pattern = r"total heap usage: ([\d,]+) allocs"
        counts = []
        for practices in (1, 2):
            keys, report = under_tool(
                build, ["valgrind", "--log-file={log}"], practices)
            counts.append(
                (keys, int(re.search(pattern, report).group(1).replace(",", ""))))
        allocations = (counts[1][1] - counts[0][1]) / (counts[1][0] - counts[0][0])
    return calls, allocations
