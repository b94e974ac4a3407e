"""The program in GNOME at a fractional scale of its monitor (150 %, Mutter's framebuffer
scaling), where X's windows would be enlarged: the program takes Wayland, where Qt draws it in the
screen's own pixels (Qt 6.5 and later; Qt 6.4 at twice the size and reduced, less blurred than X
enlarged), its layout whole at the scale, and it converts and ends as on Wayland by choice."""
import os
import unittest

from desktops import wait_until
from looks import caption_edge
from program import Program, ProgramCase, designed_bounds, without_waylands_platform
from shells import start_shell

SCALE = 1.5


def setUpModule():
    start_shell("gnome", dpi=96, size=(1920, 1200), scale=SCALE)


def tearDownModule():
    ProgramCase.stop_desktop()


class AtAFractionalScale(unittest.TestCase):
    def start(self, env=None, command=None):
        program = Program(ProgramCase.desktop, command or [os.environ["KELVARIN_PROGRAM"]], env)
        self.addCleanup(program.stop)
        program.control("Edit1")  # shown, on the accessibility bus
        return program

    def caption(self):
        """The caption's yellow and the colours in between around it, once the window shows."""
        def shown():
            try:
                return caption_edge(ProgramCase.desktop.screen())
            except ValueError:  # no yellow yet
                return None
        return wait_until(shown, 30, "the window on the screen")

    def test_drawn_in_the_screens_pixels_on_wayland_whole_and_working(self):
        program = self.start()
        self.assertTrue(any(plugin.startswith("libqwayland") for plugin in program.platform_plugins()),
                        f"Wayland where X would be enlarged: {program.platform_plugins()}")
        (width, height), blended = self.caption()
        _, _, designed_width, designed_height = designed_bounds("Label1", 96)
        self.assertLessEqual(abs(width - designed_width * SCALE), 1, "the caption at the scale, as all the layout")
        self.assertLessEqual(abs(height - designed_height * SCALE), 1)
        if program.qt_version() >= (6, 5):
            self.assertEqual(blended, 0, "the caption's edge in the screen's own pixels")
        else:
            program.stop()
            on_x = self.start({"QT_QPA_PLATFORM": "xcb"})
            _, blended_on_x = self.caption()
            self.assertLess(blended, blended_on_x, "less blurred than X's window, enlarged")
            on_x.stop()
            program = self.start()
        program.set_text("Edit1", "10.1.2.3")
        program.press("Button1")
        wait_until(lambda: program.log_lines() == ["10.1.2.3  alpha.kelvarin.test"], what="the conversion")
        program.press("Button3")
        self.assertEqual(program.wait_for_exit(), 0)

    def test_without_waylands_platform_on_x_where_assistive_technology_finds_it(self):
        program = self.start(command=without_waylands_platform([os.environ["KELVARIN_PROGRAM"]], ProgramCase.desktop.folder))
        self.assertEqual(program.platform_plugins(), ["libqxcb.so"])
        told, on_x = program.bounds_told_and_on_x()
        self.assertEqual(told, on_x, "the window where X has it, in X's pixels, as Qt scales nothing")
        program.press("Button3")
        self.assertEqual(program.wait_for_exit(), 0)


if __name__ == "__main__":
    unittest.main()
