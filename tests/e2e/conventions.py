"""What a user touches behaves as on the desktop the program comes from, seen through the X server:
the input selected when the window starts, a held Enter or space bar, the pointer over a warning
box, Qt's own texts, and the window as a screen reader finds it."""
import os
import shutil
import tempfile
import unittest

from desktops import wait_until
from program import CAPTION, Program, ProgramCase, busy_machine, queries_since, resolver_queries
from waits import WaitJourneys


def setUpModule():
    ProgramCase.start_desktop()


def tearDownModule():
    ProgramCase.stop_desktop()


class Conventions(WaitJourneys, ProgramCase):
    def test_typing_at_start_replaces_the_sample(self):
        self.desktop.type("10.1.2.3")
        self.desktop.key("Return")
        self.wait_for_log(["10.1.2.3  alpha.kelvarin.test"])

    def test_coming_back_from_another_window_keeps_the_selection(self):
        self.desktop.key("End")
        for _ in range(3):
            self.desktop.key("Left", ("Shift_L",))
        other = self.desktop.root.create_window(0, 0, 200, 100, 0, self.desktop.x.screen().root_depth)
        other.set_wm_name("other")
        other.map()
        self.desktop.x.sync()
        wait_until(lambda: self.program.focused() is None, what="the other window to take the focus")
        self.desktop.activate(self.program.window)
        wait_until(lambda: self.program.focused() == "Edit1", what="the focus to come back to the input")
        self.desktop.type("7")
        wait_until(lambda: self.program.text("Edit1") == "192.168.1.7", what="typing to replace the selection")
        other.destroy()
        self.desktop.x.sync()

    def test_held_enter_runs_one_lookup(self):
        self.program.click("CheckBox1")
        wait_until(lambda: self.program.text("Edit1") == "www.example.com", what="host-name mode")
        self.program.click("Edit1")
        self.desktop.select_line()
        self.desktop.type("silent.hostile.kelvarin.test")  # a server that never answers
        before = resolver_queries()
        self.desktop.hold_key("Return", 1.5)
        self.settle()  # after any lookup the repeats would have started
        self.assertEqual(self.program.log_lines(), ["error : -3"])
        silent = [q for q in queries_since(before) if "silent" in q]
        self.assertEqual(len(silent), 1, silent)

    def test_held_enter_on_an_address_without_a_name_opens_one_box_that_waits_for_a_new_press(self):
        self.desktop.select_line()
        self.desktop.type("10.200.0.1")  # the resolver knows no name for it
        before = resolver_queries()
        self.desktop.hold_key("Return", 3)
        self.program.box()
        self.program.sync()  # every key of the hold handled
        self.assertEqual(self.program.log_lines(), ["10.200.0.1  解決できません"])
        self.assertEqual([q for q in queries_since(before) if "in-addr" in q], ["query[PTR] 1.0.200.10.in-addr.arpa"])
        self.assertFalse(self.program.no_box(), "the box still waits after the hold")
        self.desktop.key("Return")
        wait_until(self.program.no_box, what="a new Return to close the box")
        self.program.sync()
        self.assertEqual(self.program.log_lines(), ["10.200.0.1  解決できません"], "no conversion after the box")

    def settle(self):
        """Waits until the program has handled every key sent so far: a Tab sent after them moves
        the focus only once they are handled."""
        focus = self.program.focused()
        self.desktop.key("Tab")
        wait_until(lambda: self.program.focused() not in (None, focus), timeout=30,
                   what="the program to handle the keys sent")

    def test_held_space_on_the_convert_button_of_a_busy_machine_converts_once(self):
        self.desktop.key("Tab")
        wait_until(lambda: self.program.focused() == "Button1", what="Tab to reach the convert button")
        before = resolver_queries()
        with busy_machine():
            self.desktop.hold_key("space", 3)
            self.settle()
        self.assertEqual(self.program.log_lines(), ["192.168.1.104  sample.kelvarin.test"])
        self.assertEqual(queries_since(before), ["query[PTR] 104.1.168.192.in-addr.arpa"])

    def test_held_space_on_the_host_box_of_a_busy_machine_toggles_once(self):
        import pyatspi
        self.desktop.key("Tab", ("Shift_L",))
        wait_until(lambda: self.program.focused() == "CheckBox1", what="Shift+Tab to reach the check box")
        with self.program.state_changes() as changes:
            with busy_machine():
                self.desktop.hold_key("space", 3)
                self.settle()
            self.program.pump_events()
            toggles = [value for role, state, value in changes if role == pyatspi.ROLE_CHECK_BOX and state == "checked"]
        self.assertEqual(toggles, [1])
        self.assertEqual(self.program.text("Edit1"), "www.example.com")

    def test_undo_after_pasting_x_selection_with_the_middle_button(self):
        # Another program owns X's selection: two lines, as a terminal copies them.
        self.desktop.set_clipboard("10.1.2.3\n10.9.9.9\n", "primary")
        import pyatspi
        box = self.program.control("Edit1").queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        self.desktop.click(box.x + box.width - 3, box.y + box.height // 2, button=2)  # past the end of the text
        wait_until(lambda: self.program.text("Edit1") == "192.168.1.10410.1.2.3", what="the first line pasted at the end")
        self.desktop.key("z", ("Control_L",))
        wait_until(lambda: self.program.text("Edit1") == "192.168.1.104", what="Undo to give the text before the paste")
        self.desktop.key("z", ("Control_L", "Shift_L"))
        wait_until(lambda: self.program.text("Edit1") == "192.168.1.10410.1.2.3", what="Redo to give the pasted line back")

    def test_the_name_and_the_address_copied_out_by_double_clicks(self):
        import pyatspi
        self.desktop.select_line()
        self.desktop.type("10.1.2.3")
        self.desktop.key("Return")
        self.wait_for_log(["10.1.2.3  alpha.kelvarin.test"])

        def double_click(name, offset):
            box = self.program.control(name).queryText().getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
            self.desktop.click(box[0] + box[2] // 2, box[1] + box[3] // 2, times=2)
        for name, offset, word in [("Edit3", 8, "alpha.kelvarin.test"), ("Memo1", 4, "10.1.2.3"),
                                   ("Memo1", 14, "alpha.kelvarin.test"), ("Edit1", 6, "10.1.2.3")]:
            with self.subTest(name=name, word=word):
                double_click(name, offset)
                wait_until(lambda: self.desktop.clipboard("primary") == word,
                           what=f"{word} selected, as X's selection (it reads {self.desktop.clipboard('primary')!r})")
                self.desktop.key("c", ("Control_L",))
                wait_until(lambda: self.desktop.clipboard() == word,
                           what=f"Ctrl+C to copy {word} (the clipboard reads {self.desktop.clipboard()!r})")

    def test_arrow_over_a_warning_box(self):
        self.program.point_at("Label1")
        arrow = self.desktop.cursor()
        self.desktop.select_line()
        self.desktop.type("10.1.2.4")  # no name: the warning box, after the hourglass
        self.desktop.key("Return")
        box = self.program.box()
        geometry = box.get_geometry()
        origin = box.translate_coords(self.desktop.root, 0, 0)
        self.desktop.move_to(-origin.x + geometry.width // 2, -origin.y + geometry.height // 3)
        wait_until(lambda: self.desktop.cursor() == arrow, what=f"the arrow over the box (it shows {self.desktop.cursor()})")
        self.program.point_at("Label1")
        wait_until(lambda: self.desktop.cursor() == arrow, what="the arrow over the window behind the box")
        self.desktop.key("Return")
        wait_until(self.program.no_box, what="Return to close the box")

    def test_edit_menu_is_japanese(self):
        items = self.program.open_menu("Edit1")
        self.desktop.key("Escape")
        self.assertTrue(any(item.startswith("貼り付け(P)") for item in items), items)
        self.assertTrue(any(item.startswith("すべてを選択") for item in items), items)

    def test_window_is_announced_as_a_frame_with_its_caption(self):
        import pyatspi
        windows = [w for w in self.program.accessible() if w is not None and w.name == CAPTION]
        self.assertEqual([w.getRole() for w in windows], [pyatspi.ROLE_FRAME])
        self.assertEqual(self.desktop.text_property(self.program.window, "_NET_WM_ICON_NAME"), "Kelvarin",
                         "task bars name the window by the application's title")

    def test_task_bars_find_the_windows_desktop_entry_and_a_copied_program_its_icon(self):
        window = self.program.window
        for name in ["_KDE_NET_WM_DESKTOP_FILE", "_GTK_APPLICATION_ID"]:
            self.assertEqual(self.desktop.text_property(window, name), "org.example.kelvarin", name)
        self.assertEqual(window.get_wm_class(), ("kelvarin", "Kelvarin"), "the entry's StartupWMClass")
        icon = self.desktop.window_icon(window)
        self.assertEqual(sorted(icon), [16, 32, 48, 64])
        self.assertTrue(any(pixel >> 24 for pixel in icon[48][2]), "the icon shows something")
        self.program.stop_until_gone()
        # The program alone, out of its tree: no icon files beside it.
        with tempfile.TemporaryDirectory() as folder:
            copy = shutil.copy(os.environ["KELVARIN_PROGRAM"], folder)
            program = Program(self.desktop, [copy])
            self.addCleanup(program.stop)
            self.assertEqual(self.desktop.window_icon(program.wait_for_window()), icon)


if __name__ == "__main__":
    unittest.main()
