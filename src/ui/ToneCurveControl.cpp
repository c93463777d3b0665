/*
 * Draws an editable tone curve and turns mouse and key input into operations on curve_, which
 * holds the samples and points. Handlers pass widget coordinates on, repaint, and emit signals:
 * Moved while a point is being shifted, PreviewDue when a press, a finished drag or a deletion
 * calls for a new preview, and CursorValues for the readout.
 */
#include "ui/ToneCurveControl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace lumaro {

ToneCurveControl::ToneCurveControl(QWidget* parent) : QWidget(parent) {
  setFixedSize(185, 185);
  setFocusPolicy(Qt::StrongFocus);
  // Delivers moves without a pressed button, which the readout needs.
  setMouseTracking(true);
}

void ToneCurveControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(QRect(0, 0, 182, 182), Qt::white);
  painter.setPen(Qt::black);
  painter.drawRect(0, 0, 181, 181);
  painter.setPen(QPen(QColor(150, 150, 150), 1, Qt::DotLine));
  for (int at : {45, 90, 135}) {
    painter.drawLine(at, 1, at, 180);
    painter.drawLine(1, at, 180, at);
  }
  painter.setPen(Qt::black);
  const auto& samples = curve_.Samples();
  // Column x shows samples[x - 1], because the drawing area starts at pixel 1 inside the frame.
  for (int x = 1; x <= ToneCurve::kSize; ++x) painter.drawPoint(x, samples[x - 1]);
  const std::vector<CurvePoint> points = curve_.ShownPoints();
  for (size_t n = 0; n < points.size(); ++n) {
    const QRect square(points[n].x - 3, points[n].y - 3, 7, 7);
    // SelectedPoint counts from 1 while n counts from 0. The outline is shrunk by one because
    // drawRect covers an extra pixel, so both kinds of square are 7 pixels wide.
    if (static_cast<int>(n) + 1 == curve_.SelectedPoint() && !curve_.OutsideSpan()) painter.fillRect(square, Qt::black);
    else painter.drawRect(square.adjusted(0, 0, -1, -1));
  }
}

void ToneCurveControl::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Focus brings the arrow keys here and lets its loss end a drag.
  setFocus();
  const QPoint at = event->position().toPoint();
  if (curve_.Press(at.x(), at.y())) emit PreviewDue();
  update();
}

void ToneCurveControl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if ((event->buttons() & Qt::LeftButton) && curve_.Dragging()) {
    curve_.Drag(at.x(), at.y());
    update();
    emit Moved();
    // Limits the readout to the curve area; Drag above receives the raw position.
    const int x = std::clamp(at.x(), 1, ToneCurve::kSize), y = std::clamp(at.y(), 1, ToneCurve::kSize);
    emit CursorValues(ToneCurve::CursorInput(x), ToneCurve::CursorOutput(y));
    return;
  }
  emit CursorValues(ToneCurve::CursorInput(at.x()), ToneCurve::CursorOutput(at.y()));
}

void ToneCurveControl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) EndDrag();
}

void ToneCurveControl::focusOutEvent(QFocusEvent* event) {
  // The capture is lost with the focus: the drag ends as on a release.
  EndDrag();
  QWidget::focusOutEvent(event);
}

void ToneCurveControl::EndDrag() {
  // When Release returns false nothing is repainted or emitted, so calling this without a drag to
  // finish does no harm.
  if (curve_.Release()) {
    update();
    emit PreviewDue();
  }
}

void ToneCurveControl::keyPressEvent(QKeyEvent* event) {
  ToneCurve::Key key;
  switch (event->key()) {
    case Qt::Key_Left: key = ToneCurve::Key::Left; break;
    case Qt::Key_Right: key = ToneCurve::Key::Right; break;
    case Qt::Key_Up: key = ToneCurve::Key::Up; break;
    case Qt::Key_Down: key = ToneCurve::Key::Down; break;
    case Qt::Key_Delete: key = ToneCurve::Key::Delete; break;
    // Other keys go to the base class, so the parent can still handle them.
    default: QWidget::keyPressEvent(event); return;
  }
  if (!curve_.PressKey(key)) return;
  update();
  // A deletion asks for the preview at once and returns before the readout, which needs a selected
  // point.
  if (key == ToneCurve::Key::Delete) {
    emit PreviewDue();
    return;
  }
  emit Moved();
  const CurvePoint p = curve_.Point(curve_.SelectedPoint());
  emit CursorValues(ToneCurve::CursorInput(p.x), ToneCurve::CursorOutput(p.y));
}

}  // namespace lumaro
