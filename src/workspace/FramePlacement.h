#pragma once
// The main window on the screen. A window manager puts a restored window back
// where it was before it was maximized; when that frame (the window with its
// title bar and borders) does not lie inside the screen's work area, it is
// brought inside, so that its title bar can always be grabbed.
#include "workspace/ChildPlacement.h"

namespace lumaro {

// The frame unchanged when it lies inside the area. Otherwise, on each axis,
// a frame that fits is moved just inside, and a frame longer than the area is
// given four fifths of the area's length, centred.
WindowRect FrameInsideArea(const WindowRect& frame, const WindowRect& area);

}  // namespace lumaro
