/*
 * Blurs a whole rectangle in two directions and offers two filters that compare pixels with such
 * blurs. TentBlurPixels returns tightly packed rows in plane order, the layout that
 * SharpenFromBlur and TwoBlurPixels index with 4 * width * y. Both filters take coverage from the
 * source and write each output row from one worker.
 */
#include "adjust/filters/TentFilters.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "pixel/TentBlur.h"

namespace lumaro {

LargeBuffer TentBlurPixels(const RowRect& rect, const RowPlane<const uint8_t>& source, int L, int workers) {
  const int width = rect.width;
  const int height = rect.height;
  if (width <= 0 || height <= 0) return {};
  L = std::clamp(std::min({L, width, height}), 1, 256);
  const int64_t stride = 4 * int64_t(width);
  // The two buffers swap roles: the packed source goes down the columns into blurred, then along
  // the rows back into copy, which is returned. Packing also drops any padding in the source's
  // stride.
  LargeBuffer copy(size_t(stride) * size_t(height));
  LargeBuffer blurred(copy.size());
  if (!copy || !blurred) return {};
  ForEachRowRange(height, workers, [&](int first, int last) {
    for (int y = first; y < last; ++y) std::memcpy(copy.data() + stride * y, source.Row(y), size_t(stride));
  });
  // Down the columns: the bytes of a row are independent columns, shared out
  // in whole pixels.
  ForEachRowRange(width, workers, [&](int first, int last) {
    TentBlurColumns(blurred.data() + 4 * int64_t(first), copy.data() + 4 * int64_t(first), 4 * (last - first), height,
                    L, stride);
  });
  // This pass has to wait for all column strips, since each row is read across its full width.
  ForEachRowRange(height, workers, [&](int first, int last) {
    for (int y = first; y < last; ++y) TentBlurPixelRow(copy.data() + stride * y, blurred.data() + stride * y, width, L);
  });
  return copy;
}

void SharpenFromBlur(const FilterPlanes& planes, const RowPlane<const uint8_t>& mask, const uint8_t* blurred,
                     int amount, int workers) {
  const int width = planes.rect.width;
  ForEachRowRange(planes.rect.height, workers, [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      const uint8_t* in = planes.source.Row(y);
      const uint8_t* blur = blurred + 4 * int64_t(width) * y;
      const uint8_t* values = mask.origin ? mask.Row(y) : nullptr;
      uint8_t* out = planes.output.Row(y);
      for (int x = 0; x < width; ++x) {
        // Values above 100 are capped, so a mask can't push the sharpen past its full amount.
        const int m = values ? std::min<int>(values[x], 100) : 100;
        for (int c = 0; c < 4; ++c) {
          const int64_t i = 4 * int64_t(x) + c;
          if (c == 3 || m == 0) {
            out[i] = in[i];
            continue;
          }
          const int d = int(in[i]) - int(blur[i]);
          // With amount 50, m = 100, a colour of 120 and a blur of 100, d is 20 and the result 120
          // + 10 = 130. The clamp stops strong edges from wrapping around in the byte.
          out[i] = uint8_t(std::clamp(in[i] + amount * m * d / 10000, 0, 255));
        }
      }
    }
  });
}

void TwoBlurPixels(const FilterPlanes& planes, const uint8_t* small, const uint8_t* large, int threshold, int limit,
                   int workers) {
  const int width = planes.rect.width;
  ForEachRowRange(planes.rect.height, workers, [&](int first, int last) {
    for (int y = first; y < last; ++y) {
      const uint8_t* in = planes.source.Row(y);
      const uint8_t* s = small + 4 * int64_t(width) * y;
      const uint8_t* t = large + 4 * int64_t(width) * y;
      uint8_t* out = planes.output.Row(y);
      for (int x = 0; x < width; ++x) {
        const int64_t at = 4 * int64_t(x);
        // The whole pixel is copied first, so leaving the loop early keeps it unchanged, coverage
        // included.
        std::memcpy(out + at, in + at, 4);
        bool differs[3];
        int k = 0;
        for (int c = 0; c < 3; ++c) {
          differs[c] = std::abs(int(s[at + c]) - int(t[at + c])) > threshold;
          k += differs[c] ? 1 : 0;
        }
        // With threshold 5 and limit 3, small 100, 80, 60 and large 90, 78, 50 differ in two
        // channels; those take 90 and 50 and the middle one keeps its source value. Had all three
        // differed, the pixel would stay.
        if (k == 0 || k >= limit) continue;
        for (int c = 0; c < 3; ++c)
          if (differs[c]) out[at + c] = t[at + c];
      }
    }
  });
}

}  // namespace lumaro
