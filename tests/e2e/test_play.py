"""tools/play on a fresh copy of the repository: it builds the program alone,
says so in one line and shows the build's output only when it fails, starts
the program in run/, and shares build/ with the tests' `cmake --preset
default` whichever of the two comes first."""

import glob
import os
import shutil
import subprocess
import unittest

import harness

BUILD_TIMEOUT = 600  # seconds: a whole build, on two busy cores in CI
BANNER = harness.sjis("◎ ぽにた")
MENU_PROMPT = harness.sjis("[どれ?]: ")
STATUS_LINE = rb"^tools/play: building build/pnt on \d+ cores\n\Z"
# What only the tests, fuzzers and benchmarks make in build/.
NOT_FOR_PLAYING = ["*_test", "pnt_testing", "*_replay", "bench_*",
                   "libpnt_testing_core.a"]


def fresh_copy(folder):
    """The files of the repository that git knows, without any build, as a
    clone of it holds them."""
    listed = subprocess.run(
        ["git", "-C", harness.REPOSITORY, "ls-files", "-z", "--cached",
         "--others", "--exclude-standard"],
        check=True, capture_output=True, timeout=harness.TIMEOUT).stdout
    for name in listed.decode().split("\0"):
        source = os.path.join(harness.REPOSITORY, name)
        if not name or not os.path.isfile(source):
            continue  # a file deleted but not yet committed
        os.makedirs(os.path.join(folder, os.path.dirname(name)),
                    exist_ok=True)
        shutil.copy2(source, os.path.join(folder, name))


def play(checkout, keys=b"q", arguments=(), **env):
    return subprocess.run(["tools/play", *arguments], input=keys,
                          capture_output=True, cwd=checkout,
                          env=dict(os.environ, **env), timeout=BUILD_TIMEOUT)


def configure_for_tests(checkout):
    return subprocess.run(["cmake", "--preset", "default"],
                          capture_output=True, cwd=checkout,
                          timeout=BUILD_TIMEOUT)


def built_for_playing_only(test, checkout):
    build = os.path.join(checkout, "build")
    for pattern in NOT_FOR_PLAYING:
        test.assertEqual(glob.glob(os.path.join(build, pattern)), [], pattern)


class Play(unittest.TestCase):

    def setUp(self):
        harness.require(self, shutil.which("git") and shutil.which("cmake"),
                        "tools/play is tried on a copy made with git, "
                        "and builds with cmake")
        self.work = harness.WorkDir()
        self.checkout = self.work.__enter__()
        fresh_copy(self.checkout)
        self.program = os.path.join(self.checkout, "build", "pnt")

    def tearDown(self):
        self.work.__exit__(None, None, None)

    def assert_played(self, done):
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertRegex(done.stderr, STATUS_LINE)
        self.assertTrue(done.stdout.startswith(BANNER), done.stdout[:200])
        self.assertTrue(done.stdout.endswith(MENU_PROMPT + b"q\r\n\r\n"),
                        done.stdout[-200:])

    def test_first_run_then_the_tests_then_a_run_that_builds_nothing(self):
        # A compiler that cannot be found: the log says why, nothing runs,
        # and the next run configures afresh.
        done = play(self.checkout, CXX="/nonexistent/c++")
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stdout, b"")
        self.assertIn(b"/nonexistent/c++", done.stderr)
        self.assertTrue(done.stderr.endswith(
            b"tools/play: configuring failed; its output is above\n"),
            done.stderr[-200:])

        self.assert_played(play(self.checkout))
        built_for_playing_only(self, self.checkout)
        self.assertEqual(
            harness.file_bytes(os.path.join(self.checkout, "run", "pnt.eng")),
            harness.file_bytes(harness.SHIPPED_SAMPLE))
        built = os.stat(self.program).st_mtime_ns

        configured = configure_for_tests(self.checkout)
        self.assertEqual(configured.returncode, 0, configured.stderr)
        tests = subprocess.run(["ctest", "--preset", "default", "-N"],
                               capture_output=True, cwd=self.checkout,
                               timeout=harness.TIMEOUT)
        self.assertRegex(tests.stdout, rb"Total Tests: [1-9]")

        self.assert_played(play(self.checkout))
        self.assertEqual(os.stat(self.program).st_mtime_ns, built,
                         "the program was built again")
        # The edited sample in run/ is kept.
        with open(os.path.join(self.checkout, "run", "pnt.eng"), "wb") as f:
            f.write(harness.TINY_SAMPLE)
        self.assert_played(play(self.checkout))
        self.assertEqual(
            harness.file_bytes(os.path.join(self.checkout, "run", "pnt.eng")),
            harness.TINY_SAMPLE)
        # A link to nowhere in its place is not written through.
        target = os.path.join(self.checkout, "elsewhere")
        os.remove(os.path.join(self.checkout, "run", "pnt.eng"))
        os.symlink(target, os.path.join(self.checkout, "run", "pnt.eng"))
        self.assert_played(play(self.checkout))
        self.assertFalse(os.path.lexists(target))
        # Arguments go to the program, which charts the log in run/.
        history = os.path.join(harness.HERE, "..", "data", "history")
        shutil.copy(os.path.join(history, "week.log"),
                    os.path.join(self.checkout, "run", "pnt.log"))
        charted = play(self.checkout, keys=b"", arguments=["--history"],
                       LANG="C", LC_ALL="C")
        self.assertEqual(charted.returncode, 0, charted.stderr)
        self.assertRegex(charted.stderr, STATUS_LINE)
        self.assertEqual(charted.stdout, harness.file_bytes(
            os.path.join(history, "week-80-ascii.txt")))

    def test_the_readme_quick_start(self):
        self.assert_played(play(self.checkout))
        command = [os.path.join(self.checkout, "tools", "play")]
        # M and Enter, a practice, W and Enter, Q.
        session = harness.Session(self.checkout, argv=command)
        session.menu()
        session.send(b"m\r")
        session.expect_text("データのよみこみ、おわりっ")
        session.menu()
        harness.type_practice(session)
        session.menu()
        session.send(b"w\r")
        session.expect_text("かきだし中")
        session.menu()
        self.assertEqual(session.quit(), 0)
        # Next time R and Enter load the model, and a practice follows.
        session = harness.Session(self.checkout, argv=command)
        session.menu()
        session.send(b"r\r")
        session.expect_text("よみこみ中")
        session.menu()
        harness.type_practice(session)
        session.menu()
        self.assertEqual(session.quit(), 0)
        # The quick start's first command: the lessons, in English, whose
        # lines the menu shows on a terminal.
        session = harness.Session(self.checkout, pty=True, argv=command + [
            "--learn", "--lang", "en"])
        menu = session.expect_text("[Key?]: ").decode("utf-8")
        self.assertIn("> Lesson: ", menu)
        self.assertIn("'Q': quit", menu)
        self.assertEqual(session.quit(), 0)
        # In the C locale, a view through a pipe is the program's CP932.
        charted = play(self.checkout, keys=b"", arguments=["--history"],
                       LANG="C", LC_ALL="C")
        self.assertEqual(charted.returncode, 0, charted.stderr)
        self.assertIn(harness.sjis("\r\n練習: 2 回\r\n"), charted.stdout)

    def test_after_the_tests_configure_it_builds_only_the_program(self):
        configured = configure_for_tests(self.checkout)
        self.assertEqual(configured.returncode, 0, configured.stderr)
        self.assert_played(play(self.checkout))
        built_for_playing_only(self, self.checkout)
        self.assertTrue(os.path.isfile(self.program))


if __name__ == "__main__":
    unittest.main()
