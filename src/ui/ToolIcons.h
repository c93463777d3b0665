#pragma once
// The pictures of the tools palette and of the options bar's icon buttons:
// line drawings of our own, painted in code so that they are crisp at every
// device pixel ratio. A picture is drawn in a square of 22 units; lines are
// one unit wide.
#include <QColor>
#include <QIcon>

class QPainter;

namespace lumaro {

// Pictures that are not tools.
enum class Picture {
  SwapColours,     // the curved double arrow beside the swatches
  DefaultColours,  // black on white, small
  WebLink,         // a link button's first picture
  WebLinkAlternate,
};

// The units a picture is drawn in.
inline constexpr int kIconUnits = 22;

// Draws the picture of a tool (palette id) or of an align or distribute
// command (32822-32833) into a square of kIconUnits at the painter's origin;
// false for an id that has none.
bool PaintToolPicture(QPainter& painter, int id, const QColor& ink, const QColor& paper);
void PaintPicture(QPainter& painter, Picture picture, const QColor& ink, const QColor& paper);

// An icon whose pictures are made at the ratio the toolkit asks for.
QIcon ToolIconOf(int id);

}  // namespace lumaro
