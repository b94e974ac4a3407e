"""An input method panel for the end-to-end tests: it joins the ibus daemon that IBUS_ADDRESS names
in the place of the panel that draws the candidates, and writes each place an input field's caret
is said to be, where that panel would open them, as a line "caret X Y WIDTH HEIGHT"."""
import sys

import gi

gi.require_version("IBus", "1.0")
from gi.repository import GLib, IBus  # noqa: E402


class RecordingPanel(IBus.PanelService):
    def do_set_cursor_location(self, x, y, width, height):
        print("caret", x, y, width, height, flush=True)


def main():
    IBus.init()
    bus = IBus.Bus()
    if not bus.is_connected():
        sys.exit("ibus_panel: the ibus daemon does not answer")
    panel = RecordingPanel(connection=bus.get_connection(), object_path=IBus.PATH_PANEL)
    if bus.request_name(IBus.SERVICE_PANEL, 0) != IBus.BusRequestNameReply.PRIMARY_OWNER:
        sys.exit("ibus_panel: another panel is the daemon's")
    print("panel", flush=True)
    GLib.MainLoop().run()
    return panel


if __name__ == "__main__":
    main()
