"""What every desktop of the end-to-end tests is and offers, whichever kind starts it: a folder and
environment of its own, a private session bus with the accessibility bus, the processes it started
(all ended with it), the X server's view of the windows where there is one, and input as a keyboard
and a mouse give it. Each kind of desktop (xvfb.py, weston.py, gnome.py, kwin.py) starts its display
and says how input reaches it."""
import contextlib
import ctypes
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

from Xlib import X, XK, Xatom, display, error
from Xlib.ext import xtest
from Xlib.protocol import event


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


def answers(address):
    """Whether a D-Bus bus answers at `address`."""
    from gi.repository import GLib
    try:
        Bus(address)
        return True
    except GLib.Error:
        return False


def end_recorded(pid_file):
    """Ends the process whose id `pid_file` holds, where it was written and the process still runs."""
    try:
        with open(pid_file, encoding="utf-8") as f:
            os.kill(int(f.read()), signal.SIGKILL)
    except (OSError, ValueError):
        pass


def children(parent):
    """The processes whose parent is `parent`, by their ids."""
    found = []
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/stat", encoding="utf-8", errors="replace") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue
        if fields[1] == str(parent):
            found.append(int(entry))
    return found


def x_socket_folder():
    """The folder of X servers' sockets, as a booted system has it (systemd's tmpfiles make it): the
    XWayland that a shell starts (GNOME's, KWin's) does not make it itself."""
    folder = "/tmp/.X11-unix"
    if not os.path.isdir(folder):
        os.mkdir(folder)
        os.chmod(folder, 0o1777)


