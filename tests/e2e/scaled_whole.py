"""The program in GNOME at 200 % as the release's own session has it: X's screen is shown at the
scale (Debian 12's GNOME lays its monitor out in its own pixels and gives X's programs the scale's
resolution; Debian 13's draws X's screen at 2 itself), so the program takes X, at 192 dpi."""
import unittest

from program import ProgramCase
from scaled import FractionalScaleJourneys
from shells import start_shell


def setUpModule():
    start_shell("gnome", dpi=96, size=(1920, 1200), scale=2)


def tearDownModule():
    ProgramCase.stop_desktop()


class InGnomesOwnSessionAtTwice(FractionalScaleJourneys, unittest.TestCase):
    SCALE = 2
    ON_WAYLAND = False


if __name__ == "__main__":
    unittest.main()
