"""The program in a Wayland session that has XWayland, as GNOME and Plasma set one up: it runs on X,
asks for its designed position, and shows the hourglass while a lookup blocks. The compositor takes
no synthetic input, so the controls are worked through the accessibility bus; the pointer moves
through XWayland's XTEST."""
import unittest

from desktops import wait_until
from program import ProgramCase


def setUpModule():
    ProgramCase.start_desktop("weston", xwayland=True)


def tearDownModule():
    ProgramCase.stop_desktop()


class XWaylandSession(ProgramCase):
    def test_runs_on_x_asks_for_its_position_and_shows_the_hourglass(self):
        program = self.program
        window = program.window
        self.assertEqual(program.platform_plugins(), ["libqxcb.so"])
        # The compositor's window manager places X windows itself: the request is what counts.
        self.assertEqual(self.desktop.requested_position(window), (228, 159))

        program.press("CheckBox1")
        wait_until(lambda: program.text("Edit1") == "www.example.com", what="host-name mode")
        program.set_text("Edit1", "silent.hostile.kelvarin.test")  # a server that never answers
        # The root window's cursor, in a corner the window does not reach.
        screen = self.desktop.x.screen()
        program.move_to(screen.width_in_pixels - 1, screen.height_in_pixels - 1)
        outside = self.desktop.cursor()

        def arrow_over_the_window():
            # The compositor places the window itself, and may do so after it has shown: point
            # into the window where it is now, until the server shows the window's cursor.
            geometry = window.get_geometry()
            origin = window.translate_coords(self.desktop.root, 0, 0)
            program.move_to(-origin.x + geometry.width * 3 // 10, -origin.y + geometry.height - 8)  # clear of controls
            return self.desktop.cursor() if self.desktop.cursor() != outside else None
        arrow = wait_until(arrow_over_the_window, what="the pointer over the window")
        program.press("Button1")
        self.assertHourglassUntilBackTo(arrow)
        self.assertEqual(program.log_lines(), ["error : -3"])

        self.desktop.close_window(window)
        self.assertEnds(program)


if __name__ == "__main__":
    unittest.main()
