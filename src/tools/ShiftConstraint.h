#pragma once
// Shift held during a drag keeps the point horizontal, vertical or on a
// diagonal from the press point (marquees, the selection move, brush strokes,
// the measure line).
#include "tools/CanvasViewGeometry.h"

namespace lumaro {

// The point constrained relative to the press point (any pixel unit).
PixelPoint ConstrainToAngle(PixelPoint press, PixelPoint point);

}  // namespace lumaro
