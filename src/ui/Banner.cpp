/*
 * Paints a diagonal colour ramp with the program's name above a smaller subtitle, all sized from
 * the given area; the painter's state is saved and restored around it.
 */
#include "ui/Banner.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QRect>

namespace lumaro {

void PaintBanner(QPainter& painter, const QRect& area, const QString& subtitle) {
  painter.save();
  QLinearGradient ramp(area.topLeft(), area.bottomRight());
  ramp.setColorAt(0.0, QColor(24, 52, 96));
  ramp.setColorAt(1.0, QColor(70, 130, 180));
  painter.fillRect(area, ramp);
  painter.setPen(Qt::white);
  QFont title = painter.font();
  // The height must be at least 5, as a pixel size has to be above zero.
  title.setPixelSize(area.height() / 5);
  title.setBold(true);
  painter.setFont(title);
  const QRect upper(area.left(), area.top(), area.width(), area.height() * 3 / 5);
  painter.drawText(upper, Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("Lumaro"));
  QFont small = painter.font();
  small.setPixelSize(qMax(12, area.height() / 12));
  small.setBold(false);
  painter.setFont(small);
  // For a height of 180 the upper part ends at row 107 and the subtitle's starts at 113.
  const QRect lower(area.left(), upper.bottom() + 6, area.width(), area.height() - upper.height() - 6);
  painter.drawText(lower, Qt::AlignHCenter | Qt::AlignTop, subtitle);
  painter.restore();
}

}  // namespace lumaro
