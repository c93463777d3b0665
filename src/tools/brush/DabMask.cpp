/*
 * Builds a brush's square of coverage values, a hard disc that a blur in two passes softens at the
 * rim, and gives the rectangle and spacing for placing it along a stroke.
 */
#include "tools/brush/DabMask.h"

#include <algorithm>
#include <cmath>

#include "pixel/TentBlur.h"

namespace lumaro {

DabMask BuildDabMask(int diameter, int hardness, int opacity) {
  const int a = std::clamp(diameter, 1, kMaxBrushDiameter);
  const int b = std::clamp(hardness, 0, 100);
  const uint8_t c = uint8_t(std::clamp(opacity, 0, 100));
  const double k = (100 - b) * 0.01;
  DabMask mask;
  mask.size = std::clamp(int((k * 0.5 + 1) * a), 1, kMaxDabSize);
  const int s = mask.size;
  const double radius = (k * 0.5 + 1) * a * 0.5;
  const double rim = k * radius * 0.5;
  // Diameter 100 at hardness 50 gives k 0.5, size 125, radius 62.5, rim 15.625 and inner 46.875,
  // so the blur length below is 16.
  const double inner = radius - rim;
  mask.values.assign(size_t(s) * size_t(s), 0);
  const int centre = s / 2;
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      const double dx = x - centre;
      const double dy = y - centre;
      if (std::sqrt(dx * dx + dy * dy) <= inner) mask.values[size_t(y) * size_t(s) + size_t(x)] = c;
    }
  // A brush of diameter 2 also covers the bottom left 2 x 2 pixels.
  if (a == 2 && s >= 2)
    for (int y = s - 2; y < s; ++y)
      for (int x = 0; x < 2; ++x) mask.values[size_t(y) * size_t(s) + size_t(x)] = c;
  const int length = int(rim) + 1;
  // Hardness 100 makes rim 0 and length 1, so the disc keeps its hard edge.
  if (length > 1) {
    std::vector<uint8_t> rows(mask.values.size());
    for (int y = 0; y < s; ++y)
      TentBlur1D(rows.data() + size_t(y) * size_t(s), mask.values.data() + size_t(y) * size_t(s), s, length, 1);
    TentBlurColumns(mask.values.data(), rows.data(), s, s, length, s);
  }
  return mask;
}

CanvasRect DabRect(int cx, int cy, int size) {
  const int d = size / 2;
  const int first = size % 2 == 1 ? d : d - 1;
  return CanvasRect{cx - first, cy - first, cx - first + size, cy - first + size};
}

double DabSpacing(int size) {
  const double spacing = size * 0.25;
  // Sizes below 4 would step less than a pixel: 3 gives 0.75, raised to 1.
  return spacing < 1 ? 1.0 : spacing;
}

}  // namespace lumaro
