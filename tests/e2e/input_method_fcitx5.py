"""Input methods: with fcitx5 and mozc, as with ibus, the Enter that commits a composition is the
input method's however long it is held, and however late fcitx5 hands its repeats on; the next one
converts. The desktop's fcitx5 and mozc are real ones, as Japanese users have them."""
import unittest

from desktops import fcitx5, telling, wait_until
from program import ProgramCase, designed_bounds, queries_since, resolver_queries


def setUpModule():
    ProgramCase.start_desktop()
    ProgramCase.fcitx5 = fcitx5.start(ProgramCase.desktop)


def tearDownModule():
    ProgramCase.stop_desktop()


class ComposingWithMozc(ProgramCase):
    def click_on(self, name, focused):
        """Clicks the middle of a control, and waits for `focused` to have the focus."""
        left, top = self.desktop.client_origin(self.program.window)
        x, y, width, height = designed_bounds(name, 96)
        self.desktop.click(left + x + width // 2, top + y + height // 2)
        wait_until(lambda: self.program.focused() == focused, what=f"{focused} to have the focus")

    def hold_enter_to_commit(self, meanwhile=None):
        """Composes あ in the input, and holds Enter past the keyboard's repeat delay to commit it;
        `meanwhile` is called once the composition is committed, the key still held."""
        ProgramCase.fcitx5.focused("kelvarin", lambda: self.click_on("Memo1", "Memo1"), lambda: self.click_on("Edit1", "Edit1"))
        self.desktop.select_line()
        self.desktop.type("a")  # composed by mozc, あ, not yet the input's text

        def committed():
            with telling(lambda: f"the input holds {self.program.text('Edit1')!r}; the log {self.program.log_lines()}"):
                wait_until(lambda: self.program.text("Edit1") == "あ", what="Return to commit the composition")
            if meanwhile:
                meanwhile()
        self.desktop.hold_key("Return", 1.5, committed)

    def assertNextEnterConverts(self, before):
        """Asserts that the next Enter is the program's, and converts once: あ is no address."""
        self.desktop.key("Return")  # mozc has nothing to commit
        self.program.box()
        self.desktop.key("Return")
        wait_until(self.program.no_box, what="the box to close")
        self.assertEqual(self.program.log_lines(), [])
        self.assertEqual(queries_since(before), [])

    def test_enter_held_to_commit_runs_no_conversion_the_next_one_runs_one(self):
        before = resolver_queries()
        self.hold_enter_to_commit()
        self.program.sync()  # every repeat of the hold handled
        self.assertTrue(self.program.no_box(), "no conversion from the Return the input method took")
        self.assertEqual(self.program.log_lines(), [])
        self.assertEqual(queries_since(before), [])
        self.assertNextEnterConverts(before)

    def test_repeats_fcitx5_hands_on_after_the_release_start_nothing(self):
        before = resolver_queries()
        # fcitx5 still from the commit until the key is let go: every repeat comes after the release.
        self.addCleanup(ProgramCase.fcitx5.resume)
        self.hold_enter_to_commit(ProgramCase.fcitx5.pause)
        ProgramCase.fcitx5.resume()
        # The next Enter's press comes after those repeats, fcitx5 answering in order.
        self.assertNextEnterConverts(before)

if __name__ == "__main__":
    unittest.main()
