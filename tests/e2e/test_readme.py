"""The README's transcript of the menu is what a UTF-8 terminal shows."""

import os
import re
import unittest

import harness

README = os.path.join(harness.REPOSITORY, "README.md")
TAB_WIDTH = 8  # where a terminal's tab stops are


def menu_transcript():
    """The fenced block of the README that begins with the banner."""
    with open(README, encoding="utf-8") as f:
        blocks = re.findall(r"^```\n(.*?)^```$", f.read(), re.S | re.M)
    menus = [b for b in blocks if b.startswith("◎ ぽにた")]
    assert len(menus) == 1, "the README should show the menu once"
    return menus[0]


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


if __name__ == "__main__":
    unittest.main()
