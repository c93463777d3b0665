/*
 * Draws the tool, command and colour pictures as vector shapes in a small unit grid, so one
 * drawing serves icons and cursors at different sizes. PaintToolPicture picks a drawing by id and
 * PaintPicture by enum value; both save and restore the painter, which leaves the helpers free to
 * change pen and brush. The ink and paper colours come from the caller. For icons, an engine holds
 * the id and scales the grid to the requested rectangle whenever Qt asks for a picture. Many
 * coordinates end in .5 so that a stroke one unit wide fills whole pixels at scale 1.
 */
#include "ui/ToolIcons.h"

#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "tools/ToolId.h"

namespace lumaro {
namespace {

// A pen of `width` units in the ink.
QPen Ink(const QColor& ink, qreal width = 1.0) { return QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// Strokes a path in the ink, filled with the paper.
void Shape(QPainter& p, const QPainterPath& path, const QColor& ink, const QColor& paper, qreal width = 1.0) {
  // Pen and brush stay set after the call, and several drawings below go on with them, so a call
  // to Shape also decides how the strokes after it look.
  p.setPen(Ink(ink, width));
  p.setBrush(paper);
  p.drawPath(path);
}

QPainterPath Capsule(qreal x, qreal y, qreal width, qreal height) {
  QPainterPath path;
  // Half the shorter side makes the short ends full half circles: a 3 by 9 finger gets a radius of
  // 1.5.
  const qreal radius = std::min(width, height) / 2;
  path.addRoundedRect(QRectF(x, y, width, height), radius, radius);
  return path;
}

// A filled triangle, for arrow heads.
void Head(QPainter& p, const QColor& ink, QPointF a, QPointF b, QPointF c) {
  // The thin pen in the same ink rounds the corners and makes the triangle slightly larger than
  // its three points.
  p.setPen(Ink(ink, 0.5));
  p.setBrush(ink);
  p.drawPolygon(QPolygonF({a, b, c}));
}

void Hand(QPainter& p, const QColor& ink, const QColor& paper) {
  QPainterPath hand;
  hand.addRoundedRect(QRectF(5.5, 9.5, 12, 10), 3.5, 3.5);
  // The fingers are merged with the palm so that the stroke follows the outer contour alone. They
  // stand side by side, 3 units wide, from x 5.5 to 17.5.
  hand = hand.united(Capsule(5.5, 5.5, 3, 9));
  hand = hand.united(Capsule(8.5, 2.5, 3, 12));
  hand = hand.united(Capsule(11.5, 3.5, 3, 11));
  hand = hand.united(Capsule(14.5, 5.5, 3, 9));
  QTransform thumb;
  // The calls on a QTransform apply to a point in reverse order: the thumb is first turned about
  // its root at the origin, leaning left, and then moved to the palm. The other tilted drawings
  // work the same way.
  thumb.translate(6.5, 16.5);
  thumb.rotate(-50);
  hand = hand.united(thumb.map(Capsule(-1.5, -8, 3, 8.5)));
  Shape(p, hand.simplified(), ink, paper);
  p.setPen(Ink(ink));
  // The union has removed the edges between the fingers, so short partings are drawn again where
  // neighbours meet.
  for (qreal x : {8.5, 11.5, 14.5}) p.drawLine(QPointF(x, 8.5), QPointF(x, 12.5));
}

void Move(QPainter& p, const QColor& ink) {
  p.setPen(Ink(ink));
  // The shafts stop inside the heads, short of the tips at 1.5 and 19.5, so their round caps do
  // not blunt the points.
  p.drawLine(QPointF(10.5, 4), QPointF(10.5, 17));
  p.drawLine(QPointF(4, 10.5), QPointF(17, 10.5));
  Head(p, ink, {10.5, 1.5}, {7.5, 5}, {13.5, 5});
  Head(p, ink, {10.5, 19.5}, {7.5, 16}, {13.5, 16});
  Head(p, ink, {1.5, 10.5}, {5, 7.5}, {5, 13.5});
  Head(p, ink, {19.5, 10.5}, {16, 7.5}, {16, 13.5});
}

void Marquee(QPainter& p, const QColor& ink, bool ellipse) {
  // The flat cap matters: round caps would lengthen a dash by half a unit at both ends and close
  // the one-unit gaps. Dash lengths are counted in pen widths.
  QPen pen(ink, 1.0, Qt::CustomDashLine, Qt::FlatCap);
  pen.setDashPattern({2, 1});
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const QRectF box(2.5, 4.5, 16, 12);
  if (ellipse)
    p.drawEllipse(box);
  else
    p.drawRect(box);
}

void Lasso(QPainter& p, const QColor& ink, bool polygon) {
  p.setPen(Ink(ink));
  p.setBrush(Qt::NoBrush);
  if (polygon) {
    const QPolygonF outline({{3.5, 12.5}, {6.5, 3.5}, {12.5, 6.5}, {18.5, 2.5}, {17.5, 12.5}, {9.5, 14.5}});
    p.drawPolygon(outline);
    p.setBrush(ink);
    // A small filled square marks each corner of the polygon, centred on it.
    for (const QPointF& corner : outline) p.drawRect(QRectF(corner.x() - 1, corner.y() - 1, 2, 2));
  } else {
    p.drawEllipse(QRectF(2.5, 2.5, 16, 10));
  }
  QPainterPath tail;
  tail.moveTo(5.5, 12);
  // The tail ends at (5.5, 19.5), which is also the hot spot of the lasso cursor.
  tail.cubicTo(3.5, 15, 7.5, 16, 5.5, 19.5);
  p.setBrush(Qt::NoBrush);
  p.drawPath(tail);
  p.drawEllipse(QRectF(4.5, 12.5, 2, 2));
}

void Wand(QPainter& p, const QColor& ink, const QColor& paper) {
  QTransform stick;
  // Along the stick, x runs up and to the right from (4, 18). Its far end at 14 lies near (13.9,
  // 8.1), and the star's centre is on the same line.
  stick.translate(4, 18);
  stick.rotate(-45);
  Shape(p, stick.map(Capsule(0, -1.5, 14, 3)), ink, paper);
  p.setPen(Ink(ink));
  p.setBrush(ink);
  // Fills the last 5 of the stick's 14 units, the end that points to the star.
  p.drawPath(stick.map(Capsule(9, -1.5, 5, 3)));
  // The wand cursor has its hot spot at this point.
  const QPointF star(16.5, 5.5);
  p.drawLine(star + QPointF(0, -4), star + QPointF(0, 4));
  p.drawLine(star + QPointF(-4, 0), star + QPointF(4, 0));
  p.drawLine(star + QPointF(-2, -2), star + QPointF(2, 2));
  p.drawLine(star + QPointF(-2, 2), star + QPointF(2, -2));
}

void Brush(QPainter& p, const QColor& ink, const QColor& paper) {
  QTransform axis;
  // The axis starts at the upper right and runs down to the left, so the tip at 21.5 lands near
  // (3.3, 17.7). The pieces follow each other at 0 to 9, 9 to 12 and 12 to 21.5.
  axis.translate(18.5, 2.5);
  axis.rotate(135);
  // The handle, the ferrule and the bristles, along the axis.
  Shape(p, axis.map(Capsule(0, -1.5, 9, 3)), ink, paper);
  QPainterPath ferrule;
  ferrule.addRect(QRectF(9, -2, 3, 4));
  Shape(p, axis.map(ferrule), ink, paper);
  QPainterPath bristles;
  bristles.moveTo(12, -2.5);
  bristles.cubicTo(15, -3.5, 19, -1, 21.5, 0);
  bristles.cubicTo(19, 1, 15, 3.5, 12, 2.5);
  bristles.closeSubpath();
  p.setPen(Ink(ink));
  p.setBrush(ink);
  p.drawPath(axis.map(bristles));
}

void Crop(QPainter& p, const QColor& ink) {
  p.setPen(Ink(ink, 1.0));
  p.setBrush(Qt::NoBrush);
  // Two right angles overlap to enclose the square from 6.5 to 15.5, and their ends stick out past
  // it. The arms cross at (6.5, 6.5), the hot spot of the crop cursor.
  p.drawPolyline(QPolygonF({{6.5, 1.5}, {6.5, 15.5}, {20.5, 15.5}}));
  p.drawPolyline(QPolygonF({{1.5, 6.5}, {15.5, 6.5}, {15.5, 20.5}}));
  p.drawLine(QPointF(5.5, 15.5), QPointF(15.5, 5.5));
}

void Stamp(QPainter& p, const QColor& ink, const QColor& paper) {
  QPainterPath stamp;
  stamp.addEllipse(QRectF(7.5, 1.5, 6, 5));
  stamp.addRect(QRectF(9.5, 6.5, 2, 5));
  stamp.addRoundedRect(QRectF(3.5, 11.5, 14, 4), 1.5, 1.5);
  Shape(p, stamp.simplified(), ink, paper);
  // The ground line is stroked on its own, below the stamp.
  p.setPen(Ink(ink));
  p.drawLine(QPointF(3.5, 18.5), QPointF(17.5, 18.5));
}

void Bandage(QPainter& p, const QColor& ink, const QColor& paper) {
  QTransform turn;
  // Strip, pad and dots are laid out around the origin and share this turn, so the plaster can be
  // moved or tilted here without touching its parts.
  turn.translate(10.5, 10.5);
  turn.rotate(-45);
  QPainterPath strip;
  strip.addRoundedRect(QRectF(-10, -4, 20, 8), 4, 4);
  Shape(p, turn.map(strip), ink, paper);
  QPainterPath pad;
  pad.addRect(QRectF(-3.5, -4, 7, 8));
  // Drawn after the strip, the pad's paper fill hides what lies under it and its outline crosses
  // the full width of 8.
  Shape(p, turn.map(pad), ink, paper);
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  // The centres are turned but the dots are not, which makes no difference to a circle.
  for (qreal x : {-1.5, 1.5})
    for (qreal y : {-1.5, 1.5}) p.drawEllipse(turn.map(QPointF(x, y)), 0.7, 0.7);
}

void Bucket(QPainter& p, const QColor& ink, const QColor& paper) {
  QTransform tilt;
  tilt.translate(9.5, 11.5);
  tilt.rotate(-35);
  QPainterPath body;
  body.moveTo(-6, -4);
  body.lineTo(6, -4);
  body.lineTo(5, 6);
  body.lineTo(-5, 6);
  body.closeSubpath();
  Shape(p, tilt.map(body), ink, paper);
  QPainterPath handle;
  handle.moveTo(-6, -4);
  // The bow starts and ends on the rim corners of the body and shares its tilt. At its middle it
  // reaches y -9.25, since the control points at -11 pull the curve three quarters of the way from
  // -4.
  handle.cubicTo(-6, -11, 6, -11, 6, -4);
  // Without this the paper brush left by Shape would fill the bow.
  p.setBrush(Qt::NoBrush);
  p.drawPath(tilt.map(handle));
  // The paint running from the rim.
  QPainterPath drop;
  // The drop is given in picture coordinates, not tilted with the bucket, so it has to be moved
  // separately if the bucket moves.
  drop.moveTo(16.5, 9.5);
  drop.cubicTo(18.5, 13, 20, 15, 18, 17.5);
  drop.cubicTo(16.5, 18.5, 14.5, 17, 15.5, 14.5);
  drop.closeSubpath();
  p.setBrush(ink);
  p.drawPath(drop);
}

void Patch(QPainter& p, const QColor& ink, const QColor& paper) {
  QPainterPath patch;
  patch.addRoundedRect(QRectF(2.5, 4.5, 16, 12), 2.5, 2.5);
  Shape(p, patch, ink, paper);
  QPen stitches(ink, 1.0, Qt::CustomDashLine, Qt::FlatCap);
  // Dashes and gaps are equally long, and the flat caps keep them so.
  stitches.setDashPattern({1.5, 1.5});
  p.setPen(stitches);
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(5.5, 7.5, 10, 6));
}

void Gradient(QPainter& p, const QColor& ink) {
  // The ramp spans exactly the rectangle below, from its left edge at 2.5 to its right edge at
  // 18.5. It ends in the ink at alpha 0, so whatever lies behind the picture shows through there
  // and no paper colour is needed.
  QLinearGradient ramp(2.5, 0, 18.5, 0);
  ramp.setColorAt(0, ink);
  QColor clear = ink;
  clear.setAlpha(0);
  ramp.setColorAt(1, clear);
  p.setPen(Ink(ink));
  p.setBrush(ramp);
  p.drawRect(QRectF(2.5, 5.5, 16, 10));
}

void Eraser(QPainter& p, const QColor& ink, const QColor& paper) {
  QTransform turn;
  turn.translate(11, 9.5);
  turn.rotate(-40);
  QPainterPath block;
  block.addRoundedRect(QRectF(-8, -3.5, 16, 7), 1, 1);
  Shape(p, turn.map(block), ink, paper);
  QPainterPath tip;
  tip.addRect(QRectF(-8, -3.5, 5.5, 7));
  p.setBrush(ink);
  // Cutting the tip with the block keeps the rounded corners; a plain rectangle would stick out of
  // them. Both shapes are turned before the cut so that they line up.
  p.drawPath(turn.map(tip).intersected(turn.map(block)));
  p.drawLine(QPointF(3.5, 19.5), QPointF(17.5, 19.5));
}

void Dodge(QPainter& p, const QColor& ink, const QColor& paper) {
  p.setPen(Ink(ink));
  // The handle comes first because it starts just inside the disc, whose paper fill then covers
  // that end.
  p.drawLine(QPointF(11.5, 11.5), QPointF(19, 19));
  p.setBrush(paper);
  const QRectF disc(2.5, 2.5, 11, 11);
  p.drawEllipse(disc);
  p.setBrush(ink);
  // Qt counts these angles in sixteenths of a degree, anticlockwise from the right. Starting at 45
  // and spanning 180 degrees fills the upper left half.
  p.drawPie(disc, 45 * 16, 180 * 16);
}

void Drop(QPainter& p, const QColor& ink, const QColor& paper) {
  QPainterPath drop;
  drop.moveTo(10.5, 1.5);
  drop.cubicTo(13, 6, 17.5, 10, 17.5, 13.5);
  drop.cubicTo(17.5, 17.5, 14.5, 20, 10.5, 20);
  drop.cubicTo(6.5, 20, 3.5, 17.5, 3.5, 13.5);
  drop.cubicTo(3.5, 10, 8, 6, 10.5, 1.5);
  Shape(p, drop, ink, paper);
  p.setBrush(Qt::NoBrush);
  // A highlight inside the drop, from the left side at 180 degrees towards the bottom at 250.
  p.drawArc(QRectF(6.5, 11, 6, 6), 180 * 16, 70 * 16);
}

void Sponge(QPainter& p, const QColor& ink, const QColor& paper) {
  QPainterPath sponge;
  sponge.addRoundedRect(QRectF(2.5, 5.5, 16, 11), 3.5, 3.5);
  Shape(p, sponge, ink, paper);
  p.setBrush(ink);
  // The holes are plain dots: with the pen left by Shape they would grow by half a unit all round.
  p.setPen(Qt::NoPen);
  for (const QPointF& hole : {QPointF(6.5, 9), QPointF(10.5, 12.5), QPointF(14.5, 9), QPointF(7, 13.5),
                              QPointF(14.5, 13.5), QPointF(10.5, 8.5)})
    p.drawEllipse(hole, 1.1, 1.1);
}

void Sharpen(QPainter& p, const QColor& ink, const QColor& paper) {
  QPainterPath cone;
  cone.moveTo(5.5, 3.5);
  cone.lineTo(15.5, 3.5);
  cone.lineTo(10.5, 19.5);
  cone.closeSubpath();
  Shape(p, cone, ink, paper);
  p.setBrush(ink);
  QPainterPath tip;
  // These corners lie on the sides of the cone. At y 13.5 its half width is 5 * 6 / 16 = 1.875,
  // which gives about 8.6 and 12.4 around 10.5, so changing the cone means working them out again.
  tip.moveTo(8.6, 13.5);
  tip.lineTo(12.4, 13.5);
  tip.lineTo(10.5, 19.5);
  tip.closeSubpath();
  p.drawPath(tip);
}

void Text(QPainter& p, const QColor& ink) {
  // The bar and stem are two units thick; the serifs below return to a single unit.
  p.setPen(Ink(ink, 2.0));
  p.drawLine(QPointF(4, 4), QPointF(17, 4));
  p.drawLine(QPointF(10.5, 4), QPointF(10.5, 18));
  p.setPen(Ink(ink));
  p.drawLine(QPointF(3.5, 4), QPointF(3.5, 7.5));
  p.drawLine(QPointF(17.5, 4), QPointF(17.5, 7.5));
  p.drawLine(QPointF(7.5, 18.5), QPointF(13.5, 18.5));
}

void Pen(QPainter& p, const QColor& ink, const QColor& paper) {
  QPainterPath nib;
  // The nib's point is the hot spot of the pen cursor.
  nib.moveTo(10.5, 20);
  nib.lineTo(5, 10.5);
  nib.lineTo(7.5, 5.5);
  nib.lineTo(13.5, 5.5);
  nib.lineTo(16, 10.5);
  nib.closeSubpath();
  Shape(p, nib, ink, paper);
  p.drawLine(QPointF(10.5, 20), QPointF(10.5, 12.5));
  // The circle and the holder above it use the ink pen and paper brush that Shape left set. The
  // slit stops at 12.5, just under the circle's lower edge at 12.3.
  p.drawEllipse(QPointF(10.5, 11), 1.3, 1.3);
  p.drawRect(QRectF(7.5, 1.5, 6, 4));
}

void Eyedropper(QPainter& p, const QColor& ink, const QColor& paper) {
  QTransform axis;
  // The tip is the origin of the axis and lands at (2.5, 18.5), the hot spot of the eyedropper
  // cursor. From there the tube, collar and bulb follow up to 22 units away, near (18.1, 2.9).
  axis.translate(2.5, 18.5);
  axis.rotate(-45);
  QPainterPath tube;
  tube.moveTo(0, 0);
  tube.lineTo(3, -1.5);
  tube.lineTo(13, -1.5);
  tube.lineTo(13, 1.5);
  tube.lineTo(3, 1.5);
  tube.closeSubpath();
  Shape(p, axis.map(tube), ink, paper);
  QPainterPath collar;
  collar.addRoundedRect(QRectF(12.5, -3.5, 2.5, 7), 1, 1);
  // Ink serves as the paper too, so the collar and bulb come out solid while the tube stays
  // hollow.
  Shape(p, axis.map(collar), ink, ink);
  Shape(p, axis.map(Capsule(15, -2.5, 7, 5)), ink, ink);
}

void Ruler(QPainter& p, const QColor& ink, const QColor& paper) {
  QTransform turn;
  turn.translate(10.5, 10.5);
  turn.rotate(-45);
  QPainterPath ruler;
  ruler.addRect(QRectF(-11, -3.5, 22, 7));
  Shape(p, turn.map(ruler), ink, paper);
  p.setPen(Ink(ink));
  for (int tick = -4; tick <= 4; ++tick) {
    const qreal x = tick * 2.2;
    // Even ticks are long and odd ones short. The test against 0 also holds for negative numbers,
    // where the remainder of an odd tick is -1. The nine ticks reach from -8.8 to 8.8, inside the
    // ruler's 11 units either way.
    const qreal length = tick % 2 == 0 ? 3.5 : 2;
    p.drawLine(turn.map(QPointF(x, -3.5)), turn.map(QPointF(x, -3.5 + length)));
  }
}

void Magnifier(QPainter& p, const QColor& ink, const QColor& paper) {
  p.setPen(Ink(ink, 3.0));
  // The thick handle goes first, so the lens drawn over it keeps a clean rim. The lens is centred
  // on (8.5, 8.5), the hot spot of the zoom cursor.
  p.drawLine(QPointF(13.5, 13.5), QPointF(18.5, 18.5));
  p.setPen(Ink(ink, 1.0));
  p.setBrush(paper);
  p.drawEllipse(QRectF(2.5, 2.5, 12, 12));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(4.5, 4.5, 8, 8), 100 * 16, 70 * 16);
}

// The align (32828-32833) and distribute (32822-32827) commands of the move
// panel: two bars against a guide line, or three staggered bars with a mark
// at the edge or centre they are spread by.
bool AlignOrDistribute(QPainter& p, int id, const QColor& ink, const QColor& paper) {
  // The ids form one unbroken range of twelve; false tells PaintToolPicture that nothing was
  // drawn.
  if (id < 32822 || id > 32833) return false;
  const bool align = id >= 32828;
  const int which = (id - (align ? 32828 : 32822));  // 0 top, 1 v-centre, 2 bottom, 3 left, 4 h-centre, 5 right
  const bool horizontalGuide = which < 3;
  QTransform flip;
  // Left, centre and right are worked out as if they were top, centre and bottom, and then x and y
  // are swapped: a corner at (4.5, 3.5) goes to (3.5, 4.5).
  if (!horizontalGuide) flip = QTransform(0, 1, 1, 0, 0, 0);  // mirror over the diagonal: rows become columns
  const int edge = which % 3;
  p.setPen(Ink(ink));
  p.setBrush(paper);
  if (align) {
    const qreal guide = edge == 0 ? 2.5 : edge == 1 ? 10.5 : 18.5;
    const qreal lengths[2] = {14, 8};
    const qreal columns[2] = {4.5, 11.5};
    for (int i = 0; i < 2; ++i) {
      const qreal length = lengths[i];
      // The bars keep one unit from an edge guide and are centred on a middle one. For the bottom
      // guide at 18.5 the 14-unit bar starts at 3.5 and the 8-unit bar at 9.5, so both end at
      // 17.5.
      const qreal top = edge == 0 ? guide + 1 : edge == 1 ? guide - length / 2 : guide - 1 - length;
      p.drawPath(flip.map([&] {
        QPainterPath bar;
        bar.addRect(QRectF(columns[i], top, 5, length));
        return bar;
      }()));
    }
    p.drawLine(flip.map(QLineF(1.5, guide, 19.5, guide)));
    return true;
  }
  for (int i = 0; i < 3; ++i) {
    const qreal top = 2.5 + i * 6;
    const qreal height = 4;
    const qreal left = 4.5 + i * 4;
    QPainterPath bar;
    bar.addRect(QRectF(left, top, 6, height));
    p.setPen(Ink(ink));
    p.drawPath(flip.map(bar));
    // For the bottom edge the marks come at 6.5, 12.5 and 18.5, evenly 6 apart like the bars. They
    // end at 3.5, clear of the first bar at 4.5.
    const qreal mark = edge == 0 ? top : edge == 1 ? top + height / 2 : top + height;
    p.drawLine(flip.map(QLineF(1.5, mark, 3.5, mark)));
  }
  return true;
}

// Repaints the picture for each requested size instead of scaling a bitmap. It holds no state
// besides the id, so copies are cheap.
class PictureEngine : public QIconEngine {
 public:
  explicit PictureEngine(int id) : id_(id) {}
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    (void)state;
    painter->save();
    painter->translate(rect.topLeft());
    // Width and height scale separately, so a rectangle that is not square stretches the picture,
    // strokes included.
    painter->scale(rect.width() / qreal(kIconUnits), rect.height() / qreal(kIconUnits));
    PaintToolPicture(*painter, id_, mode == QIcon::Disabled ? QColor(160, 160, 160) : QColor(40, 40, 40),
                     mode == QIcon::Disabled ? QColor(235, 235, 235) : Qt::white);
    painter->restore();
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap picture(size);
    // A new pixmap has undefined contents, and the drawings leave much of the area uncovered.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return picture;
  }
  // The caller owns the new engine, as QIconEngine requires.
  QIconEngine* clone() const override { return new PictureEngine(id_); }

