"""Your own text (--text FILE) through pipes: the pages of a source file
with indentation and tabs, of UTF-8 prose with curly quotes and a long
line, and of a file of one line, each as literal lines; the next run going
on after the last page typed, from the key file alone, and starting again
at the top after the end; a file edited above the page found again by its
lines; the key lines; and the files that are refused.  Through a terminal,
a page of a source file typed with wrong keys planted: its key line's
counts of the source's symbols, and a page that holds twenty of each on
the keyboard of --keys."""

import os
import re
import subprocess
import unittest
from datetime import datetime

import harness
from harness import (BINARY, RUNNER, FixedClock, Session, WorkDir, c_env,
                     file_bytes, menu_text, sjis)

SOURCE = (b"#include <stdio.h>\n"
          b"\n"
          b"int main(void) {\n"
          b"\tint total = 0;   \n"
          b"\tfor (int i = 0; i < 10; ++i) {\n"
          b"\t\ttotal += i;\t// the sum\n"
          b"\t}\n"
          b"\n"
          b"  \tprintf(\"%d\\n\", total);\n"
          b"\treturn 0;\n"
          b"}\n"
          b"\n"
          b"static int twice(int x) {\n"
          b"\treturn x * 2;\n"
          b"}\n")
SOURCE_PAGES = [
    ["#include <stdio.h>",
     "int main(void) {",
     "        int total = 0;",
     "        for (int i = 0; i < 10; ++i) {",
     "                total += i; // the sum",
     "        }",
     "        printf(\"%d\\n\", total);",
     "        return 0;",
     "}",
     "static int twice(int x) {"],
    ["        return x * 2;",
     "}"],
]

PROSE = ("“It’s a long way,” she said — and it was.\r\n"
         "\r\n"
         "The road ran on past the mill, over the bridge and up the hill to "
         "the old church, where the bells had not rung for years; beyond it "
         "the fields opened out, wide and yellow in the evening light, and "
         "the path went down between the hedges to the river, which was slow "
         "and brown and full of reeds — a place, they said, where nothing "
         "much had ever happened.\r\n"
         "“Nothing?” he asked. “Not even a café?”\r\n").encode("utf-8")
PROSE_PAGE = [
    "\"It's a long way,\" she said - and it was.",
    "The road ran on past the mill, over the bridge and up the hill to the old",
    "church, where the bells had not rung for years; beyond it the fields opened",
    "out, wide and yellow in the evening light, and the path went down between the",
    "hedges to the river, which was slow and brown and full of reeds - a place,",
    "they said, where nothing much had ever happened.",
    "\"Nothing?\" he asked. \"Not even a caf??\"",
]

ONE_LINE = b"Hello, world.\n"


def typed(shown):
    """What a shown line asks to type: no indentation, and no character
    that no key types (shown as "?" through a pipe)."""
    return shown.lstrip(" ").replace("??", "?")


def run(directory, name, keys=None):
    """pnt --text name in directory through pipes: Enter, then each line of
    each page typed exactly, then Q; returns the output."""
    done = subprocess.run([BINARY, "--text", name], cwd=directory,
                          input=keys, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, env=c_env(),
                          timeout=harness.TIMEOUT)
    return done


def practice_keys(lines):
    return (b"\r" + b"".join(typed(line).encode("ascii") + b"\r"
                             for line in lines) + b"q")


def shown_lines(output):
    """The practice's lines as the dialogue showed them, each with "^M"."""
    return [line.decode("ascii")[:-2]
            for line in output.split(b"\r\n") if line.endswith(b"^M")]


def key_lines(directory):
    with open(os.path.join(directory, "pnt.key"), "rb") as f:
        return [line for line in f.read().decode("ascii").split("\r\n")[1:]
                if line]


