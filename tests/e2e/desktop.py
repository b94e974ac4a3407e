"""A desktop for end-to-end tests: an X server (Xvfb with the openbox window manager) or a Wayland
compositor (a headless weston, with or without XWayland), a private session bus with the
accessibility bus, and the program under test as a process of its own, driven only as a user drives
it (XTEST key presses and pointer clicks; where a compositor takes no synthetic input, the actions a
screen reader performs) and judged by what a user or the network sees: the texts of the controls
(AT-SPI), the windows and their properties, the cursor the server shows (XFixes), the queries that
reach the test resolver, and the exit code.

One desktop per test process: the accessibility library connects to one bus for the life of the
process.
"""
import collections
import contextlib
import ctypes
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from Xlib import X, XK, Xatom, display, error
from Xlib.ext import xtest
from Xlib.protocol import event

CAPTION = "Kelvarin  Vesk Ver 1.03    2011.5.29"

# The main window as designed (tests/layout.json, which the C++ layout tests read too), on a screen
# of 96, 120 (the design's), 144 and 192 dots per inch: the height of its font, the size of its
# client area, and where each control is in that area (left, top, width and height in pixels).
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "layout.json"), encoding="utf-8") as _layout:
    LAYOUTS = {int(dpi): layout for dpi, layout in json.load(_layout).items()}
BOUNDS = {dpi: {name: tuple(bounds) for name, bounds in layout["controls"].items()} for dpi, layout in LAYOUTS.items()}
DESIGN = BOUNDS[120]


def designed_bounds(name, dpi):
    """Where a control is in the client area on a screen of `dpi` dots per inch."""
    return BOUNDS[dpi][name]


YELLOW = (255, 255, 0)


def check_caption_reads(test, desktop, window, dpi):
    """The input's caption shows on its yellow, and its text reads there: a contrast of at least 4.5
    to 1 (WCAG 2), by the pixels on the screen."""
    x, y, width, height = designed_bounds("Label1", dpi)
    colours = collections.Counter(c for row in desktop.pixels(window, x, y, width, height) for c in row)
    test.assertEqual(colours.most_common(1)[0][0], YELLOW, "the caption's background")
    text = max(colours, key=lambda colour: contrast(colour, YELLOW))
    test.assertGreaterEqual(contrast(text, YELLOW), 4.5, f"the caption's text {text} on its yellow")


