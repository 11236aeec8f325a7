"""Installation: cmake --install into a staging folder, the installed
program that finds its sample beside it, the manual page as man shows it,
and the Debian package that cpack makes of the same files, as lintian judges
it."""

import glob
import gzip
import os
import re
import shutil
import stat
import subprocess
import tempfile
import unittest
from datetime import datetime

import harness

BUILD_DIR = os.path.dirname(os.path.abspath(harness.BINARY))
INSTALLED_FILES = {"bin/pnt", "share/pnt/pnt.eng", "share/man/man1/pnt.1.gz",
                   "share/doc/pnt/copyright", "share/doc/pnt/changelog.gz"}
COMMAND_TIMEOUT = 120  # seconds; cpack strips and packs the program
LICENSE = os.path.join(harness.REPOSITORY, "LICENSE")
# Sections that only an unstripped program holds.
DEBUG_SECTIONS = re.compile(rb"\s(\.symtab|\.debug_\w+)\s")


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

    def test_installed_program_is_stripped(self):
        harness.require(self, shutil.which("readelf"), "no readelf (binutils)")
        sections = {}
        for name, path in (("build", harness.BINARY),
                           ("installed",
                            os.path.join(self.prefix, "bin", "pnt"))):
            sections[name] = run(["readelf", "--section-headers", "--wide",
                                  path]).stdout
        # The build keeps what the install leaves out.
        self.assertRegex(sections["build"], DEBUG_SECTIONS)
        self.assertNotRegex(sections["installed"], DEBUG_SECTIONS)

    def test_program_maps_no_library_but_the_c_library(self):
        if harness.sanitized_build():
            self.skipTest("the sanitizer build brings its own libraries")
        harness.require(self, shutil.which("readelf"), "no readelf (binutils)")
        dynamic = run(["readelf", "--dynamic", harness.BINARY]).stdout
        needed = re.findall(rb"\(NEEDED\)[^\[]*\[([^\]]+)\]", dynamic)
        # Every library named is mapped and paged in at each start.
        self.assertTrue(needed)
        for library in needed:
            self.assertRegex(library, rb"^(libc\.so|ld-linux)", needed)

    def test_program_links_no_exception_runtime(self):
        if harness.sanitized_build():
            self.skipTest("the sanitizer build brings its own run time")
        harness.require(self, shutil.which("nm"), "no nm (binutils)")
        listed = run(["nm", "--defined-only", harness.BINARY]).stdout
        defined = {line.split()[-1] for line in listed.splitlines()}
        # The program throws nothing.  One library call that may throw (a
        # string_view's substr from a place it cannot prove in range) links
        # the throw, the unwinder and the demangler of the terminate
        # handler: some 80 KB of code that the kernel maps beside the rest.
        self.assertEqual(defined & {b"__cxa_throw", b"_Unwind_RaiseException",
                                    b"__cxa_demangle", b"_Znwm"}, set())

    def test_install_comes_from_an_optimised_build(self):
        if harness.sanitized_build():
            self.skipTest("the sanitizer build is for the tests, not for "
                          "installing")
        with open(os.path.join(BUILD_DIR, "CMakeCache.txt")) as f:
            build_type = re.search(r"^CMAKE_BUILD_TYPE:\w+=(.*)$", f.read(),
                                   re.M).group(1)
        self.assertIn(build_type, {"Release", "RelWithDebInfo", "MinSizeRel"})

    def test_copyright_names_the_license_of_the_source(self):
        with open(os.path.join(self.prefix, "share", "doc", "pnt",
                               "copyright")) as f:
            copyright = f.read()
        with open(LICENSE) as f:
            license = f.read()
        self.assertTrue(license.startswith(
            "MIT License\n\nCopyright (c) 2026 the pnt developers\n\n"))
        self.assertIn("\nCopyright: 2026 the pnt developers\n", copyright)
        self.assertIn("MIT license", copyright)
        # The notice in Debian's form: every line indented by one space, an
        # empty line written as " .".
        head, notice = copyright.rsplit("\nLicense: Expat\n", 1)
        self.assertIn("\nFiles: *\n", head)
        for text in [" Permission is hereby granted, free of charge, to any "
                     "person obtaining a copy\n",
                     "\n .\n The above copyright notice and this",
                     "\n .\n THE SOFTWARE IS PROVIDED \"AS IS\""]:
            self.assertIn(text, notice)
        self.assertTrue(notice.endswith(" SOFTWARE.\n"), notice[-80:])
        for line in notice.splitlines():
            self.assertTrue(line.startswith(" "), line)
        # Word for word the notice of LICENSE, after its copyright line.
        self.assertEqual([w for w in notice.split() if w != "."],
                         license.split("\n\n", 2)[2].split())

    def test_compressed_files_are_the_source_ones_without_a_time_stamp(self):
        for installed, source in (
                ("share/man/man1/pnt.1.gz", "share/man/man1/pnt.1"),
                ("share/doc/pnt/changelog.gz", "share/doc/changelog")):
            packed = harness.file_bytes(os.path.join(self.prefix, installed))
            self.assertEqual(packed[4:8], b"\0\0\0\0", installed)  # MTIME
            self.assertEqual(gzip.decompress(packed), harness.file_bytes(
                os.path.join(harness.REPOSITORY, source)), installed)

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
        for heading in ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "MENU",
                        "PRACTICE", "SCORE", "FILES", "CHARACTER SET",
                        "EXIT STATUS"]:
            self.assertIn("\n" + heading + "\n", page)
        for text in ["pnt.eng", "pnt.dat", "pnt.log", "Esc",
                     "speed × (10 - miss rate) / 10",
                     "iconv -f CP932 -t UTF-8 pnt.log",
                     "-q, --quiet", "--history", "--csv", "--help",
                     "--version"]:
            self.assertIn(text, words)
        self.assertLessEqual(max(len(line) for line in page.splitlines()), 80)