class Pages(unittest.TestCase):

    def practise(self, directory, name, page):
        done = run(directory, name, keys=practice_keys(page))
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(shown_lines(done.stdout), page)
        return done.stdout

    def test_a_source_file_page_by_page_then_from_the_top(self):
        with WorkDir() as d:
            harness.write_file(os.path.join(d, "twice.c"), SOURCE)
            first = self.practise(d, "twice.c", SOURCE_PAGES[0])
            # The indentation is shown on the typing line, not typed.
            self.assertIn(b"        for (int i = 0; i < 10; ++i) {^M\r\n"
                          b"        for (int i = 0; i < 10; ++i) {\r\n", first)
            self.practise(d, "twice.c", SOURCE_PAGES[1])
            self.practise(d, "twice.c", SOURCE_PAGES[0])
            lines = key_lines(d)
            self.assertEqual(len(lines), 3)
            fields = [dict(f.split("=", 1) for f in line.split(" ")[1:])
                      for line in lines]
            self.assertEqual([(f["mode"], f["file"], f["line"], f["column"])
                              for f in fields],
                             [("text", "twice.c", "1", "0"),
                              ("text", "twice.c", "14", "0"),
                              ("text", "twice.c", "1", "0")])
            self.assertEqual(fields[0]["sum"], fields[2]["sum"])
            self.assertRegex(fields[1]["sum"], r"^[0-9a-f]{8}$")

    def test_utf8_prose_with_curly_quotes_and_a_long_line(self):
        with WorkDir() as d:
            harness.write_file(os.path.join(d, "prose.txt"), PROSE)
            self.practise(d, "prose.txt", PROSE_PAGE)
            # A file of one page starts again at its top.
            self.practise(d, "prose.txt", PROSE_PAGE)

    def test_a_file_of_one_line(self):
        with WorkDir() as d:
            harness.write_file(os.path.join(d, "one.txt"), ONE_LINE)
            out = self.practise(d, "one.txt", ["Hello, world."])
            self.practise(d, "one.txt", ["Hello, world."])
            # The dialogue is as without the option but for the lines.
            self.assertTrue(out.startswith(sjis(menu_text()) + b"\r\n\r\n"
                                           b"Hello, world.^M\r\n"
                                           b"Hello, world.\r\n\r\n"))

    def test_the_data_test_shows_the_page_to_type(self):
        with WorkDir() as d:
            harness.write_file(os.path.join(d, "twice.c"), SOURCE)
            harness.write_file(os.path.join(d, "pnt.log"), b"")
            out = run(d, "twice.c", keys=b"tnq").stdout
            self.assertIn(b"\r\n".join(line.encode("ascii")
                                       for line in SOURCE_PAGES[0]) +
                          b"\r\n\r\n", out)

    def test_an_edited_file_goes_on_from_the_page_found_by_its_lines(self):
        with WorkDir() as d:
            path = os.path.join(d, "twice.c")
            harness.write_file(path, SOURCE)
            self.practise(d, "twice.c", SOURCE_PAGES[0])
            # Three lines come above: the page after the one typed is the
            # same, at its lines' new place.
            harness.write_file(path, b"// one\n// two\n// three\n" + SOURCE)
            self.practise(d, "twice.c", SOURCE_PAGES[1])
            self.assertIn(" line=17 ", key_lines(d)[-1])

    def test_without_a_log_the_place_is_not_kept(self):
        with WorkDir() as d:
            harness.write_file(os.path.join(d, "twice.c"), SOURCE)
            keys = b"l\r" + practice_keys(SOURCE_PAGES[0])[:-1] + \
                practice_keys(SOURCE_PAGES[1])
            done = run(d, "twice.c", keys=keys)
            # Within the run the pages go on; nothing is kept for the next.
            self.assertEqual(shown_lines(done.stdout),
                             SOURCE_PAGES[0] + SOURCE_PAGES[1])
            self.assertFalse(os.path.exists(os.path.join(d, "pnt.key")))


# A wrong key planted before each of these characters on the fourth and the
# sixth lines of the first page.
PLANTED = {"{": b"[", "}": b"]", "(": b"9", ";": b":", "=": b"-"}
PLANTED_LINES = {3, 5}


