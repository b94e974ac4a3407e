"""The program in a GNOME session (GNOME Shell, headless), through its XWayland, with GNOME's text
scaled to 1.25 (120 dots per inch, the resolution the window was designed for). GNOME's frame for a
fixed-size dialog window offers the close box alone; GNOME knows the window by its desktop entry;
its dark scheme comes to Qt through Qt's GTK theme. Input comes through GNOME's remote desktop
interface."""
import unittest

from desktop import ProgramCase, _Bus
from shells import ShellJourneys, start_shell


def setUpModule():
    start_shell("gnome", dpi=120)


def tearDownModule():
    ProgramCase.stop_desktop()


class GnomeJourneys(ShellJourneys, ProgramCase):
    DPI = 120
    MINIMIZE_OFFERED = False

    def entry_of(self, window):
        # GNOME's window list answers a caller that owns one of the names it allows: its portals'.
        bus = _Bus(self.desktop.env["DBUS_SESSION_BUS_ADDRESS"])
        bus.own("org.freedesktop.impl.portal.desktop.gnome")
        windows = bus.call("org.gnome.Shell.Introspect", "/org/gnome/Shell/Introspect", "org.gnome.Shell.Introspect",
                           "GetWindows")[0]
        apps = [properties["app-id"] for properties in windows.values() if properties.get("title") == "Kelvarin  Vesk Ver 1.03    2011.5.29"]
        self.assertEqual(len(apps), 1, windows)
        return apps[0].removesuffix(".desktop")

    def dark_scheme(self, config):
        for key, value in [("gtk-theme", "'Adwaita-dark'"), ("color-scheme", "'prefer-dark'")]:
            self.desktop.gsettings("org.gnome.desktop.interface", key, value)
        return {"QT_QPA_PLATFORMTHEME": "gtk3"}


if __name__ == "__main__":
    unittest.main()
