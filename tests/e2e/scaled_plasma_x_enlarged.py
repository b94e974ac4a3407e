"""The program in a Plasma session's KWin at 150 %, with X's programs scaled by the system, as
Plasma's display settings offer ("Legacy applications"): X's screen would be enlarged, so the
program takes Wayland."""
import unittest

from program import ProgramCase
from scaled import SCALE, FractionalScaleJourneys
from shells import start_shell


def setUpModule():
    start_shell("kwin", dpi=96, size=(1920, 1200), scale=SCALE, x_scales_itself=False)


def tearDownModule():
    ProgramCase.stop_desktop()


class InPlasmaWithXScaledBySystem(FractionalScaleJourneys, unittest.TestCase):
    BLENDS = False  # KWin composites without OpenGL here (no render node): it scales without blending


if __name__ == "__main__":
    unittest.main()
