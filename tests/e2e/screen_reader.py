"""A screen-reader user's whole job with Orca itself, headless: what Orca speaks on the way round
the window by Tab, after a conversion by Enter and by a click, and of the warning box; and Enter
after keys held through a lookup and a box while Orca listens to every key (Qt hands each key to
the accessibility registry and holds it back until Orca has let it pass)."""
import os
import unittest

from desktops import orca, telling, wait_until
from program import ProgramCase
from waits import HeldKeyJourney

# Role words as Orca speaks them in English, by the role of each control.
BUTTON, TEXT, READ_ONLY, CHECK_BOX = r"(push )?button", r"(text|entry)", r"read.only (text|entry)", r"check box"


def setUpModule():
    if not orca.installed():
        message = "Orca or speech-dispatcher is not installed"
        if os.environ.get("CI") == "true":
            raise AssertionError(message)
        raise unittest.SkipTest(message)
    ProgramCase.start_desktop()
    orca.prepare(ProgramCase.desktop)


def tearDownModule():
    ProgramCase.stop_desktop()


class ScreenReaderJourney(HeldKeyJourney, ProgramCase):
    def setUp(self):
        super().setUp()
        self.orca = orca.Orca(self.desktop)
        self.addCleanup(self.orca.stop)
        with telling(lambda: f"the program {self.program.state()}"):
            self.orca.wait_until_listening(self.program)
        # Orca speaks the window as it starts; then the input that has the focus: its name, then its
        # selected text. Orca 48 and earlier name the window's role (frame) after its title; Orca 51
        # says the title alone.
        self.orca.hear(r"Kelvarin Vesk Ver 1\.03 2011\.5\.29", f"^IPアドレス {TEXT}", r"192\.168\.1\.104 selected")
        self.orca.wait_until_keys_reach(self.program, self.desktop)

    def test_tab_round_the_window_then_convert_by_enter_and_by_a_click(self):
        for name, role in [("変換", BUTTON), ("ログ", READ_ONLY), ("終了", BUTTON), ("変換結果", READ_ONLY),
                           ("消去", BUTTON), ("ＨＯＳＴ", CHECK_BOX + " not checked")]:
            self.desktop.key("Tab")
            self.orca.hear(f"^{name} {role}")
        self.desktop.key("Tab")
        said = self.orca.hear(f"^IPアドレス {TEXT}", r"192\.168\.1\.104 selected")
        # Orca 51 ends the line without the full stop earlier versions add.
        self.assertRegex(said[-1], r"^192\.168\.1\.104 selected\.?$", "the whole selected text, its last character included")

        self.desktop.type("10.1.2.3")
        self.desktop.key("Return")
        self.orca.hear(r"10\.1\.2\.3 alpha\.kelvarin\.test")

        self.desktop.select_line()
        self.desktop.type("192.168.1.104")
        # Orca hears each key before the program does: the click waits for the keys.
        wait_until(lambda: self.program.text("Edit1") == "192.168.1.104", what="the address typed")
        self.program.click("Button1")
        self.orca.hear(r"192\.168\.1\.104 sample\.kelvarin\.test")

    def test_the_warning_box_is_spoken_and_closed_by_return(self):
        self.desktop.select_line()
        self.desktop.type("abc")
        self.desktop.key("Return")
        # The user answers the box once Orca has said it, and said the keys that led to it: Orca
        # presents each key after the program has had it, and asks then where the focus is. Were
        # the box closed meanwhile, Orca would take the input for its focus while it caught up, and
        # say nothing when the input has the focus again.
        self.orca.hear_each(r"警告", "デ－タが入力されていません", "^return$")
        self.desktop.key("Return")
        wait_until(self.program.no_box, what="Return to close the box")
        self.orca.hear(f"^IPアドレス {TEXT}")


if __name__ == "__main__":
    unittest.main()
