"""bench/play_bench.py: the README's run command, from a fresh copy.

Times tools/play from its start until the program's menu prompt, in a fresh
clone of the repository's last commit, and then again with nothing changed.  Both runs are held to two cores with
taskset where the machine has them, as on the CI machine.

bench/report.py runs it; alone:  python3 bench/play_bench.py
"""
import os
import shutil
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPOSITORY = os.path.dirname(HERE)
MENU_PROMPT = "[どれ?]: ".encode("cp932")  # its output is a pipe: CP932
CORES = "0,1"
TIMEOUT = 600  # seconds for a whole build


def fresh_clone(folder):
    """A clone of the repository's last commit in folder, with no build."""
    subprocess.run(["git", "clone", "--quiet", REPOSITORY, folder],
                   check=True)


def on_two_cores():
    return (shutil.which("taskset") is not None
            and len(os.sched_getaffinity(0)) >= 2)


def seconds_to_menu(checkout):
    """Runs tools/play in checkout until the menu prompt, then quits it."""
    argv = ["tools/play"]
    if on_two_cores():
        argv = ["taskset", "-c", CORES] + argv
    started = time.perf_counter()
    play = subprocess.Popen(argv, cwd=checkout, stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    shown = b""
    while not shown.endswith(MENU_PROMPT):
        chunk = os.read(play.stdout.fileno(), 4096)
        if not chunk or time.perf_counter() - started > TIMEOUT:
            play.kill()
            raise RuntimeError("tools/play: no menu\n" +
                               play.stderr.read().decode(errors="replace"))
        shown += chunk
    elapsed = time.perf_counter() - started
    play.communicate(b"q", timeout=TIMEOUT)
    if play.returncode != 0:
        raise RuntimeError(f"tools/play ended with {play.returncode}")
    return elapsed


def measure():
    """(name, seconds, goal in seconds) for the first and a later run."""
    cores = "2 cores" if on_two_cores() else f"{os.cpu_count()} cores"
    work = tempfile.mkdtemp(prefix="pnt-play-bench-")
    try:
        checkout = os.path.join(work, "pnt")
        fresh_clone(checkout)
        first = seconds_to_menu(checkout)
        later = seconds_to_menu(checkout)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return [(f"tools/play to the menu, fresh clone, {cores}", first, 60.0),
            (f"tools/play to the menu, nothing changed, {cores}", later, 1.0)]


if __name__ == "__main__":
    for name, value, goal in measure():
        print(f"{name}: {value:.2f} s (goal < {goal:.0f} s)")
