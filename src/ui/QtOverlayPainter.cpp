/*
 * Draws tool overlays by translating overlay pens and pixel shapes into calls on a borrowed
 * QPainter. SetPen sets the pen, the composition mode and the remembered fill colour together, and
 * the drawing calls after it rely on that state. The constructor saves the painter's state and the
 * destructor restores it, so other save and restore calls on the same painter must nest around
 * this object's lifetime.
 */
#include "ui/QtOverlayPainter.h"

#include <QPen>
#include <QPolygon>

namespace lumaro {
namespace {

// Red sits in the lowest byte: 0x000080FF gives red 255, green 128, blue 0.
QColor ColorOf(uint32_t bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

QPainter::CompositionMode ModeOf(OverlayInk ink) {
  switch (ink) {
    case OverlayInk::Xor:
      return QPainter::RasterOp_SourceXorDestination;
    case OverlayInk::Invert:
      // This operation inverts what is already there, so the pen's colour has no effect.
      return QPainter::RasterOp_NotDestination;
    case OverlayInk::Solid:
      break;
  }
  return QPainter::CompositionMode_SourceOver;
}

// The outline of pixels left..right-1: a stroked QRect covers one more pixel
// than its size.
QRect OutlineOf(const CanvasRect& rect) { return QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1); }

}  // namespace

QtOverlayPainter::QtOverlayPainter(QPainter& painter) : painter_(painter) {
  painter_.save();
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setBrush(Qt::NoBrush);
  SetPen(OverlayPen{});
}

QtOverlayPainter::~QtOverlayPainter() { painter_.restore(); }

void QtOverlayPainter::SetPen(const OverlayPen& pen) {
  color_ = ColorOf(pen.color);
  QPen qpen(color_);
  // Qt treats width 0 as a cosmetic pen, so the width is held at 1 or more.
  qpen.setWidth(std::max(1, pen.width));
  qpen.setStyle(pen.dotted ? Qt::DotLine : Qt::SolidLine);
  // Flat caps leave out the last point of a line.
  qpen.setCapStyle(Qt::FlatCap);
  qpen.setJoinStyle(Qt::MiterJoin);
  painter_.setPen(qpen);
  painter_.setCompositionMode(ModeOf(pen.ink));
}

void QtOverlayPainter::Line(PixelPoint from, PixelPoint to) {
  painter_.drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
}

void QtOverlayPainter::Rectangle(const CanvasRect& rect) {
  if (rect.IsEmpty()) return;
  painter_.drawRect(OutlineOf(rect));
}

void QtOverlayPainter::FillRectangle(const CanvasRect& rect) {
  if (rect.IsEmpty()) return;
  // A fill covers exactly its size, so nothing is subtracted here: left 10 and width 10 fill
  // columns 10 to 19, the same columns a one-pixel outline spans.
  painter_.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), color_);
}

void QtOverlayPainter::Ellipse(const CanvasRect& bounds) {
  if (bounds.IsEmpty()) return;
  painter_.drawEllipse(OutlineOf(bounds));
}

void QtOverlayPainter::Polyline(std::span<const PixelPoint> points) {
  if (points.empty()) return;
  QPolygon polygon;
  polygon.reserve(qsizetype(points.size()));
  for (const PixelPoint& point : points) polygon.append(QPoint(point.x, point.y));
  painter_.drawPolyline(polygon);
}

}  // namespace lumaro
