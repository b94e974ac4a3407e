"""Journeys through the real program on an X desktop: what a user does in the order people do it, and
what the user and the network see of it."""
import unittest

from desktops import wait_until
from program import ProgramCase, designed_bounds, queries_since, resolver_queries


def setUpModule():
    ProgramCase.start_desktop()


def tearDownModule():
    ProgramCase.stop_desktop()


class ConvertJourneys(ProgramCase):
    def test_convert_with_the_mouse_then_enter_in_the_input(self):
        self.program.click("Button1")
        self.wait_for_log(["192.168.1.104  sample.kelvarin.test"])
        self.assertEqual(self.program.text("Edit3"), "sample.kelvarin.test")

        self.program.click("Edit1")
        self.desktop.select_line()
        self.desktop.type("10.1.2.3")
        self.desktop.key("Return")
        self.wait_for_log(["192.168.1.104  sample.kelvarin.test", "10.1.2.3  alpha.kelvarin.test"])
        self.assertEqual(self.program.text("Edit3"), "alpha.kelvarin.test")

    def test_tab_once_round_the_window_then_enter(self):
        for expected in ["Button1", "Memo1", "Button3", "Edit3", "Button4", "CheckBox1", "Edit1"]:
            self.desktop.key("Tab")
            wait_until(lambda: self.program.focused() == expected, what=f"Tab to reach {expected}")
        before = resolver_queries()
        self.desktop.key("Return")
        self.wait_for_log(["192.168.1.104  sample.kelvarin.test"])
        self.assertEqual(queries_since(before), ["query[PTR] 104.1.168.192.in-addr.arpa"])

    def test_host_mode_by_space_then_a_name_and_enter(self):
        self.desktop.key("Tab", ("Shift_L",))
        wait_until(lambda: self.program.focused() == "CheckBox1", what="Shift+Tab to reach the check box")
        self.desktop.key("space")
        wait_until(lambda: self.program.text("Edit1") == "www.example.com", what="the sample host name")
        self.assertEqual(self.program.text("Label1"), "ＨＯＳＴ名")
        self.desktop.key("Tab")
        wait_until(lambda: self.program.focused() == "Edit1", what="Tab back to the input")
        before = resolver_queries()
        self.desktop.select_line()
        self.desktop.type("alpha.kelvarin.test")
        self.desktop.key("Return")
        self.wait_for_log(["ip address : 10.1.2.3"])
        self.assertEqual(queries_since(before), ["query[A] alpha.kelvarin.test"])
        self.assertEqual(self.program.text("Edit3"), "")

    def test_a_click_right_of_the_host_boxs_caption_switches_the_mode(self):
        left, top = self.desktop.client_origin(self.program.window)
        x, y, width, height = designed_bounds("CheckBox1", 96)
        self.desktop.click(left + x + width - 3, top + y + height // 2)
        wait_until(lambda: self.program.text("Edit1") == "www.example.com", what="host-name mode")
        self.assertEqual(self.program.text("Label1"), "ＨＯＳＴ名")

    def test_bad_address_warning_closed_by_return_then_typing_goes_to_the_input(self):
        before = resolver_queries()
        self.desktop.select_line()
        self.desktop.type("abc")
        self.desktop.key("Return")
        box = self.program.box()
        self.assertTrue(self.desktop.is_modal(box), "the warning box is modal")
        wait_until(lambda: self.program.box_text() == "デ－タが入力されていません", what="the no-data warning")
        self.desktop.key("Return")
        wait_until(self.program.no_box, what="Return to close the box")
        wait_until(lambda: self.program.focused() == "Edit1", what="the focus to come back to the input")
        self.desktop.type("x")
        wait_until(lambda: self.program.text("Edit1") == "abcx", what="typing to reach the input")
        self.assertEqual(self.program.log_lines(), [])
        self.assertEqual(queries_since(before), [], "no query for text that is not an address")


class CursorJourney(ProgramCase):
    def background(self):
        """A point on the window itself, below the log and clear of every control."""
        import pyatspi
        log = self.program.control("Memo1").queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return log.x + log.width // 3, log.y + log.height + 6

    def test_hourglass_while_the_resolver_blocks_then_the_arrow_everywhere(self):
        # The shapes this server shows for Qt's arrow and I-beam, before the program sets any cursor.
        self.program.point_at("Edit1")
        ibeam = self.desktop.cursor()
        self.program.move_to(*self.background())
        arrow = self.desktop.cursor()
        self.assertNotEqual(arrow, ibeam)

        self.program.click("CheckBox1")
        wait_until(lambda: self.program.text("Edit1") == "www.example.com", what="host-name mode")
        self.program.click("Edit1")
        self.desktop.select_line()
        self.desktop.type("silent.hostile.kelvarin.test")  # a server that never answers
        self.program.move_to(*self.background())
        self.desktop.key("Return")
        self.assertHourglassUntilBackTo(arrow, besides={ibeam})
        self.assertEqual(self.program.log_lines(), ["error : -3"])
        wait_until(lambda: self.desktop.cursor() == arrow, what="the arrow after the lookup")
        self.program.point_at("Edit1")
        self.assertEqual(self.desktop.cursor(), arrow, "the arrow over the input too, from the first conversion on")


class ExitJourney(ProgramCase):
    def test_close_box_ends_the_program_with_zero(self):
        self.desktop.close_window(self.program.window)
        self.assertEnds(self.program)

    def test_exit_button_ends_the_program_with_zero(self):
        self.program.click("Button3")
        self.assertEnds(self.program)


if __name__ == "__main__":
    unittest.main()
