"""The program in GNOME at 150 % as Debian 12's session has it once fractional scaling is turned on:
Mutter's framebuffer scaling alone, which enlarges X's screen from 1. The program takes Wayland."""
import unittest

from program import ProgramCase
from scaled import SCALE, FractionalScaleJourneys
from shells import start_shell


def setUpModule():
    start_shell("gnome", dpi=96, size=(1920, 1200), scale=SCALE, features=["scale-monitor-framebuffer"])


def tearDownModule():
    ProgramCase.stop_desktop()


class InGnomeWithFramebufferScalingAlone(FractionalScaleJourneys, unittest.TestCase):
    pass


if __name__ == "__main__":
    unittest.main()
