"""The program in a KDE Plasma session's window manager (KWin, headless), through its XWayland.
KWin offers a minimise button on every normal window, whatever the window asks for: KDE's way. KWin
knows the window by its desktop entry; the dark scheme is KDE's Breeze Dark, in the kdeglobals Qt
reads. Input comes through KWin's fake input protocol."""
import os
import shutil
import threading
import unittest

from desktops import Bus, workarounds
from program import ProgramCase
from shells import ShellJourneys, start_shell


def setUpModule():
    start_shell("kwin", dpi=96)


def tearDownModule():
    ProgramCase.stop_desktop()


class KWinJourneys(ShellJourneys, ProgramCase):
    DPI = 96
    MINIMIZE_OFFERED = True

    def entry_of(self, window):
        # KWin describes the window a user picks with the pointer (its window information).
        bus = Bus(self.desktop.env["DBUS_SESSION_BUS_ADDRESS"])
        answer = {}
        asking = threading.Thread(target=lambda: answer.update(
            bus.call("org.kde.KWin", "/KWin", "org.kde.KWin", "queryWindowInfo")[0]))
        asking.start()
        x, y = self.desktop.client_origin(window)

        def picked(seconds):
            asking.join(seconds)
            return not asking.is_alive()
        self.assertTrue(workarounds.kwin_click_until_picked(
            lambda: self.desktop.click(x + 4, y + window.get_geometry().height - 4), picked),
            "KWin took no click to pick the window")
        self.assertTrue(answer.get("caption", "").startswith("Kelvarin"), answer)
        return answer.get("desktopFile")

    def dark_scheme(self, config):
        shutil.copy("/usr/share/color-schemes/BreezeDark.colors", os.path.join(config, "kdeglobals"))
        return {}


if __name__ == "__main__":
    unittest.main()
