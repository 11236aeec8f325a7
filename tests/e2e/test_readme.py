"""The README against the program: its transcript of the menu is what a
UTF-8 terminal shows, its history chart is the one the chart's tests keep,
its table of the screens' texts holds every text of the program with its
English as po/en.po has it, and its table of cursor and function keys is
what those keys do at the menu."""

import glob
import os
import re
import unittest

import harness

README = os.path.join(harness.REPOSITORY, "README.md")
EN_PO = os.path.join(harness.REPOSITORY, "po", "en.po")
TAB_WIDTH = 8  # where a terminal's tab stops are
# Every text of the dialogue is written in the source as Cp932<"...">.
PROGRAM_TEXT = re.compile(r'Cp932<"(.*?)">')
MENU_PROMPT = "[どれ?]: ".encode("utf-8")
TWO_LINE_ENDS = b"\r\n\r\n"
SHELL_PROMPT = "pnt-readme$ "
# What xterm sends for each key.
XTERM_KEYS = {
    "F1": b"\x1bOP", "F2": b"\x1bOQ", "F3": b"\x1bOR", "F4": b"\x1bOS",
    "F5": b"\x1b[15~", "F6": b"\x1b[17~", "F7": b"\x1b[18~",
    "F8": b"\x1b[19~", "F9": b"\x1b[20~", "F10": b"\x1b[21~",
    "F11": b"\x1b[23~", "F12": b"\x1b[24~", "Home": b"\x1b[H",
    "Up": b"\x1b[A", "PageUp": b"\x1b[5~", "Left": b"\x1b[D",
    "Right": b"\x1b[C", "End": b"\x1b[F", "Down": b"\x1b[B",
    "PageDown": b"\x1b[6~", "Insert": b"\x1b[2~", "Delete": b"\x1b[3~",
}
# What the menu shows first for the commands that the README's key table
# names.
COMMAND_STARTS = {"M": "ひょうほんふぁいる [pnt.eng]: ",
                  "R": "でーたふぁいる [pnt.dat]: ",
                  "O": SHELL_PROMPT}


def section_of(path, heading, title):
    """The text of the file at path under the line of heading and title (a
    regular expression), up to the next line that begins with heading."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    found = re.search(r"^%s%s\n(.*?)(?=^%s|\Z)" % (heading, title, heading),
                      text, re.S | re.M)
    assert found, "%s has no section %s" % (path, title)
    return found.group(1)


def section(title):
    """The README's text under the heading ## title, up to the next one."""
    return section_of(README, "## ", re.escape(title))


def table_rows(text, head=None):
    """The cells of each row of the Markdown tables in text whose head
    begins with the cell head (of every table when None), heads and rules
    left out."""
    rows = []
    lines = text.splitlines()
    table = None
    for line, after in zip(lines, lines[1:] + [""]):
        if not line.startswith("|"):
            table = None
            continue
        cells = [cell.strip() for cell in line.strip("|").split(" | ")]
        if after.startswith("|---"):
            table = cells[0]
        elif not line.startswith("|---") and head in (None, table):
            rows.append(cells)
    return rows


def plain(cell):
    """A cell without the backticks around its texts."""
    return re.sub(r"`([^`]*)`", r"\1", cell)


def program_texts():
    texts = []
    for path in glob.glob(os.path.join(harness.REPOSITORY, "src", "**",
                                       "*.[ch]pp"), recursive=True):
        with open(path, encoding="utf-8") as f:
            texts += PROGRAM_TEXT.findall(f.read())
    return texts


def expand(cell, each):
    """The items a cell names: "F1 to F10", "F11, F12" or "51h"."""
    if " to " in cell:
        first, last = [each(part) for part in cell.split(" to ")[:2]]
        return list(range(first, last + 1))
    return [each(part) for part in cell.split(", ")]


def fenced_block(start):
    """The one fenced block of the README that begins with start."""
    with open(README, encoding="utf-8") as f:
        blocks = re.findall(r"^```\n(.*?)^```$", f.read(), re.S | re.M)
    found = [b for b in blocks if b.startswith(start)]
    assert len(found) == 1, "the README should show it once: " + start
    return found[0]


def menu_transcript():
    """The fenced block of the README that begins with the banner."""
    return fenced_block("◎ ぽにた")


def screen_lines(text):
    return [line.rstrip() for line in text.expandtabs(TAB_WIDTH).split("\n")]


class Readme(unittest.TestCase):

    def test_menu_transcript_matches_a_utf8_terminal(self):
        with harness.WorkDir() as folder:
            session = harness.Session(folder, pty=True)
            shown = session.menu().decode("utf-8") + "[どれ?]: \n"
            self.assertEqual(session.quit(), 0)
        self.assertEqual(screen_lines(shown.replace("\r\n", "\n")),
                         screen_lines(menu_transcript()))


class HistoryChart(unittest.TestCase):

    def test_the_chart_is_the_golden_one_of_the_week_log(self):
        # The chart's tests (history_chart_test, test_history) hold the
        # program to this file.
        golden = harness.file_bytes(os.path.join(
            harness.HERE, "..", "data", "history", "week-80-blocks.txt"))
        self.assertEqual(fenced_block("入力速度"),
                         golden.decode("utf-8").replace("\r\n", "\n"))


