"""The README's run command, as a new user meets it: it builds and starts the program, the main window
shows, and the close box ends the program with exit code 0. On a bare X server with no window
manager, so the close request is sent as a window manager sends it.

    run_command.py COMMAND [ARG...]
"""
import sys

import desktops
from program import Program


def main():
    desktop = desktops.start("xvfb", window_manager=False)
    program = Program(desktop, sys.argv[1:])
    try:
        # The command builds first: on a fresh clone that takes minutes.
        program.wait_for_window(timeout=1800)
        desktop.close_window(program.window)
        code = program.wait_for_exit(30)
    except AssertionError as failure:
        print(f"run command: {failure}\n{program.log()}", file=sys.stderr)
        return 1
    finally:
        program.stop()
        desktop.close()
    if code != 0:
        print(f"run command: the program ended with {code}\n{program.log()}", file=sys.stderr)
        return 1
    print("run command: the window showed, and the close box ended the program with 0")
    return 0


if __name__ == "__main__":
    sys.exit(main())
