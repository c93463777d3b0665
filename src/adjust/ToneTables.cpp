/*
 * Builds 256-entry tables by evaluating a formula or a curve once for each level. The functions
 * share no state, and each returns its table by value.
 */
#include "adjust/ToneTables.h"

#include <algorithm>

namespace lumaro {

ToneTable IdentityTable() {
  ToneTable table{};
  for (int v = 0; v < 256; ++v) table[size_t(v)] = v;
  return table;
}

ToneTable LevelsTable(const LevelsSettings& settings) {
  const long double a = settings.inputBlack, b = settings.inputMiddle, c = settings.inputWhite;
  const long double d = settings.outputBlack, e = settings.outputWhite;
  ToneTable table{};
  for (int v = 0; v < 256; ++v) {
    long double out;
    if (v < a) {
      out = d;
    } else if (v > c) {
      out = e;
    } else if (v <= b) {
      // With input 0, 128, 255 and output 0..255, level 64 has part 0.5 and gives 63.75, stored as
      // 63. In the last branch v is above b and at most c, so c - b cannot be 0.
      const long double part = b > a ? (v - a) / (b - a) : 0;
      out = d + (e - d) * part * 0.5L;
    } else {
      out = d + (e - d) * 0.5L + (e - d) * ((v - b) / (c - b)) * 0.5L;
    }
    table[size_t(v)] = int(std::clamp(out, 0.0L, 255.0L));
  }
  return table;
}

ToneTable BrightnessContrastTable(int brightness, int contrast) {
  // This limit keeps the divisor 255 - 2 * contrast at 55 or more. Contrast 50 takes 100 to 50 *
  // 255 / 155 = 82; contrast -100 takes 0 to 56 and 255 to 198.
  contrast = std::clamp(contrast, -100, 100);
  ToneTable table{};
  for (int v = 0; v < 256; ++v) {
    const int t = std::clamp(v + brightness, 0, 255);
    int u;
    if (t < contrast)
      u = 0;
    else if (t > 255 - contrast)
      u = 255;
    else
      u = std::clamp((t - contrast) * 255 / (255 - 2 * contrast), 0, 255);
    table[size_t(v)] = u;
  }
  return table;
}

ToneTable BezierTable(const CubicBezier& x, const CubicBezier& y) {
  ToneTable table{};
  long double start = 0;
  for (int v = 0; v < 256; ++v) {
    // When no parameter is found the entry takes the curve's end, t = 1.
    const long double t = FindBezierParameter(x, v, start).value_or(1.0L);
    table[size_t(v)] = int(std::clamp(y.At(t), 0.0L, 200.0L));
    start = NextSearchStart(t);
  }
  return table;
}

}  // namespace lumaro
