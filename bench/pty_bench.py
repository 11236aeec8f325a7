#!/ usr / bin / env python3
"""bench/pty_bench.py: the trainer beside the floor program, through a pty.

Measures, in one run and interleaved so that both see the same machine:
start-up to the fully drawn menu (the floor: to its first output), the time
from a key written to the pty until its echo comes back while typing real
practice lines (the floor: any echo), and peak resident memory with a full
model.  Prints each figure and its ratio to the floor.

    python3 bench/pty_bench.py BUILD_DIR [--keys N] [--starts N]
"""
import argparse
import os
import pty
import select
import shutil
import statistics
import sys
import tempfile
import time

MENU_PROMPT = "[どれ?]: ".encode("utf-8")
DONE = "データのよみこみ、おわりっ".encode("utf-8")
LINE_END = b"^M\r\n"


class Session:
    """One program on its own pty."""

    def __init__(self, argv, cwd):
        env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", TERM="xterm")
        self.started = time.perf_counter()
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(cwd)
            os.execve(argv[0], argv, env)
        self.pending = b""

    def read_until(self, marker, timeout=30.0):
        deadline = time.perf_counter() + timeout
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
        got = b""
        while not got:
            select.select([self.fd], [], [])
            got = os.read(self.fd, 4096)
        end = time.perf_counter()
        self.pending += got[1:]  # the echo itself is the first byte
        if got[:1] != key:
            raise RuntimeError(f"echoed {got!r} for {key!r}")
        return end - start

    def finish(self, keys):
        os.write(self.fd, keys)
        _, status, usage = os.wait4(self.pid, 0)
        os.close(self.fd)
        return usage.ru_maxrss  # KiB


def start_time(argv, cwd, marker):
    s = Session(argv, cwd)
    s.read_until(marker)
    elapsed = time.perf_counter() - s.started
    return s, elapsed


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(len(ordered) * p))]


def full_model_sample(path, size=600_000):
    """Pseudo-words enough to fill the record tables."""
    import random
    rng = random.Random(7)
    letters = "etaoinshrdlucmfwypvbgkjqxz"
    words = ["".join(rng.choice(letters) for _ in range(rng.randint(2, 9)))
             for _ in range(5000)]
    with open(path, "w") as f:
        n = 0
        while n < size:
            w = rng.choice(words)
            f.write(w + (". " if rng.random() < 0.1 else " "))
            n += len(w) + 1


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--keys", type=int, default=1200)
    ap.add_argument("--starts", type=int, default=30)
    args = ap.parse_args()
    pnt = [os.path.abspath(os.path.join(args.build, "pnt"))]
    floor = [os.path.abspath(os.path.join(args.build, "bench_floor"))]
    here = os.path.dirname(os.path.abspath(__file__))
    work = tempfile.mkdtemp(prefix="pnt-bench-")
    try:
        shutil.copy(os.path.join(here, "..", "share", "pnt.eng"),
                    os.path.join(work, "pnt.eng"))
        full_model_sample(os.path.join(work, "full.eng"))
#Start - up, interleaved.
        starts = {
  "pnt" : [], "floor" : []}
        for _ in range(args.starts):
            s, t = start_time(pnt, work, MENU_PROMPT)
            starts["pnt"].append(t)
            s.finish(b"q")
            s, t = start_time(floor, work, b"ready\r\n")
            starts["floor"].append(t)
            s.finish(b"q")

#Key to echo while typing real lines, interleaved key by key.
        trainer, _ = start_time(pnt, work, MENU_PROMPT)
        os.write(trainer.fd, b"m\r")
        trainer.read_until(DONE)
        trainer.read_until(MENU_PROMPT)
        fl, _ = start_time(floor, work, b"ready\r\n")
        echo = {"pnt": [], "floor": []}
        while len(echo["pnt"]) < args.keys:
            os.write(trainer.fd, b"\r")
            for _ in range(10):
                screen = trainer.read_until(LINE_END)
                line = screen.splitlines()[-1] if screen else b""
                for ch in line:
                    key = bytes([ch])
                    echo["pnt"].append(trainer.echo_time(key))
                    echo["floor"].append(fl.echo_time(key))
                os.write(trainer.fd, b"\r")
            trainer.read_until(MENU_PROMPT)
        trainer.finish(b"q")
        fl.finish(b"q")

#Peak memory with a full model.
        trainer, _ = start_time(pnt, work, MENU_PROMPT)
        os.write(trainer.fd, b"mfull.eng\r")
        trainer.read_until(DONE)
        trainer.read_until(MENU_PROMPT)
        rss_pnt = trainer.finish(b"q")
        fl, _ = start_time(floor, work, b"ready\r\n")
        rss_floor = fl.finish(b"q")
    finally:
        shutil.rmtree(work, ignore_errors=True)

    def row(name, ours, base, unit, goal):
        ratio = ours / base
        mark = "ok" if ratio <= goal else "MISSED"
        print(f"| {name} | {ours:.1f} {unit} | {base:.1f} {unit} | "
              f"{ratio:.2f}x | {goal}x | {mark} |")

    us = 1e6
    print(f"pty benchmark, {time.strftime('%Y-%m-%d')}, {os.cpu_count()} cores, "
          f"{len(echo['pnt'])} keys, {args.starts} starts")
    print("| figure | pnt | floor | ratio | goal | |")
    print("|---|---|---|---|---|---|")
    row("start-up (median)", statistics.median(starts["pnt"]) * us,
        statistics.median(starts["floor"]) * us, "us", 1.2)
    row("key to echo (median)", statistics.median(echo["pnt"]) * us,
        statistics.median(echo["floor"]) * us, "us", 1.1)
    row("key to echo (p99)", percentile(echo["pnt"], 0.99) * us,
        percentile(echo["floor"], 0.99) * us, "us", 1.3)
    row("peak RSS, full model", rss_pnt, rss_floor, "KiB", 1.5)


if __name__ == "__main__":
    sys.exit(main())
