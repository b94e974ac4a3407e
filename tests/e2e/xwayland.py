"""The program in a Wayland session that has XWayland, as GNOME and Plasma set one up: it runs on X,
asks for its designed position, and shows the hourglass while a lookup blocks. The compositor takes
no synthetic input, so the controls are worked through the accessibility bus; the pointer moves
through XWayland's XTEST."""
import os
import time
import unittest

from desktop import Desktop, Program, require_test_resolver, wait_until

desktop = None


def setUpModule():
    global desktop
    require_test_resolver()
    desktop = Desktop(server="weston", xwayland=True)


def tearDownModule():
    desktop.close()


class XWaylandSession(unittest.TestCase):
    def test_runs_on_x_asks_for_its_position_and_shows_the_hourglass(self):
        program = Program(desktop, [os.environ["KELVARIN_PROGRAM"]])
        self.addCleanup(program.stop)
        window = program.wait_for_window()
        self.assertEqual(program.platform_plugins(), ["libqxcb.so"])
        # The compositor's window manager places X windows itself: the request is what counts.
        self.assertEqual(desktop.requested_position(window), (228, 159))

        program.press("CheckBox1")
        wait_until(lambda: program.text("Edit1") == "www.example.com", what="host-name mode")
        program.set_text("Edit1", "silent.hostile.kelvarin.test")  # a server that never answers
        geometry = window.get_geometry()
        origin = window.translate_coords(desktop.root, 0, 0)
        desktop.move_to(-origin.x + geometry.width * 3 // 10, -origin.y + geometry.height - 8)  # clear of controls
        time.sleep(0.3)
        arrow = desktop.cursor()
        program.press("Button1")
        # Only the X server is asked while the program blocks: it answers nothing else meanwhile.
        shapes = [arrow]
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline and not (len(shapes) > 2 and shapes[-1] == arrow):
            if desktop.cursor() != shapes[-1]:
                shapes.append(desktop.cursor())
            time.sleep(0.01)
        busy = {shape for shape in shapes if shape != arrow and shape[:2] != (1, 1)}  # (1, 1): none yet
        self.assertTrue(busy, f"XWayland showed no hourglass while the lookup blocked (saw {shapes})")
        self.assertEqual(program.log_lines(), ["error : -3"])

        desktop.close_window(window)
        self.assertEqual(program.wait_for_exit(), 0)


if __name__ == "__main__":
    unittest.main()