def die_with_parent():
    """In a child before it runs: the kernel ends it when the test process ends, however that ends."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


class Desktop:
    """A desktop session, started by a subclass that brings up its display (`_start_display`), says
    what follows once the X server answers (`_started`) and how input reaches it (`_input`). Sets
    its variables in this process's environment; `close()` ends everything it started."""

    # Whether the window manager gives a new window the keyboard focus (a headless compositor has no keyboard).
    gives_focus = False
    # The services of the desktop's own that its session bus starts as they are asked for, besides
    # the settings' (dconf) and the accessibility bus, by their D-Bus names.
    session_services = ()

    def __init__(self, dpi=96, size=(1280, 1024), prefix=None):
        self.folder = tempfile.mkdtemp(prefix="kelvarin-e2e-")
        self.processes = []
        self._own_groups = set()  # the processes started in a process group of their own
        self.cleanups = []
        try:
            self._start_session(dpi, size, prefix)
        except BaseException:
            self.close()  # what had started, a shell that did not answer among them
            raise

    def _start_session(self, dpi, size, prefix):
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
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.start_bus("session", ["ca.desrt.dconf", "org.a11y.Bus",
                                                                          *self.session_services])
        self.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        x_socket_folder()
        self._start_display(dpi, size)
        self.x = self.root = None
        if "DISPLAY" in self.env:
            os.environ.update(self.env)  # XAUTHORITY, where the server asks for it
            self.x = display.Display(self.env["DISPLAY"])
            self.root = self.x.screen().root
            self.x.xfixes_query_version()
            # Where programs answer pings (sync_with).
            self.root.change_attributes(event_mask=X.StructureNotifyMask)
            self._pings = 0
        self._started(dpi)
        self.input = self._input(size)
        os.environ.update(self.env)

    def _start_display(self, dpi, size):
        """Starts the display server (with its window manager or shell), and sets DISPLAY or
        WAYLAND_DISPLAY in self.env as a session does."""
        raise NotImplementedError

    def _started(self, dpi):
        """What follows once the X server (where there is one) answers: the resolution programs get."""
        if dpi != 96:
            self.set_resolution(dpi)

    def _input(self, size):
        """How keys and the pointer reach the desktop: X's XTEST, where there is an X server."""
        return XTest(self.x) if self.x else None

    def focus_report(self):
        """Where the desktop has the focus: for a failure to tell."""
        active = self._property(self.root, "_NET_ACTIVE_WINDOW") if self.root else None
        try:
            name = self.text_property(self.x.create_resource_object("window", active[0]), "_NET_WM_NAME") \
                if active and active[0] else None
        except error.XError:
            name = "(gone)"
        return f"the active window is {name!r}"

    def tell_bus_of_session(self):
        """Tells the session bus the session's variables (its displays, its desktop), as a desktop
        session does once it has started: the services it starts from then on get them."""
        names = ["DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "XDG_CURRENT_DESKTOP", "XDG_SESSION_TYPE"]
        Bus(self.env["DBUS_SESSION_BUS_ADDRESS"]).call(
            "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "UpdateActivationEnvironment",
            "(a{ss})", {name: self.env[name] for name in names if name in self.env})

    def start_bus(self, name, services):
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
        bus = self.start(["dbus-daemon", f"--config-file={config}", "--nofork", "--print-address=1"],
                         stdout=subprocess.PIPE)
        return bus.stdout.readline().decode().strip()

    def set_resolution(self, dpi):
        """The resolution the desktop gives programs started from now on, as a desktop session sets
        it: the Xft.dpi resource."""
        self.root.change_property(self.x.intern_atom("RESOURCE_MANAGER"), Xatom.STRING, 8,
                                  f"Xft.dpi:\t{dpi}\n".encode())
        self.x.sync()

    def add_panel(self, width):
        """A panel of the desktop's down the screen's right edge, `width` pixels wide, which the
        window manager keeps free of windows (a dock with a strut, as task bars are); returns once
        the work area it tells programs leaves it free."""
        screen = self.x.screen()
        panel = self.root.create_window(screen.width_in_pixels - width, 0, width, screen.height_in_pixels, 0,
                                        screen.root_depth)
        atom = self.x.intern_atom
        panel.change_property(atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM, 32, [atom("_NET_WM_WINDOW_TYPE_DOCK")])
        panel.change_property(atom("_NET_WM_STRUT_PARTIAL"), Xatom.CARDINAL, 32,
                              [0, width, 0, 0, 0, 0, 0, screen.height_in_pixels - 1, 0, 0, 0, 0])
        panel.map()
        self.x.sync()
        wait_until(lambda: (self._property(self.root, "_NET_WORKAREA") or [0, 0, 0])[2] == screen.width_in_pixels - width,
                   what="the window manager to keep the panel free")
        return panel

    def client_origin(self, window):
        """Where a window's client area starts on the screen."""
        origin = window.translate_coords(self.root, 0, 0)
        return -origin.x, -origin.y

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

    def unmanaged_report(self, title):
        """The windows of `title` that the X server has but the window manager does not list, and
        whether each is mapped: for a failure to tell a window not yet made from one not managed."""
        managed = set(self._property(self.root, "_NET_CLIENT_LIST") or [])
        found = []
        for window in self.root.query_tree().children:
            try:
                for candidate in [window] + window.query_tree().children:
                    name = self.text_property(candidate, "_NET_WM_NAME")
                    if name == title and candidate.id not in managed:
                        found.append(f"{candidate.id:#x} {'mapped' if candidate.get_attributes().map_state else 'unmapped'}")
            except error.BadWindow:  # closed meanwhile
                continue
        return f"X has {', '.join(found) or 'no window'} of that name outside the window manager's list"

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

    def hold_key(self, name, seconds, meanwhile=None):
        """Holds a key down for `seconds`: the server repeats it as X repeats a held key (a release
        and a press with one time stamp for each repeat, or presses alone to a client that asks).
        `meanwhile` is called once the key is down, and the key let go `seconds` after."""
        keysym = XK.string_to_keysym(name)
        self.input.key(keysym, True)
        self.input.flush()
        pressed = time.monotonic()
        if meanwhile:
            meanwhile()
        time.sleep(max(0.0, pressed + seconds - time.monotonic()))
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

    def click(self, x, y, button=1, times=1):
        """A click, or a double click (times=2). The window manager takes each click first (click to
        focus) and lets it go on to the window after, while keys go straight to the window: wait
        for the click's effect before pressing keys."""
        self.move_to(x, y)
        for click in range(times):
            # The clicks of a double click a tenth of a second apart, as a person's come: Qt 6.11
            # takes a second press at the same instant as the first for a press of its own.
            self.input.button(button, True, after_ms=100 if click else 0)
            self.input.button(button, False)
        self.input.flush()

    def clipboard(self, selection="clipboard"):
        """The text of X's clipboard, or of its selection (selection="primary"), as a program that
        pastes gets it."""
        return subprocess.run(["xsel", f"--{selection}", "--output"], env=self.env, capture_output=True,
                              check=False).stdout.decode("utf-8", errors="replace")

    def set_clipboard(self, text, selection="clipboard"):
        """Makes `text` X's clipboard, or its selection, as another program that copies it does;
        returns once that program owns it."""
        subprocess.run(["xsel", f"--{selection}", "--input"], input=text.encode(), env=self.env, check=True)
        # xsel returns as it forks, before its child owns the selection.
        wait_until(lambda: self.clipboard(selection) == text, what=f"xsel to own X's {selection}")

    def output_scales(self):
        """How the Wayland compositor tells its programs it shows its first output, as wayland-info
        reads it: the whole scale of its wl_output, and its mode's width over its logical width
        (xdg-output's), the fractional scale."""
        said = subprocess.run(["wayland-info"], env=self.env, capture_output=True, text=True, check=True).stdout
        whole = int(re.search(r"\bscale: (\d+)", said).group(1))
        mode = int(re.search(r"width: (\d+) px, height: \d+ px, refresh: [\d.]+ Hz,\s+flags: current", said).group(1))
        logical = int(re.search(r"logical_width: (\d+)", said).group(1))
        return whole, mode / logical

    def pointer_area(self):
        """The size of the area the pointer moves in, in the units `move_to` takes: X's screen."""
        screen = self.x.screen()
        return screen.width_in_pixels, screen.height_in_pixels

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

    def start_xvfb(self, size, dpi=96):
        """Starts an Xvfb of the desktop's own, a screen of `size` at `dpi`; returns the server's
        process and its display's name."""
        read, write = os.pipe()
        server = self.start(["Xvfb", "-displayfd", str(write), "-screen", "0", f"{size[0]}x{size[1]}x24",
                             "-dpi", str(dpi), "-nolisten", "tcp", "-noreset"], pass_fds=(write,))
        os.close(write)
        # The server writes the number, then a line break: closing the pipe before the second write
        # would end the server.
        with os.fdopen(read, "rb") as pipe:
            return server, ":" + pipe.readline().decode().strip()

    def start(self, command, **options):
        """Starts a process of the desktop's, ended with it (and with this process, however that ends)."""
        options.setdefault("stdout", subprocess.DEVNULL)
        options.setdefault("stderr", subprocess.DEVNULL)
        options.setdefault("env", self.env)
        process = subprocess.Popen(command, preexec_fn=die_with_parent, **options)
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


_KEY_NAMES = {".": "period", "-": "minus", " ": "space", "$": "dollar", ":": "colon", "_": "underscore"}
# Mouse buttons by their Linux codes, as compositors take them: BTN_LEFT, BTN_MIDDLE, BTN_RIGHT.
LINUX_BUTTONS = {1: 0x110, 2: 0x112, 3: 0x111}


class XTest:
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

    def button(self, number, down, after_ms=0):
        # XTEST's time is the server's delay before it takes the event, in milliseconds.
        xtest.fake_input(self.x, X.ButtonPress if down else X.ButtonRelease, number, time=after_ms)

    def flush(self):
        self.x.sync()


class Bus:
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
        """Takes the name for this connection; returns whether it has it (no one else did)."""
        reply = self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName", "(su)",
                          name, 4)
        return reply[0] in (1, 4)  # the primary owner, or already the owner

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
