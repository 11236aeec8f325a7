"""A first run in a folder that holds nothing but the shipped sample text:
M and Enter build a model, Enter starts a practice, and its log reads in a
UTF-8 terminal through iconv.  The shipped sample fits the tables and fills
them nearly as far as a sample that overflows."""

import codecs
import os
import shutil
import subprocess
import unittest
from datetime import datetime

import harness


class FirstRun(unittest.TestCase):

    def setUp(self):
        # The folder run/ of a checkout, as tools/play leaves it.
        self.work = harness.WorkDir()
        self.checkout = self.work.__enter__()
        self.folder = os.path.join(self.checkout, "run")
        os.mkdir(self.folder)
        shutil.copy(harness.SHIPPED_SAMPLE, self.folder)

    def tearDown(self):
        self.work.__exit__(None, None, None)

    def test_m_then_enter_builds_a_model_and_writes_nothing(self):
        session = harness.Session(self.folder)
        session.menu()
        session.send(b"m\r")
        screen = session.expect_text("データのよみこみ、おわりっ")
        self.assertIn(session.text("おーぷん: [pnt.eng]"), screen)
        self.assertNotIn(session.text("標本が小さすぎます。"), screen)
        self.assertNotIn(session.text("オーバーフロー"), screen)
        session.menu()
        self.assertEqual(session.quit(), 0)
        self.assertEqual(os.listdir(self.folder), ["pnt.eng"])

    def test_a_practice_follows_and_its_log_reads_through_iconv(self):
        clock = harness.FixedClock(self.folder, datetime(2024, 5, 17, 14, 3))
        session = harness.Session(self.folder, clock)
        session.menu()
        session.send(b"m\r")
        session.expect_text("データのよみこみ、おわりっ")
        session.menu()
        lines = harness.type_practice(session, clock)
        for line in lines:
            self.assertGreaterEqual(len(line), 60)
        session.menu()
        self.assertEqual(session.quit(), 0)
        # The README's command for reading the log.
        shown = subprocess.run(["iconv", "-f", "CP932", "-t", "UTF-8",
                                "run/pnt.log"], cwd=self.checkout, check=True,
                               capture_output=True, timeout=harness.TIMEOUT)
        log = shown.stdout.decode("utf-8")
        self.assertRegex(log, r"^ *\d+ 点, [\d.]+ 文字/分, 0 %, "
                              r"日付: 24-05-17 14:04\r\n$")


# The least share of an overflowing sample's model file that the shipped
# sample's model must reach.
LEAST_SHARE_OF_FULL = 0.9


class ShippedSample(unittest.TestCase):

    def test_its_model_is_nearly_as_large_as_one_that_overflowed(self):
        # The overflowing sample: the shipped text, then the same with its
        # letters moved 13 places on, English of the same shape whose
        # 5-grams are all new.
        shipped = harness.file_bytes(harness.SHIPPED_SAMPLE)
        rotated = codecs.encode(shipped.decode("ascii"), "rot13")
        with harness.WorkDir() as folder:
            with open(os.path.join(folder, "past-full.txt"), "wb") as f:
                f.write(shipped + rotated.encode("ascii"))
            shutil.copy(harness.SHIPPED_SAMPLE, folder)
            done = harness.run_pipes(b"m\rwshipped.dat\r"
                                     b"mpast-full.txt\rwfull.dat\rq",
                                     cwd=folder)
            self.assertEqual(done.code, 0)
            done_line = harness.sjis("データのよみこみ、おわりっ")
            first, second = done.output.split(done_line)[:2]
            overflow = harness.sjis("オーバーフロー\r\n")
            self.assertNotIn(overflow, first)
            self.assertIn(overflow, second)
            shipped_size = os.path.getsize(os.path.join(folder, "shipped.dat"))
            full_size = os.path.getsize(os.path.join(folder, "full.dat"))
        self.assertGreaterEqual(shipped_size, LEAST_SHARE_OF_FULL * full_size)


if __name__ == "__main__":
    unittest.main()