# The installed sample's name after the prefix of its tree.
SAMPLE_IN_TREE = "/share/pnt/pnt.eng"
NAME_SIZE = 128  # a name of the dialogue and its NUL
# M, Enter at the file prompt, T without the log, Q.
M_THEN_T = b"m\rtnq"
START = datetime(2019, 11, 2, 8, 15, 0)


def sample_prompt(name):
    return harness.sjis("ひょうほんふぁいる [%s]: " % name)


class InstalledSample(unittest.TestCase):
    """The installed program finds the sample beside it wherever its tree
    lies; every dialogue but M's default stays as the build's program has
    it, which is the oracle here."""

    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="pnt-stage-")
        run(["cmake", "--install", BUILD_DIR, "--prefix", cls.prefix])
        cls.trees = tempfile.mkdtemp(prefix="pnt-trees-")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, ignore_errors=True)
        shutil.rmtree(cls.trees, ignore_errors=True)

    def tree(self, prefix, sample=True):
        """The installed program and its sample, moved to prefix; returns the
        program."""
        os.makedirs(os.path.join(prefix, "bin"))
        program = shutil.copy2(os.path.join(self.prefix, "bin", "pnt"),
                               os.path.join(prefix, "bin"))
        if sample:
            os.makedirs(os.path.dirname(prefix + SAMPLE_IN_TREE))
            shutil.copy(harness.SHIPPED_SAMPLE, prefix + SAMPLE_IN_TREE)
        return program

    def transcript(self, program, folder, keys=M_THEN_T):
        """What program shows through pipes for keys in folder, on a fixed
        clock, so that T's lines come from the model alone."""
        clock = harness.FixedClock(folder, START)
        done = harness.run_pipes(keys, cwd=folder, binary=program,
                                 env=harness.c_env(**clock.environment()))
        os.remove(clock.path)
        self.assertEqual(done.code, 0)
        return done.output

    def reference(self, files=(), links=()):
        """The build's program in a folder with files (name, bytes) and
        links (name, target)."""
        with harness.WorkDir() as folder:
            self.fill(folder, files, links)
            return self.transcript(harness.BINARY, folder)

    @staticmethod
    def fill(folder, files=(), links=()):
        for name, data in files:
            harness.write_file(os.path.join(folder, name), data)
        for name, target in links:
            os.symlink(target, os.path.join(folder, name))

    def test_m_offers_the_installed_sample_in_a_folder_without_pnt_eng(self):
        program = os.path.join(self.prefix, "bin", "pnt")
        sample = self.prefix + SAMPLE_IN_TREE
        shipped = harness.file_bytes(harness.SHIPPED_SAMPLE)
        # The build's program on the same sample in the folder, but for the
        # name: the same counting, the same model, the same lines.
        expected = self.reference([("pnt.eng", shipped)]).replace(
            harness.sjis("[pnt.eng]"), harness.sjis("[%s]" % sample))
        self.assertEqual(expected.count(harness.sjis(sample)), 2)
        with harness.WorkDir() as folder:
            shown = self.transcript(program, folder)
            self.assertEqual(os.listdir(folder), [])
        self.assertIn(sample_prompt(sample) + b"\r\n\r\n" + harness.sjis(
            harness.EXTRACTION_START % sample), shown)
        self.assertIn(harness.sjis(harness.EXTRACTION_END), shown)
        self.assertEqual(shown, expected)

    def test_m_offers_it_on_a_utf8_terminal_too(self):
        program = os.path.join(self.prefix, "bin", "pnt")
        sample = self.prefix + SAMPLE_IN_TREE
        with harness.WorkDir() as folder, harness.PtySession(
                argv=[program], cwd=folder) as terminal:
            terminal.read_until("[どれ?]: ".encode("utf-8"))
            terminal.send(b"m")
            terminal.read_until(("ひょうほんふぁいる [%s]: " % sample).encode(
                "utf-8"))
            terminal.send(b"\r")
            terminal.read_until(("おーぷん: [%s]\r\n" % sample).encode("utf-8"))
            terminal.read_until("データのよみこみ、おわりっ".encode("utf-8"))
            terminal.read_until("[どれ?]: ".encode("utf-8"))
            terminal.send(b"q")
            self.assertEqual(terminal.wait(), 0)
            self.assertEqual(terminal.settings(), terminal.initial_settings)

    def test_a_folder_named_pnt_eng_is_no_sample(self):
        program = os.path.join(self.prefix, "bin", "pnt")
        with harness.WorkDir() as folder:
            os.mkdir(os.path.join(folder, "pnt.eng"))
            shown = self.transcript(program, folder, b"m\rq")
        self.assertIn(sample_prompt(self.prefix + SAMPLE_IN_TREE), shown)
        self.assertIn(harness.sjis(harness.EXTRACTION_END), shown)

    def test_a_folder_that_has_pnt_eng_keeps_the_dialogue(self):
        program = os.path.join(self.prefix, "bin", "pnt")
        cases = [
            ("a sample", [("pnt.eng", harness.TINY_SAMPLE)], []),
            ("an empty file", [("pnt.eng", b"")], []),
            ("a link to nowhere", [], [("pnt.eng", "missing")]),
            ("a link to a sample", [("other", harness.TINY_SAMPLE)],
             [("pnt.eng", "other")]),
            ("a link to a folder", [], [("pnt.eng", ".")]),
        ]
        for what, files, links in cases:
            with self.subTest(what), harness.WorkDir() as folder:
                self.fill(folder, files, links)
                shown = self.transcript(program, folder)
                self.assertIn(sample_prompt("pnt.eng"), shown)
                self.assertEqual(shown, self.reference(files, links))

    def test_a_moved_tree_finds_its_own_sample(self):
        prefix = os.path.join(self.trees, "moved", "elsewhere")
        program = self.tree(prefix)
        with harness.WorkDir() as folder:
            shown = self.transcript(program, folder, b"m\rq")
        self.assertIn(sample_prompt(prefix + SAMPLE_IN_TREE), shown)
        self.assertIn(harness.sjis(harness.EXTRACTION_START % (
            prefix + SAMPLE_IN_TREE)), shown)
        self.assertNotIn(harness.sjis(self.prefix), shown)

    def test_a_name_the_dialogue_cannot_hold_keeps_the_dialogue(self):
        # The longest name a prompt holds, and one byte more.
        fits = os.path.join(self.trees, "f")
        fits += "f" * (NAME_SIZE - 1 - len(fits + SAMPLE_IN_TREE))
        self.assertEqual(len(fits + SAMPLE_IN_TREE), NAME_SIZE - 1)
        cases = [
            ("127 bytes", fits, True, True),
            ("128 bytes", fits + "g", True, False),
            ("a blank", os.path.join(self.trees, "my tools"), True, False),
            ("UTF-8", os.path.join(self.trees, "ren\u00e9"), True, False),
            ("no sample", os.path.join(self.trees, "bare"), False, False),
        ]
        today = self.reference()
        self.assertIn(sample_prompt("pnt.eng") + b"\r\n\r\n" + harness.sjis(
            "えらー: [pnt.eng] がみつかりません.\r\n"), today)
        for what, prefix, sample, offered in cases:
            with self.subTest(what), harness.WorkDir() as folder:
                program = self.tree(prefix, sample)
                shown = self.transcript(program, folder)
                if offered:
                    self.assertIn(sample_prompt(prefix + SAMPLE_IN_TREE),
                                  shown)
                    self.assertIn(harness.sjis(harness.EXTRACTION_END), shown)
                else:
                    self.assertEqual(shown, today)

    def test_help_names_the_installed_sample(self):
        # In English as written, and in Japanese as po/ja.po has it.
        japanese = harness.read_po(os.path.join(
            harness.REPOSITORY, "po", "ja.po"))["InstalledSampleHelp"]
        for arguments, lead in (
                ([], "In a folder without pnt.eng, M offers the sample text "
                     "installed with pnt:\n  ".encode()),
                (["--lang", "ja"], japanese["msgstr"].encode("cp932"))):
            with self.subTest(arguments=arguments):
                built = subprocess.run(
                    [harness.BINARY, *arguments, "--help"], check=True,
                    capture_output=True, env=harness.c_env()).stdout
                installed = subprocess.run(
                    [os.path.join(self.prefix, "bin", "pnt"), *arguments,
                     "--help"], check=True, capture_output=True,
                    env=harness.c_env()).stdout
                self.assertEqual(installed, built + lead + (
                    "%s\n" % (self.prefix + SAMPLE_IN_TREE)).encode())


