"""A screen reader on a desktop: Orca, headless, speaking through speech-dispatcher into libao's null
driver, which needs no sound device; what it speaks is read from its debug output."""
import os
import re
import shutil
import signal
import subprocess
import tempfile

from . import workarounds
from .session import wait_until


def installed():
    """Whether Orca and its speech server are installed."""
    return bool(shutil.which("orca") and shutil.which("speech-dispatcher"))


def prepare(desktop):
    """Gives the desktop's user a speech server that speaks through espeak-ng into no device."""
    home = desktop.env["HOME"]
    folder = os.path.join(home, ".config", "speech-dispatcher")
    os.makedirs(folder, exist_ok=True)
    with open("/etc/speech-dispatcher/speechd.conf", encoding="utf-8") as system:
        configuration = system.read()
    with open(os.path.join(folder, "speechd.conf"), "w", encoding="utf-8") as own:
        own.write(configuration + '\nAudioOutputMethod "libao"\n'
                  'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\nDefaultModule espeak-ng\n')
    with open(os.path.join(home, ".libao"), "w", encoding="utf-8") as libao:
        libao.write("default_driver=null\n")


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
        """Returns once the keyboard reaches the program again, Orca listening."""
        workarounds.orca_51_keys_reach_the_program(program, desktop.key)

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
        return self._wait(heard, patterns, timeout)

    def hear_each(self, *patterns, timeout=15.0):
        """Waits until Orca has spoken each of the patterns, in any order, since what was heard
        last: Orca presents the keys it hears after the program has had them, before or after what
        the program did with them."""
        def heard():
            said = self.spoken()[self.heard:]
            places = [next((i + 1 for i, line in enumerate(said) if re.search(pattern, line)), None)
                      for pattern in patterns]
            if None in places:
                return None
            self.heard += max(places)
            return said[:max(places)]
        return self._wait(heard, patterns, timeout)

    def _wait(self, heard, patterns, timeout):
        try:
            return wait_until(heard, timeout, f"Orca to say {patterns}")
        except AssertionError:
            raise AssertionError(f"Orca did not say {patterns}; since the last it said "
                                 f"{self.spoken()[self.heard:]}; {self.doing()}") from None

    def doing(self):
        """What Orca was doing last, as its debug output says: for a failure to tell."""
        try:
            with open(self.debug, encoding="utf-8", errors="replace") as debug:
                lines = [line for line in debug.read().splitlines() if line.strip()]
        except FileNotFoundError:
            return "Orca wrote no debug output"
        return "its debug output ends:\n" + "\n".join(line[:300] for line in lines[-40:])
