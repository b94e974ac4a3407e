// The Qt side of the frames the library draws itself, where the compositor draws none: a title bar
// of its own and the edge round the window.
#pragma once

#include "vcl/plumbing.h"

class QAccessibleInterface;
class QObject;
class QWidget;

namespace vcl {

// Frames a top-level window with a title bar of the library's own, as `design` has it, and nothing
// else (no resizing, no maximising), as a dialog frame on X. The bar takes the top of the window,
// above its client area (ClientArea).
void DrawFrame(QWidget* window, const TTitleBar& design);

// What assistive technology is told of `object` where it is the title bar of DrawFrame: a panel
// named by its window's title. Null for any other object.
QAccessibleInterface* AccessibleTitleBar(QObject* object);

} // namespace vcl
