"""Runs a command with a fresh pseudo-terminal as its standard input, so that
wine gives the Windows program a console of it; its output and errors go
to ours, and its exit code is ours.

    on_console.py COMMAND [ARGUMENT...]
"""

import os
import pty
import subprocess
import sys


def main(argv):
    master, slave = pty.openpty()
    try:
        done = subprocess.run(argv, stdin=slave, start_new_session=True)
    finally:
        os.close(slave)
        os.close(master)
    return done.returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
