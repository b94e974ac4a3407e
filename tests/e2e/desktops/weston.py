"""A Wayland desktop: weston, headless, with XWayland where asked for. It draws no frames and takes
no synthetic input: the controls are worked through the accessibility bus, and the pointer, where
there is XWayland, through its XTEST. It draws with its CPU renderer, and lets its screen be taken
(weston-screenshooter, through its debugging protocol)."""
import os
import re
import subprocess
import tempfile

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
        # The renderer is named by one option up to weston 11 (Debian 12), by another from 12 on.
        said = subprocess.run(["weston", "--help"], capture_output=True, text=True).stdout
        renderer = "--renderer=pixman" if "--renderer" in said else "--use-pixman"
        command = ["weston", "--backend=headless-backend.so", renderer, "--debug", f"--socket={socket}",
                   "--idle-time=0", f"--log={log}", f"--width={size[0]}", f"--height={size[1]}"]
        self.start(command + (["--xwayland"] if self.xwayland else []))
        wait_until(lambda: os.path.exists(os.path.join(self.env["XDG_RUNTIME_DIR"], socket)), what="weston")
        self.env.update(WAYLAND_DISPLAY=socket, XDG_SESSION_TYPE="wayland")
        workarounds.mesa_22_softpipe(self.env)
        if self.xwayland:
            def listening():
                with open(log, encoding="utf-8", errors="replace") as f:
                    return re.search(r"xserver listening on display (:\d+)", f.read())
            self.env["DISPLAY"] = wait_until(listening, what="XWayland").group(1)

    def screen(self):
        """What the screen shows, as an image (PIL's)."""
        from PIL import Image
        with tempfile.TemporaryDirectory(dir=self.folder) as folder:
            subprocess.run(["weston-screenshooter"], cwd=folder, env=self.env, check=True, timeout=30,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            taken = [name for name in os.listdir(folder) if name.endswith(".png")]
            with Image.open(os.path.join(folder, taken[0])) as image:
                return image.convert("RGB")
