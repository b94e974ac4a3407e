"""An input method on a desktop: fcitx5 with mozc, as a Japanese user sets them up (mozc the
input method, on from the start, composing in hiragana), a daemon of the desktop's own for the
programs started from then on, which reach it through fcitx5's input context for Qt."""
import os
import signal
import subprocess

from . import workarounds
from .session import Bus, log_end, telling, wait_until

_PROFILE = """[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
"""


class Fcitx5:
    """fcitx5 as started: `focused` returns once a program's input field has its focus; `pause`
    holds it still, as a busy machine does, until `resume`: its answers to the keys come after."""

    def __init__(self, process, focused):
        self.process, self.focused = process, focused

    def pause(self):
        self.process.send_signal(signal.SIGSTOP)

    def resume(self):
        self.process.send_signal(signal.SIGCONT)


def start(desktop):
    """Starts fcitx5 on `desktop`, mozc on in every input field from the start; returns it (`Fcitx5`)."""
    config = os.path.join(desktop.folder, ".config", "fcitx5")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "profile"), "w", encoding="utf-8") as f:
        f.write(_PROFILE)
    with open(os.path.join(config, "config"), "w", encoding="utf-8") as f:
        f.write("[Behavior]\nActiveByDefault=True\nShareInputState=No\n")
    workarounds.mozc_server_as_root(desktop)
    log = os.path.join(desktop.folder, "fcitx5.log")
    with open(log, "w", encoding="utf-8") as out:
        process = desktop.start(["fcitx5"], stdout=out, stderr=subprocess.STDOUT)
    bus = Bus(desktop.env["DBUS_SESSION_BUS_ADDRESS"])

    def controller(method):
        return bus.call("org.fcitx.Fcitx5", "/controller", "org.fcitx.Fcitx.Controller1", method)[0]

    def answers():
        # fcitx5 takes its names on the bus as it loads its parts, and answers once all are loaded.
        from gi.repository import GLib
        try:
            return controller("State") is not None
        except GLib.Error:  # not on the bus yet
            return False
    with telling(lambda: log_end(log)):
        wait_until(answers, 60, "fcitx5 to start")
    desktop.env.update(QT_IM_MODULE="fcitx")

    def focused(program, click_elsewhere, click_back):
        """Returns once fcitx5 has an input context of `program` (its name) with the focus: Qt's
        input context passes keys by until fcitx5 has answered that it made one. The two clicks
        move the focus out of the field and back, where fcitx5 needs it."""
        said = [""]

        def listed():
            said[0] = controller("DebugInfo")
            return any(f"program:{program} " in line and "focus:1" in line for line in said[0].splitlines())
        with telling(lambda: f"{desktop.focus_report()}; fcitx5 knows of: {said[0]}; {log_end(log)}"):
            try:
                wait_until(listed, 5, f"fcitx5 to have the focus of {program}'s input field")
            except AssertionError:
                workarounds.fcitx5_qt_unfocused_context(click_elsewhere, click_back)
                wait_until(listed, 30, f"fcitx5 to have the focus of {program}'s input field")
    return Fcitx5(process, focused)
