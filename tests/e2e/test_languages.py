"""The screens in English: the whole menu walked on a terminal in an English
locale and through pipes with --lang en, each against the same walk in
Japanese on the same fixed clock; and the language that each setting of
the environment and the command line chooses."""

import io
import os
import re
import subprocess
import unittest
from datetime import datetime

import harness
from harness import (BINARY, PRACTICE_SAMPLE, RUNNER, FixedClock, Session,
                     WorkDir, english_menu_text, file_bytes, locale_env,
                     menu_text, sjis, type_practice, write_file)

EN_PO = os.path.join(harness.REPOSITORY, "po", "en.po")

# On this clock and the practice sample the practice has lines of 633
# characters (Enter keys included), each taking 12 seconds: 316.5 a minute
# without a miss, a score of 316, today's first and so its best.
START = datetime(1993, 5, 17, 14, 0, 0)
SECONDS = (12,) * 10
LOG_LINE = sjis("316 点, 316.5 文字/分, 0 %, 日付: 93-05-17 14:02\r\n")
RESULTS = (b"Speed: 316.5 ch/min\r\nMisses: 0 %\r\n"
           b"Pts: 316  A high score!!  Wow, amazing!\r\n"
           b"Comment: Congrats! Now you're pro standard\r\n\r\n")
SHELL_PROMPT = "pnt-languages$ "
# A figure as the program writes it: a count or a real.
FIGURE = re.compile(r"\d+(?:\.\d+)?")
# The sign of work a terminal may show while a sample is read, erased
# before the next text: it comes when the reading takes long enough.
WORK_SIGN = re.compile(rb"[|/\-\\](?:\x08[|/\-\\])*\x08 \x08")
NAME_PROMPT_END = "]: "
QUESTION_END = "[y/n]: "

# The texts each step of the walk shows in English, as a learner reads
# them; the step's keys follow the name of what it shows.
ENGLISH_TEXTS = [
    b"Please load sample data first.\r\n",
    b"Please load Markov data first.\r\n",
    b"Sample file [pnt.eng]: nosuch.txt\r\n\r\n"
    b"Error: [nosuch.txt] not found.\r\n",
    b"Opened: [sample.txt]\r\nClearing\r\nSampling\r\n",
    b"Sort & normalise\r\nData read in, all done!\r\n",
    b"\r\n\r\n" + RESULTS,
    b"> Today's best: 316 pt\r\n",
    b"Data file [pnt.dat]: \r\n\r\nOpened: [pnt.dat]\r\n" + b"Writing\r\n" * 5,
    b"File [pnt.dat] exists. Overwrite it? [y/n]: y\r\n",
    b"Opened: [pnt.dat]\r\n" + b"Loading\r\n" * 5,
    b"Error: [nosuch.dat] cannot be opened.\r\n",
    b"Error: [junk.dat] is not a data file.\r\n",
    b"Log these lines? [y/n]: y\r\n",
    b"Log file [pnt.log]: \r\nLog file [none]: \r\n",
    b"Log file [none]: pnt.log\r\nLog file [pnt.log]: \r\n",
]


def walk(test, directory, pty, argv, locale):
    """Every command of the menu, on a fixed clock, in directory: W and
    Enter without a model, M on a missing sample and on the practice
    sample, a practice typed, W twice (overwriting), R of the model, of a
    missing file and of a file that is none, T into the log, L off and on
    again, O on a terminal, and Q.  Returns everything the program showed,
    the sign of work taken out, and the log's bytes."""
    write_file(os.path.join(directory, "sample.txt"),
               file_bytes(PRACTICE_SAMPLE))
    write_file(os.path.join(directory, "junk.dat"), b"no model here\r\n")
    clock = FixedClock(directory, START)
    s = Session(directory, clock, pty, argv=RUNNER + [BINARY] + argv,
                env=dict(SHELL="/bin/sh", PS1=SHELL_PROMPT), locale=locale)
    shown = io.BytesIO()
    s.child.logfile_read = shown
    prompt = re.compile(rb"\[(?:Key\?|" + re.escape(s.text("どれ?")) +
                        rb")\]: ")

    def menu():
        s.child.expect(prompt)

    def answer(keys, end, reply):
        s.send(keys)
        s.child.expect_exact(end.encode("ascii"))
        s.send(reply)
        menu()

    menu()
    for keys in (b"w", b"\r"):
        s.send(keys)
        menu()
    answer(b"m", NAME_PROMPT_END, b"nosuch.txt\r")
    answer(b"m", NAME_PROMPT_END, b"sample.txt\r")
    lines = type_practice(s, clock, SECONDS)
    test.assertEqual(harness.typed_chars(lines), 633)
    menu()
    answer(b"w", NAME_PROMPT_END, b"\r")
    s.send(b"w")
    s.child.expect_exact(NAME_PROMPT_END.encode("ascii"))
    answer(b"\r", QUESTION_END, b"y")
    for name in (b"", b"nosuch.dat", b"junk.dat"):
        answer(b"r", NAME_PROMPT_END, name + b"\r")
    answer(b"t", QUESTION_END, b"y")
    answer(b"l", NAME_PROMPT_END, b"\r")
    answer(b"l", NAME_PROMPT_END, b"pnt.log\r")
    if pty:
        answer(b"o", SHELL_PROMPT, b"exit\r")
    test.assertEqual(s.quit(), 0)
    return (WORK_SIGN.sub(b"", shown.getvalue()),
            file_bytes(os.path.join(directory, "pnt.log")))


