/*
 * Matches a layer's pixels against one sampled colour, stores the result as a bitmap and answers
 * queries from it. The constructor does all the matching: it sets a bit for each match and widens
 * the bounding rectangle as it goes. Selected and Spans read only the finished bits and do not
 * return to the layer. An early return in the constructor leaves valid_ false and the bitmap
 * empty, so both queries test valid_ before they index it.
 */
#include "selection/WandCoverage.h"

#include <algorithm>

#include "selection/SelectionMask.h"

namespace lumaro {

WandCoverage::WandCoverage(const Layer& layer, int x, int y, int tolerance, bool contiguous) {
  if (layer.type != LayerType::Pixel || layer.bitCount != 32) return;
  const LayerRows rows(layer);
  if (!rows || !rows.Rect().Contains(x, y)) return;
  layerRect_ = rows.Rect();
  const int width = layerRect_.Width();
  const int height = layerRect_.Height();
  const auto pixel = [&](int px, int py) { return rows.Row(py) + 4 * size_t(px - layerRect_.left); };
  const uint8_t* s = pixel(x, y);
  if (s[3] == 0) return;
  valid_ = true;
  sample_ = uint32_t(s[0]) << 16 | uint32_t(s[1]) << 8 | s[2];
  const int t = std::clamp(tolerance, 0, 255);
  // Both ends are inclusive and stay within a byte: tolerance 20 around a blue of 250 accepts 230
  // to 255, and tolerance 0 accepts only the exact value.
  const int lowB = std::max(0, s[0] - t), highB = std::min(255, s[0] + t);
  const int lowG = std::max(0, s[1] - t), highG = std::min(255, s[1] + t);
  const int lowR = std::max(0, s[2] - t), highR = std::min(255, s[2] + t);
  const auto matches = [&](const uint8_t* p) {
    return p[3] != 0 && p[0] >= lowB && p[0] <= highB && p[1] >= lowG && p[1] <= highG && p[2] >= lowR &&
           p[2] <= highR;
  };
  // Adding 63 rounds up to whole 64-bit words: 10 x 7 pixels need 70 bits and get 2 words.
  bits_.assign(size_t((int64_t(width) * height + 63) / 64), 0);
  // The rectangle starts inside out, so the first grow sets all four sides.
  int left = layerRect_.right, right = layerRect_.left, top = layerRect_.bottom, bottom = layerRect_.top;
  const auto grow = [&](int py, int first, int last) {  // columns [first, last] of document row py
    left = std::min(left, first);
    right = std::max(right, last + 1);
    top = std::min(top, py);
    bottom = std::max(bottom, py + 1);
  };
  const auto index = [&](int px, int py) { return int64_t(py - layerRect_.top) * width + (px - layerRect_.left); };
  if (!contiguous) {
    for (int py = layerRect_.top; py < layerRect_.bottom; ++py) {
      const uint8_t* row = rows.Row(py);
      int first = -1, last = -1;
      for (int i = 0; i < width; ++i)
        if (matches(row + 4 * size_t(i))) {
          Set(index(layerRect_.left + i, py));
          if (first < 0) first = i;
          last = i;
        }
      if (first >= 0) grow(py, layerRect_.left + first, layerRect_.left + last);
    }
  } else {
    // Scanline fill: each run is filled whole, then the rows above and below
    // are searched for unfilled matching pixels along it.
    std::vector<std::pair<int, int>> seeds{{x, y}};
    while (!seeds.empty()) {
      const auto [sx, sy] = seeds.back();
      seeds.pop_back();
      // A pixel can be pushed from the run above and from the run below before it is popped; the
      // bit test drops the second seed.
      if (Test(index(sx, sy)) || !matches(pixel(sx, sy))) continue;
      int first = sx, last = sx;
      while (first > layerRect_.left && !Test(index(first - 1, sy)) && matches(pixel(first - 1, sy))) --first;
      while (last + 1 < layerRect_.right && !Test(index(last + 1, sy)) && matches(pixel(last + 1, sy))) ++last;
      for (int px = first; px <= last; ++px) Set(index(px, sy));
      grow(sy, first, last);
      for (const int ny : {sy - 1, sy + 1}) {
        if (ny < layerRect_.top || ny >= layerRect_.bottom) continue;
        bool inRun = false;
        for (int px = first; px <= last; ++px) {
          const bool open = !Test(index(px, ny)) && matches(pixel(px, ny));
          // One seed per open stretch is enough, because a popped seed widens to its whole run,
          // even past first and last. Matches at columns 3, 4 and 7 give seeds 3 and 7.
          if (open && !inRun) seeds.emplace_back(px, ny);
          inRun = open;
        }
      }
    }
  }
  (void)height;
  if (left < right) bounds_ = CanvasRect{left, top, right, bottom};
}

bool WandCoverage::Selected(int x, int y) const {
  // A point outside the layer must stop here, as its index could fall on the bit of a pixel in
  // another row.
  if (!valid_ || !layerRect_.Contains(x, y)) return false;
  return Test(int64_t(y - layerRect_.top) * layerRect_.Width() + (x - layerRect_.left));
}

void WandCoverage::Spans(const CanvasRect& clip, const SpanSink& span) const {
  if (!valid_) return;
  const int top = std::max(clip.top, bounds_.top), bottom = std::min(clip.bottom, bounds_.bottom);
  const int left = std::max(clip.left, bounds_.left), right = std::min(clip.right, bounds_.right);
  for (int y = top; y < bottom; ++y) {
    int x = left;
    while (x < right) {
      while (x < right && !Selected(x, y)) ++x;
      const int start = x;
      while (x < right && Selected(x, y)) ++x;
      // The run is half-open, [start, x). Both are equal when the scan reached right without
      // finding another selected pixel.
      if (start < x) span(y, start, x);
    }
  }
}

}  // namespace lumaro
