/*
 * Blends a row of the current layer between the pixels below and above it, in 16-bit integer lanes
 * where SSE2 is available. RecomposeRow takes four pixels per step through RecomposeTwo and leaves
 * the remainder to RecomposeRowScalar, which does the whole row on other targets. Both paths round
 * down at the same points, so for opacities 0 to 100 a pixel's colour does not depend on which one
 * handled it.
 */
#include "view/RecomposeRow.h"

#include <algorithm>

#include "pixel/LookupTables.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lumaro {

// Here count is the end index of the row, not a number of pixels from first. With opacity 50 and
// coverage 80, e is 40; colour 200 over 100 then gives (40 * 200 + 60 * 100) / 100 = 140.
void RecomposeRowScalar(const RecomposeRowInput& input, uint8_t* out, int first, int count) {
  const PercentTable& percent = GetPercentTable();
  for (int i = first; i < count; ++i) {
    const uint8_t* pixel = input.current + 4 * i;
    const uint32_t e = percent(input.opacity, std::min<int>(pixel[3], 100));
    const uint8_t* below = input.below + 4 * i;
    if (input.above) {
      const uint8_t* above = input.above + 4 * i;
      const uint32_t u = above[3];
      const uint32_t f = percent(int(e), int(u));
      for (int ch = 0; ch < 3; ++ch)
        out[4 * i + ch] = uint8_t(std::min<uint32_t>(above[ch] + (f * pixel[ch] + (u - f) * below[ch]) / 100, 255));
    } else {
      for (int ch = 0; ch < 3; ++ch) out[4 * i + ch] = uint8_t((e * pixel[ch] + (100 - e) * below[ch]) / 100);
    }
  }
}

#if defined(__SSE2__)
namespace {

// floor(x / 100) for every 16-bit lane x: (x / 4) / 25, the latter as a
// multiply by ceil(2^20 / 25) and a shift, exact for x / 4 < 43690.
inline __m128i DivideBy100(__m128i x) {
  // The constant turns negative as int16_t, but mulhi_epu16 reads its bits as unsigned; the 16
  // bits it drops and the final 4 make the shift of 20. For x = 25500: 6375 * 41944 >> 20 = 255.
  return _mm_srli_epi16(_mm_mulhi_epu16(_mm_srli_epi16(x, 2), _mm_set1_epi16(int16_t(41944))), 4);
}

// Each pixel's fourth lane copied into its four lanes (two pixels of 4 lanes).
inline __m128i SpreadFourth(__m128i x) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xFF), 0xFF);
}

// Two pixels (eight 16-bit lanes) of the rule.
inline __m128i RecomposeTwo(__m128i c, __m128i below, const __m128i* above, __m128i opacity) {
  const __m128i coverage = _mm_min_epi16(SpreadFourth(c), _mm_set1_epi16(100));
  const __m128i e = DivideBy100(_mm_mullo_epi16(coverage, opacity));
  if (!above) {
    const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(100), e);
    return DivideBy100(_mm_add_epi16(_mm_mullo_epi16(e, c), _mm_mullo_epi16(rest, below)));
  }
  const __m128i u = SpreadFourth(*above);
  const __m128i f = DivideBy100(_mm_mullo_epi16(e, u));
  // With e at most 100, f never exceeds u, so u - f is not negative; the sum is at most u * 255,
  // or 65025, and fits an unsigned 16-bit lane.
  const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(f, c), _mm_mullo_epi16(_mm_sub_epi16(u, f), below));
  return _mm_add_epi16(*above, DivideBy100(sum));
}

}  // namespace
#endif

void RecomposeRow(const RecomposeRowInput& input, uint8_t* out, int count) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i opacity = _mm_set1_epi16(int16_t(std::clamp(input.opacity, 0, 100)));
  const __m128i fourthBytes = _mm_set1_epi32(int(0xFF000000u));
  for (; i + 4 <= count; i += 4) {
    const auto load = [i](const uint8_t* row) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * int64_t(i)));
    };
    const __m128i c = load(input.current);
    const __m128i b = load(input.below);
    __m128i result;
    if (input.above) {
      const __m128i a = load(input.above);
      const __m128i aLow = _mm_unpacklo_epi8(a, zero), aHigh = _mm_unpackhi_epi8(a, zero);
      // Saturation to 255 here matches the std::min of the scalar path.
      result = _mm_packus_epi16(
          RecomposeTwo(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(b, zero), &aLow, opacity),
          RecomposeTwo(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(b, zero), &aHigh, opacity));
    } else {
      result = _mm_packus_epi16(
          RecomposeTwo(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(b, zero), nullptr, opacity),
          RecomposeTwo(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(b, zero), nullptr, opacity));
    }
    __m128i* target = reinterpret_cast<__m128i*>(out + 4 * int64_t(i));
    // The blend leaves a meaningless value in the fourth lane, so the target's own fourth bytes
    // are read before the store and put back.
    const __m128i kept = _mm_and_si128(_mm_loadu_si128(target), fourthBytes);
    _mm_storeu_si128(target, _mm_or_si128(_mm_andnot_si128(fourthBytes, result), kept));
  }
#endif
  RecomposeRowScalar(input, out, i, count);
}

}  // namespace lumaro