class SourceThroughATerminal(unittest.TestCase):

    def test_the_key_line_counts_the_symbols_of_a_source_file(self):
        with WorkDir() as d:
            harness.write_file(os.path.join(d, "twice.c"), SOURCE)
            harness.write_file(os.path.join(d, "pnt.log"), b"")
            s = Session(d, pty=True, argv=RUNNER + [BINARY, "--text",
                                                    "twice.c"])
            s.menu()
            s.send(b"\r")
            for i, line in enumerate(SOURCE_PAGES[0]):
                shown = s.expect(rb"\r\n([ -~]+)\^M\r\n").group(1)
                self.assertEqual(shown.decode("ascii"), line)
                keys = typed(line)
                s.send(b"".join((PLANTED.get(c, b"") if i in PLANTED_LINES
                                 else b"") + c.encode("ascii") for c in keys))
                s.expect_text(keys[-1])
                s.send(b"\r")
            s.menu()
            self.assertEqual(s.quit(), 0)
            key_line = file_bytes(os.path.join(d, "pnt.key")).decode(
                "ascii").split("\r\n")[1]
            self.assertIn(" mode=text file=twice.c line=1 column=0 ",
                          key_line)
            chars = re.search(r" chars=(\S+)", key_line).group(1).split(",")
            counts = {entry.split(":")[0]: entry.split(":")[1].split("/")[:2]
                      for entry in chars}
            # On the page: 3 "{" (lines 2, 4, 10), 2 "}" (6, 9), 4 "("
            # (2, 4, 7, 10), 6 ";" (3, 4 twice, 5, 7, 8) and 3 "=" (3, 4,
            # and 5's "+="); wrong keys before the one "(", "=" and "{"
            # and the two ";" of line 4, and the "}" of line 6.
            self.assertEqual(
                {key: counts.get(key) for key in ("{", "}", "(", ";",
                                                  "equals")},
                {"{": ["3", "1"], "}": ["2", "1"], "(": ["4", "1"],
                 ";": ["6", "2"], "equals": ["3", "1"]})
            wrong = re.search(r" wrong=(\S+)", key_line).group(1).split(",")
            for entry in ("{>[:1", "}>]:1", "(>9:1", ";>0x3a:2",
                          "equals>-:1"):
                self.assertIn(entry, wrong)

    def test_a_page_of_twenty_of_each_marks_their_keys_on_the_keyboard(self):
        # Ten lines of two of each; every key 200 ms on the clock, and a
        # wrong key before the first ";" of two lines.
        names = [("a", "b"), ("c", "d"), ("e", "f"), ("n", "p"), ("q", "r"),
                 ("s", "t"), ("u", "v"), ("w", "x"), ("y", "z"), ("o", "j")]
        lines = ["if (%s) { %s = g(h); } else { k = m; }" % pair
                 for pair in names]
        with WorkDir() as d:
            harness.write_file(os.path.join(d, "blocks.c"),
                               "".join(line + "\n" for line in lines).encode())
            harness.write_file(os.path.join(d, "pnt.log"), b"")
            clock = FixedClock(d, datetime(2004, 1, 3, 9, 0, 0), True)
            s = Session(d, clock, pty=True,
                        argv=RUNNER + [BINARY, "--text", "blocks.c"])
            s.child.delaybeforesend = None
            s.menu()
            s.send(b"\r")
            for i, line in enumerate(lines):
                shown = s.expect(rb"\r\n([ -~]+)\^M\r\n").group(1)
                self.assertEqual(shown.decode("ascii"), line)
                for n, c in enumerate(line):
                    clock.advance(0.2)
                    if i in (2, 7) and n == line.index(";"):
                        s.send(b":")
                        s.expect_text("\a\x1b[7;31m;\x1b[0m\b")
                    s.send(c.encode("ascii"))
                    s.expect_text(c)
                clock.advance(0.2)
                s.send(b"\r")
            s.menu()
            self.assertEqual(s.quit(), 0)
            done = subprocess.run(RUNNER + [BINARY, "--keys"], cwd=d,
                                  capture_output=True, env=c_env(),
                                  timeout=harness.TIMEOUT)
            self.assertEqual(done.returncode, 0, done.stderr)
            # The keys of "(", "=", "{", "}" and ";" (8, -, [, ] and ; on
            # the JIS board) at the median, ";" with a miss in ten dearer.
            self.assertIn(
                b"1    2    3    4    5    6    '    8:   9:   0    -:   ^"
                b"    \\\r\n"
                b"       Q    W    E:   R    T    Y    U    I    O    P    @"
                b"    [:\r\n"
                b"         A    S    D    F    G    H    J    K    L    ;#"
                b"   :    ]:   Enter\r\n", done.stdout)


class Refused(unittest.TestCase):

    def test_files_that_cannot_be_practised(self):
        with WorkDir() as d:
            harness.write_file(os.path.join(d, "empty.txt"), b"")
            harness.write_file(os.path.join(d, "blank.txt"), b" \n\t\n\n")
            harness.write_file(os.path.join(d, "binary.dat"), b"ab\0cd\n")
            os.mkfifo(os.path.join(d, "fifo"))
            os.mkdir(os.path.join(d, "folder"))
            cases = [
                ("nothing.txt", "no such file"),
                ("empty.txt", "it has no line to type"),
                ("blank.txt", "it has no line to type"),
                ("binary.dat", "it is not text (a NUL byte)"),
                ("fifo", "not a plain file"),
                ("/dev/null", "not a plain file"),
                ("folder", "not a plain file"),
                ("a b", "a name with a blank is not taken"),
            ]
            for name, why in cases:
                with self.subTest(name=name):
                    done = run(d, name, keys=b"q")
                    self.assertEqual(done.returncode, 1)
                    self.assertEqual(done.stdout, b"")
                    self.assertEqual(done.stderr.decode(),
                                     "pnt: cannot read '%s': %s\n"
                                     % (name, why))


if __name__ == "__main__":
    unittest.main()
