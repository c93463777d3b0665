#include "tools/brush/ToneCurveTable.h"

#include <algorithm>
#include <optional>

#include "pixel/CubicBezier.h"
#include "view/ZoomMath.h"

namespace lumaro {

std::array<uint8_t, 256> SampleBezierTable(int max, BezierControl p0, BezierControl p1, BezierControl p2,
                                           BezierControl p3) {
  const CubicBezier x{p0.x, p1.x, p2.x, p3.x};
  const CubicBezier y{p0.y, p1.y, p2.y, p3.y};
  std::array<uint8_t, 256> table{};
  long double start = 0;
  long double value = 0;
  for (int i = 0; i < 256; ++i) {
    if (const std::optional<long double> t = FindBezierParameter(x, i + 1, start)) {
      value = y.At(*t);
      start = NextSearchStart(*t);
    }
    table[size_t(i)] = uint8_t(std::clamp(RoundUpFrom(float(value), 0.4f), 0, max));
  }
  return table;
}

std::array<uint8_t, 256> ToneCurveTable(ToneRange range, bool burn) {
  // Burn darkens by the value counted from white, so its highlights use the
  // curve that dodge uses for the shadows and the other way round.
  if (burn && range != ToneRange::Midtones)
    range = range == ToneRange::Highlights ? ToneRange::Shadows : ToneRange::Highlights;
  switch (range) {
    case ToneRange::Highlights:
      return SampleBezierTable(85, {0, 0}, {0, 0}, {256, 85}, {256, 85});
    case ToneRange::Shadows:
      return SampleBezierTable(85, {0, 85}, {0, 85}, {256, 0}, {256, 0});
    case ToneRange::Midtones:
      break;
  }
  return SampleBezierTable(70, {0, 0}, {50, 100}, {225, 0}, {256, 0});
}

}  // namespace lumaro
