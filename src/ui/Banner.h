#pragma once
// The picture of the start-up dialog and the install prompt: the program's
// name on a colour ramp, painted in place of a stored bitmap.
#include <QString>

class QPainter;
class QRect;

namespace lumaro {

void PaintBanner(QPainter& painter, const QRect& area, const QString& subtitle);

}  // namespace lumaro