def selection_contrast(desktop, window, dpi):
    """The contrast of the input's selected text with its highlight, by the pixels on the screen:
    the input's text is selected as the window opens. Returns it with the highlight's colour and
    the field's, which differ where a selection shows."""
    x, y, width, height = designed_bounds("Edit1", dpi)
    rows = desktop.pixels(window, x, y, width, height)
    field = rows[height // 2][width - 8]  # right of the text
    # The text's middle rows, from inside the frame to a third of the way across: the selection.
    selected = [c for row in rows[height // 2 - height // 6:height // 2 + height // 6] for c in row[6:width // 3]]
    highlight = collections.Counter(selected).most_common(1)[0][0]
    text = max(selected, key=lambda colour: contrast(colour, highlight))
    return contrast(text, highlight), highlight, field


def window_face(desktop, window):
    """The colour of the window's face, below the log and clear of every control."""
    return desktop.pixels(window, 2, window.get_geometry().height - 2, 1, 1)[0][0]


def luminance(colour):
    """The relative luminance of an (red, green, blue) colour, as WCAG 2 measures it."""
    def linear(channel):
        c = channel / 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    red, green, blue = colour
    return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue)


def contrast(a, b):
    """The contrast of two colours, from 1 (the same) to 21 (black and white), as WCAG 2 measures it."""
    lighter, darker = sorted([luminance(a), luminance(b)], reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


@contextlib.contextmanager
def telling(describe):
    """A failure in the block also tells describe(): what it takes to understand the failure."""
    try:
        yield
    except AssertionError as failure:
        raise AssertionError(f"{failure}; {describe()}") from None


def log_end(log):
    """The last lines of `log`, a process's own account of itself, for a failure to tell."""
    with open(log, encoding="utf-8", errors="replace") as f:
        return "its log ends:\n" + "\n".join(f.read().splitlines()[-30:])


class _StuckForks:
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
        for pid in _children(self.shell.pid):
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


def _answers(address):
    """Whether a D-Bus bus answers at `address`."""
    from gi.repository import GLib
    try:
        _Bus(address)
        return True
    except GLib.Error:
        return False


def _end_recorded(pid_file):
    """Ends the process whose id `pid_file` holds, where it was written and the process still runs."""
    try:
        with open(pid_file, encoding="utf-8") as f:
            os.kill(int(f.read()), signal.SIGKILL)
    except (OSError, ValueError):
        pass


def _children(parent):
    """The processes whose parent is `parent`, by their ids."""
    children = []
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/stat", encoding="utf-8", errors="replace") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue
        if fields[1] == str(parent):
            children.append(int(entry))
    return children


def _x_socket_folder():
    """The folder of X servers' sockets, as a booted system has it (systemd's tmpfiles make it): the
    XWayland that a shell starts (GNOME's, KWin's) does not make it itself."""
    folder = "/tmp/.X11-unix"
    if not os.path.isdir(folder):
        os.mkdir(folder)
        os.chmod(folder, 0o1777)


def _die_with_parent():
    """In a child before it runs: the kernel ends it when the test process ends, however that ends."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def wait_until(condition, timeout=10.0, what="the condition"):
    """Polls until condition() is true (returns its value) or fails the test after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.02)


@contextlib.contextmanager
def busy_machine():
    """Keeps every core busy with processes of the program's own priority, as a build beside it does."""
    hogs = [subprocess.Popen([sys.executable, "-c", "while True: pass"], preexec_fn=_die_with_parent)
            for _ in range(2 * os.cpu_count())]
    try:
        yield
    finally:
        for hog in hogs:
            hog.kill()
            hog.wait()


FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "test-resolver")


def require_test_resolver():
    """Skips (or under CI=true fails) tests that would otherwise ask the machine's own resolver: the
    fixture's own check, which the C++ tests ask too."""
    check = subprocess.run([FIXTURE, "--check"], stderr=subprocess.PIPE, text=True)
    if check.returncode != 0:
        message = f"the test resolver is missing ({check.stderr.strip()}): run the tests through scripts/test-resolver"
        if os.environ.get("CI") == "true":
            raise AssertionError(message)
        raise unittest.SkipTest(f"no test resolver; {message}")


def resolver_queries():
    """The queries the test resolver has logged so far, as 'query[TYPE] NAME': the fixture's own
    reader of its log, which the C++ tests use too."""
    if not os.environ.get("KELVARIN_TEST_RESOLVER_LOG"):
        return []
    return subprocess.run([FIXTURE, "--queries"], stdout=subprocess.PIPE, text=True, check=True).stdout.splitlines()


class Desktop:
    """A desktop session: an X server (Xvfb at `dpi` dots per inch, with openbox unless window_manager
    is False); with server="weston" a headless Wayland compositor (with XWayland where xwayland is
    True); or a real desktop shell run headless, with its XWayland: server="gnome" (GNOME Shell, its
    text scaled to `dpi` as GNOME's settings scale it) or server="kwin" (KDE's KWin). And the
    session and accessibility buses. Sets its variables in this process's environment."""

    def __init__(self, dpi=96, window_manager=True, size=(1280, 1024), server="xvfb", xwayland=False, prefix=None):
        self.folder = tempfile.mkdtemp(prefix="kelvarin-e2e-")
        self.processes = []
        self._own_groups = set()  # the processes started in a process group of their own
        self.cleanups = []
        self.server = server
        try:
            self._start_session(dpi, window_manager, size, server, xwayland, prefix)
        except BaseException:
            self.close()  # what had started, a shell that did not answer among them
            raise

    def _start_session(self, dpi, window_manager, size, server, xwayland, prefix):
        runtime = os.path.join(self.folder, "runtime")
        os.mkdir(runtime, 0o700)
        # Qt exposes its widgets on the accessibility bus only to a screen reader, or when asked to.
        self.env = dict(os.environ, XDG_RUNTIME_DIR=runtime, HOME=self.folder, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        # Nothing of the session the tests are started from: its displays, its desktop's settings
        # and colour scheme (the configuration folders under HOME, and those named elsewhere), its
        # input method, its choices for Qt.
        for name in ["DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP",
                     "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_SESSION_VERSION", "KDE_FULL_SESSION",
                     "GNOME_DESKTOP_SESSION_ID", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                     "XDG_STATE_HOME", "XDG_DATA_DIRS", "GTK_THEME", "GTK_IM_MODULE", "QT_IM_MODULE", "XMODIFIERS",
                     "IBUS_ADDRESS", "IBUS_ADDRESS_FILE", "QT_QPA_PLATFORM", "QT_QPA_PLATFORMTHEME",
                     "QT_STYLE_OVERRIDE", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                     "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI", "QT_WAYLAND_DECORATION",
                     "QT_WAYLAND_DISABLE_WINDOWDECORATION", "DBUS_SESSION_BUS_ADDRESS", "DBUS_SYSTEM_BUS_ADDRESS"]:
            self.env.pop(name, None)
            os.environ.pop(name, None)
        # Programs, desktop entries and icons installed under `prefix` are found first, as those
        # installed under /usr/local are.
        installed = [os.path.join(prefix, "share")] if prefix else []
        self.env["XDG_DATA_DIRS"] = ":".join(installed + ["/usr/local/share", "/usr/share"])
        if prefix:
            self.env["PATH"] = os.path.join(prefix, "bin") + os.pathsep + self.env["PATH"]
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self._start_bus("session", ["ca.desrt.dconf", "org.a11y.Bus"])
        self._start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        _x_socket_folder()
        if server == "xvfb":
            self.env["DISPLAY"] = self._start_xvfb(dpi, size)
        elif server == "weston":
            self._start_weston(xwayland)
        elif server == "gnome":
            self._start_gnome(size, dpi)
        elif server == "kwin":
            self._start_kwin(size)
        else:
            raise ValueError(f"no such desktop: {server}")
        self.x = self.root = None
        if "DISPLAY" in self.env:
            os.environ.update(self.env)  # XAUTHORITY, where the server asks for it
            self.x = display.Display(self.env["DISPLAY"])
            self.root = self.x.screen().root
            self.x.xfixes_query_version()
            # Where programs answer pings (sync_with).
            self.root.change_attributes(event_mask=X.StructureNotifyMask)
            self._pings = 0
        if server == "gnome":
            self._start_gnome_settings()
        elif dpi != 96:
            self.set_resolution(dpi)
        # The window manager gives a new window the keyboard focus (a headless compositor has no keyboard).
        self.gives_focus = (server == "xvfb" and window_manager) or server in ("gnome", "kwin")
        if server == "xvfb" and window_manager:
            self._start(["openbox", "--sm-disable"])
            self._wait_for_window_manager()
        # GNOME takes input from its remote desktop interface, KWin's pointer from its fake input
        # protocol: XWayland's XTEST stays inside XWayland, short of what the shell draws itself.
        if server == "gnome":
            self.input = _RemoteDesktop(self.env, size)
        elif server == "kwin" and os.environ.get("KELVARIN_KWIN_INPUT"):  # the tests' helper, where built
            self.input = _KWinInput(self.x, self._start([os.environ["KELVARIN_KWIN_INPUT"]], stdin=subprocess.PIPE,
                                                        stdout=subprocess.PIPE, stderr=None))
        else:
            self.input = _XTest(self.x) if self.x and server != "kwin" else None
        os.environ.update(self.env)

    def _start_bus(self, name, services):
        """A bus of the desktop's own: only the services named (by their D-Bus names) can be started
        on it, so that nothing else installed (portals, file systems, calendars) takes part."""
        folder = os.path.join(self.folder, f"{name}-services")
        os.mkdir(folder)
        for service in services:
            source = f"/usr/share/dbus-1/services/{service}.service"
            if os.path.exists(source):
                shutil.copy(source, folder)
        config = os.path.join(self.folder, f"{name}-bus.conf")
        with open(config, "w", encoding="utf-8") as f:
            f.write(f"""<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir={self.folder}</listen>
  <servicedir>{folder}</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
""")
        bus = self._start(["dbus-daemon", f"--config-file={config}", "--nofork", "--print-address=1"],
                          stdout=subprocess.PIPE)
        return bus.stdout.readline().decode().strip()

    def _start_gnome(self, size, dpi):
        """GNOME Shell, headless, on a monitor of `size` pixels, its text scaled to `dpi`. The shell
        does not start without a system bus: one of the desktop's own stands in for it."""
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = self._start_bus("system", [])
        for schema, key, value in [
                ("org.gnome.desktop.interface", "text-scaling-factor", str(dpi / 96)),
                ("org.gnome.desktop.interface", "enable-animations", "false"),
                ("org.gnome.desktop.notifications", "show-banners", "false"),
                ("org.gnome.shell", "welcome-dialog-last-shown-version", "'999'")]:
            self.gsettings(schema, key, value)
        log = os.path.join(self.folder, "gnome-shell.log")
        with open(log, "w", encoding="utf-8") as out:
            # In a process group of its own: the shell forks its XWayland and a helper, which outlive it
            # unless the whole group is ended.
            shell = self._start(["gnome-shell", "--headless", "--wayland", "--virtual-monitor", f"{size[0]}x{size[1]}"],
                                stdout=out, stderr=subprocess.STDOUT, process_group=0)

        def said(pattern):
            with open(log, encoding="utf-8", errors="replace") as f:
                return re.search(pattern, f.read())
        with telling(lambda: log_end(log)):
            self.env["DISPLAY"] = wait_until(lambda: said(r"Using public X11 display (:\d+)"), 60,
                                             "GNOME Shell's XWayland").group(1)
            self.env["WAYLAND_DISPLAY"] = wait_until(lambda: said(r"Using Wayland display name '([^']+)'"),
                                                     what="GNOME Shell's Wayland display").group(1)
        runtime = self.env["XDG_RUNTIME_DIR"]
        self.env["XAUTHORITY"] = os.path.join(runtime, wait_until(
            lambda: next((f for f in os.listdir(runtime) if f.startswith(".mutter-Xwaylandauth.")), None),
            what="XWayland's authority file"))
        self.env.update(XDG_SESSION_TYPE="wayland", XDG_CURRENT_DESKTOP="GNOME")
        self.shell_log = log
        stuck = _StuckForks(shell)

        def started():
            stuck.end()
            return said(r"GNOME Shell started at")
        # The shell's start ends in its overview (it says when in its log, GNOME 43 and 48 alike); it
        # answers on the bus before. Open, the overview keeps the focus from new windows.
        with telling(lambda: log_end(log)):
            wait_until(started, 60, "GNOME Shell to start")
            self._close_overview()

    _OVERVIEW = ("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell", "OverviewActive")

    def _overview(self):
        """Whether GNOME Shell shows its overview (None before it answers)."""
        return _Bus(self.env["DBUS_SESSION_BUS_ADDRESS"]).get_property(*self._OVERVIEW)

    def _close_overview(self):
        """The shell's start shows its overview, which keeps the focus from new windows. GNOME
        Shell 43 and 48 leave it open. GNOME Shell 50 closes it itself as its start ends, or not,
        and where it was closed before, may open it again: it is closed, as often as it opens,
        until it has stayed closed for three seconds."""
        closed_since = []

        def stays_closed():
            overview = self._overview()
            if overview:
                _Bus(self.env["DBUS_SESSION_BUS_ADDRESS"]).set_property(*self._OVERVIEW, False)
            if overview is not False:
                closed_since.clear()
                return False
            closed_since[:] = closed_since or [time.monotonic()]
            return time.monotonic() - closed_since[0] >= 3.0
        wait_until(stays_closed, 30, "the overview to close and stay closed")

    def gsettings(self, schema, key, value):
        """Sets one of GNOME's settings, as its settings panel does; the shell and the settings
        daemon follow it."""
        subprocess.run(["gsettings", "set", schema, key, value], env=self.env, check=True)

    def _start_gnome_settings(self):
        """GNOME's settings daemon for X programs: it gives them the resolution (Xft.dpi) that the
        text scaling factor makes, as in a GNOME session."""
        self._start(["/usr/libexec/gsd-xsettings"])
        wait_until(lambda: b"Xft.dpi" in (self._property(self.root, "RESOURCE_MANAGER") or b""), 30,
                   "GNOME's settings daemon to give the resolution")

    def _start_kwin(self, size):
        """KWin, headless, on a virtual output of `size` pixels, with its XWayland. KWin starts a
        program of the test's own as it starts a session's, which writes down the session's
        variables (the displays)."""
        # The packaged KWin carries file capabilities (to raise its own priority), which a container
        # refuses to grant: a copy without them runs there too.
        kwin = os.path.join(self.folder, "kwin_wayland")
        shutil.copy(shutil.which("kwin_wayland"), kwin)
        version = subprocess.run([kwin, "--version"], stdout=subprocess.PIPE, text=True, env=self.env).stdout
        recorded, child = os.path.join(self.folder, "kwin-session"), os.path.join(self.folder, "session-child")
        # KWin starts it in a session of its own, which outlives KWin: it leaves its process id to be ended.
        session_pid = os.path.join(self.folder, "session-child.pid")
        with open(child, "w", encoding="utf-8") as f:
            f.write(f"#!/bin/sh\necho $$ > {session_pid}\n"
                    f"env > {recorded}.new && mv {recorded}.new {recorded}\nexec sleep infinity\n")
        os.chmod(child, 0o755)
        self.cleanups.append(lambda: _end_recorded(session_pid))
        # KWin 6 lets only the clients it trusts use its fake input: the tests' is.
        with open(os.path.join(self.folder, "kwin.log"), "w", encoding="utf-8") as out:
            self._start([kwin, "--virtual", "--xwayland", "--width", str(size[0]), "--height", str(size[1]),
                         "--no-lockscreen", child], stdout=out, stderr=subprocess.STDOUT,
                        env=dict(self.env, KWIN_WAYLAND_NO_PERMISSION_CHECKS="1"))

        def session():
            if not os.path.exists(recorded):
                return None
            with open(recorded, encoding="utf-8") as f:
                variables = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
            assert variables.get("DISPLAY"), "KWin started its session without an X display (XWayland)"
            return variables
        with telling(lambda: log_end(os.path.join(self.folder, "kwin.log"))):
            variables = wait_until(session, 60, "KWin to start its session")
        for name in ["DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"]:
            if variables.get(name):
                self.env[name] = variables[name]
        # As Plasma's session names itself to its programs (Qt then reads KDE's settings).
        self.env.update(XDG_SESSION_TYPE="wayland", XDG_CURRENT_DESKTOP="KDE",
                        KDE_SESSION_VERSION=re.search(r"(\d+)\.", version).group(1))

    def _wait_for_window_manager(self):
        """Returns once the window manager manages new windows. It names itself on the root window
        (_NET_SUPPORTING_WM_CHECK) before it has finished starting, and a window mapped meanwhile
        stays unmapped and unmanaged: so a window of the desktop's own is mapped until the window
        manager lists it."""
        wait_until(lambda: self._property(self.root, "_NET_SUPPORTING_WM_CHECK"), what="the window manager")
        probe = self.root.create_window(0, 0, 10, 10, 0, self.x.screen().root_depth)
        probe.set_wm_name("window manager check")
        try:
            def managed():
                probe.map()
                self.x.sync()
                return probe.id in (self._property(self.root, "_NET_CLIENT_LIST") or [])
            wait_until(managed, timeout=60, what="the window manager to manage windows")
        finally:
            probe.destroy()
            self.x.sync()

    def set_resolution(self, dpi):
        """The resolution the desktop gives programs started from now on, as a desktop session sets
        it: the Xft.dpi resource."""
        self.root.change_property(self.x.intern_atom("RESOURCE_MANAGER"), Xatom.STRING, 8,
                                  f"Xft.dpi:\t{dpi}\n".encode())
        self.x.sync()

    def start_input_method(self):
        """An ibus daemon of the desktop's own, for programs started from now on, with a panel that
        records where each input field's caret is said to be: where the panel opens the candidates.
        Returns a function that gives the places recorded so far, as (x, y, width, height)."""
        address = f"unix:path={os.path.join(self.folder, 'ibus')}"
        daemon = self._start(["ibus-daemon", "--panel=disable", "--config=disable", "--emoji-extension=disable",
                              f"--address={address}"])
        # Programs find the daemon by the file it names: not by the one that ibus writes under the
        # user's configuration, the machine's id and the display's number, where another input
        # method (fcitx5's ibus front end, the user's own daemon) may write its own.
        address_file = os.path.join(self.folder, "ibus-address")
        with open(address_file, "w", encoding="utf-8") as f:
            f.write(f"IBUS_ADDRESS={address}\nIBUS_DAEMON_PID={daemon.pid}\n")
        self.env.update(IBUS_ADDRESS=address, IBUS_ADDRESS_FILE=address_file, QT_IM_MODULE="ibus")
        # The panel's bus connects once: to a daemon that listens.
        wait_until(lambda: _answers(address), 30, "the ibus daemon to answer")
        places = os.path.join(self.folder, "caret-places")
        with open(places, "w", encoding="utf-8") as out:
            self._start([sys.executable, os.path.join(os.path.dirname(__file__), "ibus_panel.py")], stdout=out,
                        stderr=subprocess.STDOUT)
        with telling(lambda: log_end(places)):
            wait_until(lambda: "panel" in open(places, encoding="utf-8").read().splitlines(), 30,
                       "the input method's panel to be the daemon's")

        def recorded():
            with open(places, encoding="utf-8") as f:
                return [tuple(int(v) for v in line.split()[1:]) for line in f if line.startswith("caret ")]
        return recorded

    def client_origin(self, window):
        """Where a window's client area starts on the screen."""
        origin = window.translate_coords(self.root, 0, 0)
        return -origin.x, -origin.y

    def _start_xvfb(self, dpi, size):
        read, write = os.pipe()
        self.x_server = self._start(["Xvfb", "-displayfd", str(write), "-screen", "0", f"{size[0]}x{size[1]}x24",
                     "-dpi", str(dpi), "-nolisten", "tcp", "-noreset"], pass_fds=(write,))
        os.close(write)
        # The server writes the number, then a line break: closing the pipe before the second write
        # would end the server.
        with os.fdopen(read, "rb") as pipe:
            return ":" + pipe.readline().decode().strip()

    def _start_weston(self, xwayland):
        """As a Wayland session sets it up: WAYLAND_DISPLAY and XDG_SESSION_TYPE, and DISPLAY where
        the compositor runs XWayland (which it starts at the first X client)."""
        socket, log = "wayland-kelvarin", os.path.join(self.folder, "weston.log")
        command = ["weston", "--backend=headless-backend.so", f"--socket={socket}", "--idle-time=0", f"--log={log}"]
        self._start(command + (["--xwayland"] if xwayland else []))
        wait_until(lambda: os.path.exists(os.path.join(self.env["XDG_RUNTIME_DIR"], socket)), what="weston")
        self.env.update(WAYLAND_DISPLAY=socket, XDG_SESSION_TYPE="wayland")
        # Mesa 22.3's llvmpipe (Debian 12), which Qt's Wayland platform starts for EGL as the program
        # starts, loses memory at the program's exit in a module it unloads then, which LeakSanitizer
        # names for no suppression (seen on a 15-core machine; 2-core ones passed before). Mesa's softpipe,
        # in its place, loses none; the program draws its windows without either.
        self.env["GALLIUM_DRIVER"] = "softpipe"
        if xwayland:
            def listening():
                with open(log, encoding="utf-8", errors="replace") as f:
                    return re.search(r"xserver listening on display (:\d+)", f.read())
            self.env["DISPLAY"] = wait_until(listening, what="XWayland").group(1)

    def _start(self, command, **options):
        options.setdefault("stdout", subprocess.DEVNULL)
        options.setdefault("stderr", subprocess.DEVNULL)
        options.setdefault("env", self.env)
        process = subprocess.Popen(command, preexec_fn=_die_with_parent, **options)
        self.processes.append(process)
        if options.get("process_group") == 0:
            self._own_groups.add(process)
        return process

    def close(self):
        for cleanup in self.cleanups:
            cleanup()
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
            if process in self._own_groups:
                try:
                    os.killpg(process.pid, signal.SIGKILL)  # what it forked, in its group
                except ProcessLookupError:
                    pass
        shutil.rmtree(self.folder, ignore_errors=True)

    def _property(self, window, name, kind=X.AnyPropertyType):
        prop = window.get_full_property(self.x.intern_atom(name), kind)
        return prop.value if prop else None

    def x_settings(self):
        """The settings the desktop gives X programs (XSETTINGS), as its settings daemon's property holds them."""
        owner = self.x.get_selection_owner(self.x.intern_atom("_XSETTINGS_S0"))
        return bytes(self._property(owner, "_XSETTINGS_SETTINGS") or b"") if owner else b""

    def top_level_windows(self):
        """The clients' shown top-level windows: the managed ones where the window manager lists them,
        else the shown children of the root and of the frames around them."""
        managed = self._property(self.root, "_NET_CLIENT_LIST")
        if managed is not None:
            return [self.x.create_resource_object("window", w) for w in managed]
        shown = []
        for window in self.root.query_tree().children:
            try:
                if window.get_attributes().map_state == X.IsViewable:
                    shown += [window] + window.query_tree().children
            except error.BadWindow:  # closed meanwhile
                continue
        return shown

    def popups(self):
        """The windows the server shows outside the window manager's care: menus, tooltips."""
        shown = set()
        for window in self.root.query_tree().children:
            try:
                attributes = window.get_attributes()
            except error.BadWindow:  # closed meanwhile
                continue
            if attributes.override_redirect and attributes.map_state == X.IsViewable:
                shown.add(window.id)
        return shown

    def window_named(self, title):
        for window in self.top_level_windows():
            try:
                name = self._property(window, "_NET_WM_NAME") or window.get_wm_name()
            except error.BadWindow:  # closed meanwhile
                continue
            if isinstance(name, bytes):
                name = name.decode("utf-8")
            if name == title:
                return window
        return None

    def has_keyboard(self, window):
        """Whether the X server gives keys to `window` now (its input focus is the window or inside it)."""
        focus = self.x.get_input_focus().focus  # or None or PointerRoot, as numbers
        while not isinstance(focus, int) and focus.id != self.root.id:
            if focus.id == window.id:
                return True
            try:
                focus = focus.query_tree().parent
            except error.BadWindow:  # closed meanwhile
                return False
        return False

    def focus_report(self):
        """Where the desktop has the focus, and what a shell said last: for a failure to tell."""
        active = self._property(self.root, "_NET_ACTIVE_WINDOW") if self.root else None
        try:
            name = self.text_property(self.x.create_resource_object("window", active[0]), "_NET_WM_NAME") \
                if active and active[0] else None
        except error.XError:
            name = "(gone)"
        report = f"the active window is {name!r}"
        if self.server == "gnome":
            overview = self._overview()
            with open(self.shell_log, encoding="utf-8", errors="replace") as f:
                said = f.read().splitlines()[-15:]
            report += f"; GNOME's overview is {'open' if overview else 'closed'}; its log ends:\n" + "\n".join(said)
        return report

    def allowed_actions(self, window):
        """What the window manager lets the user do with a window (_NET_WM_ALLOWED_ACTIONS), as
        "CLOSE", "MINIMIZE", "RESIZE"...: its frame's buttons and edges follow them."""
        atoms = self._property(window, "_NET_WM_ALLOWED_ACTIONS") or []
        return {self.x.get_atom_name(atom).removeprefix("_NET_WM_ACTION_") for atom in atoms}

    def is_modal(self, window):
        state = self._property(window, "_NET_WM_STATE") or []
        return self.x.intern_atom("_NET_WM_STATE_MODAL") in state

    def pixels(self, window, x, y, width, height):
        """The colours a window shows in a rectangle of its own, as rows of (red, green, blue)."""
        image = window.get_image(x, y, width, height, X.ZPixmap, 0xffffffff)
        data, stride = image.data, len(image.data) // height
        return [[(data[row * stride + 4 * col + 2], data[row * stride + 4 * col + 1], data[row * stride + 4 * col])
                 for col in range(width)] for row in range(height)]

    def window_icon(self, window):
        """The icon a window gives task bars and switchers (_NET_WM_ICON): its images by size, each
        as its width, height and pixels."""
        values = list(self._property(window, "_NET_WM_ICON", Xatom.CARDINAL) or [])
        images = {}
        while values:
            width, height = values[0], values[1]
            images[width] = (width, height, tuple(values[2:2 + width * height]))
            values = values[2 + width * height:]
        return images

    def text_property(self, window, name):
        value = self._property(window, name)
        return value.decode("utf-8") if isinstance(value, bytes) else value

    def requested_position(self, window):
        """The position a window asks for in WM_NORMAL_HINTS, if it says it was given by the user."""
        hints = self._property(window, "WM_NORMAL_HINTS", Xatom.WM_SIZE_HINTS)
        if not hints or not hints[0] & 1:  # USPosition
            return None
        return hints[1], hints[2]

    def wait_for_frame(self, window):
        """The window manager's frame around a window: its left, right, top and bottom widths."""
        return tuple(wait_until(lambda: self._property(window, "_NET_FRAME_EXTENTS"), what="the window's frame"))

    def close_window(self, window):
        """The close box: WM_DELETE_WINDOW, as a window manager sends it."""
        protocols = self.x.intern_atom("WM_PROTOCOLS")
        message = event.ClientMessage(window=window, client_type=protocols,
                                      data=(32, [self.x.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        window.send_event(message)
        self.x.sync()

    def activate(self, window):
        """Brings a window to the front with the focus, as a task bar does."""
        message = event.ClientMessage(window=window, client_type=self.x.intern_atom("_NET_ACTIVE_WINDOW"),
                                      data=(32, [2, X.CurrentTime, 0, 0, 0]))
        self.root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.x.sync()

    # Input as a keyboard and a mouse give it: through XTEST, or the shell's remote desktop interface.
    def key(self, name, modifiers=()):
        """Presses and releases the key with the X keysym `name` ("Return", "Tab", "a", ...)."""
        self._tap(XK.string_to_keysym(name), [XK.string_to_keysym(m) for m in modifiers])

    def _tap(self, keysym, modifiers):
        for m in modifiers:
            self.input.key(m, True)
        self.input.key(keysym, True)
        self.input.key(keysym, False)
        for m in reversed(modifiers):
            self.input.key(m, False)
        self.input.flush()

    def select_line(self):
        """Selects the whole text of a one-line field from the keyboard, so that typing replaces it."""
        self.key("Home")
        self.key("End", ("Shift_L",))

    def hold_key(self, name, seconds):
        """Holds a key down for `seconds`: the server repeats it as X repeats a held key (a release
        and a press with one time stamp for each repeat, or presses alone to a client that asks)."""
        keysym = XK.string_to_keysym(name)
        self.input.key(keysym, True)
        self.input.flush()
        time.sleep(seconds)
        self.input.key(keysym, False)
        self.input.flush()

    def type(self, text):
        """Types ASCII text key by key, with Shift where the keyboard needs it."""
        for char in text:
            keysym = XK.string_to_keysym(_KEY_NAMES.get(char, char))
            shifted = self.input.needs_shift(keysym)
            self._tap(keysym, [XK.string_to_keysym("Shift_L")] if shifted else [])

    def move_to(self, x, y):
        self.input.move(int(x), int(y))
        self.input.flush()

    def click(self, x, y, button=1):
        """A click. The window manager takes each click first (click to focus) and lets it go on to
        the window after, while keys go straight to the window: wait for the click's effect before
        pressing keys."""
        self.move_to(x, y)
        self.input.button(button, True)
        self.input.button(button, False)
        self.input.flush()

    def pointer(self):
        """Where the X server has the pointer on the screen."""
        position = self.root.query_pointer()
        return position.root_x, position.root_y

    def sync_with(self, window):
        """Returns once the program of `window` has handled every event the server sent it so far,
        and the server has done what it asked meanwhile: the program answers a ping from the window
        manager's protocol (_NET_WM_PING) in turn, after them."""
        self._pings += 1
        protocols, ping = self.x.intern_atom("WM_PROTOCOLS"), self.x.intern_atom("_NET_WM_PING")
        window.send_event(event.ClientMessage(window=window, client_type=protocols,
                                              data=(32, [ping, self._pings, window.id, 0, 0])))
        self.x.sync()

        def answered():
            while self.x.pending_events():
                reply = self.x.next_event()
                if (reply.type == X.ClientMessage and reply.client_type == protocols
                        and list(reply.data[1][:2]) == [ping, self._pings]):
                    return True
            return False
        wait_until(answered, timeout=30, what="the program to answer a ping")

    def cursor(self):
        """The cursor the server shows now: (width, height, hot x, hot y)."""
        image = self.x.xfixes_get_cursor_image(self.root)
        return image.width, image.height, image.xhot, image.yhot

    def cursors_until_back_to(self, shape, timeout=5.0):
        """The cursors the server shows, each once as it changes, from now until it shows `shape`
        again after another one, or for `timeout` seconds. Only the X server is asked: a program that
        blocks answers nothing else meanwhile."""
        shapes = [self.cursor()]
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and not (len(shapes) > 1 and shapes[-1] == shape):
            if self.cursor() != shapes[-1]:
                shapes.append(self.cursor())
            time.sleep(0.01)
        return shapes


_KEY_NAMES = {".": "period", "-": "minus", " ": "space", "$": "dollar", ":": "colon", "_": "underscore"}
# Mouse buttons by their Linux codes, as compositors take them: BTN_LEFT, BTN_MIDDLE, BTN_RIGHT.
_LINUX_BUTTONS = {1: 0x110, 2: 0x112, 3: 0x111}


class _XTest:
    """Input through the X server's XTEST extension: keys by the keyboard's key codes."""

    def __init__(self, x):
        self.x = x

    def key(self, keysym, down):
        code = self.x.keysym_to_keycode(keysym)
        assert code, f"no key for keysym {keysym:#x}"
        xtest.fake_input(self.x, X.KeyPress if down else X.KeyRelease, code)

    def needs_shift(self, keysym):
        return self.x.keycode_to_keysym(self.x.keysym_to_keycode(keysym), 0) != keysym

    def move(self, x, y):
        xtest.fake_input(self.x, X.MotionNotify, x=x, y=y)

    def button(self, number, down):
        xtest.fake_input(self.x, X.ButtonPress if down else X.ButtonRelease, number)

    def flush(self):
        self.x.sync()


class _KWinInput(_XTest):
    """Input in KWin through its fake input protocol (tests/support/kwin_input.c): the pointer,
    which reaches KWin's title bars, and keys, by their Linux codes (X's less 8), as KWin's own
    keyboard gives them. XTEST keys stay inside XWayland, and in KWin 6.7 reach no window (the
    window that has the focus loses it)."""

    def __init__(self, x, helper):
        super().__init__(x)
        self.helper = helper

    def _send(self, line):
        self.helper.stdin.write(f"{line}\n".encode())
        self.helper.stdin.flush()
        answer = self.helper.stdout.readline()
        assert answer == b"ok\n", f"KWin's fake input answered {answer!r} to {line!r}"

    def move(self, x, y):
        self._send(f"move {x} {y}")

    def button(self, number, down):
        self._send(f"button {_LINUX_BUTTONS[number]} {int(down)}")

    def key(self, keysym, down):
        code = self.x.keysym_to_keycode(keysym)
        assert code, f"no key for keysym {keysym:#x}"
        self._send(f"key {code - 8} {int(down)}")


class _Bus:
    """Calls on a D-Bus bus, by its address."""

    def __init__(self, address):
        from gi.repository import Gio
        flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
        self.connection = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)

    def call(self, destination, path, interface, method, signature=None, *arguments):
        from gi.repository import GLib
        parameters = GLib.Variant(signature, arguments) if signature else None
        reply = self.connection.call_sync(destination, path, interface, method, parameters, None, 0, -1, None)
        return reply.unpack() if reply else ()

    def own(self, name):
        self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName", "(su)", name, 4)

    def get_property(self, destination, path, interface, name):
        """The property's value, or None where it cannot be read (the service not there yet)."""
        try:
            return self.call(destination, path, "org.freedesktop.DBus.Properties", "Get", "(ss)", interface, name)[0]
        except Exception:  # GLib's error for a name without owner, a call refused
            return None

    def set_property(self, destination, path, interface, name, value):
        from gi.repository import GLib
        self.call(destination, path, "org.freedesktop.DBus.Properties", "Set", "(ssv)", interface, name,
                  GLib.Variant("b", value) if isinstance(value, bool) else value)


class _RemoteDesktop:
    """Input through GNOME's remote desktop interface (Mutter's), as a remote desktop client gives
    it, for X and Wayland windows alike: keys by their keysyms, the pointer moved by relative
    motion from the corner where it is parked, buttons by their Linux codes."""

    _SERVICE = "org.gnome.Mutter.RemoteDesktop"

    def __init__(self, env, size):
        self.bus = _Bus(env["DBUS_SESSION_BUS_ADDRESS"])
        self.session = self.bus.call(self._SERVICE, "/org/gnome/Mutter/RemoteDesktop", self._SERVICE, "CreateSession")[0]
        self._session("Start")
        self.corner = (size[0] - 1, size[1] - 1)
        self._park()
        # A key of no effect, which the compositor takes as the new keyboard's first (it dropped the
        # first key that typed).
        self.key(XK.string_to_keysym("Shift_L"), True)
        self.key(XK.string_to_keysym("Shift_L"), False)

    def _park(self):
        """To the bottom right corner, where the screen stops the pointer wherever it was (the top
        left one is the overview's hot corner): down to the bottom edge, then along it. (GNOME
        Shell 50 opens its overview on one diagonal motion there, as if it had passed the hot
        corner; along the edges it does not.)"""
        self._session("NotifyPointerMotionRelative", "(dd)", 0.0, 100000.0)
        self._session("NotifyPointerMotionRelative", "(dd)", 100000.0, 0.0)

    def _session(self, method, signature=None, *arguments):
        return self.bus.call(self._SERVICE, self.session, f"{self._SERVICE}.Session", method, signature, *arguments)

    def key(self, keysym, down):
        self._session("NotifyKeyboardKeysym", "(ub)", keysym, down)

    def needs_shift(self, keysym):
        return False  # a keysym is the character itself

    def move(self, x, y):
        # From the corner every time, so that a motion the compositor dropped leaves no error in the
        # next: GNOME Shell 48 drops a new input device's first motion, made before the device is ready.
        self._park()
        self._session("NotifyPointerMotionRelative", "(dd)", float(x - self.corner[0]), float(y - self.corner[1]))

    def button(self, number, down):
        self._session("NotifyPointerButton", "(ib)", _LINUX_BUTTONS[number], down)

    def flush(self):
        pass  # each call returns once the compositor has the input


class Program:
    """The program as its own process on the desktop."""

    def __init__(self, desktop, command, env=None):
        self.desktop = desktop
        self.output = tempfile.NamedTemporaryFile(prefix="kelvarin-output-", dir=desktop.folder, delete=False)
        self.process = subprocess.Popen(command, env=dict(desktop.env, **(env or {})), stdout=self.output,
                                        stderr=subprocess.STDOUT, start_new_session=True,
                                        preexec_fn=_die_with_parent)
        self.window = None
        self._app = None

    def wait_for_window(self, timeout=10.0):
        def shown():
            if self.process.poll() is not None:
                raise AssertionError(f"the program ended with {self.process.returncode}: {self.log()}")
            return self.desktop.window_named(CAPTION)
        with telling(lambda: f"the program wrote: {self.log()!r}"):
            self.window = wait_until(shown, timeout, "the main window")
        return self.window

    def log(self):
        with open(self.output.name, encoding="utf-8", errors="replace") as f:
            return f.read()

    def state(self):
        """Whether the program still runs, and what it wrote: for a failure to tell."""
        code = self.process.poll()
        return f"{'still runs' if code is None else f'ended with {code}'}, and wrote {self.log()!r}"

    def platform_plugins(self):
        """The Qt platform plugins the running program has loaded, by their file names."""
        with open(f"/proc/{self.process.pid}/maps", encoding="utf-8") as maps:
            return sorted({re.search(r"[^/]+$", line.split()[-1]).group(0) for line in maps
                           if "/plugins/platforms/" in line})

    def wait_for_exit(self, timeout=10.0):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program did not end") from None

    def stop(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        self.output.close()

    def stop_until_gone(self):
        """Ends the program and waits until the desktop shows its window no more, so that the next
        program's window is the only one of its caption."""
        self.stop()
        wait_until(lambda: self.desktop.window_named(CAPTION) is None, what="the window to go")

    # What the user sees of the controls, through the accessibility bus.
    def applications(self):
        """The applications that assistive technology finds for the program's process."""
        import pyatspi  # after the desktop has set the bus address
        return [app for app in pyatspi.Registry.getDesktop(0) if app is not None and app.get_process_id() == self.process.pid]

    def accessible(self):

        def find():
            # Once it has its windows.
            return next((app for app in self.applications() if app.childCount > 0), None)
        if self._app is None:
            self._app = wait_until(find, 10, "the program on the accessibility bus")
        return self._app

    def controls(self):
        """The main window's controls by their names in the program, found by role and name."""
        import pyatspi
        found = {}

        def visit(node):
            for child in node:
                if child is None:
                    continue
                role, name = child.getRole(), child.name
                if role == pyatspi.ROLE_PUSH_BUTTON:
                    found[{"変換": "Button1", "終了": "Button3", "消去": "Button4"}.get(name, name)] = child
                elif role == pyatspi.ROLE_CHECK_BOX:
                    found["CheckBox1"] = child
                elif role == pyatspi.ROLE_LABEL:
                    found["Label1"] = child
                elif role == pyatspi.ROLE_TEXT:
                    found[{"変換結果": "Edit3", "ログ": "Memo1"}.get(name, "Edit1")] = child
                visit(child)
        for window in self.accessible():
            if window is not None and window.name == CAPTION:
                visit(window)
        return found

    def control(self, name):
        return wait_until(lambda: self.controls().get(name), 10, f"the control {name}")

    def text(self, name):
        node = self.control(name)
        if name in ("Edit1", "Edit3", "Memo1"):
            return node.queryText().getText(0, -1)
        return node.name

    def log_lines(self):
        return [line for line in self.text("Memo1").split("\n") if line]

    def focused(self):
        import pyatspi
        for name, node in self.controls().items():
            if node.getState().contains(pyatspi.STATE_FOCUSED):
                return name
        return None

    @contextlib.contextmanager
    def state_changes(self):
        """Records the state changes the program announces to assistive technology, as a list of
        (role, state, value), until the block ends; pump_events() brings in what has been sent."""
        import pyatspi
        changes = []

        def changed(event):
            changes.append((event.source.getRole(), event.type.minor, event.detail1))
        pyatspi.Registry.registerEventListener(changed, "object:state-changed")
        try:
            # The program sends events only once it knows someone listens: wait for one it sends
            # anyway, the focus moving on and back.
            focus = self.focused()
            self.desktop.key("Tab")
            wait_until(lambda: self.pump_events() or any(state == "focused" for _, state, _ in changes),
                       what="the program to announce focus changes")
            self.desktop.key("Tab", ("Shift_L",))
            wait_until(lambda: self.pump_events() or self.focused() == focus, what=f"the focus back on {focus}")
            self.pump_events()
            changes.clear()
            yield changes
        finally:
            pyatspi.Registry.deregisterEventListener(changed, "object:state-changed")

    @staticmethod
    def pump_events():
        """Hands the accessibility events received so far to their listeners."""
        from gi.repository import GLib
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass

    def centre(self, name):
        import pyatspi
        box = self.control(name).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return box.x + box.width // 2, box.y + box.height // 2

    def press(self, name):
        """Presses a button, or toggles a check box, as a screen reader does."""
        actions = self.control(name).queryAction()
        for i in range(actions.nActions):
            if actions.getName(i) in ("Press", "Toggle"):
                actions.doAction(i)
                return
        raise AssertionError(f"{name} has no press action")

    def set_text(self, name, text):
        """Sets a field's text, as a screen reader does."""
        self.control(name).queryEditableText().setTextContents(text)

    def click(self, name):
        """Clicks a control as a user does, the pointer seen over it first (the X server has it
        there: a press the compositor sends on before would find the pointer elsewhere); one that
        takes the focus has it when this returns, the click handled."""
        x, y = self.centre(name)
        self.desktop.move_to(x, y)
        with telling(lambda: f"the X server has the pointer at {self.desktop.pointer()}"):
            wait_until(lambda: self.desktop.pointer() == (x, y), what=f"the pointer over {name} at {(x, y)}")
        self.desktop.click(x, y)
        if name in ("Label1", "Memo1"):
            return

        def handled():  # or the click ended the program
            try:
                return self.process.poll() is not None or self.focused() == name
            except Exception:  # the program went while it was asked
                return self.process.poll() is not None
        with telling(lambda: f"the focus is on {self.focused()}, the log reads {self.log_lines()}; "
                             f"{self.desktop.focus_report()}"):
            wait_until(handled, what=f"the click on {name} at {(x, y)} to give it the focus")

    def point_at(self, name):
        """Moves the pointer over a control; returns once the program has shown its cursor there."""
        self.move_to(*self.centre(name))

    def move_to(self, x, y):
        """Moves the pointer; returns once the program has handled the move."""
        self.desktop.move_to(x, y)
        self.sync()

    def sync(self):
        """Returns once the program has handled every event the X server sent it so far."""
        self.desktop.sync_with(self.window)

    def open_menu(self, name):
        """Opens the context menu of a control with the right mouse button and moves into it with the
        keyboard; returns the names of its items. (A screen reader meets a menu through the focus:
        Qt does not list popups among the application's windows.)"""
        import pyatspi
        from gi.repository import GLib
        menus = []

        def focused(event):
            if event.source.getRole() == pyatspi.ROLE_MENU_ITEM and event.source.parent is not None:
                menus.append([item.name for item in event.source.parent if item is not None])
        pyatspi.Registry.registerEventListener(focused, "object:state-changed:focused")
        try:
            before = self.desktop.popups()
            self.desktop.click(*self.centre(name), button=3)
            wait_until(lambda: self.desktop.popups() - before, what=f"the menu of {name} to show")
            self.sync()  # and to take the keyboard
            self.desktop.key("Down")
            context = GLib.MainContext.default()
            return wait_until(lambda: context.iteration(False) and False or (menus[0] if menus else None),
                              what=f"the menu of {name}")
        finally:
            pyatspi.Registry.deregisterEventListener(focused, "object:state-changed:focused")

    def box(self, timeout=10.0):
        """The warning box, an application-modal window titled 警告, once it is shown and has the
        keyboard, as a user answers it once the desktop shows it active. A key pressed before, while
        the compositor hands the keyboard over to the new window, can be lost on its way: GNOME
        Shell 43 through XWayland gives it to neither of the program's windows (X's own record of
        their key events shows none)."""
        box = wait_until(lambda: self.desktop.window_named("警告"), timeout, "the warning box")
        wait_until(lambda: self.desktop.has_keyboard(box), timeout, "the warning box to have the keyboard")
        return box

    def box_text(self):
        import pyatspi
        for window in self.accessible():
            if window is not None and window.name == "警告":
                for node in _descendants(window):
                    if node.getRole() == pyatspi.ROLE_LABEL and node.name:
                        return node.name
        return None

    def no_box(self):
        return self.desktop.window_named("警告") is None


def _descendants(node):
    for child in node:
        if child is not None:
            yield child
            yield from _descendants(child)


class ProgramCase(unittest.TestCase):
    """A test of the program on a desktop that its module starts once (start_desktop in setUpModule,
    stop_desktop in tearDownModule); each test starts the program afresh and waits for its window,
    and for its input to have the focus where a window manager gives it."""
    desktop = None

    @classmethod
    def start_desktop(cls, **options):
        require_test_resolver()
        ProgramCase.desktop = Desktop(**options)

    @classmethod
    def stop_desktop(cls):
        ProgramCase.desktop.close()

    def setUp(self):
        self.program = Program(self.desktop, [os.environ["KELVARIN_PROGRAM"]])
        self.addCleanup(self.program.stop)
        if self.desktop.x:
            self.program.wait_for_window()
        if self.desktop.gives_focus:
            with telling(lambda: f"{self.desktop.focus_report()}; the program {self.program.state()}"):
                wait_until(lambda: self.program.focused() == "Edit1", what="the input to have the focus at start")

    def wait_for_log(self, lines, timeout=10.0):
        with telling(lambda: f"it reads {self.program.log_lines()}, the input {self.program.text('Edit1')!r}, "
                             f"the focus is on {self.program.focused()}"):
            wait_until(lambda: self.program.log_lines() == lines, timeout, f"the log to read {lines}")
