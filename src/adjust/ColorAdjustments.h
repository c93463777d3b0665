#pragma once
// The colour adjustments that look at the whole pixel: saturation,
// desaturate, and the tables of colour balance.
#include <array>

#include "adjust/ImageProcessor.h"
#include "pixel/RowOperation.h"

namespace lumaro {

// Saturation with the slider value -100..100; the amount s is the value
// when it is negative and twice the value otherwise.
class SaturationOperation : public RowOperation {
 public:
  explicit SaturationOperation(int value);
  int Amount() const { return amount_; }
  // Without a selection: around the integer grey mean g, each channel
  // g + truncate((1 + s / 100) * (c - g)).
  void Compute(const PixelRow& row) const override;
  // With a selection (rows with a mask) the selection value scales the
  // amount instead: around the real mean K, truncate(K + (1 + m s / 10000) *
  // (c - K)); m = 0 keeps the pixel.
  void Apply(const PixelRow& row) const override;

 private:
  int amount_ = 0;
  std::array<int, 511> spread_{};  // truncate((1 + s / 100) * d) at d + 255
};

// Every channel becomes the integer mean of blue, green and red; pixels with
// alpha 0 keep their colour.
class DesaturateOperation : public RowOperation {
 public:
  void Compute(const PixelRow& row) const override;
};

// Invert as a table, 255 - v, pixels with alpha 0 kept.
ToneTable InvertTable();

// The offsets of one colour balance channel for strength s (0..200): a
// Bézier curve that lifts the middle tones.
ToneTable BalanceOffsets(long double strength);

// The channel tables of colour balance in the order blue, green, red.
std::array<ToneTable, 3> ColorBalanceTables(const ColorBalanceSettings& settings);

}  // namespace lumaro