def in_english(japanese):
    """A Japanese screen with each text of po/en.po in its English: the
    longest first, so that a text is never cut by a shorter one inside
    it."""
    named = harness.read_po(EN_PO)
    # The question before a model file is written over has the bytes of an
    # error's lead in Japanese, and its own words in English.
    parts = [named[name] for name in
             ("QuestionLead", "NameLead", "ExistsOverwrite")]
    question = re.compile("".join(re.escape(p["msgid"]) for p in parts[:2]) +
                          r"([^\]]*)" + re.escape(parts[2]["msgid"]))
    japanese = question.sub(
        lambda m: parts[0]["msgstr"] + parts[1]["msgstr"] + m.group(1) +
        parts[2]["msgstr"], japanese)
    entries = [entry for name, entry in named.items() if name is not None]
    for entry in sorted(entries, key=lambda e: -len(e["msgid"])):
        japanese = japanese.replace(entry["msgid"], entry["msgstr"])
    return japanese


def columns(text):
    """The columns of a terminal that text takes: two for a character of
    two CP932 bytes, one for any other."""
    return len(text.encode("cp932"))


def figures(line):
    """The figures of a screen's line and the column each begins in."""
    return [(columns(line[:m.start()]), m.group(0))
            for m in FIGURE.finditer(line)]


class EnglishScreens(unittest.TestCase):

    def compare(self, english, japanese, charset):
        """english, the walk's screens in English, against japanese, the
        same walk's in Japanese (in charset)."""
        # Every screen is English, which is ASCII.
        self.assertEqual(re.findall(rb"[\x80-\xff]+", english), [])
        shown = english.decode("ascii")
        for text in ENGLISH_TEXTS:
            self.assertIn(text.decode("ascii"), shown)
        self.assertTrue(shown.startswith(english_menu_text()), shown)
        self.assertTrue(shown.endswith(english_menu_text(316) + "q\r\n\r\n"),
                        shown[-600:])
        # Each Japanese text has become its English, and nothing else has
        # changed: the lines are the same, and so is every figure on them.
        japanese_lines = japanese.decode(charset).split("\r\n")
        english_lines = shown.split("\r\n")
        self.assertEqual(len(english_lines), len(japanese_lines))
        self.assertEqual(shown, in_english(japanese.decode(charset)))
        for number, (ours, theirs) in enumerate(zip(english_lines,
                                                     japanese_lines)):
            with self.subTest(line=number, shown=ours):
                here, there = figures(ours), figures(theirs)
                self.assertEqual([f for _, f in here], [f for _, f in there])
                # Never right of where the Japanese has it.
                for (column, _), (japanese_column, _) in zip(here, there):
                    self.assertLessEqual(column, japanese_column)

    def test_a_terminal_in_an_english_locale_walks_the_menu_in_english(self):
        with WorkDir() as d, WorkDir() as other:
            english, log = walk(self, d, True, [], {"LANG": "en_US.UTF-8"})
            japanese, japanese_log = walk(self, other, True, [],
                                          {"LANG": "ja_JP.UTF-8"})
        menu = menu_text().encode("utf-8")
        self.assertEqual(japanese[:len(menu)], menu)
        self.compare(english, japanese, "utf-8")
        # The log is the same in either language.
        self.assertEqual(log, japanese_log)
        self.assertTrue(log.startswith(LOG_LINE), log)
        self.assertEqual(log.count(b"\r\n"), 21)

    def test_pipes_with_lang_en_walk_the_menu_in_english(self):
        with WorkDir() as d, WorkDir() as other:
            english, log = walk(self, d, False, ["--lang", "en"],
                                {"LC_ALL": "C"})
            japanese, japanese_log = walk(self, other, False, [],
                                          {"LC_ALL": "C"})
        self.assertEqual(japanese[:len(sjis(menu_text()))], sjis(menu_text()))
        self.compare(english, japanese, "cp932")
        self.assertEqual(log, japanese_log)
        self.assertTrue(log.startswith(LOG_LINE), log)


