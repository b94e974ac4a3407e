"""Journeys through the waits a user meets, on every desktop the suite starts: a lookup that the
resolver never answers (the window answers its window manager meanwhile, and a close request made
then ends the program once the command has ended, its box closed), and Enter tapped after keys held
through a lookup and a box, which the screen reader's module runs with Orca listening too. Taps are
pressed and released at once, with nothing between (in X's XTEST, in the same millisecond), as
remote desktops, on-screen keyboards and test tools send them."""
import time

from desktops import wait_until
from program import resolver_queries

# Seconds the resolver waits for an answer in these journeys: long enough for a window manager that
# pings its windows to call one that does not answer dead (GNOME after 5 s).
UNANSWERED_SECONDS = 8


class HeldKeyJourney:
    """Mixed into a module's ProgramCase."""

    def test_enter_converts_after_keys_held_through_a_lookup_and_a_box(self):
        program, desktop = self.program, self.desktop
        desktop.select_line()
        desktop.type("10.1.2.3")
        desktop.hold_key("Return", 3)
        self.wait_for_log(["10.1.2.3  alpha.kelvarin.test"])
        lines = program.log_lines()
        for _ in range(3):
            desktop.select_line()
            desktop.type("10.200.0.1")  # the resolver knows no name for it
            desktop.hold_key("Return", 3)
            program.box()
            program.sync()
            desktop.key("Return")
            wait_until(program.no_box, what="one Return to close the box")
            # As a user sees the focus back in the input before typing on.
            wait_until(lambda: program.focused() == "Edit1", what="the focus back in the input")
            program.sync()
            desktop.select_line()
            desktop.type("10.1.2.3")
            desktop.key("Return")
            lines += ["10.200.0.1  解決できません", "10.1.2.3  alpha.kelvarin.test"]
            self.wait_for_log(lines)


class WaitJourneys(HeldKeyJourney):
    """Mixed into a module's ProgramCase."""

    def test_the_window_answers_while_a_lookup_waits_and_a_close_waits_for_the_command(self):
        self.program.stop_until_gone()
        program = self.program = self.start_program({"RES_OPTIONS": f"timeout:{UNANSWERED_SECONDS} attempts:1"})
        window = program.window
        self.desktop.select_line()
        self.desktop.type("10.66.0.9")  # the resolver's server never answers for it
        self.desktop.key("Return")
        wait_until(lambda: "query[PTR] 9.0.66.10.in-addr.arpa" in resolver_queries(), what="the lookup")
        asked = time.monotonic()
        self.desktop.sync_with(window)  # a window manager's ping (_NET_WM_PING)
        answered = time.monotonic() - asked
        print(f"ping answered in {answered:.3f} s while the lookup waited")
        self.assertEqual(program.log_lines(), [], "the ping answered while the lookup still waits")
        self.desktop.close_window(window)  # the close box, during the lookup
        program.box(timeout=UNANSWERED_SECONDS + 10)
        self.assertEqual(program.log_lines(), ["10.66.0.9  解決できません"], "the command goes on to its end")
        self.assertIsNone(program.process.poll(), "the program waits for the box to close")
        self.desktop.key("Return")
        self.assertEnds(program, how="the close request carried out after the box")
