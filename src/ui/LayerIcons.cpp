/*
 * Paints the small pictures of the layers palette as vector shapes. The eye and the type pictures
 * are written in coordinates of a 16-unit square, which a Units object maps onto the target for as
 * long as it lives; the chain works in the painter's own coordinates, since its area need not be
 * square. Ink is the colour of lines and solid shapes, paper that of the areas they enclose. The
 * painter comes back to the caller with its old state.
 */
#include "ui/LayerIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <utility>

namespace lumaro {
namespace {

// The pictures are drawn in a square of 16 units.
constexpr qreal kUnits = 16;

QPen Ink(const QColor& ink, qreal width = 1.2) { return QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// Maps the 16-unit square onto `square` for the lifetime of the object.
class Units {
 public:
  Units(QPainter& painter, const QRectF& square) : painter_(painter) {
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.translate(square.topLeft());
    // A 12-pixel square gives a scale of 0.75, so the point (8, 8) lands 6 pixels from its top
    // left corner. Pen widths shrink by the same factor.
    painter_.scale(square.width() / kUnits, square.height() / kUnits);
  }
  // Matches the save in the constructor, also on an early return such as the one in PaintEye.
  ~Units() { painter_.restore(); }
  Units(const Units&) = delete;
  Units& operator=(const Units&) = delete;

 private:
  QPainter& painter_;
};

void PixelPicture(QPainter& p, const QColor& ink, const QColor& paper) {
  p.setPen(Ink(ink));
  p.setBrush(paper);
  p.drawRect(QRectF(1.5, 2.5, 13, 11));
  // Hills and a sun.
  QPainterPath hills;
  hills.moveTo(2.2, 12.8);
  hills.lineTo(6, 7.5);
  hills.lineTo(8.5, 10.5);
  hills.lineTo(10.5, 8.5);
  hills.lineTo(13.8, 12.8);
  hills.closeSubpath();
  p.setBrush(ink);
  p.setPen(Qt::NoPen);
  p.drawPath(hills);
  p.drawEllipse(QPointF(11, 5.5), 1.4, 1.4);
}

void EmptyPicture(QPainter& p, const QColor& ink) {
  QPen dashed = Ink(ink, 1.0);
  dashed.setCapStyle(Qt::FlatCap);
  // Dash lengths count in pen widths, here 2 units on and 2 off. Round caps would add half a pen
  // width to both ends of a dash and cut the gaps to 1, hence the flat cap.
  dashed.setDashPattern({2, 2});
  p.setPen(dashed);
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(2.5, 2.5, 11, 11));
}

void TextPicture(QPainter& p, const QColor& ink) {
  QPainterPath letter;
  letter.moveTo(2.5, 2.5);
  letter.lineTo(13.5, 2.5);
  letter.lineTo(13.5, 5.2);
  letter.lineTo(12.3, 5.2);
  letter.lineTo(11.8, 4.2);
  letter.lineTo(9.2, 4.2);
  letter.lineTo(9.2, 12.4);
  letter.lineTo(10.8, 13.0);
  letter.lineTo(10.8, 14.0);
  letter.lineTo(5.2, 14.0);
  letter.lineTo(5.2, 13.0);
  letter.lineTo(6.8, 12.4);
  letter.lineTo(6.8, 4.2);
  letter.lineTo(4.2, 4.2);
  letter.lineTo(3.7, 5.2);
  letter.lineTo(2.5, 5.2);
  letter.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawPath(letter);
}

void CurvePicture(QPainter& p, const QColor& ink, const QColor& paper) {
  QPainterPath curve;
  curve.moveTo(2, 13);
  curve.cubicTo(4, 2, 11, 15, 14, 3);
  p.setPen(Ink(ink, 1.3));
  p.setBrush(Qt::NoBrush);
  p.drawPath(curve);
  // The end points as anchor squares.
  p.setPen(Ink(ink, 0.9));
  // Drawn after the curve, so that the paper fill covers its ends inside the squares.
  p.setBrush(paper);
  p.drawRect(QRectF(0.8, 11.8, 2.6, 2.6));
  p.drawRect(QRectF(12.6, 1.6, 2.6, 2.6));
}

}  // namespace

void PaintEye(QPainter& painter, const QRectF& square, bool open, const QColor& ink) {
  const Units units(painter, square);
  QPainterPath lid;
  lid.moveTo(1, 8);
  // A quadratic curve goes only halfway to its control point: the lid peaks at y = 4.5, not 1. The
  // pupil, from 5.4 to 10.6, thus fits between the lids.
  lid.quadTo(8, 1, 15, 8);
  if (open) {
    lid.quadTo(8, 15, 1, 8);
    painter.setPen(Ink(ink));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(lid);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawEllipse(QPointF(8, 8), 2.6, 2.6);
    return;
  }
  // A closed eye: the lower lid with its lashes.
  QPainterPath closed;
  closed.moveTo(1, 7);
  // The lowest point is (8, 10), where the middle lash starts.
  closed.quadTo(8, 13, 15, 7);
  painter.setPen(Ink(ink));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(closed);
  for (const auto& [from, to] : {std::pair{QPointF(4, 9.2), QPointF(2.8, 11.5)}, std::pair{QPointF(8, 10), QPointF(8, 12.8)},
                                 std::pair{QPointF(12, 9.2), QPointF(13.2, 11.5)}})
    painter.drawLine(from, to);
}

void PaintChain(QPainter& painter, const QRectF& area, const QColor& ink) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // The stroke grows with the width but stays at least 1 thick: a width of 10 gives 1.25.
  const qreal pen = std::max<qreal>(1.0, area.width() / 8);
  painter.setPen(Ink(ink, pen));
  painter.setBrush(Qt::NoBrush);
  // Two rounded links that overlap in the middle of the area.
  const qreal w = area.width() - pen;
  // Each link takes 60 % of the height left after the pen, so the two share 20 %. With 20 left,
  // both are 12 high and overlap by 4. The half-pen insets below keep the strokes inside the area.
  const qreal h = (area.height() - pen) * 0.6;
  const qreal x = area.left() + pen / 2;
  const QRectF upper(x, area.top() + pen / 2, w, h);
  const QRectF lower(x, area.bottom() - pen / 2 - h, w, h);
  painter.drawRoundedRect(upper, w / 2, w / 2);
  painter.drawRoundedRect(lower, w / 2, w / 2);
  painter.restore();
}

void PaintLayerType(QPainter& painter, const QRectF& square, LayerType type, const QColor& ink, const QColor& paper) {
  const Units units(painter, square);
  switch (type) {
    case LayerType::Empty: EmptyPicture(painter, ink); break;
    case LayerType::Pixel: PixelPicture(painter, ink, paper); break;
    case LayerType::Text: TextPicture(painter, ink); break;
    case LayerType::Curve: CurvePicture(painter, ink, paper); break;
  }
}

}  // namespace lumaro
