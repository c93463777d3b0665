#pragma once
// The small pictures of the layers palette: an eye for a shown layer (closed
// for a hidden one), the chain of a link group and one picture per layer
// type. Line drawings of our own, painted in code so that they are crisp at
// every device pixel ratio; each fills the square it is given.
#include <QColor>
#include <QRectF>

#include "layers/LayerType.h"

class QPainter;

namespace lumaro {

void PaintEye(QPainter& painter, const QRectF& square, bool open, const QColor& ink);
// Two links of a chain, one above the other, filling the rectangle.
void PaintChain(QPainter& painter, const QRectF& area, const QColor& ink);
void PaintLayerType(QPainter& painter, const QRectF& square, LayerType type, const QColor& ink, const QColor& paper);

}  // namespace lumaro
