"""An input method engine for the end-to-end tests that composes as Japanese ones do: it joins the
ibus daemon that IBUS_ADDRESS names, becomes its engine for every input field, and takes the
printable characters typed into a composition of its own (shown in the field, not yet its text), which Return
commits; the Return that commits is the engine's, and so is each of its repeats while the
composition lasts. Once nothing is composed, keys go on to the program. It writes "engine" once it
is the daemon's."""
import sys

import gi

gi.require_version("IBus", "1.0")
from gi.repository import GLib, GObject, IBus  # noqa: E402

NAME = "kelvarin-composing"


class ComposingEngine(IBus.Engine):
    __gtype_name__ = "KelvarinComposingEngine"

    def __init__(self, **properties):
        super().__init__(**properties)
        self.composed = ""

    def do_process_key_event(self, keyval, keycode, state):
        if state & IBus.ModifierType.RELEASE_MASK:
            return False
        if 0x21 <= keyval <= 0x7E and not state & ~IBus.ModifierType.SHIFT_MASK:
            self.composed += chr(keyval)
            self.update_preedit_text(IBus.Text.new_from_string(self.composed), len(self.composed), True)
            return True
        if keyval == IBus.KEY_Return and self.composed:
            self.commit_text(IBus.Text.new_from_string(self.composed))
            self.composed = ""
            self.hide_preedit_text()
            return True
        return False


def main():
    IBus.init()
    bus = IBus.Bus()
    if not bus.is_connected():
        sys.exit("ibus_engine: the ibus daemon does not answer")
    factory = IBus.Factory.new(bus.get_connection())
    factory.add_engine(NAME, GObject.type_from_name(ComposingEngine.__gtype_name__))
    component = IBus.Component.new("org.example.kelvarin.ComposingEngine", "the tests' composing engine", "1",
                                   "MIT", "", "", "", "")
    component.add_engine(IBus.EngineDesc.new(NAME, NAME, "composes what is typed until Return", "ja", "MIT", "", "", "us"))
    bus.register_component(component)
    loop = GLib.MainLoop()

    # Asked while the loop runs: the daemon makes the engine through the factory, in this process.
    def taken(source, result):
        if not source.set_global_engine_async_finish(result):
            loop.quit()
            sys.exit("ibus_engine: the daemon did not take the engine")
        print("engine", flush=True)
    bus.set_global_engine_async(NAME, -1, None, taken)
    loop.run()
    return factory


if __name__ == "__main__":
    main()
