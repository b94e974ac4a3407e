"""The program in a KDE Plasma session's window manager (KWin, headless), through its XWayland.
KWin offers a minimise button on every normal window, whatever the window asks for: KDE's way. KWin
knows the window by its desktop entry; the dark scheme is KDE's Breeze Dark, in the kdeglobals Qt
reads. Input comes through XWayland's XTEST."""
import os
import shutil
import unittest

from desktop import ProgramCase, _Bus
from shells import ShellJourneys, start_shell


def setUpModule():
    start_shell("kwin", dpi=96)


def tearDownModule():
    ProgramCase.stop_desktop()


class KWinJourneys(ShellJourneys, ProgramCase):
    DPI = 96
    MINIMIZE_OFFERED = True

    def entry_of(self, window):
        # KWin's window runner finds windows by their captions; KWin describes each by its id.
        bus = _Bus(self.desktop.env["DBUS_SESSION_BUS_ADDRESS"])
        matches = bus.call("org.kde.KWin", "/WindowsRunner", "org.kde.krunner1", "Match", "(s)", "Kelvarin")[0]
        entries = []
        for match in matches:
            info = bus.call("org.kde.KWin", "/KWin", "org.kde.KWin", "getWindowInfo", "(s)", match[0].split("_", 1)[1])[0]
            if info.get("caption", "").startswith("Kelvarin"):
                entries.append(info.get("desktopFile"))
        self.assertEqual(len(entries), 1, matches)
        return entries[0]

    def dark_scheme(self, config):
        shutil.copy("/usr/share/color-schemes/BreezeDark.colors", os.path.join(config, "kdeglobals"))
        return {}


if __name__ == "__main__":
    unittest.main()
