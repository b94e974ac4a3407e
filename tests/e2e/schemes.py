"""The window in the colour schemes of the desktops people run, as Qt takes them from each: KDE's
Breeze, Breeze Dark and a high-contrast scheme (its kdeglobals, read by Qt's KDE theme), a dark and
a high-contrast palette of qt6ct, GNOME's Adwaita-dark, HighContrast and HighContrastInverse through
Qt's GTK theme, and the light default. In each, by the pixels on the screen: the captions' texts
read on their faces (the input's on its yellow) and the selected text on its highlight (a contrast
of at least 4.5 to 1, 7 to 1 in a high-contrast scheme), the boundaries of the buttons, the edits,
the log and the check box's square stand out from the window's face at 3 to 1, the focus shows on
every control as the keyboard moves it round the window (at least half the control's perimeter's
worth of pixels change at 3 to 1 or more), and the window's face is the scheme's."""
import configparser
import os
import tempfile
import unittest

from desktops import wait_until
from looks import (check_caption_reads, contrast, edge_against, focus_change, luminance, selection_contrast, text_contrast,
                   window_face)
from program import Program, ProgramCase, designed_bounds

DPI = 96

# The controls in the order Tab moves the focus from the input, where it is as the window opens.
TAB_ORDER = ["Button1", "Memo1", "Button3", "Edit3", "Button4", "CheckBox1", "Edit1"]


def kde_scheme(name):
    """The text of one of KDE's colour scheme files, as the breeze style installs them."""
    with open(f"/usr/share/color-schemes/{name}.colors", encoding="utf-8") as f:
        return f.read()


def kde_high_contrast():
    """Breeze Dark made a high-contrast scheme, as a user makes one in KDE's colour settings: white
    on black, black on yellow where selected, yellow decorations."""
    lines, section = [], ""
    for line in kde_scheme("BreezeDark").splitlines():
        if line.startswith("["):
            section = line
        elif "=" in line and section.startswith("[Colors:"):
            key = line.split("=")[0]
            selected = section == "[Colors:Selection]"
            if key.startswith("Background"):
                line = f"{key}={'255,255,0' if selected else '0,0,0'}"
            elif key.startswith("Foreground"):
                line = f"{key}={'0,0,0' if selected else '255,255,255'}"
            elif key.startswith("Decoration"):
                line = f"{key}=255,255,0"
        lines.append(line)
    return "\n".join(lines) + "\n"


def kde(scheme):
    """A KDE session with a colour scheme (a scheme file's text) as its kdeglobals."""
    def configure(config):
        with open(os.path.join(config, "kdeglobals"), "w", encoding="utf-8") as f:
            f.write(scheme)
        return {"XDG_CURRENT_DESKTOP": "KDE", "KDE_SESSION_VERSION": "5"}
    return configure


def kde_face(scheme):
    """The face of buttons in a KDE colour scheme (a scheme file's text; Plasma 5 and 6 differ)."""
    parsed = configparser.ConfigParser(interpolation=None)
    parsed.read_string(scheme)
    return tuple(int(value) for value in parsed["Colors:Button"]["BackgroundNormal"].split(","))


def qt6ct_palette(name):
    with open(f"/usr/share/qt6ct/colors/{name}.conf", encoding="utf-8") as f:
        return f.read()


# A high-contrast palette for qt6ct, black on white, white on navy where selected: Qt's colour roles
# in Qt's order (window text, button, light, midlight, dark, mid, text, bright text, button text,
# base, window, shadow, highlight, highlighted text, link, visited link, alternate base, no role,
# tool tip base and text, placeholder text).
_HIGH_CONTRAST_COLOURS = ", ".join(["#ff000000", "#ffffffff", "#ffffffff", "#ffffffff", "#ff000000", "#ff000000",
                                    "#ff000000", "#ff000000", "#ff000000", "#ffffffff", "#ffffffff", "#ff000000",
                                    "#ff000080", "#ffffffff", "#ff0000ee", "#ff551a8b", "#ffffffff", "#ff000000",
                                    "#ffffffff", "#ff000000", "#ff000000"])
QT6CT_HIGH_CONTRAST = "[ColorScheme]\n" + "".join(f"{group}_colors={_HIGH_CONTRAST_COLOURS}\n"
                                                 for group in ["active", "disabled", "inactive"])


def qt6ct(palette):
    """qt6ct as Qt's platform theme, with a palette (the text of one of its colour files)."""
    def configure(config):
        os.makedirs(os.path.join(config, "qt6ct"))
        path = os.path.join(config, "qt6ct", "palette.conf")
        with open(path, "w", encoding="utf-8") as f:
            f.write(palette)
        with open(os.path.join(config, "qt6ct", "qt6ct.conf"), "w", encoding="utf-8") as f:
            f.write(f"[Appearance]\ncustom_palette=true\ncolor_scheme_path={path}\nstyle=Fusion\n")
        return {"QT_QPA_PLATFORMTHEME": "qt6ct"}
    return configure


def qt6ct_face(palette):
    """The face of buttons in a qt6ct palette (a colour file's text): the second of its colours."""
    parsed = configparser.ConfigParser(interpolation=None)
    parsed.read_string(palette)
    button = parsed["ColorScheme"]["active_colors"].split(",")[1].strip()  # #aarrggbb
    return tuple(int(button[i:i + 2], 16) for i in (3, 5, 7))


def gtk(theme):
    """A GNOME session with Qt's GTK theme, and a GTK theme chosen."""
    def configure(config):
        return {"XDG_CURRENT_DESKTOP": "GNOME", "QT_QPA_PLATFORMTHEME": "gtk3", "GTK_THEME": theme}
    return configure


def light(config):
    return {}


