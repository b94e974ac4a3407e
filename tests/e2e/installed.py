"""The installed program as a user first meets it: on an X desktop, an address converted to its name
and a name to its address, read where the user reads them, then the close box ends it with 0. Run
against the package's /usr/bin/kelvarin by its autopkgtest (debian/tests/installed-program); runs
against any build as every journey does (tests/e2e/run installed)."""
import unittest

from desktops import wait_until
from program import ProgramCase


def setUpModule():
    ProgramCase.start_desktop()


def tearDownModule():
    ProgramCase.stop_desktop()


class InstalledProgram(ProgramCase):
    def test_converts_both_ways_and_the_close_box_ends_it_with_zero(self):
        self.program.click("Edit1")
        self.desktop.select_line()
        self.desktop.type("10.1.2.3")
        self.program.click("Button1")
        self.wait_for_log(["10.1.2.3  alpha.kelvarin.test"])
        self.assertEqual(self.program.text("Edit3"), "alpha.kelvarin.test")

        self.program.click("CheckBox1")
        wait_until(lambda: self.program.text("Label1") == "ＨＯＳＴ名", what="host-name mode")
        self.program.click("Edit1")
        self.desktop.select_line()
        self.desktop.type("sample.kelvarin.test")
        self.desktop.key("Return")
        self.wait_for_log(["10.1.2.3  alpha.kelvarin.test", "ip address : 192.168.1.104"])

        self.desktop.close_window(self.program.window)
        self.assertEnds(self.program, how="the close box")


if __name__ == "__main__":
    unittest.main()
