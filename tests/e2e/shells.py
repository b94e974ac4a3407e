"""Journeys through the program in the desktop shells people run, each started headless with its
XWayland, where the program runs as in a Wayland session: the window where it was designed to be,
at the session's resolution, framed by the shell with the close box and no resizing, known by its
desktop entry; a conversion by Enter and by a click; the hourglass while a lookup blocks; the close
box ending it with 0; and its caption readable in the shell's dark scheme. The shell's own modules
(gnome.py, kwin.py) say what differs."""
import os
import shutil
import tempfile

from desktops import wait_until, workarounds
from looks import check_caption_reads, luminance, window_face
from program import LAYOUTS, ProgramCase, queries_since, resolver_queries
from waits import WaitJourneys

APP_ID = "org.example.kelvarin"

# The client area as designed, at the resolutions the sessions give (dots per inch).
CLIENT_SIZES = {dpi: tuple(layout["client"]) for dpi, layout in LAYOUTS.items()}


def installed():
    """The program, its desktop entry and its icons, installed in a folder of their own from the
    build tree (the entry names the program by its name alone, which a shell looks for on PATH)."""
    prefix = tempfile.mkdtemp(prefix="kelvarin-installed-")
    for folder in ["bin", "share/applications"]:
        os.makedirs(os.path.join(prefix, folder))
    os.symlink(os.environ["KELVARIN_PROGRAM"], os.path.join(prefix, "bin", "kelvarin"))
    shutil.copy(os.environ["KELVARIN_DESKTOP_ENTRY"], os.path.join(prefix, "share", "applications"))
    built = os.path.join(os.path.dirname(os.environ["KELVARIN_PROGRAM"]), "..", "share", "icons")
    shutil.copytree(built, os.path.join(prefix, "share", "icons"))
    return prefix


class ShellJourneys(WaitJourneys):
    """The journeys, for a ProgramCase whose desktop is a shell. A shell's module sets DPI (the
    resolution its session gives), MINIMIZE_OFFERED, and knows the window's desktop entry
    (entry_of) and how to make its own scheme dark (dark_scheme)."""
    DPI = 96
    MINIMIZE_OFFERED = False

    def entry_of(self, window):
        raise NotImplementedError

    def dark_scheme(self, config):
        raise NotImplementedError

    def frame(self):
        """The window's frame on the screen: its left, top, and the height of its title bar."""
        window = self.program.window
        left, right, top, bottom = self.desktop.wait_for_frame(window)
        x, y = self.desktop.client_origin(window)
        return x - left, y - top, top

    def test_placed_sized_framed_and_known_by_its_desktop_entry(self):
        window = self.program.window
        left, top, _ = self.frame()
        self.assertEqual((left, top), (228, 159), "the frame where the window asked to be")
        geometry = window.get_geometry()
        self.assertEqual((geometry.width, geometry.height), CLIENT_SIZES[self.DPI], "the client area")
        actions = self.desktop.allowed_actions(window)
        self.assertIn("CLOSE", actions)
        for offered in ["MAXIMIZE_HORZ", "MAXIMIZE_VERT", "RESIZE"]:
            self.assertNotIn(offered, actions, "a fixed-size dialog frame")
        self.assertEqual("MINIMIZE" in actions, self.MINIMIZE_OFFERED, "the shell's way with a minimise button")
        self.assertEqual(self.entry_of(window), APP_ID, "the desktop entry the shell knows the window by")
        self.assertEqual(workarounds.qt_6_11_unanswered_atspi_call(self.program.log()), "",
                         "nothing written to the terminal as the program starts")

    def test_converts_by_enter_and_by_a_click_hourglass_then_the_close_box(self):
        program, desktop = self.program, self.desktop
        desktop.type("10.1.2.3")
        desktop.key("Return")
        self.wait_for_log(["10.1.2.3  alpha.kelvarin.test"])
        program.click("Button1")
        self.wait_for_log(["10.1.2.3  alpha.kelvarin.test"] * 2)

        program.click("CheckBox1")
        wait_until(lambda: program.text("Edit1") == "www.example.com", what="host-name mode")
        program.click("Edit1")
        desktop.select_line()
        desktop.type("silent.hostile.kelvarin.test")  # a server that never answers
        wait_until(lambda: program.text("Edit1") == "silent.hostile.kelvarin.test", what="the name typed")
        left, top, title = self.frame()
        width, height = self.program.window.get_geometry().width, self.program.window.get_geometry().height
        program.move_to(left + width * 3 // 10, top + title + height - 8)  # the window's face, clear of controls
        arrow = desktop.cursor()
        before = resolver_queries()
        desktop.key("Return")
        self.assertHourglassUntilBackTo(arrow)
        self.wait_for_log(["10.1.2.3  alpha.kelvarin.test"] * 2 + ["error : -3"])
        self.assertEqual([q for q in queries_since(before) if "silent" in q],
                         ["query[A] silent.hostile.kelvarin.test"], "one lookup")

        # The close box: the square at the right end of the title bar.
        desktop.click(left + width - title // 2, top + title // 2)
        self.assertEnds(program, timeout=30)

    def test_caption_reads_in_the_dark_scheme(self):
        self.program.stop_until_gone()
        with tempfile.TemporaryDirectory() as config:
            program = self.start_program(dict(self.dark_scheme(config), XDG_CONFIG_HOME=config))
            window = program.window
            program.sync()  # the window painted
            check_caption_reads(self, self.desktop, window, self.DPI)
            # Under Qt's GTK theme (GNOME's), GTK is loaded too, and would register the program a
            # second time, empty: a screen reader's list of applications would show it twice.
            self.assertEqual(len(program.applications()), 1, "the program once among the applications")
            face = window_face(self.desktop, window)
            self.assertLess(luminance(face), 0.1, f"the window's face {face} in the dark scheme")


def start_shell(server, dpi, **options):
    """Starts the shell for a module's tests, with the program installed where the shell looks for
    programs and their desktop entries."""
    prefix = installed()
    ProgramCase.start_desktop(server, dpi=dpi, prefix=prefix, **dict({"size": (1280, 800)}, **options))
    ProgramCase.desktop.cleanups.append(lambda: shutil.rmtree(prefix, ignore_errors=True))
