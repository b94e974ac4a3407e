"""Runs a command in a desktop shell started headless, as the end-to-end tests start it: the command
gets the shell's displays (its XWayland's and its Wayland one) and session bus.

    in_shell.py gnome|kwin COMMAND [ARG...]
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import desktops  # noqa: E402


def main():
    desktop = desktops.start(sys.argv[1], size=(1280, 800))
    try:
        return subprocess.run(sys.argv[2:], env=desktop.env).returncode
    finally:
        desktop.close()


if __name__ == "__main__":
    sys.exit(main())
