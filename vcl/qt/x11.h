// The X-specific part of the library's Qt side: what it asks of the X server beside Qt. Each does
// nothing on another platform, or in a build without the xcb headers.
#pragma once

#include "vcl/peers.h"

#include <QtGlobal>

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace vcl {

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// Tells the desktop which desktop entry an X window belongs to, as Qt 6.8 and later do themselves:
// KDE reads _KDE_NET_WM_DESKTOP_FILE, GNOME _GTK_APPLICATION_ID, and task bars and switchers show the
// entry's name and icon for the window.
void NameDesktopEntry(QWidget* window);
#endif

// What the window manager's frame adds to a top-level window, as it says (_NET_FRAME_EXTENTS): of a
// window not yet shown, where it offers to say (_NET_REQUEST_FRAME_EXTENTS), asked and waited for,
// a moment at most. Nothing where it says nothing, or off X.
TFrameExtents WindowManagersFrame(QWidget* window);

// Sends what Qt has queued for the X server now. Qt's xcb connection buffers requests until the
// event loop next runs, so a change made just before a blocking call (the cursor, a repaint) would
// otherwise wait for as long as the call blocks.
void FlushWindowSystem();

// Asks the X server to repeat a held key with presses alone and to release it once, as the
// platform does, where by default it sends a release and a press for each repeat; returns whether
// it agreed.
bool AskForRepeatsAsPresses();

// While it lives, hands `report` every key press and release that the X server sends the
// application's windows (the key's code, the time stamp), before Qt hands it to an input method.
// Nothing off X.
class WindowSystemKeys {
public:
    explicit WindowSystemKeys(std::function<void(unsigned code, bool pressed, unsigned long time)> report);
    ~WindowSystemKeys();
    WindowSystemKeys(const WindowSystemKeys&) = delete;
    WindowSystemKeys& operator=(const WindowSystemKeys&) = delete;

private:
    struct Filter;
    std::unique_ptr<Filter> filter_;
};

// The settings the X desktop gives its programs (XSETTINGS), as the property of the owner of the
// first screen's _XSETTINGS_S0 selection holds them; empty where no settings daemon runs, or off X.
std::string XDesktopSettings();

// The width of the X display's first screen in its pixels, or 0 where it cannot be reached. Opens a
// connection of its own: it is asked before Qt starts.
int XScreenWidth();

// The resolution the X display gives for its screen (the Xft.dpi resource, as desktops set it), or
// 0 where it gives none or cannot be reached. Opens a connection of its own: it is asked before Qt
// starts.
int XResourceDpi();

} // namespace vcl
