"""A screen-reader user's whole job with Orca itself, headless: what Orca speaks on the way round
the window by Tab, after a conversion by Enter and by a click, and of the warning box. Orca speaks
through speech-dispatcher into libao's null driver, which needs no sound device; what it speaks is
read from its debug output."""
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from desktop import ProgramCase, telling, wait_until

# Orca with its debug output written line by line, so that what it has spoken can be read at once.
ORCA = """
import builtins, runpy, sys
debug_file = sys.argv[sys.argv.index("--debug-file") + 1]
plain_open = builtins.open
def line_by_line(file, mode="r", *arguments, **options):
    opened = plain_open(file, mode, *arguments, **options)
    if file == debug_file:
        opened.reconfigure(line_buffering=True)
    return opened
builtins.open = line_by_line
sys.argv[0] = "/usr/bin/orca"
runpy.run_path("/usr/bin/orca", run_name="__main__")
"""

# Role words as Orca speaks them in English, by the role of each control.
BUTTON, TEXT, READ_ONLY, CHECK_BOX = r"(push )?button", r"(text|entry)", r"read.only (text|entry)", r"check box"


def setUpModule():
    if not shutil.which("orca") or not shutil.which("speech-dispatcher"):
        message = "Orca or speech-dispatcher is not installed"
        if os.environ.get("CI") == "true":
            raise AssertionError(message)
        raise unittest.SkipTest(message)
    ProgramCase.start_desktop()
    home = ProgramCase.desktop.env["HOME"]
    folder = os.path.join(home, ".config", "speech-dispatcher")
    os.makedirs(folder, exist_ok=True)
    with open("/etc/speech-dispatcher/speechd.conf", encoding="utf-8") as system:
        configuration = system.read()
    with open(os.path.join(folder, "speechd.conf"), "w", encoding="utf-8") as own:
        own.write(configuration + '\nAudioOutputMethod "libao"\n'
                  'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\nDefaultModule espeak-ng\n')
    with open(os.path.join(home, ".libao"), "w", encoding="utf-8") as libao:
        libao.write("default_driver=null\n")


def tearDownModule():
    ProgramCase.stop_desktop()


class Orca:
    """Orca running for one test, and what it has spoken so far."""

    def __init__(self, desktop):
        self.debug = tempfile.mktemp(prefix="orca-", suffix=".debug", dir=desktop.folder)
        env = dict(desktop.env, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.process = subprocess.Popen(["/usr/bin/python3", "-c", ORCA, "--replace", "--debug-file", self.debug],
                                        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        cwd=desktop.folder, start_new_session=True)
        self.heard = 0

    def wait_until_listening(self, program):
        """Returns once Orca listens to the program's events: Orca asks for them (window:destroy is
        the last it asks for), and the program, told so, sends them from then on."""
        def asked():
            try:
                with open(self.debug, encoding="utf-8", errors="replace") as debug:
                    return "registering listener for: window:destroy" in debug.read()
            except FileNotFoundError:
                return False
        # Orca starts in seconds; on a machine busy with other work it has taken over 30.
        wait_until(asked, 60, "Orca to listen")
        program.sync()
        program.sync()

    def wait_until_keys_reach(self, program, desktop):
        """Returns once the keyboard reaches the program again, Orca listening: End, as often as it
        takes, until the input's selection is gone. Orca 51 (Debian testing) hears the keys typed
        in the first moments after it starts listening, and yet, in most runs, none reaches the
        program, for seconds (a Qt program's keys go through the accessibility bus to Orca first);
        whose fault that is, Orca's, the bus's or Qt's, is not known yet. Orca 43 and 48 pass the
        first End on."""
        pressed = [0.0]

        def selection_gone():
            if program.control("Edit1").queryText().getNSelections() == 0:
                return True
            if time.monotonic() - pressed[0] >= 0.5:
                desktop.key("End")
                pressed[0] = time.monotonic()
            return False
        wait_until(selection_gone, 15, "a key to reach the program with Orca listening")

    def stop(self):
        # Orca ends on a signal only once speech has ended; its speech server ends with its last client.
        os.killpg(self.process.pid, signal.SIGKILL)
        self.process.wait()

    def spoken(self):
        try:
            with open(self.debug, encoding="utf-8", errors="replace") as debug:
                text = debug.read()
        except FileNotFoundError:
            return []
        return [" ".join(line.split()) for line in re.findall(r"SPEECH OUTPUT: '(.*?)' ?{", text)]

    def hear(self, *patterns, timeout=15.0):
        """Waits until Orca has spoken the patterns in order, since what was heard last; returns
        what it spoke meanwhile."""
        def heard():
            said = self.spoken()[self.heard:]
            place = 0
            for pattern in patterns:
                place = next((i + 1 for i in range(place, len(said)) if re.search(pattern, said[i])), None)
                if place is None:
                    return None
            self.heard += place
            return said[:place]
        try:
            return wait_until(heard, timeout, f"Orca to say {patterns}")
        except AssertionError:
            raise AssertionError(f"Orca did not say {patterns}; since the last it said "
                                 f"{self.spoken()[self.heard:]}") from None


class ScreenReaderJourney(ProgramCase):
    def setUp(self):
        super().setUp()
        self.orca = Orca(self.desktop)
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
        self.orca.hear(r"警告", "デ－タが入力されていません")
        self.desktop.key("Return")
        wait_until(self.program.no_box, what="Return to close the box")
        self.orca.hear(f"^IPアドレス {TEXT}")


if __name__ == "__main__":
    unittest.main()
