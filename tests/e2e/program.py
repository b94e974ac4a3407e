"""The program under test as a user meets it on a desktop: its own process, its window and controls
as the X server and the accessibility bus show them, and the queries it sends the test resolver;
`ProgramCase`, a test on a desktop its module starts once, with the program started afresh for
each test."""
import contextlib
import glob
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

import desktops
from desktops import telling, wait_until, workarounds
from desktops.session import die_with_parent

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


@contextlib.contextmanager
def busy_machine():
    """Keeps every core busy with processes of the program's own priority, as a build beside it does."""
    hogs = [subprocess.Popen([sys.executable, "-c", "while True: pass"], preexec_fn=die_with_parent)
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


def queries_since(before):
    """The queries the test resolver has logged since it had logged `before`."""
    return resolver_queries()[len(before):]


def without_waylands_platform(command, folder):
    """The command run where Qt finds no Wayland platform, as where Debian's qt6-wayland is not
    installed: in a mount namespace of its own, Qt's platforms folder holds the other platforms
    alone, copied into `folder`."""
    platforms = glob.glob("/usr/lib/*/qt6/plugins/platforms")
    if not platforms or not glob.glob(os.path.join(platforms[0], "libqwayland*")):
        raise AssertionError("no Wayland platform of Qt's to hide")
    kept = tempfile.mkdtemp(prefix="platforms-", dir=folder)
    for plugin in os.listdir(platforms[0]):
        if not plugin.startswith("libqwayland"):
            shutil.copy(os.path.join(platforms[0], plugin), kept)
    return ["unshare", "--mount", "sh", "-c", 'mount --bind "$0" "$1" && shift && exec "$@"', kept, platforms[0],
            *command]


class Program:
    """The program as its own process on the desktop."""

    def __init__(self, desktop, command, env=None):
        self.desktop = desktop
        self.output = tempfile.NamedTemporaryFile(prefix="kelvarin-output-", dir=desktop.folder, delete=False)
        self.process = subprocess.Popen(command, env=dict(desktop.env, **(env or {})), stdout=self.output,
                                        stderr=subprocess.STDOUT, start_new_session=True,
                                        preexec_fn=die_with_parent)
        self.window = None
        self._app = None

    def wait_for_window(self, timeout=10.0):
        def shown():
            if self.process.poll() is not None:
                raise AssertionError(f"the program ended with {self.process.returncode}: {self.log()}")
            return self.desktop.window_named(CAPTION)
        with telling(lambda: f"the program wrote: {self.log()!r}; {self.desktop.unmanaged_report(CAPTION)}; "
                             f"{self.desktop.focus_report()}; {self.stacks()}"):
            self.window = wait_until(shown, timeout, "the main window")
        return self.window

    def stacks(self):
        """Where each of the program's threads is now, as gdb reads it: for a failure to tell what
        the program was doing."""
        if self.process.poll() is not None:
            return "it has ended"
        try:
            read = subprocess.run(["gdb", "-p", str(self.process.pid), "-batch", "-ex", "thread apply all bt 30"],
                                  capture_output=True, text=True, timeout=60)
        except (OSError, subprocess.TimeoutExpired) as failure:
            return f"its threads unread ({failure})"
        return "its threads:\n" + "\n".join(line for line in read.stdout.splitlines() if line.startswith(("#", "Thread")))

    def log(self):
        with open(self.output.name, encoding="utf-8", errors="replace") as f:
            return f.read()

    def state(self):
        """Whether the program still runs, and what it wrote: for a failure to tell."""
        code = self.process.poll()
        return f"{'still runs' if code is None else f'ended with {code}'}, and wrote {self.log()!r}"

    def qt_version(self):
        """The version of the Qt the running program has loaded, as (major, minor)."""
        with open(f"/proc/{self.process.pid}/maps", encoding="utf-8") as maps:
            found = re.search(r"libQt6Core\.so\.6\.(\d+)", maps.read())
        return (6, int(found.group(1)))

    def libraries(self):
        """The files the running program has mapped (its libraries and plugins), by their paths."""
        with open(f"/proc/{self.process.pid}/maps", encoding="utf-8") as maps:
            return {line.split()[-1] for line in maps if line.split()[-1].startswith("/")}

    def platform_plugins(self):
        """The Qt platform plugins the running program has loaded, by their file names."""
        return sorted(os.path.basename(path) for path in self.libraries() if "/plugins/platforms/" in path)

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

    def frame(self):
        """The main window as assistive technology finds it, once it is on the accessibility bus."""
        return wait_until(lambda: next((w for w in self.accessible() if w is not None and w.name == CAPTION), None),
                          what="the window on the accessibility bus")

    def bounds_told_and_on_x(self):
        """The window's place and size as assistive technology is told them, and as X has its client area."""
        import pyatspi
        window = self.wait_for_window()
        left, top = self.desktop.client_origin(window)
        geometry = window.get_geometry()
        box = self.frame().queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return (box.x, box.y, box.width, box.height), (left, top, geometry.width, geometry.height)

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
        keyboard, as a user answers it once the desktop shows it active."""
        box = wait_until(lambda: self.desktop.window_named("警告"), timeout, "the warning box")
        workarounds.gnome_shell_43_box_keyboard(self.desktop, box, timeout)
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
    stop_desktop in tearDownModule); each test starts the program afresh (start_program)."""
    desktop = None

    @classmethod
    def start_desktop(cls, kind="xvfb", **options):
        require_test_resolver()
        ProgramCase.desktop = desktops.start(kind, **options)

    @classmethod
    def stop_desktop(cls):
        ProgramCase.desktop.close()

    def setUp(self):
        self.program = self.start_program()

    def start_program(self, env=None):
        """Starts the program for this test (it ends with the test), with `env` added to the
        desktop's environment; returns it once its window is shown, and its input has the focus
        where the window manager gives it."""
        program = Program(self.desktop, [os.environ["KELVARIN_PROGRAM"]], env)
        self.addCleanup(program.stop)
        if self.desktop.x:
            program.wait_for_window()
        if self.desktop.gives_focus:
            with telling(lambda: f"{self.desktop.focus_report()}; the program {program.state()}"):
                wait_until(lambda: program.focused() == "Edit1", what="the input to have the focus at start")
        return program

    def assertEnds(self, program, code=0, timeout=10.0, how=None):
        """Asserts that the program ends, within `timeout` seconds, with exit code `code` (`how`:
        what ended it, for a failure to tell)."""
        self.assertEqual(program.wait_for_exit(timeout), code,
                         f"{how + ': ' if how else ''}the program ends with {code}; it wrote {program.log()!r}")

    def assertHourglassUntilBackTo(self, arrow, besides=()):
        """Asserts that the server shows another cursor than `arrow` (or `besides`) from now until
        it shows the arrow again: the hourglass while the program blocks. XWayland's empty cursor
        (1 by 1 pixel: none set yet) is no hourglass."""
        shapes = self.desktop.cursors_until_back_to(arrow)
        busy = {shape for shape in shapes if shape != arrow and shape not in besides and shape[:2] != (1, 1)}
        self.assertTrue(busy, f"no hourglass while the lookup blocked (saw {shapes})")

    def wait_for_log(self, lines, timeout=10.0):
        with telling(lambda: f"it reads {self.program.log_lines()}, the input {self.program.text('Edit1')!r}, "
                             f"the focus is on {self.program.focused()}"):
            wait_until(lambda: self.program.log_lines() == lines, timeout, f"the log to read {lines}")
