/*
 * Blurs each pixel with its left, right, lower and upper neighbour in a single pass. It reads only
 * the source plane and writes only its own output row, so row ranges can run on separate workers.
 * The sum is divided by the weights really used, so edges and transparent neighbours don't darken
 * the result.
 */
#include "adjust/filters/GaussianBlur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace lumaro {

void GaussianBlurPixels(const FilterPlanes& planes, int position, int workers) {
  // The clamp also keeps sigma above 0, which the divisions below need. Position 5 gives sigma
  // 0.5, w0 about 0.637 and w1 about 0.086.
  const double sigma = 0.1 * std::clamp(position, 1, 10);
  const double w0 = 1.0 / (2.0 * std::numbers::pi * sigma * sigma);
  const double w1 = w0 * std::exp(-1.0 / (2.0 * sigma * sigma));
  // The products with the two weights, looked up instead of multiplied.
  std::array<double, 256> centre{};
  std::array<double, 256> side{};
  for (int i = 0; i < 256; ++i) {
    centre[size_t(i)] = i * w0;
    side[size_t(i)] = i * w1;
  }
  const int width = planes.rect.width;
  const int height = planes.rect.height;
  ForEachRowRange(height, workers, [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      const uint8_t* row = planes.source.Row(y);
      const uint8_t* below = y > 0 ? planes.source.Row(y - 1) : nullptr;
      const uint8_t* above = y + 1 < height ? planes.source.Row(y + 1) : nullptr;
      uint8_t* out = planes.output.Row(y);
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = row + 4 * int64_t(x);
        // The centre counts even without coverage, so a transparent pixel beside covered ones can
        // gain some.
        std::array<double, 4> sum{centre[p[0]], centre[p[1]], centre[p[2]], centre[p[3]]};
        double weight = w0;
        const uint8_t* neighbours[4] = {x > 0 ? p - 4 : nullptr, x + 1 < width ? p + 4 : nullptr,
                                        below ? below + 4 * int64_t(x) : nullptr,
                                        above ? above + 4 * int64_t(x) : nullptr};
        for (const uint8_t* n : neighbours) {
          if (!n || n[3] == 0) continue;
          for (size_t c = 0; c < 4; ++c) sum[c] += side[n[c]];
          weight += w1;
        }
        uint8_t* q = out + 4 * int64_t(x);
        // Colours are cut to whole numbers, while coverage is rounded and held to 100.
        for (int c = 0; c < 3; ++c) q[c] = uint8_t(std::clamp(sum[size_t(c)] / weight, 0.0, 255.0));
        q[3] = uint8_t(std::min(100.0, std::trunc(sum[3] / weight + 0.5)));
      }
    }
  });
}

}  // namespace lumaro
