"""The program in a GNOME session (GNOME Shell, headless), through its XWayland, with GNOME's text
scaled to 1.25 (120 dots per inch, the resolution the window was designed for). GNOME's frame for a
fixed-size dialog window offers the close box alone; GNOME knows the window by its desktop entry;
its dark scheme comes to Qt through Qt's GTK theme, its high-contrast switch through X's settings.
Input comes through GNOME's remote desktop interface."""
import os
import unittest

from desktops import wait_until
from looks import check_frames_stand_out, selection_contrast
from program import CAPTION, Program, ProgramCase
from shells import ShellJourneys, start_shell


def setUpModule():
    start_shell("gnome", dpi=120)


def tearDownModule():
    ProgramCase.stop_desktop()


class GnomeJourneys(ShellJourneys, ProgramCase):
    DPI = 120
    MINIMIZE_OFFERED = False

    def entry_of(self, window):
        windows = self.desktop.windows()
        apps = [properties["app-id"] for properties in windows.values() if properties.get("title") == CAPTION]
        self.assertEqual(len(apps), 1, windows)
        return apps[0].removesuffix(".desktop")

    def test_selected_text_reads_at_seven_to_one_with_high_contrast_switched_on(self):
        self.program.stop_until_gone()
        # GNOME's switch, as its accessibility menu sets it; its settings daemon then names the
        # high-contrast theme to X programs.
        self.desktop.gsettings("org.gnome.desktop.a11y.interface", "high-contrast", "true")
        self.addCleanup(self.desktop.gsettings, "org.gnome.desktop.a11y.interface", "high-contrast", "false")
        wait_until(lambda: b"HighContrast" in self.desktop.x_settings(), 30, "GNOME to name its high-contrast theme")
        program = self.start_program()
        program.sync()  # the window painted
        ratio, highlight, field = selection_contrast(self.desktop, program.window, self.DPI)
        self.assertNotEqual(highlight, field, "the sample selected as the window opens")
        self.assertGreaterEqual(ratio, 7.0, f"the selected text on its highlight {highlight}")

    def test_on_wayland_by_choice_the_window_and_its_box_stand_out(self):
        self.program.stop_until_gone()
        # GNOME leaves a Wayland window's frame to the program: the library draws it.
        program = Program(self.desktop, [os.environ["KELVARIN_PROGRAM"]], {"QT_QPA_PLATFORM": "wayland"})
        self.addCleanup(program.stop)
        check_frames_stand_out(self, self.desktop, program)

    def dark_scheme(self, config):
        for key, value in [("gtk-theme", "'Adwaita-dark'"), ("color-scheme", "'prefer-dark'")]:
            self.desktop.gsettings("org.gnome.desktop.interface", key, value)
            self.addCleanup(self.desktop.gsettings, "org.gnome.desktop.interface", key, None)
        return {"QT_QPA_PLATFORMTHEME": "gtk3"}


if __name__ == "__main__":
    unittest.main()
