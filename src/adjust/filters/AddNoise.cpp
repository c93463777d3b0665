/*
 * Adds noise in two stages: the random draws are made first, one after another, then mixed into
 * the pixels by several workers. Keeping the draws apart makes the result independent of how the
 * rows are shared out. Both stages and the palette must be given the same monochrome setting,
 * since it decides which entries a draw can name.
 */
#include "adjust/filters/AddNoise.h"

#include <algorithm>

#include "pixel/RowRanges.h"

namespace lumaro {

std::array<uint32_t, 125> NoisePalette(bool monochrome) {
  std::array<uint32_t, 125> palette{};
  const auto pixel = [](uint32_t red, uint32_t green, uint32_t blue) {
    return blue | green << 8 | red << 16 | 100u << 24;
  };
  if (monochrome) {
    for (uint32_t n = 0; n < 10; ++n) palette[n] = pixel(26 * n, 26 * n, 26 * n);
    return palette;
  }
  constexpr uint32_t kLevels[5] = {0, 64, 128, 192, 255};
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j)
      for (int k = 0; k < 5; ++k) palette[size_t(25 * i + 5 * j + k)] = pixel(kLevels[i], kLevels[j], kLevels[k]);
  return palette;
}

std::vector<int8_t> DrawNoise(RandomNumbers& random, int64_t pixels, bool monochrome) {
  // A negative pixel count gives an empty list.
  std::vector<int8_t> draws(size_t(std::max<int64_t>(pixels, 0)));
  for (int8_t& draw : draws) {
    // Colour mode leaves 25 of the 150 remainders without noise, monochrome one of 11. The highest
    // entry kept, 124, still fits in int8_t.
    const int k = monochrome ? random.Next() % 11 : random.Next() % 150;
    draw = int8_t(k > (monochrome ? 9 : 124) ? -1 : k);
  }
  return draws;
}

void AddNoisePixels(const FilterPlanes& planes, const RowPlane<const uint8_t>& mask, const int8_t* draws,
                    bool monochrome, int amount) {
  const std::array<uint32_t, 125> palette = NoisePalette(monochrome);
  const int width = planes.rect.width;
  amount = std::clamp(amount, 0, 100);
  ForEachRowRange(planes.rect.height, kRowWorkers, [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      const uint8_t* in = planes.source.Row(y);
      uint8_t* out = planes.output.Row(y);
      const uint8_t* values = mask.origin ? mask.Row(y) : nullptr;
      const int8_t* row = draws + int64_t(y) * width;
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = in + 4 * int64_t(x);
        uint8_t* q = out + 4 * int64_t(x);
        // The whole pixel is copied first, so one skipped below keeps its colour, and coverage is
        // carried over in either case.
        std::copy_n(p, 4, q);
        const int m = values ? std::min<int>(values[x], 100) : 100;
        // Amount 50 under a selection value of 50 gives weight 25; noise 255 over a colour of 100
        // then becomes (6375 + 7500) / 100 = 138.
        const int b = amount * m / 100;
        if (row[x] < 0 || b == 0) continue;
        const uint32_t noise = palette[size_t(row[x])];
        for (int c = 0; c < 3; ++c) q[c] = uint8_t((int((noise >> (8 * c)) & 0xFF) * b + p[c] * (100 - b)) / 100);
      }
    }
  });
}

}  // namespace lumaro
