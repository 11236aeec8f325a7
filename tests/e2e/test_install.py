"""Installation: cmake --install into a staging folder, the manual page as
man shows it, and the Debian package that cpack makes of the same files."""

import glob
import os
import shutil
import stat
import subprocess
import tempfile
import unittest

import harness

BUILD_DIR = os.path.dirname(os.path.abspath(harness.BINARY))
INSTALLED_FILES = {"bin/pnt", "share/pnt/pnt.eng", "share/man/man1/pnt.1"}
COMMAND_TIMEOUT = 120  # seconds; cpack strips and packs the program


def run(args, **kwargs):
    return subprocess.run(args, check=True, capture_output=True,
                          timeout=COMMAND_TIMEOUT, **kwargs)


def files_under(root):
    found = set()
    for directory, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(directory, name), root))
    return found


class Install(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="pnt-stage-")
        run(["cmake", "--install", BUILD_DIR, "--prefix", cls.prefix])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, ignore_errors=True)

    def test_installs_the_program_the_sample_and_the_manual_page(self):
        self.assertEqual(files_under(self.prefix), INSTALLED_FILES)
        mode = os.stat(os.path.join(self.prefix, "bin", "pnt")).st_mode
        self.assertTrue(mode & stat.S_IXOTH, "bin/pnt is not executable")
        self.assertEqual(
            harness.file_bytes(
                os.path.join(self.prefix, "share", "pnt", "pnt.eng")),
            harness.file_bytes(harness.SHIPPED_SAMPLE))

    def test_installed_program_runs_from_any_folder(self):
        with harness.WorkDir() as folder:
            done = subprocess.run([os.path.join(self.prefix, "bin", "pnt")],
                                  input=b"q", capture_output=True,
                                  cwd=folder, timeout=harness.TIMEOUT)
            self.assertEqual(done.returncode, 0)
            self.assertIn(harness.sjis("[どれ?]: q"), done.stdout)
            self.assertEqual(os.listdir(folder), [])

    def test_man_finds_and_renders_the_page(self):
        # man finds share/man next to a bin folder on the PATH, as it does
        # for an install into ~/.local.
        env = {"PATH": os.path.join(self.prefix, "bin") + ":/usr/bin:/bin",
               "LANG": "C.UTF-8", "MANWIDTH": "80"}
        shown = run(["man", "--warnings", "pnt"], env=env)
        self.assertEqual(shown.stderr, b"")
        page = shown.stdout.decode("utf-8")
        words = " ".join(page.split())
        for heading in ["NAME", "SYNOPSIS", "DESCRIPTION", "MENU", "PRACTICE",
                        "SCORE", "FILES", "CHARACTER SET", "EXIT STATUS"]:
            self.assertIn("\n" + heading + "\n", page)
        for text in ["pnt.eng", "pnt.dat", "pnt.log", "Esc",
                     "speed × (10 - miss rate) / 10",
                     "iconv -f CP932 -t UTF-8 pnt.log"]:
            self.assertIn(text, words)
        self.assertLessEqual(max(len(line) for line in page.splitlines()), 80)


class DebianPackage(unittest.TestCase):

    def test_package_installs_the_same_files_under_usr(self):
        # cpack in the build folder, as the README shows it.
        for old in glob.glob(os.path.join(BUILD_DIR, "*.deb")):
            os.remove(old)
        run(["cpack"], cwd=BUILD_DIR)
        packages = glob.glob(os.path.join(BUILD_DIR, "*.deb"))
        self.assertEqual(len(packages), 1, packages)
        try:
            listing = run(["dpkg-deb", "--contents", packages[0]])
            name = run(["dpkg-deb", "--field", packages[0], "Package"])
        finally:
            os.remove(packages[0])
        files = set()
        for entry in listing.stdout.decode().splitlines():
            if entry.startswith("-"):  # a regular file, not a folder
                path = entry.split()[-1]
                self.assertTrue(path.startswith("./usr/"), path)
                files.add(path[len("./usr/"):])
        self.assertEqual(files, INSTALLED_FILES)
        self.assertEqual(name.stdout.strip(), b"pnt")


if __name__ == "__main__":
    unittest.main()
