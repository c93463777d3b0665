#include "layers/CompositeKernels.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "pixel/KernelChoice.h"

namespace lumaro {
namespace {

#if defined(__x86_64__)
// The blend of 32-bit pixels with AVX2, sixteen pixels at a time. The weights
// of the sixteen pixels are worked out together in 16-bit lanes, then spread
// over the channels of each pixel for the products. Every step is exact:
// floor(x / 100) = (x * 5243) >> 19 for x <= 10099 and (x * 20972) >> 21 for
// x <= 25500, and with q = opacity * A = 100 qh + ql,
// floor(q * T / 10000) = floor((qh * T + floor(ql * T / 100)) / 100), whose
// terms all stay below 2^16.
struct WideConstants {
  __m256i c100, k5243, k20972, colourMask, zero;
  // Which 16-bit weight goes to the four channels of each pixel of the four
  // unpacked quarters.
  __m256i spread[4];
};

__attribute__((target("avx2"))) inline WideConstants MakeWideConstants() {
  WideConstants k;
  k.c100 = _mm256_set1_epi16(100);
  k.k5243 = _mm256_set1_epi16(5243);
  k.k20972 = _mm256_set1_epi16(20972);
  k.colourMask = _mm256_set1_epi32(0x00FFFFFF);
  k.zero = _mm256_setzero_si256();
  for (int quarter = 0; quarter < 4; ++quarter) {
    alignas(32) int8_t bytes[32];
    for (int lane = 0; lane < 2; ++lane)
      for (int pixel = 0; pixel < 2; ++pixel)
        for (int channel = 0; channel < 4; ++channel) {
          const int weight = 2 * quarter + pixel;
          bytes[16 * lane + 8 * pixel + 2 * channel] = int8_t(2 * weight);
          bytes[16 * lane + 8 * pixel + 2 * channel + 1] = int8_t(2 * weight + 1);
        }
    k.spread[quarter] = _mm256_load_si256(reinterpret_cast<const __m256i*>(bytes));
  }
  return k;
}

__attribute__((target("avx2"))) inline __m256i Div100Small(__m256i x, const WideConstants& k) {
  return _mm256_srli_epi16(_mm256_mulhi_epu16(x, k.k5243), 3);
}

// w = floor(opacity * A * T / 10000) of sixteen pixels (16-bit lanes, A and T
// at most 100). With q = opacity * A = 100 qh + ql it is
// floor((qh * T + floor(ql * T / 100)) / 100); when every A is 100 (an opaque
// stretch of the layer) that is floor(opacity * T / 100) in one step.
__attribute__((target("avx2"))) inline __m256i WideWeights(__m256i a, __m256i opacity, __m256i t,
                                                           const WideConstants& k) {
  if (_mm256_movemask_epi8(_mm256_cmpeq_epi16(a, k.c100)) == -1)
    return Div100Small(_mm256_mullo_epi16(opacity, t), k);
  const __m256i q = _mm256_mullo_epi16(a, opacity);
  const __m256i qh = Div100Small(q, k);
  const __m256i ql = _mm256_sub_epi16(q, _mm256_mullo_epi16(qh, k.c100));
  const __m256i u = _mm256_mullo_epi16(qh, t);
  const __m256i v = Div100Small(_mm256_mullo_epi16(ql, t), k);
  return Div100Small(_mm256_add_epi16(u, v), k);
}

// The top bytes (A or T) of sixteen pixels as 16-bit lanes, in the order
// [a0-3, b0-3 | a4-7, b4-7].
__attribute__((target("avx2"))) inline __m256i TopBytes(__m256i a, __m256i b) {
  return _mm256_packus_epi32(_mm256_srli_epi32(a, 24), _mm256_srli_epi32(b, 24));
}

// floor(c * w / 100) for every channel of the eight pixels in p; w16 holds
// the weights as TopBytes orders them, half says which eight pixels p is.
// The fourth byte of each result is meaningless.
__attribute__((target("avx2"))) inline __m256i Products(__m256i p, __m256i w16, int half, const WideConstants& k) {
  const __m256i low = _mm256_unpacklo_epi8(p, k.zero);
  const __m256i high = _mm256_unpackhi_epi8(p, k.zero);
  const __m256i wLow = _mm256_shuffle_epi8(w16, k.spread[2 * half]);
  const __m256i wHigh = _mm256_shuffle_epi8(w16, k.spread[2 * half + 1]);
  const __m256i pLow = _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_mullo_epi16(low, wLow), k.k20972), 5);
  const __m256i pHigh = _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_mullo_epi16(high, wHigh), k.k20972), 5);
  return _mm256_packus_epi16(pLow, pHigh);
}

// The 16-bit lanes of w16 that belong to the eight pixels of half, as 32-bit
// values in the top byte.
__attribute__((target("avx2"))) inline __m256i TopByteOf(__m256i w16, int half, const WideConstants& k) {
  const __m256i w32 = half == 0 ? _mm256_unpacklo_epi16(w16, k.zero) : _mm256_unpackhi_epi16(w16, k.zero);
  return _mm256_slli_epi32(w32, 24);
}