class DebianPackage(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        # cpack in the build folder, as the README shows it; the package is
        # moved aside for the tests.
        cls.folder = tempfile.mkdtemp(prefix="pnt-deb-")
        for old in glob.glob(os.path.join(BUILD_DIR, "*.deb")):
            os.remove(old)
        run(["cpack"], cwd=BUILD_DIR)
        packages = glob.glob(os.path.join(BUILD_DIR, "*.deb"))
        for made in packages:
            shutil.move(made, cls.folder)
        assert len(packages) == 1, packages
        cls.package = os.path.join(cls.folder, os.path.basename(packages[0]))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def test_package_installs_the_same_files_under_usr(self):
        listing = run(["dpkg-deb", "--contents", self.package])
        name = run(["dpkg-deb", "--field", self.package, "Package"])
        files = set()
        for entry in listing.stdout.decode().splitlines():
            if entry.startswith("-"):  # a regular file, not a folder
                path = entry.split()[-1]
                self.assertTrue(path.startswith("./usr/"), path)
                files.add(path[len("./usr/"):])
        self.assertEqual(files, INSTALLED_FILES)
        self.assertEqual(name.stdout.strip(), b"pnt")

    def test_changelog_names_the_version_of_the_package(self):
        version = run(["dpkg-deb", "--field", self.package, "Version"])
        with open(os.path.join(harness.REPOSITORY, "share", "doc",
                               "changelog")) as f:
            first = f.readline()
        self.assertEqual(first, "pnt (%s) unstable; urgency=medium\n"
                         % version.stdout.decode().strip())

    def test_lintian_finds_no_error_and_no_warning(self):
        harness.require(self, shutil.which("lintian"), "no lintian")
        # lintian leaves its caches' files behind in its temporary folder:
        # one of the test's own, removed after.
        with tempfile.TemporaryDirectory() as scratch:
            judged = subprocess.run(
                ["lintian", "--fail-on", "error,warning",
                 "--no-tag-display-limit", self.package],
                capture_output=True, timeout=COMMAND_TIMEOUT,
                env=dict(os.environ, TMPDIR=scratch))
            self.assertNotEqual(os.listdir(scratch), [],
                                "lintian's files go to TMPDIR")
        tags = judged.stdout.decode()
        self.assertNotRegex(tags, r"(?m)^[EW]: ")
        self.assertEqual(judged.returncode, 0, tags + judged.stderr.decode())


class TheFuzzBuild(unittest.TestCase):
    def test_it_builds_beside_the_benchmarks_c_program(self):
        # With the benchmark library installed the benchmarks come into the
        # fuzz build too, and their C program is compiled by the C compiler
        # (gcc here), which has no fuzzer coverage: it must build all the
        # same.
        clang = shutil.which("clang++")
        harness.require(self, clang is not None, "clang++ is not installed")
        with open(os.path.join(BUILD_DIR, "CMakeCache.txt")) as f:
            cache = f.read()
        harness.require(self, re.search(r"^benchmark_DIR:PATH=(?!.*NOTFOUND)",
                                        cache, re.M) is not None,
                        "the benchmark library is not installed")
        with tempfile.TemporaryDirectory() as build:
            run(["cmake", "-S", harness.REPOSITORY, "-B", build,
                 "-DCMAKE_CXX_COMPILER=" + clang, "-DPNT_FUZZ=ON",
                 "-DPNT_TESTS=OFF", "-DPNT_WERROR=ON"])
            run(["cmake", "--build", build, "--target", "bench_floor",
                 "key_file_fuzz", "-j", "4"])
            self.assertTrue(os.access(os.path.join(build, "bench_floor"),
                                      os.X_OK))


if __name__ == "__main__":
    unittest.main()
