// The Qt side of the class library on Wayland: how the compositor shows its outputs, and whether
// it draws the frames of windows or leaves them to the program.
#pragma once

#include "vcl/plumbing.h"

namespace vcl {

// Whether the Wayland compositor offers to draw the frames of windows (xdg-decoration), which Qt
// then asks it to do; false off Wayland.
bool CompositorDrawsFrames();

// How the Wayland compositor that WAYLAND_DISPLAY names shows its outputs, asked on a connection of
// its own, before Qt starts.
TWaylandOutputs ReadWaylandOutputs();

} // namespace vcl