// Blends the first multiple of sixteen of n contiguous 32-bit pixels into
// state; done tells how many. With fresh, nothing lies above (T = 100 and
// state is only written). Returns whether any of them is still open.
template <bool kFreshState, bool kFullOpacity>
__attribute__((target("avx2"))) bool BlendWideGroups(const uint8_t* src, uint32_t opacity, uint32_t* state, int n,
                                                     int& done) {
  const WideConstants k = MakeWideConstants();
  const __m256i op = _mm256_set1_epi16(int16_t(opacity));
  const __m256i fresh = _mm256_set1_epi32(100 << 24);
  __m256i open = k.zero;
  int j = 0;
  for (; j + 16 <= n; j += 16) {
    const __m256i p0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * int64_t(j)));
    const __m256i p1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * int64_t(j) + 32));
    const __m256i a = _mm256_min_epu16(TopBytes(p0, p1), k.c100);
    __m256i w;
    __m256i s0 = fresh, s1 = fresh;
    if constexpr (kFreshState) {
      // T = 100: w = floor(opacity * A / 100).
      w = kFullOpacity ? a : Div100Small(_mm256_mullo_epi16(a, op), k);
    } else {
      s0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(state + j));
      s1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(state + j + 8));
      const __m256i t = TopBytes(s0, s1);
      if (_mm256_testz_si256(t, t)) continue;  // all sixteen covered already
      if constexpr (kFullOpacity) {
        w = Div100Small(_mm256_mullo_epi16(a, t), k);
      } else {
        w = WideWeights(a, op, t, k);
      }
      open = _mm256_or_si256(open, _mm256_sub_epi16(t, w));
    }
    if constexpr (kFreshState) open = _mm256_or_si256(open, _mm256_sub_epi16(k.c100, w));
    const __m256i r0 = _mm256_add_epi32(s0, _mm256_and_si256(Products(p0, w, 0, k), k.colourMask));
    const __m256i r1 = _mm256_add_epi32(s1, _mm256_and_si256(Products(p1, w, 1, k), k.colourMask));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(state + j), _mm256_sub_epi32(r0, TopByteOf(w, 0, k)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(state + j + 8), _mm256_sub_epi32(r1, TopByteOf(w, 1, k)));
  }
  done = j;
  return !_mm256_testz_si256(open, open);
}

bool BlendWide(const uint8_t* src, uint32_t opacity, uint32_t* state, int n, bool fresh, int& done) {
  const bool full = opacity == 100;
  if (fresh)
    return full ? BlendWideGroups<true, true>(src, opacity, state, n, done)
                : BlendWideGroups<true, false>(src, opacity, state, n, done);
  return full ? BlendWideGroups<false, true>(src, opacity, state, n, done)
              : BlendWideGroups<false, false>(src, opacity, state, n, done);
}

// The first layer of a row at full opacity: opaque pixels are taken as they
// are, eight at a time; done tells how many were handled (a group holding a
// pixel below full coverage is left to the caller, which stops there).
__attribute__((target("avx2"))) int CopyOpaqueWide(const uint8_t* src, uint32_t* state, int n) {
  const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000u));
  const __m256i full = _mm256_set1_epi32(100 << 24);
  const __m256i colourMask = _mm256_set1_epi32(0x00FFFFFF);
  int j = 0;
  for (; j + 8 <= n; j += 8) {
    _mm_prefetch(reinterpret_cast<const char*>(src + 4 * int64_t(j) + 1024), _MM_HINT_T0);
    const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * int64_t(j)));
    // A >= 100 in every pixel (as unsigned 32-bit values of A << 24).
    const __m256i alpha = _mm256_and_si256(pixels, alphaMask);
    const __m256i atLeast = _mm256_cmpeq_epi32(_mm256_max_epu32(alpha, full), alpha);
    if (_mm256_movemask_epi8(atLeast) != -1) break;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(state + j), _mm256_and_si256(pixels, colourMask));
  }
  return j;
}

// B, G, R of eight state pixels on white, the fourth byte 0: the colour
// accumulated plus floor(T * 255 / 100) = (T * 255 * 20972) >> 21 (T <= 100)
// in each colour byte.
__attribute__((target("avx2"))) inline __m256i OnWhiteWide(__m256i s) {
  const __m256i k255 = _mm256_set1_epi32(255 * 20972);
  const __m256i white = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(s, 24), k255), 21);
  return _mm256_add_epi32(_mm256_and_si256(s, _mm256_set1_epi32(0x00FFFFFF)),
                          _mm256_mullo_epi32(white, _mm256_set1_epi32(0x010101)));
}

// B, G, R of state[0..n) on white into 3-byte pixels; returns how many were
// written (the rest is left to the caller).
__attribute__((target("avx2"))) int WriteOnWhiteWide(const uint32_t* state, int n, uint8_t* out) {
  // Per 128-bit lane: bytes 0-2, 4-6, 8-10, 12-14 to the front.
  const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6, 8, 9,
                                        10, 12, 13, 14, -1, -1, -1, -1);
  int j = 0;
  for (; j + 10 <= n; j += 8) {
    const __m256i value = OnWhiteWide(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(state + j)));
    const __m256i packed = _mm256_shuffle_epi8(value, pack);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * int64_t(j)), _mm256_castsi256_si128(packed));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * int64_t(j) + 12), _mm256_extracti128_si256(packed, 1));
  }
  return j;
}

