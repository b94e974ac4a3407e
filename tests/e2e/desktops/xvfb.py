"""An X desktop: Xvfb at the resolution asked for, with the openbox window manager unless there is to
be none (then nothing gives a window the focus, and the close request is the test's to send)."""
from .session import Desktop, wait_until


class Xvfb(Desktop):
    def __init__(self, window_manager=True, **options):
        self.window_manager = window_manager
        self.gives_focus = window_manager
        super().__init__(**options)

    def _start_display(self, dpi, size):
        self.x_server, self.env["DISPLAY"] = self.start_xvfb(size, dpi)

    def _started(self, dpi):
        super()._started(dpi)
        if self.window_manager:
            self.start(["openbox", "--sm-disable"])
            self._wait_for_window_manager()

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