# Each scheme, the face of buttons and dialogs it gives (Qt's own, the colour the scheme's file
# names, "dark" where Qt works it out from GTK's theme, differently in each version, or None where
# Qt's versions differ even in that), and whether it is a high-contrast scheme.
SCHEMES = [
    ("light, Qt's own", light, (239, 239, 239), False),
    ("KDE Breeze", kde(kde_scheme("BreezeLight")), kde_face(kde_scheme("BreezeLight")), False),
    ("KDE Breeze Dark", kde(kde_scheme("BreezeDark")), kde_face(kde_scheme("BreezeDark")), False),
    ("KDE high contrast", kde(kde_high_contrast()), kde_face(kde_high_contrast()), True),
    ("qt6ct darker", qt6ct(qt6ct_palette("darker")), qt6ct_face(qt6ct_palette("darker")), False),
    ("qt6ct high contrast", qt6ct(QT6CT_HIGH_CONTRAST), qt6ct_face(QT6CT_HIGH_CONTRAST), True),
    ("GNOME Adwaita-dark", gtk("Adwaita:dark"), "dark", False),
    ("GNOME HighContrast", gtk("HighContrast"), None, True),
    ("GNOME HighContrastInverse", gtk("HighContrastInverse"), None, True),
]


def setUpModule():
    ProgramCase.start_desktop()


def tearDownModule():
    ProgramCase.stop_desktop()


class ColourSchemes(unittest.TestCase):
    def test_texts_boundaries_and_focus_read_and_the_face_is_the_schemes(self):
        desktop = ProgramCase.desktop
        for name, configure, face, high_contrast in SCHEMES:
            with self.subTest(name), tempfile.TemporaryDirectory() as config:
                program = Program(desktop, [os.environ["KELVARIN_PROGRAM"]],
                                  dict(configure(config), XDG_CONFIG_HOME=config))
                try:
                    window = program.wait_for_window()
                    wait_until(lambda: program.focused() == "Edit1", what="the window to be shown and painted")
                    program.sync()
                    check_caption_reads(self, desktop, window, DPI)
                    shown = window_face(desktop, window)
                    if face == "dark":
                        self.assertLess(luminance(shown), 0.1, f"the window's face {shown}")
                    elif face is not None:
                        self.assertEqual(shown, face, "the window's face")
                    self.check_texts_read(desktop, window, 7.0 if high_contrast else 4.5)
                    selection, highlight, _ = selection_contrast(desktop, window, DPI)
                    self.assertGreaterEqual(selection, 7.0 if high_contrast else 4.5,
                                            f"the selected text on its highlight {highlight}")
                    self.check_boundaries_stand_out(desktop, window, shown)
                    marks = self.check_focus_shows_round_the_window(desktop, program, window)
                    print(f"{name}: selected text {selection:.2f}:1; the focus marks at "
                          + ", ".join(f"{control} {ratio:.1f}:1" for control, ratio in marks.items()))
                finally:
                    program.stop_until_gone()

    def check_texts_read(self, desktop, window, least):
        """The captions of the buttons and the check box, and the input's, read at `least` on their
        faces: inside a button's frames, right of the check box's square."""
        for control in ["Label1", "Button1", "Button3", "Button4", "CheckBox1"]:
            x, y, width, height = designed_bounds(control, DPI)
            inside = 3 if control.startswith("Button") else 0
            left = height if control == "CheckBox1" else inside
            rows = desktop.pixels(window, x + left, y + inside, width - left - inside, height - 2 * inside)
            self.assertGreaterEqual(text_contrast(rows), least, f"the text of {control}")

    def check_boundaries_stand_out(self, desktop, window, face):
        """Nine in ten of the pixels of each control's boundary stand out from the window's face at
        3:1: the outermost pixels of the buttons, the edits and the log, and of the check box's
        square (where its pixels differ from the face to the eye, at its left, as wide as the box is
        high; its shading blends into the face)."""
        for control in ["Button1", "Button3", "Button4", "Edit1", "Edit3", "Memo1", "CheckBox1"]:
            rows = desktop.pixels(window, *designed_bounds(control, DPI))
            if control == "CheckBox1":
                square = [(x, y) for y, row in enumerate(rows) for x, colour in enumerate(row[:len(rows)])
                          if contrast(colour, face) >= 1.2]
                self.assertTrue(square, "the check box's square shows")
                xs, ys = [x for x, _ in square], [y for _, y in square]
                rows = [row[min(xs):max(xs) + 1] for row in rows[min(ys):max(ys) + 1]]
            standing, edge = edge_against(rows, face)
            self.assertGreaterEqual(standing * 10, edge * 9,
                                    f"{standing} of the {edge} pixels of {control}'s boundary at 3:1")

    def check_focus_shows_round_the_window(self, desktop, program, window):
        """Moves the focus round the window by Tab; on each control it reaches, at least half its
        perimeter's worth of pixels change at 3:1 or more from what they showed without the focus.
        Returns the median contrast of those pixels, for each control."""
        def shown(control):
            return desktop.pixels(window, *designed_bounds(control, DPI))
        unfocused = {control: shown(control) for control in TAB_ORDER if control != "Edit1"}
        marks = {}
        for control in TAB_ORDER:
            desktop.key("Tab")
            wait_until(lambda: program.focused() == control, what=f"the focus on {control}")
            program.sync()
            if control == TAB_ORDER[0]:
                unfocused["Edit1"] = shown("Edit1")  # the input, now without the focus
            changed, marks[control] = focus_change(unfocused[control], shown(control))
            _, _, width, height = designed_bounds(control, DPI)
            self.assertGreaterEqual(changed, width + height, f"the pixels of {control} the focus changes at 3:1")
        return marks


if __name__ == "__main__":
    unittest.main()
