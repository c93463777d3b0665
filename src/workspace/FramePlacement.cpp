#include "workspace/FramePlacement.h"

#include <algorithm>
#include <cstdint>

namespace lumaro {
namespace {

// One axis: start and length of the frame inside [areaStart, areaStart + areaLength).
void FitAxis(int& start, int& length, int areaStart, int areaLength) {
  if (length > areaLength) {
    length = int(int64_t{areaLength} * 4 / 5);
    start = areaStart + (areaLength - length) / 2;
    return;
  }
  start = std::clamp(start, areaStart, areaStart + areaLength - length);
}

}  // namespace

WindowRect FrameInsideArea(const WindowRect& frame, const WindowRect& area) {
  WindowRect inside = frame;
  FitAxis(inside.x, inside.width, area.x, area.width);
  FitAxis(inside.y, inside.height, area.y, area.height);
  return inside;
}

}  // namespace lumaro
