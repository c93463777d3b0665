/*
 * Computes the texts of the measure panel from a line's two ends in document pixels. The angle
 * comes from the pixel differences alone, while positions and lengths pass through one scale and
 * number format chosen by the unit.
 */
#include "tools/MeasureReadouts.h"

#include <algorithm>
#include <cmath>

namespace lumaro {

double MeasureAngle(PixelPoint start, PixelPoint end) {
  const int dx = end.x - start.x;
  const int dy = end.y - start.y;
  double angle = 0;
  if (dx == 0) {
    angle = dy == 0 ? 0 : dy > 0 ? 270 : 90;
  } else {
    const double m = std::atan(double(dy) / double(dx)) * 57.295780490442965;
    // Document y grows downwards, so a positive dy means below the start. For (10,10) m is 45,
    // giving 315 and finally -45; for (-10,-10) m is again 45, giving 135.
    if (dx > 0)
      angle = dy > 0 ? 360 - m : -m;
    else
      angle = 180 - m;
  }
  return angle > 180 ? angle - 360 : angle;
}

QStringList MeasureReadouts(PixelPoint start, PixelPoint end, int resolution, MeasureUnit unit, bool startInside) {
  const double width = end.x - start.x;
  const double height = end.y - start.y;
  const double distance = std::sqrt(width * width + height * height);
  const double r = std::max(resolution, 1);
  double scale = 1;
  const char* format = "%s%.0f";
  // At 3000 pixels per metre, 600 pixels become 600 * 100 / 3000 = 20.00 centimetres.
  if (unit == MeasureUnit::Centimetres) scale = 100 / r;
  if (unit == MeasureUnit::Inches) scale = 39.37008 / r;
  if (unit != MeasureUnit::Pixels) format = "%s%.2f";
  const auto text = [format, scale](const char* label, double value) {
    return QString::asprintf(format, label, value * scale);
  };
  // W and H keep their sign: a line drawn to the left or upwards shows negative values.
  return {startInside ? text("X:", start.x) : QStringLiteral("X:"),
          startInside ? text("Y:", start.y) : QStringLiteral("Y:"),
          text("W:", width),
          text("H:", height),
          QString::asprintf("A:%.2f", MeasureAngle(start, end)),
          text("D:", distance)};
}

QStringList EmptyMeasureReadouts() {
  return {QStringLiteral("X:"), QStringLiteral("Y:"), QStringLiteral("W:"),
          QStringLiteral("H:"), QStringLiteral("A:"), QStringLiteral("D:")};
}

}  // namespace lumaro
