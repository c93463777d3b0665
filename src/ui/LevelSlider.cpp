/*
 * Draws a Levels bar and passes the left button's presses, drags and releases to LevelThumbs,
 * which holds the values; it repaints and signals only when that reports a change.
 */
#include "ui/LevelSlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace lumaro {

LevelSlider::LevelSlider(bool input, QWidget* parent) : QWidget(parent), thumbs_(input) {
  setFixedSize(kWidth, kHeight);
}

// The inverse of the painting offset: x = 5 gives 0 and x = 260 gives 255. During a drag the mouse
// may leave the widget, so results below 0 or above 255 reach the thumbs.
int LevelSlider::ValueAt(const QMouseEvent* event) { return static_cast<int>(event->position().x()) - 5; }

void LevelSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (thumbs_.Press(ValueAt(event))) {
    update();
    emit Changed();
  }
}

void LevelSlider::mouseMoveEvent(QMouseEvent* event) {
  // A move event names no single button, so the set of held buttons is tested.
  if (!(event->buttons() & Qt::LeftButton)) return;
  if (thumbs_.Drag(ValueAt(event))) {
    update();
    emit Changed();
  }
}

void LevelSlider::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  thumbs_.Release();
}

void LevelSlider::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(QColor(128, 128, 128));
  painter.drawLine(5, 1, 5 + 255, 1);
  const auto thumb = [&painter](int value, QColor fill) {
    const int x = value + 5;
    painter.setBrush(fill);
    painter.setPen(Qt::black);
    painter.drawPolygon(QPolygon({QPoint(x, 2), QPoint(x - 5, kHeight - 2), QPoint(x + 5, kHeight - 2)}));
  };
  thumb(thumbs_.Value(LevelThumbs::kBlack), Qt::black);
  if (thumbs_.IsInput()) thumb(thumbs_.Value(LevelThumbs::kMiddle), QColor(128, 128, 128));
  // Drawn last, so white lies on top where thumbs overlap.
  thumb(thumbs_.Value(LevelThumbs::kWhite), Qt::white);
}

}  // namespace lumaro