// B, G, R of state[0..n) on white into 4-byte pixels whose fourth byte stays
// (fourth < 0) or becomes fourth.
__attribute__((target("avx2"))) int WriteOnWhiteWide4(const uint32_t* state, int n, uint8_t* out, int fourth) {
  const __m256i keepMask = _mm256_set1_epi32(int(0xFF000000u));
  const __m256i given = _mm256_set1_epi32(int(uint32_t(fourth & 0xFF) << 24));
  int j = 0;
  for (; j + 8 <= n; j += 8) {
    const __m256i value = OnWhiteWide(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(state + j)));
    __m256i* target = reinterpret_cast<__m256i*>(out + 4 * int64_t(j));
    const __m256i top = fourth < 0 ? _mm256_and_si256(_mm256_loadu_si256(target), keepMask) : given;
    _mm256_storeu_si256(target, _mm256_or_si256(value, top));
  }
  return j;
}

// An opaque row at full opacity straight to 3-byte pixels: B, G, R of
// src[0..n), eight at a time, stopping at the first group that holds a pixel
// below full coverage. Returns how many pixels were written.
__attribute__((target("avx2"))) int CopyOpaqueToBgr(const uint8_t* src, int n, uint8_t* out) {
  const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000u));
  const __m256i full = _mm256_set1_epi32(100 << 24);
  const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6, 8, 9,
                                        10, 12, 13, 14, -1, -1, -1, -1);
  int j = 0;
  for (; j + 10 <= n; j += 8) {
    _mm_prefetch(reinterpret_cast<const char*>(src + 4 * int64_t(j) + 1024), _MM_HINT_T0);
    const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * int64_t(j)));
    const __m256i alpha = _mm256_and_si256(pixels, alphaMask);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_max_epu32(alpha, full), alpha)) != -1) break;
    const __m256i packed = _mm256_shuffle_epi8(pixels, pack);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * int64_t(j)), _mm256_castsi256_si128(packed));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * int64_t(j) + 12), _mm256_extracti128_si256(packed, 1));
  }
  return j;
}

// Several layers that each cover the row with 32-bit pixels, blended sixteen
// pixels at a time with the state kept in registers from the top layer down:
// the first multiple of sixteen of n pixels into state, their count
// returned. Bit l of openAfter is set when a pixel is still open after layer
// l. The weights are those of the wide blend; with T = 100 and full opacity
// the general form gives the same w.
__attribute__((target("avx2"))) int BlendLayersWide(const uint8_t* const* rows, const uint32_t* opacities, int layers,
                                                    uint32_t* state, int n, uint32_t& openAfter) {
  const WideConstants k = MakeWideConstants();
  __m256i op[kMaxLayersTogether];
  __m256i open[kMaxLayersTogether];
  for (int l = 0; l < layers; ++l) {
    op[l] = _mm256_set1_epi16(int16_t(opacities[l]));
    open[l] = k.zero;
  }
  int j = 0;
  for (; j + 16 <= n; j += 16) {
    __m256i sum0 = k.zero;
    __m256i sum1 = k.zero;
    __m256i t = k.c100;
    for (int l = 0; l < layers; ++l) {
      const uint8_t* src = rows[l] + 4 * int64_t(j);
      const __m256i p0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
      const __m256i p1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 32));
      const __m256i a = _mm256_min_epu16(TopBytes(p0, p1), k.c100);
      const __m256i w = WideWeights(a, op[l], t, k);
      sum0 = _mm256_add_epi32(sum0, _mm256_and_si256(Products(p0, w, 0, k), k.colourMask));
      sum1 = _mm256_add_epi32(sum1, _mm256_and_si256(Products(p1, w, 1, k), k.colourMask));
      t = _mm256_sub_epi16(t, w);
      open[l] = _mm256_or_si256(open[l], t);
      if (_mm256_testz_si256(t, t)) break;  // all sixteen covered
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(state + j), _mm256_add_epi32(sum0, TopByteOf(t, 0, k)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(state + j + 8), _mm256_add_epi32(sum1, TopByteOf(t, 1, k)));
  }
  for (int l = 0; l < layers; ++l)
    if (!_mm256_testz_si256(open[l], open[l])) openAfter |= 1u << l;
  return j;
}

const CompositeKernels kWideKernels{BlendWide, CopyOpaqueWide, BlendLayersWide, CopyOpaqueToBgr, WriteOnWhiteWide,
                                    WriteOnWhiteWide4};
#endif

}  // namespace

const CompositeKernels* ChooseCompositeKernels() {
#if defined(__x86_64__)
  if (UseAvx2Kernels()) return &kWideKernels;
#endif
  return nullptr;
}

}  // namespace lumaro
