#pragma once
// What the measure panel shows of a line: the start point, width, height,
// length and angle, in the unit chosen, from the document's resolution.
#include <QStringList>

#include "tools/CanvasViewGeometry.h"
#include "tools/ToolOptions.h"

namespace lumaro {

// The angle of the end seen from the start in degrees, counter-clockwise on
// the screen (0 right, 90 up), within -180..180.
double MeasureAngle(PixelPoint start, PixelPoint end);

// The six texts in the panel's order X, Y, W, H, A, D. resolution is pixels
// per metre (at least 1 is used); X and Y are shown only while the start
// lies inside the document.
QStringList MeasureReadouts(PixelPoint start, PixelPoint end, int resolution, MeasureUnit unit, bool startInside);
// The texts with no line.
QStringList EmptyMeasureReadouts();

}  // namespace lumaro
