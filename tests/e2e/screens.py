"""The window's place on screens of other densities and sizes: it asks for 228,159 in the screen's
own pixels, its size scales with the screen, on a screen scaled by 2 it stays on the screen, and on a
screen too small for that place it opens whole, moved the least, clear of the desktop's panels."""
import os
import unittest

import desktops
from program import Program, require_test_resolver


def setUpModule():
    require_test_resolver()


class Screens(unittest.TestCase):
    def show(self, dpi=96, env=None, size=(1280, 1024), panel=0):
        desktop = desktops.start("xvfb", dpi=dpi, size=size)
        self.addCleanup(desktop.close)
        if panel:
            desktop.add_panel(panel)
        program = Program(desktop, [os.environ["KELVARIN_PROGRAM"]], env)
        self.addCleanup(program.stop)
        return desktop, program.wait_for_window()

    def test_position_in_screen_pixels_at_every_density(self):
        for dpi, env, size in [(96, None, (488, 187)), (120, None, (610, 234)), (144, None, (732, 281)),
                               (96, {"QT_SCALE_FACTOR": "2"}, (976, 374))]:
            with self.subTest(dpi=dpi, env=env):
                desktop, window = self.show(dpi, env)
                self.assertEqual(desktop.requested_position(window), (228, 159))
                geometry = window.get_geometry()
                self.assertEqual((geometry.width, geometry.height), size)

    def test_scaled_window_stays_on_the_screen(self):
        desktop, window = self.show(env={"QT_SCALE_FACTOR": "2"})
        left, right, top, bottom = desktop.wait_for_frame(window)
        geometry = window.get_geometry()
        origin = window.translate_coords(desktop.root, 0, 0)
        screen = desktop.x.screen()
        self.assertLessEqual(-origin.x + geometry.width + right, screen.width_in_pixels)
        self.assertLessEqual(-origin.y + geometry.height + bottom, screen.height_in_pixels)
        self.assertEqual((-origin.x - left, -origin.y - top), (228, 159), "the frame where the window asked")

    def test_opens_whole_on_a_small_screen_moved_the_least(self):
        # At 96 dpi the window with its frame is 490 pixels wide, at 144 dpi 734: from 228 it
        # reaches past 640 and 800. Its height fits below 159 on each.
        for size, dpi, panel in [((640, 480), 96, 0), ((800, 600), 144, 0), ((640, 480), 96, 60)]:
            with self.subTest(size=size, dpi=dpi, panel=panel):
                desktop, window = self.show(dpi, size=size, panel=panel)
                left, right, top, bottom = desktop.wait_for_frame(window)
                geometry = window.get_geometry()
                x, y = desktop.client_origin(window)
                self.assertEqual(x + geometry.width + right, size[0] - panel,
                                 "the frame's right edge at the work area's, where it reached beyond")
                self.assertEqual(y - top, 159, "the designed top, where the window fits below it")
                self.assertLessEqual(y + geometry.height + bottom, size[1])


if __name__ == "__main__":
    unittest.main()
