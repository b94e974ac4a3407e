"""The program in a Wayland session without X: it runs on Wayland, in its fixed size, with its
captions, converts, and ends with exit code 0. The compositor takes no synthetic input, so the
controls are worked through the accessibility bus, as a screen reader works them."""
import unittest

from desktop import CAPTION, ProgramCase, wait_until


def setUpModule():
    ProgramCase.start_desktop(server="weston", xwayland=False)


def tearDownModule():
    ProgramCase.stop_desktop()


class WaylandSession(ProgramCase):
    def test_runs_on_wayland_converts_and_ends_with_zero(self):
        import pyatspi
        program = self.program
        program.control("Edit1")
        self.assertTrue(any(plugin.startswith("libqwayland") for plugin in program.platform_plugins()),
                        program.platform_plugins())
        frame = [w for w in program.accessible() if w is not None and w.name == CAPTION][0]
        extents = frame.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        self.assertEqual((extents.width, extents.height), (488, 187))
        self.assertEqual([program.text(name) for name in ["Label1", "Button1", "Button4", "Button3", "CheckBox1"]],
                         ["IPアドレス", "変換", "消去", "終了", "ＨＯＳＴ"])

        program.set_text("Edit1", "10.1.2.3")
        program.press("Button1")
        wait_until(lambda: program.log_lines() == ["10.1.2.3  alpha.kelvarin.test"], what="the conversion")
        self.assertEqual(program.text("Edit3"), "alpha.kelvarin.test")

        program.press("Button3")
        self.assertEqual(program.wait_for_exit(), 0)


if __name__ == "__main__":
    unittest.main()
