/*
 * Draws a colour swatch button and converts between QColor and packed values that hold red in the
 * lowest byte, so 0x0000FF is pure red.
 */
#include "ui/ColourSwatch.h"

#include <QPainter>

namespace lumaro {

QColor ColourOf(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

uint32_t BgrOf(const QColor& colour) {
  return uint32_t(colour.red()) | uint32_t(colour.green()) << 8 | uint32_t(colour.blue()) << 16;
}

ColourSwatch::ColourSwatch(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
}

void ColourSwatch::SetColour(uint32_t bgr) {
  if (colour_ == bgr) return;
  colour_ = bgr;
  update();
}

void ColourSwatch::paintEvent(QPaintEvent* event) {
  (void)event;
  QPainter painter(this);
  // A black frame with a white ring inside, so that any colour stands out.
  const QRect outer = rect().adjusted(0, 0, -1, -1);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::white);
  painter.drawRect(outer);
  // At the 20 by 16 size hint the fill covers x 2 to 17, which leaves the frame at 0 and 19 and
  // the ring at 1 and 18.
  painter.fillRect(outer.adjusted(2, 2, -1, -1), ColourOf(colour_));
}

}  // namespace lumaro
