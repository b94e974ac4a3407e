// The Qt side of the class library on Wayland: the frame of windows that the compositor leaves to
// the program.
#pragma once

#include "vcl/plumbing.h"

class QAccessibleInterface;
class QObject;
class QWidget;

namespace vcl {

// Whether the Wayland compositor offers to draw the frames of windows (xdg-decoration), which Qt
// then asks it to do; false off Wayland.
bool CompositorDrawsFrames();

// How the Wayland compositor that WAYLAND_DISPLAY names shows its outputs, asked on a connection of
// its own, before Qt starts.
TWaylandOutputs ReadWaylandOutputs();

// Frames a top-level window with a title bar of the library's own, as `design` has it, and nothing
// else (no resizing, no maximising), as a dialog frame on X. The bar takes the top of the window,
// above its client area (ClientArea).
void DrawFrame(QWidget* window, const TTitleBar& design);

// What assistive technology is told of `object` where it is the title bar of DrawFrame: a panel
// named by its window's title. Null for any other object.
QAccessibleInterface* AccessibleTitleBar(QObject* object);

} // namespace vcl
