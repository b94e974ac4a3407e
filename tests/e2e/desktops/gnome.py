"""A GNOME desktop: GNOME Shell, headless, on a virtual monitor, with its XWayland and GNOME's
settings daemon for X programs, started in the environment a GNOME session gives it, so that the
release's own defaults for GNOME sessions are in force (Debian 13's turn on Mutter's framebuffer
scaling and its own scaling of X). Its text is scaled to the resolution asked for as GNOME's
settings scale it, and the monitor shown at the scale asked for as GNOME's display settings show
it. `features` sets Mutter's experimental features instead of the release's, as a user does with
gsettings. Input comes through GNOME's remote desktop interface, as a remote desktop client gives
it: XWayland's XTEST stays inside XWayland, short of what the shell draws itself."""
import os
import re
import subprocess
import time

from Xlib import XK

from . import workarounds
from .session import LINUX_BUTTONS, Bus, Desktop, log_end, telling, wait_until


class GnomeShell(Desktop):
    gives_focus = True
    # The desktop portal, as a GNOME session runs it: through it programs read the desktop's
    # settings, its light or dark style among them.
    session_services = ("org.freedesktop.portal.Desktop", "org.freedesktop.impl.portal.desktop.gnome",
                        "org.freedesktop.impl.portal.PermissionStore")
    _OVERVIEW = ("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell", "OverviewActive")
    _DISPLAY_CONFIG = ("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                       "org.gnome.Mutter.DisplayConfig")

    def __init__(self, scale=1, features=None, **options):
        self.scale, self.asked_features = scale, features
        super().__init__(**options)

    def _start_display(self, dpi, size):
        """The shell does not start without a system bus: one of the desktop's own stands in for it.
        GSettings applies a release's defaults for GNOME sessions to the processes that GNOME's
        session names itself to (XDG_CURRENT_DESKTOP), the shell among them."""
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = self.start_bus("system", [])
        self.env.update(XDG_SESSION_TYPE="wayland", XDG_CURRENT_DESKTOP="GNOME", XDG_SESSION_DESKTOP="gnome",
                        DESKTOP_SESSION="gnome")
        for schema, key, value in [
                ("org.gnome.desktop.interface", "text-scaling-factor", str(dpi / 96)),
                ("org.gnome.desktop.interface", "enable-animations", "false"),
                ("org.gnome.desktop.notifications", "show-banners", "false"),
                ("org.gnome.shell", "welcome-dialog-last-shown-version", "'999'")]:
            self.gsettings(schema, key, value)
        features = self.asked_features
        if features is None and self.scale != int(self.scale):
            features = workarounds.gnome_43_fractional_scales(self.features())
        if features is not None:
            offered = self._gsettings_output("range", "org.gnome.mutter", "experimental-features")
            assert all(feature in offered for feature in features), \
                f"this GNOME offers none of {features} (GNOME's own scaling of X: GNOME 47 and later)"
            self.gsettings("org.gnome.mutter", "experimental-features", str(features))
        log = os.path.join(self.folder, "gnome-shell.log")
        with open(log, "w", encoding="utf-8") as out:
            # In a process group of its own: the shell forks its XWayland and a helper, which outlive it
            # unless the whole group is ended.
            shell = self.start(["gnome-shell", "--headless", "--wayland", "--virtual-monitor", f"{size[0]}x{size[1]}"],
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
        self.tell_bus_of_session()
        self.shell_log = log
        stuck = workarounds.GnomeShell43StuckForks(shell)

        def started():
            stuck.end()
            return said(r"GNOME Shell started at")
        # The shell's start ends in its overview (it says when in its log); it answers on the bus
        # before. Open, the overview keeps the focus from new windows.
        with telling(lambda: log_end(log)):
            wait_until(started, 60, "GNOME Shell to start")
            workarounds.gnome_shell_50_overview_closed(
                self._overview, lambda: Bus(self.env["DBUS_SESSION_BUS_ADDRESS"]).set_property(*self._OVERVIEW, False))
        if self.scale != 1:
            self._show_at_scale(self.scale)

    def features(self):
        """Mutter's experimental features in force, as the shell reads them."""
        return re.findall(r"'([^']+)'", self._gsettings_output("get", "org.gnome.mutter", "experimental-features"))

    def _gsettings_output(self, *arguments):
        return subprocess.run(["gsettings", *arguments], env=self.env, capture_output=True, text=True,
                              check=True).stdout

    def _show_at_scale(self, scale):
        """Shows the monitor at the scale nearest `scale` among those GNOME offers for it, as its
        display settings do; returns once the shell shows it so."""
        bus = Bus(self.env["DBUS_SESSION_BUS_ADDRESS"])
        serial, monitors, _, _ = bus.call(*self._DISPLAY_CONFIG, "GetCurrentState")
        connector, modes = monitors[0][0][0], monitors[0][1]
        mode = next(m for m in modes if m[6].get("is-current"))
        nearest = min(mode[5], key=lambda offered: abs(offered - scale))
        bus.call(*self._DISPLAY_CONFIG, "ApplyMonitorsConfig", "(uua(iiduba(ssa{sv}))a{sv})", serial, 1,
                 [(0, 0, nearest, 0, True, [(connector, mode[0], {})])], {})

        def shown():
            logical = bus.call(*self._DISPLAY_CONFIG, "GetCurrentState")[2]
            return logical and abs(logical[0][2] - nearest) < 0.001
        wait_until(shown, what=f"GNOME to show its monitor at {nearest}")

    def _started(self, dpi):
        """GNOME's settings daemon for X programs: it gives them the resolution (Xft.dpi) that the
        text scaling factor makes, as in a GNOME session."""
        self.start(["/usr/libexec/gsd-xsettings"])
        wait_until(lambda: b"Xft.dpi" in (self._property(self.root, "RESOURCE_MANAGER") or b""), 30,
                   "GNOME's settings daemon to give the resolution")

    def _input(self, size):
        # Where Mutter lays its monitor out in the monitor's own pixels, it moves the pointer by the
        # scale times the relative motion it is given, as it does a mouse's.
        _, monitors, logical, properties = Bus(self.env["DBUS_SESSION_BUS_ADDRESS"]).call(
            *self._DISPLAY_CONFIG, "GetCurrentState")
        mode = next(m for m in monitors[0][1] if m[6].get("is-current"))
        scale = logical[0][2] if properties.get("layout-mode", 1) == 1 else 1
        self.stage = (round(mode[1] / scale), round(mode[2] / scale))
        return RemoteDesktop(self.env, self.stage, logical[0][2] / scale)

    def pointer_area(self):
        """The size of the shell's stage, where the pointer moves: the monitor's in logical pixels
        (its mode's over its scale) where Mutter lays monitors out so (framebuffer scaling), else
        its mode's."""
        return self.stage

    def _overview(self):
        """Whether GNOME Shell shows its overview (None before it answers)."""
        return Bus(self.env["DBUS_SESSION_BUS_ADDRESS"]).get_property(*self._OVERVIEW)

    def allowed_caller(self, *names):
        """A connection to the session bus that owns the first of `names` that no one owns: GNOME
        Shell answers some calls only to the owners of the names it allows (its portals', its
        settings daemon's)."""
        bus = Bus(self.env["DBUS_SESSION_BUS_ADDRESS"])
        assert any(bus.own(name) for name in names), f"all of {names} are owned"
        return bus

    def windows(self):
        """The shell's windows, each by its id, with its properties (title, app-id...)."""
        bus = self.allowed_caller("org.freedesktop.impl.portal.desktop.gtk", "org.freedesktop.impl.portal.desktop.gnome")
        return bus.call("org.gnome.Shell.Introspect", "/org/gnome/Shell/Introspect", "org.gnome.Shell.Introspect",
                        "GetWindows")[0]

    def screen(self):
        """What the screen shows, as an image (PIL's)."""
        from PIL import Image
        bus = self.allowed_caller("org.gnome.SettingsDaemon.MediaKeys", "org.freedesktop.impl.portal.desktop.gnome")
        path = os.path.join(self.folder, "screen.png")
        done, _ = bus.call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot", "org.gnome.Shell.Screenshot",
                           "Screenshot", "(bbs)", False, False, path)
        assert done, "GNOME Shell took no screenshot"
        with Image.open(path) as image:
            return image.convert("RGB")

    def gsettings(self, schema, key, value):
        """Sets one of GNOME's settings, as its settings panel does (None: back to its default); the
        shell and the settings daemon follow it."""
        command = ["gsettings", "set", schema, key, value] if value is not None else ["gsettings", "reset", schema, key]
        subprocess.run(command, env=self.env, check=True)

    def focus_report(self):
        with open(self.shell_log, encoding="utf-8", errors="replace") as f:
            said = f.read().splitlines()[-15:]
        return (f"{super().focus_report()}; GNOME's overview is {'open' if self._overview() else 'closed'}; "
                "its log ends:\n" + "\n".join(said))


class RemoteDesktop:
    """Input through GNOME's remote desktop interface (Mutter's), for X and Wayland windows alike:
    keys by their keysyms, the pointer moved by relative motion from a corner where it is parked,
    to a place on the stage (`stage`: its size), buttons by their Linux codes. Where Mutter lays
    its monitor out in its own pixels, it moves the pointer by `motion_scale` (the monitor's
    scale) times the relative motion it is given, as it does a mouse's."""

    _SERVICE = "org.gnome.Mutter.RemoteDesktop"

    def __init__(self, env, stage, motion_scale):
        self.motion_scale = motion_scale
        self.bus = Bus(env["DBUS_SESSION_BUS_ADDRESS"])
        self.session = self.bus.call(self._SERVICE, "/org/gnome/Mutter/RemoteDesktop", self._SERVICE, "CreateSession")[0]
        self._session("Start")
        self.corner = (stage[0] - 1, stage[1] - 1)
        self._park()
        workarounds.gnome_remote_desktop_first_key(self.key, XK.string_to_keysym("Shift_L"))

    def _park(self):
        workarounds.gnome_shell_parked_pointer(
            lambda dx, dy: self._session("NotifyPointerMotionRelative", "(dd)", dx, dy))

    def _session(self, method, signature=None, *arguments):
        return self.bus.call(self._SERVICE, self.session, f"{self._SERVICE}.Session", method, signature, *arguments)

    def key(self, keysym, down):
        self._session("NotifyKeyboardKeysym", "(ub)", keysym, down)

    def needs_shift(self, keysym):
        return False  # a keysym is the character itself

    def move(self, x, y):
        self._park()
        self._session("NotifyPointerMotionRelative", "(dd)", (x - self.corner[0]) / self.motion_scale,
                      (y - self.corner[1]) / self.motion_scale)

    def button(self, number, down, after_ms=0):
        time.sleep(after_ms / 1000)
        self._session("NotifyPointerButton", "(ib)", LINUX_BUTTONS[number], down)

    def flush(self):
        pass  # each call returns once the compositor has the input
