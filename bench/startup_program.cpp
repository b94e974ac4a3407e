// The program's own start-up for timing: the program's entry, libraries and window, ended as soon as
// the window is shown and the event loop is idle (built with the program's own main). The program
// itself reads no switch for this.
#include "bench/quit_when_shown.h"
#include "vcl/forms.h"

namespace {

void WatchStartUp()
{
    qApp->installEventFilter(new QuitWhenShown("Form1", [] { Application->MainForm()->Close(); }));
}

} // namespace

// Runs inside the application's start-up, once Qt's application object exists.
Q_COREAPP_STARTUP_FUNCTION(WatchStartUp)
