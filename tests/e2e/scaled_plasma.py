"""The program in a Plasma session's KWin at 150 %, with X's programs scaling themselves, as
Plasma's display settings have it by default: X's screen is in the output's own pixels, at the
scale's resolution (Xft.dpi 144), so the program takes X."""
import unittest

from program import ProgramCase
from scaled import SCALE, FractionalScaleJourneys
from shells import start_shell


def setUpModule():
    start_shell("kwin", dpi=96, size=(1920, 1200), scale=SCALE, x_scales_itself=True)


def tearDownModule():
    ProgramCase.stop_desktop()


class InPlasmaWithXScalingItself(FractionalScaleJourneys, unittest.TestCase):
    ON_WAYLAND = False
    BLENDS = False  # KWin composites without OpenGL here (no render node): it scales without blending


if __name__ == "__main__":
    unittest.main()
