"""The translations against the program: po/en.po has an English text for
every text of the dialogue, for the text as it is written now, and no other
entry; po/ja.po has the Japanese help for the help as pnt --help shows it;
and gettext's own msgfmt takes both files as they are."""

import ast
import os
import re
import shutil
import subprocess
import unittest

import harness

PO_FOLDER = os.path.join(harness.REPOSITORY, "po")
MESSAGES = os.path.join(harness.REPOSITORY, "src", "console", "messages.hpp")
COMMAND_LINE = os.path.join(harness.REPOSITORY, "src", "shell",
                            "command_line.hpp")
# The result log's own texts: the log stays Japanese in every language.
LOG_TEXTS = {"LogPoints", "LogSpeedUnit", "LogDateLead"}
# In messages.hpp: "inline constexpr auto Name = Cp932<"...">;",
# "inline constexpr DialogueText Name[] = {Cp932<"...">, ...};", and the
# log's bytes, "inline constexpr std::string_view Name =
# console::Cp932<"...">;".
ONE_TEXT = re.compile(r'inline constexpr (?:auto|std::string_view) (\w+) ='
                      r'\s*(?:console::)?Cp932<"(.*?)">;', re.S)
TEXT_ARRAY = re.compile(
    r"inline constexpr DialogueText (\w+)\[\] = \{(.*?)\};", re.S)
ARRAY_TEXT = re.compile(r'Cp932<"(.*?)">')
# A C++ constant made of string literals: "...", perhaps over lines.
CONSTANT = r"%s =\s*((?:\"(?:[^\"\\]|\\.)*\"\s*)+);"


def dialogue_texts():
    """Every text of messages.hpp by its name, as "Points" or
    "Comments[3]"."""
    with open(MESSAGES, encoding="utf-8") as f:
        source = f.read()
    texts = dict(ONE_TEXT.findall(source))
    for name, items in TEXT_ARRAY.findall(source):
        for i, text in enumerate(ARRAY_TEXT.findall(items)):
            texts["%s[%d]" % (name, i)] = text
    return texts


def help_source(name):
    """A constant of command_line.hpp made of string literals."""
    with open(COMMAND_LINE, encoding="utf-8") as f:
        found = re.search(CONSTANT % name, f.read())
    assert found, "command_line.hpp has no " + name
    # Adjacent literals are joined and escaped alike in Python and C++.
    return ast.literal_eval("(%s)" % found.group(1))


class English(unittest.TestCase):

    def test_every_text_of_the_dialogue_has_its_english(self):
        texts = dialogue_texts()
        self.assertGreater(len(texts), 60)
        entries = harness.read_po(os.path.join(PO_FOLDER, "en.po"))
        for name, text in texts.items():
            with self.subTest(name=name):
                if name in LOG_TEXTS:
                    self.assertNotIn(name, entries)
                    continue
                self.assertIn(name, entries)
                entry = entries[name]
                # A text changed since its translation makes it stale.
                self.assertEqual(entry["msgid"], text)
                self.assertNotEqual(entry["msgstr"], "")
                self.assertNotIn("fuzzy", entry["flags"])

    def test_no_entry_is_for_a_text_that_is_not_there(self):
        names = set(harness.read_po(os.path.join(PO_FOLDER, "en.po"))) - {None}
        self.assertEqual(names - set(dialogue_texts()), set())


class Japanese(unittest.TestCase):

    def test_the_help_is_translated_as_pnt_shows_it(self):
        shown = subprocess.run([harness.BINARY, "--help"], env=harness.c_env(),
                               capture_output=True, check=True).stdout
        entries = harness.read_po(os.path.join(PO_FOLDER, "ja.po"))
        self.assertEqual(set(entries) - {None},
                         {"HelpText", "InstalledSampleHelp"})
        self.assertEqual(entries["HelpText"]["msgid"].encode("ascii"), shown)
        self.assertEqual(entries["InstalledSampleHelp"]["msgid"],
                         help_source("InstalledSampleHelp"))
        for entry in entries.values():
            self.assertNotEqual(entry["msgstr"], "")
            self.assertNotIn("fuzzy", entry["flags"])


class Gettext(unittest.TestCase):

    def test_msgfmt_takes_every_file_as_it_is(self):
        msgfmt = shutil.which("msgfmt")
        harness.require(self, msgfmt,
                        "no msgfmt: install it (apt-get install gettext)")
        for language in ("en", "ja"):
            with self.subTest(language=language):
                done = subprocess.run(
                    [msgfmt, "--check", "--statistics", "-o", os.devnull,
                     os.path.join(PO_FOLDER, language + ".po")],
                    capture_output=True, text=True, env=harness.c_env())
                self.assertEqual(done.returncode, 0, done.stderr)
                # Every message translated: no fuzzy and no untranslated one.
                self.assertRegex(done.stderr,
                                 r"^\d+ translated messages\.\n\Z")


if __name__ == "__main__":
    unittest.main()