 private:
  int id_;
};

}  // namespace

bool PaintToolPicture(QPainter& painter, int id, const QColor& ink, const QColor& paper) {
  // Callers such as the cursor code keep their own transform, and the drawings overwrite pen and
  // brush, so everything is put back before returning.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  bool drawn = true;
  switch (id) {
    case kHandTool: Hand(painter, ink, paper); break;
    case kMoveTool: Move(painter, ink); break;
    case kRectangleMarqueeTool: Marquee(painter, ink, false); break;
    case kEllipseMarqueeTool: Marquee(painter, ink, true); break;
    case kLassoTool: Lasso(painter, ink, false); break;
    case kPolygonLassoTool: Lasso(painter, ink, true); break;
    case kMagicWandTool: Wand(painter, ink, paper); break;
    case kBrushTool: Brush(painter, ink, paper); break;
    case kCropTool: Crop(painter, ink); break;
    case kCloneStampTool: Stamp(painter, ink, paper); break;
    case kHealingBrushTool: Bandage(painter, ink, paper); break;
    case kPaintBucketTool: Bucket(painter, ink, paper); break;
    case kPatchTool: Patch(painter, ink, paper); break;
    case kGradientTool: Gradient(painter, ink); break;
    case kEraserTool: Eraser(painter, ink, paper); break;
    case kDodgeBurnTool: Dodge(painter, ink, paper); break;
    case kBlurTool: Drop(painter, ink, paper); break;
    case kSpongeTool: Sponge(painter, ink, paper); break;
    case kSharpenTool: Sharpen(painter, ink, paper); break;
    case kTextTool: Text(painter, ink); break;
    case kPenTool: Pen(painter, ink, paper); break;
    case kEyedropperTool: Eyedropper(painter, ink, paper); break;
    case kMeasureTool: Ruler(painter, ink, paper); break;
    case kZoomTool: Magnifier(painter, ink, paper); break;
    // Ids that are not tools may still be align or distribute commands; for the rest, nothing is
    // painted and the result is false.
    default: drawn = AlignOrDistribute(painter, id, ink, paper); break;
  }
  painter.restore();
  return drawn;
}

