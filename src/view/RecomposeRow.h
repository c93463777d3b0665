#pragma once
// One row of a tile recomposed from its split buffers: the current layer's
// pixels (coverage c_a, at the layer's opacity) between what lies below and
// what lies above it. With layers above, whose combined coverage is u:
//   e = opacity * min(c_a, 100) / 100, f = e * u / 100,
//   out = above + (f * c + (u - f) * below) / 100;
// without them: out = (e * c + (100 - e) * below) / 100 (integer divisions).
// The fourth byte of each output pixel is kept.
#include <cstdint>

namespace lumaro {

struct RecomposeRowInput {
  const uint8_t* current = nullptr;  // count 32-bit pixels of the current layer
  const uint8_t* below = nullptr;
  const uint8_t* above = nullptr;    // null when no layer lies above
  int opacity = 100;                 // the current layer's, 0-100
};

void RecomposeRow(const RecomposeRowInput& input, uint8_t* out, int count);
// The same, one pixel at a time (the rule as written; the reference of tests).
void RecomposeRowScalar(const RecomposeRowInput& input, uint8_t* out, int first, int count);

}  // namespace lumaro
