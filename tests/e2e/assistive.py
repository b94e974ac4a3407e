"""Where assistive technology finds the window and its controls: a screen reader's or a magnifier's
extents of each control, and what it finds at a point, are where the control is on the screen, in
the screen's pixels, at every resolution and with Qt's scale factor."""
import os
import unittest

from program import DESIGN, Program, ProgramCase, designed_bounds

# Resolutions the desktop gives (dots per inch), and Qt's scale factor where one is asked for.
SCREENS = [(96, None), (120, None), (144, None), (192, None), (96, "2")]


def setUpModule():
    ProgramCase.start_desktop()


def tearDownModule():
    ProgramCase.stop_desktop()


class WhereAssistiveTechnologyFindsTheControls(unittest.TestCase):
    def test_extents_and_hit_tests_in_screen_pixels(self):
        desktop = ProgramCase.desktop
        for dpi, factor in SCREENS:
            with self.subTest(dpi=dpi, scale_factor=factor):
                desktop.set_resolution(dpi)
                program = Program(desktop, [os.environ["KELVARIN_PROGRAM"]],
                                  {"QT_SCALE_FACTOR": factor} if factor else None)
                try:
                    self.check(program, dpi * int(factor or 1))
                finally:
                    program.stop_until_gone()

    def check(self, program, dpi):
        import pyatspi
        told, on_x = program.bounds_told_and_on_x()
        self.assertEqual(told, on_x, "the window")
        left, top = on_x[:2]
        frame = program.frame()
        for name in DESIGN:
            x, y, width, height = designed_bounds(name, dpi)
            x, y = left + x, top + y
            centre = (x + width // 2, y + height // 2)
            control = program.control(name)
            # A control's extents are its place on the screen, the check box's whole control included.
            box = control.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            self.assertEqual((box.x, box.y, box.width, box.height), (x, y, width, height),
                             f"{name}'s extents against its place on the screen")
            found = frame.queryComponent().getAccessibleAtPoint(*centre, pyatspi.DESKTOP_COORDS)
            self.assertIsNotNone(found, f"nothing found at the centre of {name}")
            self.assertEqual((found.getRole(), found.name), (control.getRole(), control.name), f"at the centre of {name}")


if __name__ == "__main__":
    unittest.main()