void PaintPicture(QPainter& p, Picture picture, const QColor& ink, const QColor& paper) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  switch (picture) {
    case Picture::SwapColours: {
      p.setPen(Ink(ink, 1.5));
      p.setBrush(Qt::NoBrush);
      QPainterPath bend;
      bend.moveTo(4, 17);
      // The curve's ends at (4, 17) and (17, 4) lie inside the two arrow heads, which hides the
      // joints. The heads reach from -0.5 to 21, slightly beyond the grid's zero edge.
      bend.cubicTo(4, 8, 8, 4, 17, 4);
      p.drawPath(bend);
      Head(p, ink, {4, 21}, {-0.5, 14}, {8.5, 14});
      Head(p, ink, {21, 4}, {14, -0.5}, {14, 8.5});
      break;
    }
    case Picture::DefaultColours:
      p.setPen(Ink(ink));
      // The squares show fixed white and black whatever the ink and paper are. White is drawn
      // first, so the black one covers the overlap from 7.5 to 13.5.
      p.setBrush(Qt::white);
      p.drawRect(QRectF(7.5, 7.5, 12, 12));
      p.setBrush(Qt::black);
      p.drawRect(QRectF(1.5, 1.5, 12, 12));
      break;
    case Picture::WebLink:
    case Picture::WebLinkAlternate: {
      p.setPen(Ink(ink));
      // The two link pictures differ in this fill alone; the pale blue does not follow the
      // caller's paper.
      p.setBrush(picture == Picture::WebLink ? paper : QColor(210, 228, 250));
      const QRectF globe(1.5, 1.5, 19, 19);
      p.drawEllipse(globe);
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(6.5, 1.5, 9, 19));
      p.drawLine(QPointF(1.5, 11), QPointF(20.5, 11));
      // The circles of latitude stop short of the rim, which at this height lies near 2.6 and
      // 19.4.
      p.drawLine(QPointF(3.5, 6.5), QPointF(18.5, 6.5));
      p.drawLine(QPointF(3.5, 15.5), QPointF(18.5, 15.5));
      break;
    }
  }
  p.restore();
}

// QIcon takes ownership of the engine. The id is not checked here, so an unknown one gives an icon
// that paints nothing.
QIcon ToolIconOf(int id) { return QIcon(new PictureEngine(id)); }

}  // namespace lumaro
