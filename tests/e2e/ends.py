"""How the program ends where there is no display: without one it says so in one line and ends with
1, not by an abort; when its display goes away, Qt says so and the program ends with 1 too."""
import os
import resource
import subprocess
import tempfile
import unittest

import desktops
from program import Program, require_test_resolver


def setUpModule():
    require_test_resolver()


def _allow_core_files():
    resource.setrlimit(resource.RLIMIT_CORE, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))


class Ends(unittest.TestCase):
    def test_without_a_display_one_line_and_one(self):
        environment = {name: value for name, value in os.environ.items()
                       if name not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        if "ASAN_OPTIONS" in environment:
            # Under AddressSanitizer, whole stacks for what is allocated: Qt's libraries keep no frame
            # pointers, and what Qt loses where an X display does not answer (tests/lsan.supp) is
            # known by the Qt function deep in its stack.
            environment["ASAN_OPTIONS"] += ":fast_unwind_on_malloc=0"
        for what, extra in [("no display named", {}), ("a display that is not there", {"DISPLAY": ":97"})]:
            with self.subTest(what), tempfile.TemporaryDirectory() as folder:
                ended = subprocess.run([os.environ["KELVARIN_PROGRAM"]], env=dict(environment, **extra), cwd=folder,
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, preexec_fn=_allow_core_files,
                                       timeout=30)
                self.assertEqual(ended.returncode, 1, ended.stderr.decode(errors="replace"))
                lines = ended.stderr.decode().splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertIn("DISPLAY", lines[0])
                self.assertEqual(ended.stdout, b"")
                self.assertEqual([name for name in os.listdir(folder) if name.startswith("core")], [])

    def test_a_display_that_goes_away_ends_it_with_one(self):
        desktop = desktops.start("xvfb", window_manager=False)
        self.addCleanup(desktop.close)
        program = Program(desktop, [os.environ["KELVARIN_PROGRAM"]])
        self.addCleanup(program.stop)
        program.wait_for_window()
        desktop.x_server.terminate()
        desktop.x_server.wait()
        self.assertEqual(program.wait_for_exit(), 1, program.log())
        self.assertIn("X11 connection broke", program.log(), "Qt's word for it")


if __name__ == "__main__":
    unittest.main()