class TheLanguageChosen(unittest.TestCase):

    def test_each_setting_gives_its_language(self):
        # Through a pipe, the first menu: English is ASCII, Japanese CP932.
        english = english_menu_text().encode("ascii")
        japanese = sjis(menu_text())
        cases = [
            ([], {}, japanese),
            ([], {"LANG": "en_US.UTF-8"}, english),
            ([], {"LANG": "en_GB"}, english),
            ([], {"LANG": "ja_JP.UTF-8"}, japanese),
            ([], {"LANG": "fr_FR.UTF-8"}, japanese),
            ([], {"LC_MESSAGES": "en_US.UTF-8", "LANG": "ja_JP.UTF-8"},
             english),
            ([], {"LC_ALL": "ja_JP.UTF-8", "LC_MESSAGES": "en_US.UTF-8"},
             japanese),
            ([], {"LC_ALL": "", "LANG": "en_US.UTF-8"}, english),
            # LANGUAGE first, in a locale that is not C: its first name
            # with a translation.
            ([], {"LANG": "de_DE.UTF-8", "LANGUAGE": "fr:en"}, english),
            ([], {"LANG": "ja_JP.UTF-8", "LANGUAGE": "en_GB:ja"}, english),
            ([], {"LANG": "en_US.UTF-8", "LANGUAGE": "fr"}, japanese),
            ([], {"LANG": "en_US.UTF-8", "LANGUAGE": ""}, english),
            # LANGUAGE does not count in the C locale, or with none.
            ([], {"LANG": "C", "LANGUAGE": "en"}, japanese),
            ([], {"LC_ALL": "C.UTF-8", "LANG": "de_DE", "LANGUAGE": "en"},
             japanese),
            ([], {"LANG": "POSIX", "LANGUAGE": "en"}, japanese),
            ([], {"LANGUAGE": "en"}, japanese),
            # --lang beats them all.
            (["--lang", "en"], {"LC_ALL": "C"}, english),
            (["--lang=ja"], {"LANG": "en_US.UTF-8", "LANGUAGE": "en"},
             japanese),
            (["--lan", "en", "-q"], {"LANG": "ja_JP.UTF-8"}, english),
        ]
        for arguments, variables, menu in cases:
            with self.subTest(arguments=arguments, **variables), \
                    WorkDir() as d:
                done = subprocess.run(RUNNER + [BINARY] + arguments,
                                      input=b"q", capture_output=True, cwd=d,
                                      env=locale_env(**variables),
                                      timeout=harness.TIMEOUT)
                self.assertEqual((done.returncode, done.stderr), (0, b""))
                self.assertEqual(done.stdout[:len(menu)], menu)
                self.assertEqual(os.listdir(d), [])

    def test_each_variable_is_read_whole_whatever_its_length(self):
        # A value longer than any buffer counts as the system's reading of
        # the locale takes it (the language and the character set alike),
        # and LANGUAGE by its entries.
        english = english_menu_text().encode("ascii")
        japanese = sjis(menu_text())
        long = "x" * 300
        cases = [
            ({"LC_ALL": "en_US.UTF-8@" + long, "LANG": "ja_JP.UTF-8"},
             english),
            ({"LC_ALL": "ja_JP.UTF-8@" + long, "LANG": "en_US.UTF-8"},
             japanese),
            ({"LANG": "en_US.UTF-8@" + long}, english),
            ({"LC_MESSAGES": "en_GB@" + long, "LANG": "ja_JP.UTF-8"},
             english),
            ({"LANG": "ja_JP.UTF-8", "LANGUAGE": "en:" + "x" * 100000},
             english),
            ({"LANG": "en_US.UTF-8", "LANGUAGE": long + ":ja"}, japanese),
            ({"LANG": "en_US.UTF-8", "LANGUAGE": "fr:" * 1000 + "ja"},
             japanese),
        ]
        for variables, menu in cases:
            shown = {k: v[:20] for k, v in variables.items()}
            with self.subTest(**shown), WorkDir() as d:
                done = subprocess.run(RUNNER + [BINARY], input=b"q",
                                      capture_output=True, cwd=d,
                                      env=locale_env(**variables),
                                      timeout=harness.TIMEOUT)
                self.assertEqual((done.returncode, done.stderr), (0, b""))
                self.assertEqual(done.stdout[:len(menu)], menu)


if __name__ == "__main__":
    unittest.main()
