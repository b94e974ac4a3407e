"""The desktops the end-to-end journeys run on, a module each, all started and ended through one
small interface: `start(kind, **options)` starts a desktop and returns it, `Desktop.close()` ends
it and all it started; in between, a journey asks it what the X server shows (`window_named`,
`pixels`, `cursor`, ...) and gives it input (`type`, `key`, `hold_key`, `click`, `move_to`).

Kinds: "xvfb" (Xvfb with openbox; window_manager=False for none), "weston" (xwayland=True for
XWayland), "gnome" (GNOME Shell; scale, and features for Mutter's experimental ones in place of the
release's), "kwin" (KWin; scale, and x_scales_itself=False for X's programs enlarged); options dpi,
size (a monitor's mode) and prefix (a folder of installed programs found first) for every kind. On a started desktop: `ibus.start(desktop)` or `fcitx5.start(desktop)` an input method,
`orca.Orca(desktop)` a screen reader. What works round another program's defect is in
`workarounds.py`, and nowhere else.

One desktop per process: the accessibility library connects to one bus for the life of the process.
"""
from . import gnome, kwin, weston, xvfb
from .session import Bus, Desktop, log_end, telling, wait_until

_KINDS = {"xvfb": xvfb.Xvfb, "weston": weston.Weston, "gnome": gnome.GnomeShell, "kwin": kwin.KWin}


def start(kind="xvfb", **options):
    """Starts a desktop of `kind` and returns it, its variables set in this process's environment."""
    return _KINDS[kind](**options)


__all__ = ["Bus", "Desktop", "log_end", "start", "telling", "wait_until"]
