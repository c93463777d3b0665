#pragma once
// The selection weighting shared by adjustments, filters, painting and their
// previews: under selection value m (0-100) a value moves from old towards
// new by m percent, old + (new - old) * m / 100 in integer arithmetic, which
// truncates toward zero and so toward the old value. m = 100 takes the new
// value, m = 0 keeps the old one; values above 100 count as 100.
#include <cstdint>

namespace lumaro {

constexpr int WeightBySelection(int oldValue, int newValue, int m) {
  if (m > 100) m = 100;
  return oldValue + (newValue - oldValue) * m / 100;
}

// A row of 32-bit pixels (B, G, R and the coverage A, each weighted alike):
// out holds the new pixels and receives the weighted ones; old holds the
// pixels before the change and mask one selection value per pixel.
void WeightRowBySelection(const uint8_t* old, uint8_t* out, const uint8_t* mask, int width);

}  // namespace lumaro
