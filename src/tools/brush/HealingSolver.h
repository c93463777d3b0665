#pragma once
// The healing of a healing-brush or patch stroke: the painted region takes
// the texture of the source (the layer at an offset) with the colour and
// brightness of its own surroundings. For both the target (the region in
// place) and the source (the region shifted by the offset) a smooth membrane
// is made from the region's border values: the runs of non-transparent
// values along every row, column and both diagonals are filled by linear
// interpolation between their two ends. Each healed pixel is then the source
// pixel plus the target membrane minus the source membrane, weighted by the
// selection.
#include "pixel/CanvasRect.h"
#include "tools/CanvasViewGeometry.h"
#include "tools/brush/StrokeCanvas.h"

namespace lumaro {

// Where the healing takes its texture and selection from.
struct HealingSource {
  PixelPoint offset;          // the source pixel of document pixel p is p + offset (in the current layer)
  PixelPoint selectionShift;  // the selection value used at p is read at p - selectionShift ({0,0} normally; the patch's destination mode moves it)
};

// Replaces the StrokeLayer values (the 4 bytes after the coverage byte) of
// every pixel of `area` whose coverage byte is not 0 (the region) by the
// healed pixel; coverage bytes are left as they are. False (StrokeLayer
// left unchanged) when the working memory could not be had. `area` lies in
// the document and the region inside the current layer.
bool HealStroke(const StrokeRows& rows, const CanvasRect& area, const HealingSource& source);
// The same on `workers` threads (the result does not depend on their number).
bool HealStroke(const StrokeRows& rows, const CanvasRect& area, const HealingSource& source, int workers);

}  // namespace lumaro
