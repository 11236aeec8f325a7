"""A first run in a folder that holds nothing but the shipped sample text:
M and Enter build a model, Enter starts a practice, and its log reads in a
UTF-8 terminal through iconv."""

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


if __name__ == "__main__":
    unittest.main()
