"""An input method on a desktop: an ibus daemon of the desktop's own, for programs started from then
on, with a panel (ibus_panel.py) that records where each input field's caret is said to be: where
the panel that draws the candidates would open them."""
import os
import subprocess
import sys

from .session import answers, log_end, telling, wait_until


def start(desktop, composing=False):
    """Starts ibus on `desktop`, where `composing`, with an engine that composes what is typed
    until Return commits it (ibus_engine.py); returns a function that gives the caret places recorded
    so far, as (x, y, width, height)."""
    address = f"unix:path={os.path.join(desktop.folder, 'ibus')}"
    daemon = desktop.start(["ibus-daemon", "--panel=disable", "--config=disable", "--emoji-extension=disable",
                            f"--address={address}"])
    # Programs find the daemon by the file it names: not by the one that ibus writes under the
    # user's configuration, the machine's id and the display's number, where another input
    # method (fcitx5's ibus front end, the user's own daemon) may write its own.
    address_file = os.path.join(desktop.folder, "ibus-address")
    with open(address_file, "w", encoding="utf-8") as f:
        f.write(f"IBUS_ADDRESS={address}\nIBUS_DAEMON_PID={daemon.pid}\n")
    desktop.env.update(IBUS_ADDRESS=address, IBUS_ADDRESS_FILE=address_file, QT_IM_MODULE="ibus")
    # The panel's bus connects once: to a daemon that listens.
    wait_until(lambda: answers(address), 30, "the ibus daemon to answer")
    places = _start_part(desktop, "ibus_panel.py", "caret-places", "panel", "the input method's panel")
    if composing:
        _start_part(desktop, "ibus_engine.py", "engine", "engine", "the composing engine")

    def recorded():
        with open(places, encoding="utf-8") as f:
            return [tuple(int(v) for v in line.split()[1:]) for line in f if line.startswith("caret ")]
    return recorded


def _start_part(desktop, script, output, ready, what):
    """Starts one of the daemon's parts of the tests' own (`script`, beside this file), its output
    into `output` in the desktop's folder, and waits for its line `ready`, which it writes once the
    daemon has taken it; returns the output's path."""
    path = os.path.join(desktop.folder, output)
    with open(path, "w", encoding="utf-8") as out:
        desktop.start([sys.executable, os.path.join(os.path.dirname(__file__), script)], stdout=out,
                      stderr=subprocess.STDOUT)
    with telling(lambda: log_end(path)):
        wait_until(lambda: ready in open(path, encoding="utf-8").read().splitlines(), 30, f"{what} to be the daemon's")
    return path
