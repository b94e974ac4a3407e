"""A KDE Plasma desktop's window manager: KWin, headless, on a virtual output, with its XWayland,
named to its programs as Plasma's session names itself (Qt then reads KDE's settings). The pointer
and keys come through KWin's fake input protocol (tests/support/kwin_input.c), where that helper
is built: the pointer reaches KWin's title bars, and keys, by their Linux codes (X's less 8), come
as KWin's own keyboard gives them. XTEST keys stay inside XWayland, and in KWin 6.7 reach no
window (the window that has the focus loses it). Its output is shown at the scale asked for, and X's
programs either scale themselves to it or are enlarged to it, as Plasma's display settings ("Legacy
applications") have them; its screen is taken through KWin's screenshot service, or at a scale
from the X server KWin draws its output on."""
import os
import re
import subprocess
import time

from . import workarounds
from .session import LINUX_BUTTONS, Bus, Desktop, XTest, end_recorded, log_end, telling, wait_until


class KWin(Desktop):
    gives_focus = True
    # The desktop portal, which a Plasma session runs (with KDE's back end, not installed here):
    # Qt 6.9 and later register the program with it as it starts.
    session_services = ("org.freedesktop.portal.Desktop",)

    def __init__(self, scale=1, x_scales_itself=True, **options):
        self.scale, self.x_scales_itself = scale, x_scales_itself
        self.host = None  # the X server KWin draws its output on, where it has one
        super().__init__(**options)

    def _start_display(self, dpi, size):
        """KWin starts a program of the test's own as it starts a session's, which writes down the
        session's variables (the displays)."""
        kwin = workarounds.kwin_without_file_capabilities(self.folder)
        version = subprocess.run([kwin, "--version"], stdout=subprocess.PIPE, text=True, env=self.env).stdout
        recorded, child = os.path.join(self.folder, "kwin-session"), os.path.join(self.folder, "session-child")
        # KWin starts it in a session of its own, which outlives KWin: it leaves its process id to be ended.
        session_pid = os.path.join(self.folder, "session-child.pid")
        with open(child, "w", encoding="utf-8") as f:
            f.write(f"#!/bin/sh\necho $$ > {session_pid}\n"
                    f"env > {recorded}.new && mv {recorded}.new {recorded}\nexec sleep infinity\n")
        os.chmod(child, 0o755)
        self.cleanups.append(lambda: end_recorded(session_pid))
        self._configure(version)
        # KWin 6 lets only the clients it trusts use its fake input and its screenshots: the tests' are.
        log = os.path.join(self.folder, "kwin.log")
        trusted = dict(self.env, KWIN_WAYLAND_NO_PERMISSION_CHECKS="1", KWIN_SCREENSHOT_NO_PERMISSION_CHECKS="1")
        if self.scale == 1:
            backend = ["--virtual"]
        else:
            # KWin draws its output into a window of an X server of the desktop's own, whose
            # screen shows what the output shows: KWin 6 composites without OpenGL here (no render
            # node), and then offers no screenshots.
            _, self.host = self.start_xvfb(size)
            trusted["DISPLAY"] = self.host
            backend = ["--x11-display", self.host]
            workarounds.kwin_6_output_scale(os.path.join(self.folder, ".config"), "X11-0", size, self.scale)
        # KWin's size is its output's in logical pixels: its mode, that times the scale.
        self.logical = tuple(round(side / self.scale) for side in size)
        with open(log, "w", encoding="utf-8") as out:
            self.start([kwin, *backend, "--xwayland", "--width", str(self.logical[0]), "--height", str(self.logical[1]),
                        "--scale", str(self.scale), "--no-lockscreen", child], stdout=out, stderr=subprocess.STDOUT,
                       env=trusted)

        def session():
            if not os.path.exists(recorded):
                return None
            with open(recorded, encoding="utf-8") as f:
                variables = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
            assert variables.get("DISPLAY"), "KWin started its session without an X display (XWayland)"
            return variables
        with telling(lambda: log_end(log)):
            variables = wait_until(session, 60, "KWin to start its session")
        for name in ["DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"]:
            if variables.get(name):
                self.env[name] = variables[name]
        self.env.update(XDG_SESSION_TYPE="wayland", XDG_CURRENT_DESKTOP="KDE",
                        KDE_SESSION_VERSION=re.search(r"(\d+)\.", version).group(1))

    def _started(self, dpi):
        """X's resolution, as Plasma's session gives it (Xft.dpi): where X's programs scale
        themselves, the session's times the output's scale."""
        super()._started(round(dpi * self.scale) if self.x_scales_itself else dpi)

    def _configure(self, version):
        """KWin's settings, as a Plasma session has them: its screenshot service (an effect of KWin
        6's, which a session loads), and whether X's programs scale themselves to the output's scale
        or are enlarged to it, as Plasma's display settings write it (KWin 6 reads it from kwinrc,
        and earlier from kdeglobals; KWin 5.27 as the scale it gives X in kwinrc)."""
        config = os.path.join(self.folder, ".config")
        os.makedirs(config, exist_ok=True)
        plasma5 = re.search(r"\b5\.", version)
        itself = "true" if self.x_scales_itself else "false"
        with open(os.path.join(config, "kwinrc"), "a", encoding="utf-8") as f:
            f.write("[Plugins]\nscreenshotEnabled=true\n")
            f.write(f"[Xwayland]\nScale={self.scale if self.x_scales_itself else 1}\n" if plasma5 else
                    f"[Xwayland]\nXwaylandClientsScale={itself}\n")
        if not plasma5:
            with open(os.path.join(config, "kdeglobals"), "a", encoding="utf-8") as f:
                f.write(f"[KScreen]\nXwaylandClientsScale={itself}\n")

    def pointer_area(self):
        """KWin's fake input moves the pointer in the output's logical pixels."""
        return self.logical

    def screen(self):
        """What the screen shows, as an image (PIL's), in its own pixels: KWin's output, as the X
        server it draws it on shows it, or KWin's screenshot of its workspace, through a pipe."""
        from gi.repository import Gio, GLib
        from PIL import Image, ImageGrab
        if self.host:
            return ImageGrab.grab(xdisplay=self.host).convert("RGB")
        bus = Bus(self.env["DBUS_SESSION_BUS_ADDRESS"])
        read, write = os.pipe()
        fds = Gio.UnixFDList.new()
        index = fds.append(write)
        reply, _ = bus.connection.call_with_unix_fd_list_sync(
            "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureWorkspace",
            GLib.Variant("(a{sv}h)", ({"native-resolution": GLib.Variant("b", True)}, index)), GLib.VariantType("(a{sv})"), Gio.DBusCallFlags.NONE, -1, fds,
            None)
        for copy in [write, *fds.steal_fds()]:  # the list holds a copy of its own
            os.close(copy)
        with os.fdopen(read, "rb") as pipe:
            data = pipe.read()
        shot = reply.unpack()[0]
        # QImage's 32-bit formats, as KWin writes them: blue, green, red, alpha in memory.
        return Image.frombuffer("RGBA", (shot["width"], shot["height"]), data, "raw", "BGRA", shot["stride"],
                                1).convert("RGB")

    def _input(self, size):
        helper = os.environ.get("KELVARIN_KWIN_INPUT")
        if not helper:
            return None
        return KWinInput(self.x, self.start([helper], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=None))


class KWinInput(XTest):
    """Input through KWin's fake input protocol, by way of the tests' helper, a line for each action."""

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

    def button(self, number, down, after_ms=0):
        time.sleep(after_ms / 1000)
        self._send(f"button {LINUX_BUTTONS[number]} {int(down)}")

    def key(self, keysym, down):
        code = self.x.keysym_to_keycode(keysym)
        assert code, f"no key for keysym {keysym:#x}"
        self._send(f"key {code - 8} {int(down)}")
