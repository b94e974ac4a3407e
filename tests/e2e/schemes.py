"""The window in the colour schemes of the desktops people run, as Qt takes them from each: KDE's
Breeze Dark (its kdeglobals, read by Qt's KDE theme), a dark palette of qt6ct, GNOME's Adwaita-dark
through Qt's GTK theme, and the light default. In each, the caption's text reads on its yellow (a
contrast of at least 4.5 to 1, by the pixels on the screen), and the window's face is the scheme's."""
import configparser
import os
import shutil
import tempfile
import unittest

from desktops import wait_until
from looks import check_caption_reads, luminance, window_face
from program import Program, ProgramCase


def kde(name):
    """A KDE session with its colour scheme `name` (the breeze style's scheme files) as its kdeglobals."""
    def configure(config):
        shutil.copy(f"/usr/share/color-schemes/{name}.colors", os.path.join(config, "kdeglobals"))
        return {"XDG_CURRENT_DESKTOP": "KDE", "KDE_SESSION_VERSION": "5"}
    return configure


def kde_face(name):
    """The face of buttons in KDE's colour scheme `name`, as its file gives it (Plasma 5 and 6 differ)."""
    scheme = configparser.ConfigParser(interpolation=None)
    scheme.read(f"/usr/share/color-schemes/{name}.colors", encoding="utf-8")
    return tuple(int(value) for value in scheme["Colors:Button"]["BackgroundNormal"].split(","))


def qt6ct(scheme):
    """qt6ct as Qt's platform theme, with one of its palettes."""
    def configure(config):
        os.makedirs(os.path.join(config, "qt6ct"))
        with open(os.path.join(config, "qt6ct", "qt6ct.conf"), "w", encoding="utf-8") as f:
            f.write(f"[Appearance]\ncustom_palette=true\ncolor_scheme_path=/usr/share/qt6ct/colors/{scheme}.conf\n"
                    "style=Fusion\n")
        return {"QT_QPA_PLATFORMTHEME": "qt6ct"}
    return configure


def qt6ct_face(scheme):
    """The face of buttons in one of qt6ct's palettes, as its file gives it: the second of its colours."""
    palette = configparser.ConfigParser(interpolation=None)
    palette.read(f"/usr/share/qt6ct/colors/{scheme}.conf", encoding="utf-8")
    button = palette["ColorScheme"]["active_colors"].split(",")[1].strip()  # #aarrggbb
    return tuple(int(button[i:i + 2], 16) for i in (3, 5, 7))


def gtk(theme):
    """A GNOME session with Qt's GTK theme, and a GTK theme chosen."""
    def configure(config):
        return {"XDG_CURRENT_DESKTOP": "GNOME", "QT_QPA_PLATFORMTHEME": "gtk3", "GTK_THEME": theme}
    return configure


def light(config):
    return {}


# Each scheme, and the face of buttons and dialogs it gives: Qt's own, the colour the scheme's file
# names, or "dark" where Qt works it out from GTK's theme (differently in each version).
SCHEMES = [
    ("light, Qt's own", light, (239, 239, 239)),
    ("KDE Breeze", kde("BreezeLight"), kde_face("BreezeLight")),
    ("KDE Breeze Dark", kde("BreezeDark"), kde_face("BreezeDark")),
    ("qt6ct darker", qt6ct("darker"), qt6ct_face("darker")),
    ("GNOME Adwaita-dark", gtk("Adwaita:dark"), "dark"),
]


def setUpModule():
    ProgramCase.start_desktop()


def tearDownModule():
    ProgramCase.stop_desktop()


class ColourSchemes(unittest.TestCase):
    def test_caption_reads_on_its_yellow_and_the_face_is_the_schemes(self):
        desktop = ProgramCase.desktop
        for name, configure, face in SCHEMES:
            with self.subTest(name), tempfile.TemporaryDirectory() as config:
                program = Program(desktop, [os.environ["KELVARIN_PROGRAM"]],
                                  dict(configure(config), XDG_CONFIG_HOME=config))
                try:
                    window = program.wait_for_window()
                    wait_until(lambda: program.focused() == "Edit1", what="the window to be shown and painted")
                    program.sync()
                    check_caption_reads(self, desktop, window, 96)
                    shown = window_face(desktop, window)
                    if face == "dark":
                        self.assertLess(luminance(shown), 0.1, f"the window's face {shown}")
                    else:
                        self.assertEqual(shown, face, "the window's face")
                finally:
                    program.stop_until_gone()


if __name__ == "__main__":
    unittest.main()
