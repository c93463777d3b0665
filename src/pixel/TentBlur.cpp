#include "pixel/TentBlur.h"

#include "pixel/Reciprocal.h"

#include <algorithm>
#include <vector>

namespace lumaro {

namespace {

// The window loop of TentBlur1D for kChannels interleaved channels: element
// i of channel c at src[i * step + c], its result at dst[i * step + c].
// Moving from i to i + 1 lowers the weight of every element at or left of i
// by one and raises the weight of every element right of i by one, so the
// weighted total changes by (sum of the right half window) - (sum of the left
// half window). The weight total follows the same rule with every element 1.
template <int kChannels>
inline void TentBlurWindows(uint8_t* dst, const uint8_t* src, int count, int L, ptrdiff_t step) {
  const auto at = [&](int64_t i, int c) { return int64_t(src[i * step + c]); };
  // Window of i = 0: elements 0 .. min(count - 1, L - 1) with weights L - j.
  int64_t weighted[kChannels] = {};
  int64_t left[kChannels];  // elements max(0, i - L + 1) .. i
  int64_t right[kChannels] = {};  // elements i + 1 .. min(count - 1, i + L)
  int64_t weights = 0, leftCount = 1, rightCount = 0;
  for (int c = 0; c < kChannels; ++c) left[c] = at(0, c);
  const int64_t last = std::min<int64_t>(count - 1, L - 1);
  for (int64_t j = 0; j <= last; ++j) {
    for (int c = 0; c < kChannels; ++c) weighted[c] += (L - j) * at(j, c);
    weights += L - j;
  }
  // The right half window of i holds i + 1 .. i + L (the element i + L
  // enters with weight 1 on the step to i + 1).
  for (int64_t j = 1; j <= std::min<int64_t>(count - 1, L); ++j) {
    for (int c = 0; c < kChannels; ++c) right[c] += at(j, c);
    ++rightCount;
  }
  Divisor divisor(weights);
  int64_t divisorOf = weights;
  for (int64_t i = 0;; ++i) {
    if (weights != divisorOf) {
      divisor = Divisor(weights);
      divisorOf = weights;
    }
    for (int c = 0; c < kChannels; ++c) dst[i * step + c] = uint8_t(divisor.Divide(weighted[c]));
    if (i + 1 >= count) break;
    for (int c = 0; c < kChannels; ++c) weighted[c] += right[c] - left[c];
    weights += rightCount - leftCount;
    // Element i + 1 moves from the right half to the left half.
    for (int c = 0; c < kChannels; ++c) {
      const int64_t moving = at(i + 1, c);
      right[c] -= moving;
      left[c] += moving;
    }
    --rightCount;
    ++leftCount;
    // Element i - L + 1 leaves the left half; element i + 1 + L enters the right.
    if (i - L + 1 >= 0) {
      for (int c = 0; c < kChannels; ++c) left[c] -= at(i - L + 1, c);
      --leftCount;
    }
    if (i + 1 + L < count) {
      for (int c = 0; c < kChannels; ++c) right[c] += at(i + 1 + L, c);
      ++rightCount;
    }
  }
}

}  // namespace

void TentBlur1D(uint8_t* dst, const uint8_t* src, int count, int L, ptrdiff_t step) {
  if (count <= 0 || L <= 0) return;
  TentBlurWindows<1>(dst, src, count, L, step);
}

namespace {

// Sum: a type that holds 255 * L^2, the largest weighted total.
template <typename Sum>
void BlurColumns(uint8_t* dst, const uint8_t* src, int width, int height, int L, ptrdiff_t stride) {
  const size_t w = size_t(width);
  const auto row = [&](int64_t i) { return src + i * stride; };
  // Per column: the weighted total and the sums of the two half windows; the
  // weight totals are the same for every column.
  std::vector<Sum> weighted(w, 0), left(w, 0), right(w, 0);
  int64_t weights = 0, leftCount = 1, rightCount = 0;
  const int64_t last = std::min<int64_t>(height - 1, L - 1);
  for (int64_t j = 0; j <= last; ++j) {
    const uint8_t* r = row(j);
    for (size_t x = 0; x < w; ++x) weighted[x] += Sum(L - j) * Sum(r[x]);
    weights += L - j;
  }
  for (size_t x = 0; x < w; ++x) left[x] = row(0)[x];
  for (int64_t j = 1; j <= std::min<int64_t>(height - 1, L); ++j) {
    const uint8_t* r = row(j);
    for (size_t x = 0; x < w; ++x) right[x] += r[x];
    ++rightCount;
  }
  for (int64_t i = 0;; ++i) {
    uint8_t* out = dst + i * stride;
    const Divisor divisor(weights);
    for (size_t x = 0; x < w; ++x) out[x] = uint8_t(divisor.Divide(weighted[x]));
    if (i + 1 >= height) break;
    weights += rightCount - leftCount;
    const uint8_t* moving = row(i + 1);
    const uint8_t* leaving = i - L + 1 >= 0 ? row(i - L + 1) : nullptr;
    const uint8_t* entering = i + 1 + L < height ? row(i + 1 + L) : nullptr;
    for (size_t x = 0; x < w; ++x) {
      weighted[x] += right[x] - left[x];
      right[x] -= moving[x];
      left[x] += moving[x];
      if (leaving) left[x] -= leaving[x];
      if (entering) right[x] += entering[x];
    }
    --rightCount;
    ++leftCount;
    if (leaving) --leftCount;
    if (entering) ++rightCount;
  }
}

}  // namespace

void TentBlurPixelRow(uint8_t* dst, const uint8_t* src, int count, int L) {
  if (count <= 0 || L <= 0) return;
  // The running sums of TentBlur1D, the four channels side by side.
  TentBlurWindows<4>(dst, src, count, L, 4);
}

void TentBlurColumns(uint8_t* dst, const uint8_t* src, int width, int height, int L, ptrdiff_t stride) {
  if (width <= 0 || height <= 0 || L <= 0) return;
  // 32-bit totals go twice as many to a vector register.
  if (L <= 2900)
    BlurColumns<int32_t>(dst, src, width, height, L, stride);
  else
    BlurColumns<int64_t>(dst, src, width, height, L, stride);
}

}  // namespace lumaro
