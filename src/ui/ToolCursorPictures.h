#pragma once
// The cursors of the tools over the canvas: a picture of our own for each
// tool that has one, crisp at the screen's device pixel ratio, and the brush
// circle built from its mask.
#include <QCursor>
#include <QImage>

#include "tools/ToolCursor.h"

namespace lumaro {

// Pictures of tool cursors are this many device-independent pixels square.
inline constexpr int kCursorSize = 32;

QCursor MakeToolCursor(ToolCursorKind kind, qreal devicePixelRatio);
// The window systems of this platform cannot invert the screen under a
// cursor, so the circle is drawn white with a black ring on each side: it
// shows on any picture. Each mask pixel covers devicePixelRatio (rounded)
// screen pixels.
QCursor MakeBrushCursor(const BrushCursorMask& mask, qreal devicePixelRatio = 1.0);

// The pictures behind the cursors (for tests and screenshots): the image
// carries its device pixel ratio; the hot spot is in device-independent pixels.
struct CursorPicture {
  QImage image;
  QPoint hotSpot;
};
CursorPicture ToolCursorPicture(ToolCursorKind kind, qreal devicePixelRatio);
CursorPicture BrushCursorPicture(const BrushCursorMask& mask, qreal devicePixelRatio);

}  // namespace lumaro
