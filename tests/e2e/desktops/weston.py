"""A Wayland desktop: weston, headless, with XWayland where asked for. It draws no frames and takes
no synthetic input: the controls are worked through the accessibility bus, and the pointer, where
there is XWayland, through its XTEST."""
import os
import re

from . import workarounds
from .session import Desktop, wait_until


class Weston(Desktop):
    def __init__(self, xwayland=False, **options):
        self.xwayland = xwayland
        super().__init__(**options)

    def _start_display(self, dpi, size):
        """As a Wayland session sets it up: WAYLAND_DISPLAY and XDG_SESSION_TYPE, and DISPLAY where
        the compositor runs XWayland (which it starts at the first X client)."""
        socket, log = "wayland-kelvarin", os.path.join(self.folder, "weston.log")
        command = ["weston", "--backend=headless-backend.so", f"--socket={socket}", "--idle-time=0", f"--log={log}"]
        self.start(command + (["--xwayland"] if self.xwayland else []))
        wait_until(lambda: os.path.exists(os.path.join(self.env["XDG_RUNTIME_DIR"], socket)), what="weston")
        self.env.update(WAYLAND_DISPLAY=socket, XDG_SESSION_TYPE="wayland")
        workarounds.mesa_22_softpipe(self.env)
        if self.xwayland:
            def listening():
                with open(log, encoding="utf-8", errors="replace") as f:
                    return re.search(r"xserver listening on display (:\d+)", f.read())
            self.env["DISPLAY"] = wait_until(listening, what="XWayland").group(1)
