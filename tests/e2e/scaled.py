"""The program on a desktop whose output is shown at a scale (150 %, and 200 % in scaled_whole),
here GNOME at 150 % as the release's own session has it (Debian 13's: Mutter's framebuffer scaling and its own scaling of
X, which draws X's screen at 2 and reduces it). Where X's windows would be enlarged or reduced,
the program takes Wayland, where Qt draws it in the screen's own pixels (Qt 6.5 and later; Qt 6.4
at twice the size and reduced, less blurred than X's); where X's programs scale themselves, X, at
the scale's resolution. Either way its layout is whole at the scale, a click lands where the
screen shows what it aims at, and it converts and ends. The other desktops and settings are
modules of their own (scaled_*.py), each a desktop of its own."""
import os
import unittest

from desktops import wait_until
from looks import caption_bounds, caption_edge
from program import Program, ProgramCase, designed_bounds, without_waylands_platform
from shells import start_shell

SCALE = 1.5


class FractionalScaleJourneys:
    """The journeys, for a module whose desktop shows its output at SCALE. ON_WAYLAND: whether the
    program takes Wayland there; BLENDS: whether the compositor blends the pixels of a window it
    enlarges or reduces (as OpenGL's filtering does), so that in-between colours show where it
    does."""
    SCALE = SCALE
    ON_WAYLAND = True
    BLENDS = True

    def start(self, env=None, command=None):
        program = Program(ProgramCase.desktop, command or [os.environ["KELVARIN_PROGRAM"]], env)
        self.addCleanup(program.stop)
        program.control("Edit1")  # shown, on the accessibility bus
        return program

    def screen_once_shown(self, read):
        """`read` of the screen's image once the window shows there (its caption's yellow)."""
        def shown():
            try:
                return read(ProgramCase.desktop.screen())
            except ValueError:  # no yellow yet
                return None
        return wait_until(shown, 30, "the window on the screen")

    def test_drawn_in_the_screens_pixels_whole_and_working(self):
        # Where a compositor lays its outputs out in their own pixels (GNOME at whole scales, as
        # Debian 12's session has it), their logical size is their mode's, and wl_output's scale
        # is the one.
        whole, fractional = ProgramCase.desktop.output_scales()
        shown = fractional if abs(fractional - 1) >= 0.01 else whole
        self.assertAlmostEqual(shown, self.SCALE, delta=0.01, msg=f"the output at its scale (wl_output's: {whole})")
        program = self.start()
        on_wayland = any(plugin.startswith("libqwayland") for plugin in program.platform_plugins())
        self.assertEqual(on_wayland, self.ON_WAYLAND, program.platform_plugins())
        (width, height), blended = self.screen_once_shown(caption_edge)
        _, _, designed_width, designed_height = designed_bounds("Label1", 96)
        self.assertLessEqual(abs(width - designed_width * self.SCALE), 1, "the caption at the scale, as all the layout")
        self.assertLessEqual(abs(height - designed_height * self.SCALE), 1)
        if not on_wayland or program.qt_version() >= (6, 5):
            self.assertEqual(blended, 0, "the caption's edge in the screen's own pixels")
        elif self.BLENDS:
            program.stop()
            on_x = self.start({"QT_QPA_PLATFORM": "xcb"})
            _, blended_on_x = self.screen_once_shown(caption_edge)
            self.assertLess(blended, blended_on_x, "less blurred than X's window, enlarged")
            on_x.stop()
            program = self.start()
        program.set_text("Edit1", "10.1.2.3")
        self.click_on("Button1")
        wait_until(lambda: program.log_lines() == ["10.1.2.3  alpha.kelvarin.test"], what="the conversion")
        program.press("Button3")
        self.assertEqual(program.wait_for_exit(), 0)

    def click_on(self, name):
        """Clicks the middle of a control where the screen shows it, found from the caption's place
        (the screen's pixels are the output's; the pointer moves in the desktop's own)."""
        image, (left, top, _, _) = self.screen_once_shown(lambda image: (image, caption_bounds(image)))
        label_x, label_y, _, _ = designed_bounds("Label1", 96)
        x, y, width, height = designed_bounds(name, 96)
        # The layout at 96 dpi, in the output's pixels, at the scale.
        x, y = left + (x - label_x + width / 2) * self.SCALE, top + (y - label_y + height / 2) * self.SCALE
        per_pointer = image.size[0] / ProgramCase.desktop.pointer_area()[0]
        ProgramCase.desktop.click(x / per_pointer, y / per_pointer)

    def test_without_waylands_platform_on_x_where_assistive_technology_finds_it(self):
        if not self.ON_WAYLAND:
            self.skipTest("the program takes X here anyway")
        program = self.start(command=without_waylands_platform([os.environ["KELVARIN_PROGRAM"]], ProgramCase.desktop.folder))
        self.assertEqual(program.platform_plugins(), ["libqxcb.so"])
        told, on_x = program.bounds_told_and_on_x()
        self.assertEqual(told, on_x, "the window where X has it, in X's pixels, as Qt scales nothing")
        program.press("Button3")
        self.assertEqual(program.wait_for_exit(), 0)


def setUpModule():
    start_shell("gnome", dpi=96, size=(1920, 1200), scale=SCALE)


def tearDownModule():
    ProgramCase.stop_desktop()


class InGnomesOwnSession(FractionalScaleJourneys, unittest.TestCase):
    pass


if __name__ == "__main__":
    unittest.main()
