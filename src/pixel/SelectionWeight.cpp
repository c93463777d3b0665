/*
 * Blends a row in place: full selection leaves the new pixel, zero copies the old one back.
 */
#include "pixel/SelectionWeight.h"

#include <cstring>

namespace lumaro {

void WeightRowBySelection(const uint8_t* old, uint8_t* out, const uint8_t* mask, int width) {
  for (int i = 0; i < width; ++i) {
    const int m = mask[i];
    if (m >= 100) continue;
    const uint8_t* before = old + 4 * int64_t(i);
    uint8_t* after = out + 4 * int64_t(i);
    if (m == 0) {
      std::memcpy(after, before, 4);
      continue;
    }
    // Old 200, new 101, m 50: -4950 / 100 gives -49, so 151.
    for (int k = 0; k < 4; ++k) after[k] = uint8_t(WeightBySelection(before[k], after[k], m));
  }
}

}  // namespace lumaro
