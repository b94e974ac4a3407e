"""Input methods: with ibus, the candidates open at the caret of the input field, in the screen's
pixels, at every resolution, and the Enter that commits a composition is the input method's
however long it is held. The desktop's ibus daemon is a real one; its panel, which draws the
candidates where it is told the caret is, is one that records the place, and its engine one that
composes what is typed until Return commits it."""
import os
import unittest

from desktops import ibus, wait_until
from program import Program, ProgramCase, designed_bounds, queries_since, resolver_queries


def setUpModule():
    ProgramCase.start_desktop()
    ProgramCase.caret_places = ibus.start(ProgramCase.desktop, composing=True)


def tearDownModule():
    ProgramCase.stop_desktop()


class CandidatesAtTheCaret(unittest.TestCase):
    def test_the_caret_in_the_input_field_where_it_is_on_the_screen(self):
        desktop = ProgramCase.desktop
        for dpi in [96, 120, 144, 192]:
            with self.subTest(dpi=dpi):
                desktop.set_resolution(dpi)
                before = len(ProgramCase.caret_places())
                program = Program(desktop, [os.environ["KELVARIN_PROGRAM"]])
                self.addCleanup(program.stop)
                window = program.wait_for_window()
                wait_until(lambda: program.focused() == "Edit1", what="the input to have the focus at start")
                desktop.key("End")
                left, top = desktop.client_origin(window)
                x, y, width, height = designed_bounds("Edit1", dpi)
                field = (left + x, top + y, left + x + width, top + y + height)

                def in_the_field():
                    places = ProgramCase.caret_places()[before:]
                    if not places:
                        return None
                    cx, cy, cw, ch = places[-1]
                    inside = field[0] <= cx and cx + cw <= field[2] and field[1] <= cy and cy + ch <= field[3]
                    return places[-1] if inside and cx > field[0] + width // 2 else None
                wait_until(in_the_field, what=f"the caret at the end of the input field {field}; "
                                              f"the panel was told {ProgramCase.caret_places()[before:]}")
                program.stop_until_gone()


class Composing(ProgramCase):
    def test_enter_held_to_commit_runs_no_conversion_the_next_one_runs_one(self):
        self.desktop.select_line()
        self.desktop.type("10.1.2.3")  # composed, not yet the input's text
        before = resolver_queries()
        self.desktop.hold_key("Return", 1.5)  # past the keyboard's repeat delay
        wait_until(lambda: self.program.text("Edit1") == "10.1.2.3", what="Return to commit the composition")
        self.program.sync()  # every repeat of the hold handled
        self.assertEqual(self.program.log_lines(), [], "no conversion from the Return the input method took")
        self.assertEqual(queries_since(before), [])
        self.desktop.key("Return")
        self.wait_for_log(["10.1.2.3  alpha.kelvarin.test"])


if __name__ == "__main__":
    unittest.main()
