"""The menu through pipes: the exact bytes of banner, menu, prompt and echo."""

import unittest

from harness import menu_text, run_pipes, sjis

MENU = sjis(menu_text())
TWO_LINE_ENDS = b"\r\n\r\n"


class MenuThroughPipes(unittest.TestCase):
    def test_banner_menu_and_prompt_bytes(self):
        # Known CP932 codes of a few characters, checked by hand.
        self.assertTrue(MENU.startswith(b"\x81\x9d \x82\xdb\x82\xc9\x82\xbd"))
        self.assertIn(b"\x81\xa5 \x8d\xa1\x93\xfa", MENU)  # "▼ 今日"
        self.assertTrue(MENU.endswith(b"[\x82\xc7\x82\xea?]: "))
        run = run_pipes(b"q")
        self.assertEqual(run.output, MENU + b"q" + TWO_LINE_ENDS)

    def test_q_and_Q_quit_with_code_0(self):
        for key in (b"q", b"Q"):
            with self.subTest(key=key):
                run = run_pipes(key + b"x")  # nothing after the quit is read
                self.assertEqual(run.code, 0)
                self.assertEqual(run.output, MENU + key + TWO_LINE_ENDS)

    def test_end_of_input_ends_at_once_with_code_0(self):
        run = run_pipes(b"")
        self.assertEqual(run.code, 0)
        self.assertEqual(run.output, MENU)

    def test_keys_that_name_no_command_redraw_the_menu(self):
        # Echoed when 20h or above, then two line ends and the whole menu.
        cases = [
            (b"x", b"x"), (b"5", b"5"), (b" ", b" "), (b"\xff", b"\xff"),
            (b"\x82", b"\x82"), (b"\x7f", b"\x7f"),
            (b"\x01", b""), (b"\t", b""), (b"\x1b", b""), (b"\n", b""),
            (b"\x08", b""), (b"\x00", b""),
        ]
        for key, echo in cases:
            with self.subTest(key=key):
                run = run_pipes(key)
                self.assertEqual(run.code, 0)
                self.assertEqual(run.output,
                                 MENU + echo + TWO_LINE_ENDS + MENU)

    def test_enter_is_not_echoed(self):
        run = run_pipes(b"\r")
        self.assertEqual(run.code, 0)
        self.assertTrue(run.output.startswith(MENU + TWO_LINE_ENDS))
        self.assertTrue(run.output.endswith(MENU))  # back at the menu

    def test_keys_in_a_row(self):
        run = run_pipes(b"a\x01Q")
        self.assertEqual(
            run.output,
            MENU + b"a" + TWO_LINE_ENDS + MENU + TWO_LINE_ENDS + MENU + b"Q"
            + TWO_LINE_ENDS)

    def test_a_two_byte_key_is_two_keys(self):
        # A zero byte, not echoed, draws the menu again; the second byte is
        # then a key of its own, so 4Dh does what M does.
        as_m = run_pipes(b"M")
        run = run_pipes(b"\x00\x4d")
        self.assertEqual(run.code, as_m.code)
        self.assertEqual(run.output, MENU + TWO_LINE_ENDS + as_m.output)
        self.assertTrue(as_m.output.startswith(MENU + b"M" + TWO_LINE_ENDS))
        # A second byte of 48h (Up) names no command.
        run = run_pipes(b"\x00\x48q")
        self.assertEqual(
            run.output,
            MENU + TWO_LINE_ENDS + MENU + b"H" + TWO_LINE_ENDS + MENU + b"q"
            + TWO_LINE_ENDS)


if __name__ == "__main__":
    unittest.main()
