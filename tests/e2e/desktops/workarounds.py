"""Every way round another program's defect that the end-to-end tests take, and every place where
a desktop leaves a release's own defaults, each named with the program, the versions it is known
in and why, so that it can go when they do. Nothing here works round the program under test: a
fault of its own is mended in it."""
import json
import os
import shutil
import signal
import sys
import time

from .session import children, wait_until


class GnomeShell43StuckForks:
    """GNOME Shell 43 starts ibus-daemon through a child setup written in JavaScript, which the
    forked child runs before it executes the daemon. Where another of the shell's threads held
    GLib's type lock at the fork, the child waits for that lock forever, and the shell, reading the
    child's report of its exec, waits with it: its start never ends (GNOME 44 moved the setup to C).
    In a GNOME session the shell forks no ibus-daemon (systemd starts it); here it does. A child that
    is still the shell's own image seconds after its fork is such a child: ending it lets the shell
    go on as though the daemon had started, and says so."""

    def __init__(self, shell, grace=5.0):
        self.shell, self.image, self.grace = shell, os.readlink(f"/proc/{shell.pid}/exe"), grace
        self.first_seen = {}

    def end(self):
        """Ends the shell's children that have been stuck between fork and exec for the grace time."""
        for pid in children(self.shell.pid):
            try:
                forked = os.readlink(f"/proc/{pid}/exe") == self.image
            except OSError:
                continue
            if not forked:
                continue
            first = self.first_seen.setdefault(pid, time.monotonic())
            if time.monotonic() - first > self.grace:
                print(f"GNOME Shell's child {pid} stuck between fork and exec for {self.grace:.0f} s: ended",
                      file=sys.stderr, flush=True)
                os.kill(pid, signal.SIGKILL)
                del self.first_seen[pid]


def gnome_43_fractional_scales(features):
    """GNOME 43 (Debian 12) offers a monitor no fractional scale unless Mutter's framebuffer scaling,
    an experimental feature that its sessions leave off, is turned on, as its users do with
    gsettings; Debian 13's and testing's sessions turn it on (with Mutter's own scaling of X).
    Returns the features to set (None: the release's own, `features`, already offer them)."""
    if "scale-monitor-framebuffer" in features:
        return None
    print("GNOME's framebuffer scaling turned on, as this release's session leaves it off",
          file=sys.stderr, flush=True)
    return features + ["scale-monitor-framebuffer"]


def gnome_shell_50_overview_closed(overview, close):
    """GNOME Shell 50 closes the overview its start shows as the start ends, or not, and where it was
    closed before, may open it again (43 and 48 leave it open, and it stays closed once closed):
    it is closed, as often as it opens, until it has stayed closed for three seconds. `overview()`
    says whether it is open (None before the shell answers); `close()` closes it."""
    closed_since = []

    def stays_closed():
        shown = overview()
        if shown:
            close()
        if shown is not False:
            closed_since.clear()
            return False
        closed_since[:] = closed_since or [time.monotonic()]
        return time.monotonic() - closed_since[0] >= 3.0
    wait_until(stays_closed, 30, "the overview to close and stay closed")


def gnome_shell_parked_pointer(relative_motion):
    """GNOME's remote desktop moves the pointer by relative motion only, from where it is. GNOME Shell
    48 drops a new input device's first motion, made before the device is ready, so the pointer
    goes by way of a corner for every move, where the screen stops it wherever it was: the bottom
    right one, down to the bottom edge, then along it. (The top left one is the overview's hot
    corner; GNOME Shell 50 opens its overview on one diagonal motion into any corner, as if it had
    passed the hot corner; along the edges it does not.)"""
    relative_motion(0.0, 100000.0)
    relative_motion(100000.0, 0.0)


def gnome_remote_desktop_first_key(key, shift):
    """GNOME Shell 43's remote desktop drops the first key of a new keyboard device (48 and 50 not
    tried without): a key of no effect is its first."""
    key(shift, True)
    key(shift, False)


def kwin_without_file_capabilities(folder):
    """Debian's kwin_wayland (KWin 5.27 and 6) carries a file capability (CAP_SYS_NICE, to raise its
    own priority), and a container that may not grant it refuses to run the file: a copy without
    the capability runs anywhere. Returns the copy's path."""
    kwin = os.path.join(folder, "kwin_wayland")
    shutil.copy(shutil.which("kwin_wayland"), kwin)
    return kwin


