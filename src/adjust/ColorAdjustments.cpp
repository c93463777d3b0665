/*
 * Computes saturation and desaturation pixel by pixel, and builds the lookup tables for invert and
 * colour balance. Saturation has two routes: rows without a mask use a spread table filled in the
 * constructor, rows with one work out the factor per pixel from the selection value. Colour
 * balance turns its three sliders into signed strengths, each strength into curve offsets, and the
 * offsets into one table per channel.
 */
#include "adjust/ColorAdjustments.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "adjust/MaskedRow.h"
#include "adjust/ToneTables.h"

namespace lumaro {

SaturationOperation::SaturationOperation(int value) : amount_(value <= 0 ? value : 2 * value) {
  // Value -100 gives factor 0 and so grey; value 50 gives amount 100 and factor 2, so d = -7
  // becomes -14.
  const double factor = amount_ * 0.01 + 1;
  for (int d = -255; d <= 255; ++d) spread_[size_t(d + 255)] = int(factor * d);
}

void SaturationOperation::Compute(const PixelRow& row) const {
  const uint8_t* in = row.source;
  uint8_t* out = row.output;
  for (int i = 0; i < row.width; ++i, in += 4, out += 4) {
    const int g = (in[0] + in[1] + in[2]) / 3;
    // in[c] and g both lie in 0..255, so the index stays in 0..510.
    for (int c = 0; c < 3; ++c) out[c] = uint8_t(std::clamp(g + spread_[size_t(in[c] - g + 255)], 0, 255));
    out[3] = in[3];
  }
}

void SaturationOperation::Apply(const PixelRow& row) const {
  if (!row.mask) {
    Compute(row);
    return;
  }
  ForEachSelectedPixel(row, [this](const uint8_t* in, uint8_t* out, int m) {
    const double k = (in[0] + in[1] + in[2]) * 0.3333333333333333;
    const double f = 1 + m * amount_ * 0.0001;
    for (int c = 0; c < 3; ++c) out[c] = uint8_t(std::clamp(std::trunc(k + f * (in[c] - k)), 0.0, 255.0));
    out[3] = in[3];
  });
}

void DesaturateOperation::Compute(const PixelRow& row) const {
  const uint8_t* in = row.source;
  uint8_t* out = row.output;
  for (int i = 0; i < row.width; ++i, in += 4, out += 4) {
    std::memcpy(out, in, 4);
    if (in[3] != 0) out[0] = out[1] = out[2] = uint8_t((in[0] + in[1] + in[2]) / 3);
  }
}

ToneTable InvertTable() {
  ToneTable table{};
  for (int v = 0; v < 256; ++v) table[size_t(v)] = 255 - v;
  return table;
}

ToneTable BalanceOffsets(long double strength) {
  const long double s = std::min(strength, 200.0L);
  if (s <= 0) return {};
  long double p, y;
  // The two halves meet at s = 100 with p = 78 and y = 77, so the curve does not jump there.
  if (s <= 100) {
    const long double k = 0.01L * s;
    p = 142 - 64 * k;
    y = 77 * k;
  } else {
    const long double k = 0.01L * (s - 100);
    p = 78 - 25 * k;
    y = 77 + 71 * k;
  }
  return BezierTable({0, p, 202, 257}, {0, y, 0, 0});
}

namespace {

// i + offset[i] for a positive strength, i - offset[i] otherwise.
ToneTable ShiftedChannel(long double strength) {
  const ToneTable offsets = BalanceOffsets(std::fabs(strength));
  ToneTable table{};
  for (int i = 0; i < 256; ++i)
    table[size_t(i)] = std::clamp(strength > 0 ? i + offsets[size_t(i)] : i - offsets[size_t(i)], 0, 255);
  return table;
}

}  // namespace

std::array<ToneTable, 3> ColorBalanceTables(const ColorBalanceSettings& settings) {
  const int cr = settings.cyanRed, mg = settings.magentaGreen, yb = settings.yellowBlue;
  // Equal sliders cancel: 50, 50, 50 gives d = 100 and three strengths of 0, while 100, 0, 0 gives
  // 100, -100, -100.
  const long double d = std::max({cr, mg, yb}) + std::min({cr, mg, yb});
  const long double a = 2 * (cr - d / 2);
  const long double b = 2 * (mg - d / 2);
  const long double c = 2 * (yb - d / 2);
  return {ShiftedChannel(c), ShiftedChannel(b), ShiftedChannel(a)};
}

}  // namespace lumaro
