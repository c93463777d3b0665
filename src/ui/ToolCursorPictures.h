#pragma once
// The cursors of the tools over the canvas: a picture of our own for each
// tool that has one, crisp at the screen's device pixel ratio, and the brush
// circle built from its mask.
#include <QCursor>

#include "tools/ToolCursor.h"

namespace lumaro {

QCursor MakeToolCursor(ToolCursorKind kind, qreal devicePixelRatio);
// The circle inverts the screen under it where the window system can; else
// it is drawn black and white.
QCursor MakeBrushCursor(const BrushCursorMask& mask);

}  // namespace lumaro