def mozc_server_as_root(desktop):
    """Mozc's server (2.28, 2.29) will not run as root, and the tests run as root where CI runs
    them: fcitx5's mozc would wait for a server that ends as it starts. Where the tests are root,
    the server is started first in a user namespace of its own, where it is not (its user is
    root outside it, so that mozc's check of its peers' user holds both ways), with the desktop's
    home, where fcitx5's mozc finds it."""
    if os.geteuid() != 0:
        return
    os.makedirs(os.path.join(desktop.folder, ".config"), exist_ok=True)
    server = desktop.start(["unshare", "--user", "--map-user=1000", "--map-group=1000", "/usr/lib/mozc/mozc_server"])
    wait_until(lambda: os.path.exists(os.path.join(desktop.folder, ".config", "mozc", ".session.ipc"))
               or server.poll() is not None, 30, "mozc's server to start")
    assert server.poll() is None, f"mozc's server ended with {server.returncode}"


def fcitx5_qt_unfocused_context(click_elsewhere, click_back):
    """fcitx5's input context for Qt (5.0.16, 5.1.9, 5.1.16: Debian 12, 13, testing) now and then
    leaves the context it makes for a window unfocused, though the window and its input field have
    the focus (1 start in 8 on a loaded machine, a bare Qt window's field as the program's): fcitx5
    then composes nothing there. The window losing the focus and getting it back does not mend it;
    the field losing it to another control and getting it back does. A user clicks elsewhere and
    back, and so does this (keys would go through the input method)."""
    print("fcitx5's input context unfocused: the field clicked out of and back into", file=sys.stderr, flush=True)
    click_elsewhere()
    click_back()


def kwin_6_output_scale(config, connector, size, scale):
    """KWin 6 (Debian 13, testing) shows a new output at the scale it chooses itself (1 for one of no
    known size), whatever scale its command line asks for (KWin 5.27 takes that one), and keeps the
    scale a user chose in its output configuration (kwinoutputconfig.json), as Plasma's display
    settings write it: the output named `connector`, at its mode `size`, is written there at
    `scale` before KWin starts."""
    outputs = [{"connectorName": connector, "mode": {"width": size[0], "height": size[1], "refreshRate": 60000},
                "scale": scale}]
    setups = [{"lidClosed": False, "outputs": [{"enabled": True, "outputIndex": 0, "position": {"x": 0, "y": 0},
                                                "priority": 0}]}]
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "kwinoutputconfig.json"), "w", encoding="utf-8") as f:
        json.dump([{"name": "outputs", "data": outputs}, {"name": "setups", "data": setups}], f)


def kwin_click_until_picked(click, picked, tries=20):
    """KWin's window picker (queryWindowInfo, KWin 5.27 and 6) starts listening for the click that
    picks a window some time after the call, and says nothing when it does: a click before is the
    window's. The window is clicked until the picker has taken a click, as a user clicks again when
    the first did nothing. `picked(seconds)` waits that long for the picker's answer."""
    for _ in range(tries):
        click()
        if picked(0.5):
            return True
    return False


def mesa_22_softpipe(env):
    """Mesa 22.3's llvmpipe (Debian 12), which Qt's Wayland platform starts for EGL as the program
    starts, loses memory at the program's exit in a module it unloads then, which LeakSanitizer
    names for no suppression (seen on a 15-core machine; 2-core ones passed before). Mesa's
    softpipe, in its place, loses none; the program draws its windows without either."""
    env["GALLIUM_DRIVER"] = "softpipe"


def gnome_shell_43_box_keyboard(desktop, box, timeout):
    """A key pressed while the compositor hands the keyboard over to a new window can be lost on its
    way: GNOME Shell 43 through XWayland gives it to neither of the program's windows (X's own
    record of their key events shows none). So a box is answered once the X server gives it the
    keys, as a user answers it once the desktop shows it active."""
    wait_until(lambda: desktop.has_keyboard(box), timeout, "the warning box to have the keyboard")


def orca_51_keys_reach_the_program(program, key):
    """Orca 51 (Debian testing) hears the keys typed in the first moments after it starts listening,
    and yet, in most runs, none reaches the program for seconds (a Qt program's keys go through the
    accessibility bus to Orca first); whose fault that is, Orca's, the bus's or Qt's, is not known
    yet. Orca 43 and 48 pass the first key on. So End is pressed, as often as it takes, until the
    input's selection is gone."""
    pressed = [0.0]

    def selection_gone():
        if program.control("Edit1").queryText().getNSelections() == 0:
            return True
        if time.monotonic() - pressed[0] >= 0.5:
            key("End")
            pressed[0] = time.monotonic()
        return False
    wait_until(selection_gone, 15, "a key to reach the program with Orca listening")


def qt_6_11_unanswered_atspi_call(written):
    """at-spi2-core 2.62 (Debian testing) asks each application for the address of its own
    accessibility bus (GetApplicationBusAddress), which Qt 6.11's adaptor does not answer: Qt
    writes a line about it as the program starts, whatever the program. That line is taken out of
    what the program wrote; any other stays."""
    return "".join(line for line in written.splitlines(keepends=True)
                   if 'does not implement "GetApplicationBusAddress"' not in line)