class KeysView(unittest.TestCase):

    def test_the_keys_view_is_the_golden_one_of_the_fixture(self):
        # The view's tests (key_chart_test, test_keys) hold the program to
        # this file: the README shows its keyboard and lists.
        golden = harness.file_bytes(os.path.join(
            harness.HERE, "..", "data", "keys", "twelve-jis-80-blocks.txt"))
        shown = fenced_block("キーボード")
        self.assertTrue(golden.decode("utf-8").replace("\r\n", "\n")
                        .startswith(shown), shown)
        self.assertGreater(shown.count("\n"), 50)


class ScreenTexts(unittest.TestCase):

    def test_every_text_of_the_program_is_in_the_table(self):
        screens = section("The screens in English")
        shown = "\n".join(
            [plain(row[0]) for row in table_rows(screens, "on the screen")] +
            [plain(row[1]) for row in table_rows(screens, "score")])
        texts = program_texts()
        self.assertGreater(len(texts), 60)
        for text in texts:
            self.assertIn(text.strip(), shown)

    def test_each_comment_stands_beside_its_score_band(self):
        rows = [(band, comment.strip("`"))
                for band, comment, _ in table_rows(section("The screens in "
                                                           "English"),
                                                   "score")]
        self.assertEqual(rows, SCORE_BANDS)

    def test_the_english_is_that_of_the_po_file(self):
        screens = section("The screens in English")
        rows = [[plain(cell) for cell in row]
                for row in table_rows(screens, "on the screen")]
        entries = harness.read_po(EN_PO)
        comments = [plain(english)
                    for _, _, english in table_rows(screens, "score")]
        self.assertEqual(comments, [entries["Comments[%d]" % i]["msgstr"]
                                    for i in range(len(SCORE_BANDS))])
        for name, entry in entries.items():
            if name is None or name.startswith("Comments["):
                continue
            with self.subTest(name=name):
                source = entry["msgid"].strip()
                english = entry["msgstr"].strip()
                self.assertTrue(any(source in row[0] and english in row[1]
                                    for row in rows))


# The comments by the scores that get them, as the practice chooses them.
SCORE_BANDS = [
    ("401 and more", "なにも言うことはない!　ｔｒｒ 500 点をめざせっ!!"),
    ("381–400", "おしーい　400 点までもう一息!!"),
    ("361–380", "すごいぞー　400 点をめざせっ"),
    ("341–360", "がんばれー　400 点をめざせっ"),
    ("321–340", "がんばれ業界人! めざせ 400 点"),
    ("301–320", "おめでとう! これであなたも業界標準"),
    ("281–300", "ざんねん! もうすこしで 300 点!!"),
    ("261–280", "がんばれー　めざせ 300 点!!"),
    ("241–260", "ミスをなくそう! がんばってっ"),
    ("221–240", "めざせ 300 点　がんばれ!!"),
    ("201–220", "おめでとう! 200 点とっぱです!!"),
    ("181–200", "ざんねん! もうすこしで 200 点!!"),
    ("161–180", "初心に帰ってがんばろうねっ"),
    ("141–160", "ミスがおおすぎるみたい"),
    ("121–140", "やるきだそうねっ"),
    ("101–120", "とりあえず 100 点とっぱおめでとう"),
    ("0–100", "もうちょっと真面目にやってください (^_^;"),
]


class KeyTable(unittest.TestCase):

    def rows(self):
        for key_cell, code_cell, at_menu in table_rows(section("Keys")):
            keys = expand(key_cell, lambda name: int(name.lstrip("F"))
                          if name.startswith("F") else name)
            if isinstance(keys[0], int):
                keys = ["F%d" % n for n in keys]
            codes = expand(code_cell.split(":")[0].split(" `")[0],
                           lambda code: int(code.rstrip("h"), 16))
            self.assertEqual(len(keys), len(codes), key_cell)
            # The characters the README gives are those of the codes.
            shown = re.findall(r"`(.)`", code_cell)
            if shown:
                self.assertEqual(shown, [chr(code) for code in codes])
            yield from zip(keys, codes, [at_menu] * len(keys))

    def test_each_key_acts_at_the_menu_as_its_second_byte(self):
        keys = list(self.rows())
        self.assertEqual(sorted(key for key, _, _ in keys),
                         sorted(XTERM_KEYS))
        for key, code, at_menu in keys:
            with self.subTest(key=key), harness.WorkDir() as folder, \
                    harness.PtySession(cwd=folder, env=harness.utf8_env(
                        SHELL="/bin/sh", PS1=SHELL_PROMPT)) as session:
                session.read_until(MENU_PROMPT)
                session.send(XTERM_KEYS[key])
                # The zero byte draws the menu again, then the code is a key.
                session.read_until(TWO_LINE_ENDS + harness.menu_text().encode(
                    "utf-8"))
                echo = session.read_until(TWO_LINE_ENDS)
                if code < 0x80:
                    self.assertEqual(echo, bytes([code]) + TWO_LINE_ENDS)
                command = at_menu.split(":")[0]
                if at_menu == "nothing":
                    session.read_until(MENU_PROMPT)
                    session.send(b"q")
                elif command == "Q":
                    pass
                else:
                    session.read_until(COMMAND_STARTS[command].encode("utf-8"))
                    session.send(b"exit\r" if command == "O" else b"\r")
                    session.read_until(MENU_PROMPT)
                    session.send(b"q")
                self.assertEqual(session.wait(), 0)


if __name__ == "__main__":
    unittest.main()
