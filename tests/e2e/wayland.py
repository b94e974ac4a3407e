"""The program in a Wayland session without X: it runs on Wayland, in its fixed size, with its
captions, converts, and ends with exit code 0. The compositor (weston) draws no frames, so the
library draws its windows' title bars: each offers the close box alone, as the frame does on X. The
compositor takes no synthetic input, so the controls are worked through the accessibility bus, as a
screen reader works them."""
import os
import unittest

from desktops import wait_until
from looks import check_frames_stand_out
from program import Program, ProgramCase, without_waylands_platform


def title_bar(window):
    """The title bar of a window as assistive technology finds it: a panel named by the window's
    title, first among the window's children; None where the window has none."""
    import pyatspi
    bars = [child for child in window if child is not None and child.getRole() == pyatspi.ROLE_PANEL
            and child.name == window.name]
    return bars[0] if bars else None


def buttons(node):
    import pyatspi
    return [child.name for child in node if child is not None and child.getRole() == pyatspi.ROLE_PUSH_BUTTON]


def setUpModule():
    ProgramCase.start_desktop("weston", xwayland=False)


def tearDownModule():
    ProgramCase.stop_desktop()


class WaylandSession(ProgramCase):
    def test_runs_on_wayland_converts_and_ends_with_zero(self):
        import pyatspi
        program = self.program
        program.control("Edit1")
        self.assertTrue(any(plugin.startswith("libqwayland") for plugin in program.platform_plugins()),
                        program.platform_plugins())
        # Qt links GLVND's libEGL; EGL's start would load a vendor's (libEGL_mesa) and a GPU's driver.
        self.assertEqual([path for path in program.libraries() if "libEGL_" in path or "/dri/" in path], [],
                         "a window drawn in memory starts no EGL")
        frame = program.frame()
        extents = frame.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        bar = title_bar(frame)
        self.assertIsNotNone(bar, "the window has a title bar")
        # The bar inside the window's edge, and the client area below it.
        place = bar.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        self.assertEqual((extents.width - 2 * place.x, extents.height - place.height - 2 * place.y), (488, 187),
                         "the client area")
        self.assertEqual([program.text(name) for name in ["Label1", "Button1", "Button4", "Button3", "CheckBox1"]],
                         ["IPアドレス", "変換", "消去", "終了", "ＨＯＳＴ"])

        program.set_text("Edit1", "10.1.2.3")
        program.press("Button1")
        wait_until(lambda: program.log_lines() == ["10.1.2.3  alpha.kelvarin.test"], what="the conversion")
        self.assertEqual(program.text("Edit3"), "alpha.kelvarin.test")

        program.press("Button3")
        self.assertEnds(program)

    def test_without_waylands_platform_it_names_the_package_and_ends_with_one(self):
        program = Program(ProgramCase.desktop, without_waylands_platform([os.environ["KELVARIN_PROGRAM"]], ProgramCase.desktop.folder))
        self.addCleanup(program.stop)
        self.assertEqual(program.wait_for_exit(), 1, program.log())
        lines = program.log().splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertIn("qt6-wayland", lines[0])

    def test_title_bars_offer_the_close_box_alone(self):
        program = self.program
        program.control("Edit1")
        frame = program.frame()
        self.assertEqual(buttons(title_bar(frame)), ["閉じる"], "the main window's title bar")

        program.set_text("Edit1", "abc")
        program.press("Button1")
        box = wait_until(lambda: next((w for w in program.accessible() if w is not None and w.name == "警告"), None),
                         what="the warning box")
        self.assertEqual(buttons(title_bar(box)), ["閉じる"], "the warning box's title bar")
        close = [child for child in title_bar(box) if child is not None][0]
        close.queryAction().doAction(0)
        wait_until(lambda: all(w is None or w.name != "警告" for w in program.accessible()), what="the box to close")

        close = [child for child in title_bar(frame) if child is not None][0]
        close.queryAction().doAction(0)
        self.assertEnds(program, how="the close box")

    def test_the_window_and_its_box_stand_out_from_what_lies_behind_them(self):
        check_frames_stand_out(self, self.desktop, self.program)


if __name__ == "__main__":
    unittest.main()
