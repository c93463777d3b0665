#pragma once
// A row operation that looks blue, green and red up in one table each and
// keeps alpha. Under a selection it uses per-selection-value tables
// T[m][v] (m = 0..100), built once, so that no pixel multiplies.
#include <array>
#include <cstdint>
#include <vector>

#include "adjust/ImageProcessor.h"
#include "pixel/RowOperation.h"

namespace lumaro {

// How a selection value m weights a table's value u(v):
enum class TableWeighting {
  // v + (u - v) * m / 100 in integer arithmetic (the common weighting).
  Integer,
  // v + truncate(m * (u - v) * k) with k the single-precision number
  // nearest 0.01 and the product in extended precision, so m = 100 can stop
  // one step short of u (Levels and Curves).
  SinglePercent,
};

class ChannelTableOperation : public RowOperation {
 public:
  // Tables in the order blue, green, red. keepTransparent: pixels with
  // alpha 0 keep their colour.
  ChannelTableOperation(const ToneTable& blue, const ToneTable& green, const ToneTable& red,
                        TableWeighting weighting, bool keepTransparent = false);
  ChannelTableOperation(const ToneTable& all, TableWeighting weighting, bool keepTransparent = false)
      : ChannelTableOperation(all, all, all, weighting, keepTransparent) {}

  void Compute(const PixelRow& row) const override;
  void Apply(const PixelRow& row) const override;

  // The value of channel (0 blue, 1 green, 2 red) v under selection value m.
  uint8_t Weighted(int channel, int m, int v) const { return weighted_[Index(channel, m, v)]; }

 private:
  static size_t Index(int channel, int m, int v) { return (size_t(m) * 3 + size_t(channel)) * 256 + size_t(v); }

  std::array<std::array<uint8_t, 256>, 3> tables_{};
  std::vector<uint8_t> weighted_;  // [m][channel][v]
  bool keepTransparent_ = false;
};

}  // namespace lumaro
