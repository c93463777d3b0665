#include "tools/brush/DabWideKernels.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "pixel/KernelChoice.h"
#include "tools/brush/StrokeCanvas.h"

namespace lumaro {

#if defined(__x86_64__)
namespace {

// The StrokeLayer's bytes of 16 pixels lie in five 16-byte pieces. For each
// piece: where in the pixels' 64 result bytes the 16 it needs begin, and for
// each of its bytes the pixel it belongs to and the byte it is: the coverage
// (from the 16 coverage bytes) or one of the result's four (from the 16
// result bytes that begin there); -1 where a byte comes from the other.
struct StorePieces {
  std::array<int, 5> window{};
  std::array<std::array<int8_t, 16>, 5> coverage{}, result{}, pixel{};
};

constexpr StorePieces MakeStorePieces() {
  StorePieces pieces;
  for (int k = 0; k < 5; ++k) {
    pieces.window[size_t(k)] = 4 * (16 * k / kStrokeBytesPerPixel);
    for (int j = 0; j < 16; ++j) {
      const int at = 16 * k + j;
      const int pixel = at / kStrokeBytesPerPixel;
      const int byte = at % kStrokeBytesPerPixel;
      pieces.pixel[size_t(k)][size_t(j)] = int8_t(pixel);
      pieces.coverage[size_t(k)][size_t(j)] = int8_t(byte == 0 ? pixel : -1);
      pieces.result[size_t(k)][size_t(j)] = int8_t(byte == 0 ? -1 : 4 * pixel + byte - 1 - pieces.window[size_t(k)]);
    }
  }
  return pieces;
}
constexpr StorePieces kStorePieces = MakeStorePieces();

__attribute__((target("avx2"))) inline __m128i Load16(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
__attribute__((target("avx2"))) inline __m128i Load16(const int8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
__attribute__((target("avx2"))) inline void Store16(uint8_t* p, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// floor(x / 100) of 16-bit lanes below 43,699.
__attribute__((target("avx2"))) inline __m256i Div100(__m256i x) {
  return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(5243)), 3);
}

// Sixteen 16-bit lanes (values up to 255) as sixteen bytes.
__attribute__((target("avx2"))) inline __m128i Narrow(__m256i x) {
  const __m256i packed = _mm256_packus_epi16(x, _mm256_setzero_si256());
  return _mm256_castsi256_si128(_mm256_permute4x64_epi64(packed, 0x08));
}

// The channels of 16 pixels B, G, R, A (64 bytes) as 16-bit lanes.
struct Channels {
  __m256i b, g, r, a;
};

__attribute__((target("avx2"))) inline Channels LoadChannels(const uint8_t* p) {
  // Within each half: B0-3 G0-3 R0-3 A0-3; then B0-7 G0-7 | R0-7 A0-7.
  const __m256i group = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1, 5, 9, 13,
                                         2, 6, 10, 14, 3, 7, 11, 15);
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  const __m256i first = _mm256_permutevar8x32_epi32(
      _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), group), order);
  const __m256i second = _mm256_permutevar8x32_epi32(
      _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32)), group), order);
  const __m256i br = _mm256_unpacklo_epi64(first, second);  // B0-15 | R0-15
  const __m256i ga = _mm256_unpackhi_epi64(first, second);  // G0-15 | A0-15
  return {_mm256_cvtepu8_epi16(_mm256_castsi256_si128(br)), _mm256_cvtepu8_epi16(_mm256_castsi256_si128(ga)),
          _mm256_cvtepu8_epi16(_mm256_extracti128_si256(br, 1)), _mm256_cvtepu8_epi16(_mm256_extracti128_si256(ga, 1))};
}

__attribute__((target("avx2"))) inline void StoreChannels(const Channels& c, uint8_t* p) {
  const __m256i bg = _mm256_or_si256(c.b, _mm256_slli_epi16(c.g, 8));
  const __m256i ra = _mm256_or_si256(c.r, _mm256_slli_epi16(c.a, 8));
  const __m256i low = _mm256_unpacklo_epi16(bg, ra);   // pixels 0-3 | 8-11
  const __m256i high = _mm256_unpackhi_epi16(bg, ra);  // pixels 4-7 | 12-15
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_permute2x128_si256(low, high, 0x20));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 32), _mm256_permute2x128_si256(low, high, 0x31));
}

// A colour 0x00BBGGRR in every lane.
__attribute__((target("avx2"))) inline Channels BroadcastColour(uint32_t colour) {
  return {_mm256_set1_epi16(int16_t((colour >> 16) & 0xFF)), _mm256_set1_epi16(int16_t((colour >> 8) & 0xFF)),
          _mm256_set1_epi16(int16_t(colour & 0xFF)), _mm256_setzero_si256()};
}

__attribute__((target("avx2"))) inline __m256i Select(__m256i mask, __m256i yes, __m256i no) {
  return _mm256_blendv_epi8(no, yes, mask);
}

// floor(n x 100 / alpha) of eight 32-bit lanes, n at most 510 and alpha
// 1..100: (n x 100 + 0.5) / alpha lies at least 0.5 / alpha from any whole
// number, and the single-precision product with 1 / alpha errs by less than
// 0.007 / alpha, so truncating it gives the quotient exactly.
__attribute__((target("avx2"))) inline __m256i ScaleByCoverage8(__m128i n, __m128i alpha) {
  const __m256 reciprocal = _mm256_div_ps(_mm256_set1_ps(1.0f), _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(alpha)));
  const __m256 value = _mm256_add_ps(_mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(_mm_mullo_epi16(n, _mm_set1_epi16(100)))),
                                     _mm256_set1_ps(0.5f));
  return _mm256_cvttps_epi32(_mm256_mul_ps(value, reciprocal));
}

// The same for sixteen 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i ScaleByCoverageWide(__m256i n, __m256i alpha) {
  const __m256i low = ScaleByCoverage8(_mm256_castsi256_si128(n), _mm256_castsi256_si128(alpha));
  const __m256i high = ScaleByCoverage8(_mm256_extracti128_si256(n, 1), _mm256_extracti128_si256(alpha, 1));
  return _mm256_permute4x64_epi64(_mm256_packus_epi32(low, high), 0xD8);
}

// What PaintOver needs of every channel.
struct Blend {
  __m256i e, p, alpha, clear, keep, kept;
  bool whole;  // every alpha is 100 (or the pixel takes the colour as it is)
};

// One channel of PaintOver: the layer's value x with the paint over it.
__attribute__((target("avx2"))) inline __m256i PaintChannel(__m256i x, __m256i paint, const Blend& blend) {
  const __m256i n =
      _mm256_add_epi16(Div100(_mm256_mullo_epi16(x, blend.p)), Div100(_mm256_mullo_epi16(paint, blend.e)));
  const __m256i scaled = blend.whole ? n : ScaleByCoverageWide(n, blend.alpha);
  const __m256i mixed = _mm256_min_epu16(scaled, _mm256_set1_epi16(255));
  return Select(blend.keep, _mm256_and_si256(x, blend.kept), Select(blend.clear, paint, mixed));
}

// Paints colour (16-bit lanes per channel) with coverage e over the layer
// pixels (BrushResult), and keeps the layer pixel (zero where absent) where
// keep is set.
__attribute__((target("avx2"))) inline Channels PaintOver(const Channels& layer, __m256i absent, const Channels& colour,
                                                          __m256i e, __m256i keep) {
  const __m256i c100 = _mm256_set1_epi16(100);
  Blend blend;
  blend.e = e;
  blend.keep = keep;
  blend.kept = _mm256_andnot_si256(absent, _mm256_set1_epi16(-1));
  blend.clear = _mm256_or_si256(absent, _mm256_cmpeq_epi16(layer.a, _mm256_setzero_si256()));
  blend.p = Div100(_mm256_mullo_epi16(_mm256_sub_epi16(c100, e), _mm256_min_epu16(layer.a, c100)));
  const __m256i alpha = _mm256_min_epu16(_mm256_add_epi16(e, blend.p), c100);
  blend.whole = _mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpeq_epi16(alpha, c100), blend.clear)) == -1;
  // Lanes whose alpha is 0 take the colour or keep the pixel; 1 keeps their division harmless.
  blend.alpha = _mm256_max_epu16(alpha, _mm256_set1_epi16(1));
  Channels out;
  out.b = PaintChannel(layer.b, colour.b, blend);
  out.g = PaintChannel(layer.g, colour.g, blend);
  out.r = PaintChannel(layer.r, colour.r, blend);
  out.a = Select(keep, _mm256_and_si256(layer.a, blend.kept), Select(blend.clear, e, alpha));
  return out;
}

// One group of 16 pixels of CoverageRunWide; the fresh pixels from the
// (from + 1)-th on (those before were counted by the group before).
__attribute__((target("avx2,popcnt"))) inline int CoverageGroup(const uint8_t* mask, const uint8_t* stroke,
                                                                const uint8_t* selection, bool keepSame, uint8_t* grown,
                                                                uint8_t* e, int from = 0) {
  const __m128i pick = _mm_setr_epi8(0, 5, 10, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m256i c100 = _mm256_set1_epi16(100);
  const __m256i zero = _mm256_setzero_si256();
  const __m128i c01 =
      _mm_unpacklo_epi32(_mm_shuffle_epi8(Load16(stroke), pick), _mm_shuffle_epi8(Load16(stroke + 20), pick));
  const __m128i c23 =
      _mm_unpacklo_epi32(_mm_shuffle_epi8(Load16(stroke + 40), pick), _mm_shuffle_epi8(Load16(stroke + 60), pick));
  const __m256i c = _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(c01, c23));
  const __m256i m = _mm256_cvtepu8_epi16(Load16(mask));
  const __m256i g =
      _mm256_min_epu16(_mm256_add_epi16(m, Div100(_mm256_mullo_epi16(c, _mm256_sub_epi16(c100, m)))), c100);
  const __m256i none = _mm256_cmpeq_epi16(m, zero);
  __m256i skip = none;
  if (keepSame) skip = _mm256_or_si256(skip, _mm256_cmpeq_epi16(g, c));
  __m256i effective = g;
  if (selection) effective = Div100(_mm256_mullo_epi16(g, _mm256_cvtepu8_epi16(Load16(selection))));
  Store16(grown, Narrow(_mm256_andnot_si256(skip, g)));
  Store16(e, Narrow(_mm256_andnot_si256(skip, effective)));
  const uint32_t fresh = uint32_t(_mm256_movemask_epi8(_mm256_andnot_si256(none, _mm256_cmpeq_epi16(c, zero))));
  return __builtin_popcount(fresh >> (2 * from)) / 2;
}

// One group of 16 pixels of StoreRunWide.
__attribute__((target("avx2"))) inline void StoreGroup(uint8_t* stroke, const uint8_t* grown, const uint8_t* out) {
  const __m128i coverage = Load16(grown);
  const __m128i kept = _mm_cmpeq_epi8(coverage, _mm_setzero_si128());
  const int keptMask = _mm_movemask_epi8(kept);
  if (keptMask == 0xFFFF) return;
  for (size_t k = 0; k < 5; ++k) {
    const __m128i piece =
        _mm_or_si128(_mm_shuffle_epi8(coverage, Load16(kStorePieces.coverage[k].data())),
                     _mm_shuffle_epi8(Load16(out + kStorePieces.window[k]), Load16(kStorePieces.result[k].data())));
    uint8_t* to = stroke + 16 * k;
    if (keptMask == 0)
      Store16(to, piece);
    else
      Store16(to, _mm_blendv_epi8(piece, Load16(to), _mm_shuffle_epi8(kept, Load16(kStorePieces.pixel[k].data()))));
  }
}

// Where no pixel of a group has coverage, each keeps its layer pixel (zero
// where absent); true when that was so.
__attribute__((target("avx2"))) inline bool KeepAll(const uint8_t* layer, const uint8_t* e, uint8_t* out) {
  const __m128i coverage = Load16(e);
  if (!_mm_testz_si128(coverage, coverage)) return false;
  if (layer)
    std::memcpy(out, layer, 64);
  else
    std::memset(out, 0, 64);
  return true;
}

// One group of 16 pixels of BrushRowWide.
__attribute__((target("avx2"))) inline void BrushGroup(const uint8_t* layer, const Channels& paint, const uint8_t* e,
                                                       uint8_t* out) {
  if (KeepAll(layer, e, out)) return;
  const __m256i zero = _mm256_setzero_si256();
  const Channels below = layer ? LoadChannels(layer) : Channels{zero, zero, zero, zero};
  const __m256i absent = layer ? zero : _mm256_set1_epi16(-1);
  const __m256i coverage = _mm256_cvtepu8_epi16(Load16(e));
  StoreChannels(PaintOver(below, absent, paint, coverage, _mm256_cmpeq_epi16(coverage, zero)), out);
}

// One group of 16 pixels of CloneRowWide.
__attribute__((target("avx2"))) inline void CloneGroup(const uint8_t* layer, const uint8_t* source, const uint8_t* e,
                                                       uint8_t* out) {
  if (KeepAll(layer, e, out)) return;
  const __m256i zero = _mm256_setzero_si256();
  const Channels below = layer ? LoadChannels(layer) : Channels{zero, zero, zero, zero};
  const __m256i absent = layer ? zero : _mm256_set1_epi16(-1);
  const Channels from = LoadChannels(source);
  const __m256i coverage = _mm256_cvtepu8_epi16(Load16(e));
  // The source's coverage scaled by e; where it comes to nothing an opaque
  // layer pixel stays as it is.
  const __m256i q = Div100(_mm256_mullo_epi16(_mm256_min_epu16(from.a, _mm256_set1_epi16(100)), coverage));
  const __m256i opaque =
      _mm256_andnot_si256(_mm256_or_si256(absent, _mm256_cmpeq_epi16(below.a, zero)), _mm256_cmpeq_epi16(q, zero));
  const __m256i keep = _mm256_or_si256(_mm256_cmpeq_epi16(coverage, zero), opaque);
  StoreChannels(PaintOver(below, absent, from, q, keep), out);
}

// One group of 16 pixels of EraserRowWide.
__attribute__((target("avx2"))) inline void EraserGroup(const uint8_t* layer, const uint8_t* e, uint8_t* out) {
  if (KeepAll(layer, e, out)) return;
  const __m256i c100 = _mm256_set1_epi16(100);
  Channels pixels = LoadChannels(layer);
  const __m256i coverage = _mm256_cvtepu8_epi16(Load16(e));
  const __m256i erased = Div100(_mm256_mullo_epi16(_mm256_min_epu16(pixels.a, c100), _mm256_sub_epi16(c100, coverage)));
  pixels.a = Select(_mm256_cmpeq_epi16(coverage, _mm256_setzero_si256()), pixels.a, erased);
  StoreChannels(pixels, out);
}

// SpongeResult of four pixels' channel values x (32-bit lanes) with their
// mean and factor, as the pixel rule computes them in double precision.
__attribute__((target("avx2"))) inline __m128i SpongeChannel(__m128i x, __m256d mean, __m256d factor) {
  const __m256d moved = _mm256_add_pd(mean, _mm256_mul_pd(factor, _mm256_sub_pd(_mm256_cvtepi32_pd(x), mean)));
  const __m256d cut = _mm256_round_pd(moved, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
  return _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_max_pd(cut, _mm256_setzero_pd()), _mm256_set1_pd(255.0)));
}

// Four pixels of a sponge group: lanes [4 quarter, 4 quarter + 4) of the
// 32-bit channel values.
__attribute__((target("avx2"))) inline void SpongeQuarter(const __m128i (&x)[3], __m128i e, double sign,
                                                          __m128i (&out)[3]) {
  const __m256d sum =
      _mm256_add_pd(_mm256_add_pd(_mm256_cvtepi32_pd(x[0]), _mm256_cvtepi32_pd(x[1])), _mm256_cvtepi32_pd(x[2]));
  const __m256d mean = _mm256_div_pd(sum, _mm256_set1_pd(3.0));
  const __m256d factor =
      _mm256_add_pd(_mm256_set1_pd(1.0),
                    _mm256_mul_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(e), _mm256_set1_pd(0.01)), _mm256_set1_pd(sign)));
  for (int ch = 0; ch < 3; ++ch) out[ch] = SpongeChannel(x[ch], mean, factor);
}

// The 32-bit lanes [4 quarter, 4 quarter + 4) of sixteen 16-bit lanes.
__attribute__((target("avx2"))) inline __m128i Quarter(__m256i x, int quarter) {
  const __m128i half = quarter < 2 ? _mm256_castsi256_si128(x) : _mm256_extracti128_si256(x, 1);
  return _mm_cvtepu16_epi32(quarter % 2 == 0 ? half : _mm_srli_si128(half, 8));
}

// One group of 16 pixels of SpongeRowWide.
__attribute__((target("avx2"))) inline void SpongeGroup(const uint8_t* layer, double sign, const uint8_t* e,
                                                        uint8_t* out) {
  if (KeepAll(layer, e, out)) return;
  const __m256i zero = _mm256_setzero_si256();
  const Channels pixels = LoadChannels(layer);
  const __m256i coverage = _mm256_cvtepu8_epi16(Load16(e));
  __m128i parts[3][4];
  for (int quarter = 0; quarter < 4; ++quarter) {
    const __m128i x[3] = {Quarter(pixels.b, quarter), Quarter(pixels.g, quarter), Quarter(pixels.r, quarter)};
    __m128i moved[3];
    SpongeQuarter(x, Quarter(coverage, quarter), sign, moved);
    for (int ch = 0; ch < 3; ++ch) parts[ch][quarter] = moved[ch];
  }
  const auto gather = [&](int ch) __attribute__((target("avx2"))) {
    return _mm256_setr_m128i(_mm_packus_epi32(parts[ch][0], parts[ch][1]),
                             _mm_packus_epi32(parts[ch][2], parts[ch][3]));
  };
  const __m256i keep = _mm256_or_si256(_mm256_cmpeq_epi16(coverage, zero), _mm256_cmpeq_epi16(pixels.a, zero));
  StoreChannels({Select(keep, pixels.b, gather(0)), Select(keep, pixels.g, gather(1)),
                 Select(keep, pixels.r, gather(2)), pixels.a},
                out);
}

// The sums of a neighbour row: arrays of SumsStride(n) entries each, enough
// for a group of 16 to begin at any of the n pixels.
inline size_t SumsStride(int n) { return (size_t(n) + 15) / 16 * 16 + 16; }

// The sharpening's arrays of 16-bit sums: for each channel and for the count
// of contributing pixels (m), the pixel's own value (0 where it does not
// contribute) and that of it and its two neighbours in the row together.
enum SharpenArray { kOwnB, kOwnG, kOwnR, kOwnM, kTripleB, kTripleG, kTripleR, kTripleM };

__attribute__((target("avx2"))) inline __m256i LoadSum(const uint8_t* sums, size_t stride, int array, int at) {
  return _mm256_loadu_si256(
      reinterpret_cast<const __m256i*>(reinterpret_cast<const uint16_t*>(sums) + stride * size_t(array) + size_t(at)));
}

// trunc(d x e / 400) of 16-bit lanes, |d| at most 2,040 and e 0..100: the
// product in 32 bits, its magnitude divided in single precision as
// ScaleByCoverage8 does (exact below 2^24 / 400 x 0.5).
__attribute__((target("avx2"))) inline __m256i DivideProductBy400(__m256i d, __m256i e) {
  const __m256i low = _mm256_mullo_epi16(d, e);
  const __m256i high = _mm256_mulhi_epi16(d, e);
  const __m256 scale = _mm256_set1_ps(1.0f / 400.0f);
  const __m256 half = _mm256_set1_ps(0.5f);
  const auto quotient = [&](__m256i v) __attribute__((target("avx2"))) {
    const __m256 magnitude = _mm256_add_ps(_mm256_cvtepi32_ps(_mm256_abs_epi32(v)), half);
    return _mm256_sign_epi32(_mm256_cvttps_epi32(_mm256_mul_ps(magnitude, scale)), v);
  };
  return _mm256_packs_epi32(quotient(_mm256_unpacklo_epi16(low, high)), quotient(_mm256_unpackhi_epi16(low, high)));
}

// One group of 16 pixels of SharpenRowWide, the first at entry at of the sums.
__attribute__((target("avx2"))) inline void SharpenGroup(const uint8_t* layer,
                                                         const std::array<const uint8_t*, 3>& sums, size_t stride,
                                                         int at, const uint8_t* e, uint8_t* out) {
  if (KeepAll(layer, e, out)) return;
  const __m256i zero = _mm256_setzero_si256();
  const auto around = [&](int channel) __attribute__((target("avx2"))) {
    const __m256i rows = _mm256_add_epi16(LoadSum(sums[0], stride, kTripleB + channel, at),
                                          LoadSum(sums[2], stride, kTripleB + channel, at));
    return _mm256_sub_epi16(_mm256_add_epi16(rows, LoadSum(sums[1], stride, kTripleB + channel, at)),
                            LoadSum(sums[1], stride, kOwnB + channel, at));
  };
  const __m256i count = around(3);
  const __m256i coverage = _mm256_cvtepu8_epi16(Load16(e));
  const Channels pixels = LoadChannels(layer);
  const __m256i keep = _mm256_cmpeq_epi16(coverage, zero);
  const __m256i clear = _mm256_cmpeq_epi16(pixels.a, zero);
  const auto channel = [&](__m256i x, int index) __attribute__((target("avx2"))) {
    const __m256i d = _mm256_sub_epi16(_mm256_mullo_epi16(count, x), around(index));
    const __m256i sharpened = _mm256_min_epi16(
        _mm256_max_epi16(_mm256_add_epi16(x, DivideProductBy400(d, coverage)), zero), _mm256_set1_epi16(255));
    return Select(keep, x, _mm256_andnot_si256(clear, sharpened));
  };
  StoreChannels({channel(pixels.b, 0), channel(pixels.g, 1), channel(pixels.r, 2), pixels.a}, out);
}

// The blur's arrays of doubles: for each channel the value times the edge
// weight and times the corner weight, and the two weights, each 0 where the
// pixel does not contribute.
enum BlurArray { kEdgeB, kEdgeG, kEdgeR, kCornerB, kCornerG, kCornerR, kEdgeWeight, kCornerWeight };

// After the eight arrays of doubles: a byte per pixel, 0xFF where it does
// not contribute (and from the n-th on), read 32 at a time from any entry.
inline const uint8_t* BlurAbsent(const uint8_t* sums, size_t stride) { return sums + 8 * stride * sizeof(double); }

__attribute__((target("avx2"))) inline __m256d LoadTerm(const uint8_t* sums, size_t stride, int array, int at) {
  return _mm256_loadu_pd(reinterpret_cast<const double*>(sums) + stride * size_t(array) + size_t(at));
}

// Channel ch of four pixels B, G, R, A (32-bit lanes) in double precision.
__attribute__((target("avx2"))) inline __m256d ChannelOf(__m128i pixels, int ch) {
  return _mm256_cvtepi32_pd(_mm_and_si128(_mm_srli_epi32(pixels, 8 * ch), _mm_set1_epi32(0xFF)));
}

// The eight neighbours in the blur's order (left, right, above, below, then
// the corners above left, above right, below left, below right): the row of
// the sums (0 above), whether a corner, and the column.
struct BlurStep {
  int row;
  bool corner;
  int dx;
};
constexpr BlurStep kBlurSteps[8] = {{1, false, -1}, {1, false, 1}, {0, false, 0}, {2, false, 0},
                                    {0, true, -1},  {0, true, 1},  {2, true, -1}, {2, true, 1}};

// The StrokeLayer's results (B, G, R, A) of 16 pixels (80 bytes), four
// pixels to each piece, and their coverage bytes.
__attribute__((target("avx2"))) inline void LoadStrokeResults(const uint8_t* stroke, __m128i (&results)[4],
                                                              __m128i& coverage) {
  const __m128i first = _mm_setr_epi8(1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 14, -1, -1, -1, -1);
  const __m128i last = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 12, 13, 14, 15);
  const __m128i pick = _mm_setr_epi8(0, 5, 10, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  __m128i covered[4];
  for (int q = 0; q < 4; ++q) {
    const __m128i piece = Load16(stroke + 20 * q);
    results[q] = _mm_or_si128(_mm_shuffle_epi8(piece, first), _mm_shuffle_epi8(Load16(stroke + 20 * q + 4), last));
    covered[q] = _mm_shuffle_epi8(piece, pick);
  }
  coverage = _mm_unpacklo_epi64(_mm_unpacklo_epi32(covered[0], covered[1]), _mm_unpacklo_epi32(covered[2], covered[3]));
}

// The total weight where all eight neighbours contribute (added in the
// blur's order), and its reciprocal.
struct BlurTotals {
  __m256d full, reciprocal;
};

__attribute__((target("avx2"))) inline BlurTotals MakeBlurTotals(double edge, double corner) {
  double full = 1;
  for (int i = 0; i < 4; ++i) full += edge;
  for (int i = 0; i < 4; ++i) full += corner;
  return {_mm256_set1_pd(full), _mm256_set1_pd(1.0 / full)};
}

// The blur's sum / total + 1e-9 of four pixels, to be truncated. The product
// with the reciprocal of the total lies within 2e-13 of what the division
// gives (both below 256); where it lies further than 1e-12 from a whole
// number both truncate alike, and elsewhere (hardly ever) the division is
// made after all.
__attribute__((target("avx2"))) inline __m256d BlurredMean(__m256d sum, __m256d total, __m256d reciprocal) {
  const __m256d tolerance = _mm256_set1_pd(1e-9);
  const __m256d near = _mm256_add_pd(_mm256_mul_pd(sum, reciprocal), tolerance);
  const __m256d off = _mm256_sub_pd(near, _mm256_round_pd(near, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
  const __m256d distance = _mm256_andnot_pd(_mm256_set1_pd(-0.0), off);
  if (_mm256_movemask_pd(_mm256_cmp_pd(distance, _mm256_set1_pd(1e-12), _CMP_LE_OQ)) == 0) return near;
  return _mm256_add_pd(_mm256_div_pd(sum, total), tolerance);
}

// One group of 16 pixels of BlurRowWide, the first at entry at of the sums.
__attribute__((target("avx2"))) inline void BlurGroup(const uint8_t* layer, const uint8_t* stroke,
                                                      const std::array<const uint8_t*, 3>& sums, size_t stride, int at,
                                                      const BlurTotals& weights, const uint8_t* e, uint8_t* out) {
  if (KeepAll(layer, e, out)) return;
  __m128i painted[4];
  __m128i covered;
  LoadStrokeResults(stroke, painted, covered);
  // Per pixel (32-bit lanes): where the coverage byte is not 0.
  const __m128i coveredPixels = _mm_cmpeq_epi8(_mm_cmpeq_epi8(covered, _mm_setzero_si128()), _mm_setzero_si128());
  // Where every neighbour of the 16 pixels contributes, every total is the
  // full one, whose reciprocal is at hand.
  __m256i absent = _mm256_setzero_si256();
  for (int row = 0; row < 3; ++row)
    absent = _mm256_or_si256(
        absent, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(BlurAbsent(sums[size_t(row)], stride) + at - 1)));
  // The first 18 bytes are the columns at - 1 .. at + 16.
  const bool full = (_mm256_movemask_epi8(_mm256_cmpeq_epi8(absent, _mm256_setzero_si256())) & 0x3FFFF) == 0x3FFFF;
  __m128i blurred[3][4];
  // Two quarters at a time, their twelve sums side by side.
  for (int pair = 0; pair < 2; ++pair) {
    __m256d sum[2][3];
    __m256d total[2];
#pragma GCC unroll 2
    for (int h = 0; h < 2; ++h) {
      const int q = 2 * pair + h;
      const __m128i below = Load16(layer + 16 * q);
      const __m128i which =
          _mm_cvtepi8_epi32(_mm_shuffle_epi8(coveredPixels, _mm_set1_epi32(0x03020100 + 0x04040404 * q)));
      const __m128i centre = _mm_blendv_epi8(below, painted[q], which);
      for (int ch = 0; ch < 3; ++ch) sum[h][ch] = ChannelOf(centre, ch);
      total[h] = full ? weights.full : _mm256_set1_pd(1.0);
    }
#pragma GCC unroll 8
    for (const BlurStep& step : kBlurSteps) {
      const uint8_t* terms = sums[size_t(step.row)];
#pragma GCC unroll 2
      for (int h = 0; h < 2; ++h) {
        const int column = at + 4 * (2 * pair + h) + step.dx;
#pragma GCC unroll 3
        for (int ch = 0; ch < 3; ++ch)
          sum[h][ch] =
              _mm256_add_pd(sum[h][ch], LoadTerm(terms, stride, (step.corner ? kCornerB : kEdgeB) + ch, column));
        if (!full)
          total[h] =
              _mm256_add_pd(total[h], LoadTerm(terms, stride, step.corner ? kCornerWeight : kEdgeWeight, column));
      }
    }
#pragma GCC unroll 2
    for (int h = 0; h < 2; ++h) {
      const __m256d reciprocal = full ? weights.reciprocal : _mm256_div_pd(_mm256_set1_pd(1.0), total[h]);
      for (int ch = 0; ch < 3; ++ch)
        blurred[ch][2 * pair + h] = _mm256_cvttpd_epi32(BlurredMean(sum[h][ch], total[h], reciprocal));
    }
  }
  const __m256i zero = _mm256_setzero_si256();
  const Channels pixels = LoadChannels(layer);
  const __m256i coverage = _mm256_cvtepu8_epi16(Load16(e));
  const __m256i keep = _mm256_cmpeq_epi16(coverage, zero);
  const __m256i clear = _mm256_cmpeq_epi16(pixels.a, zero);
  const auto channel = [&](__m256i x, int ch) __attribute__((target("avx2"))) {
    const __m256i mean = _mm256_setr_m128i(_mm_packs_epi32(blurred[ch][0], blurred[ch][1]),
                                           _mm_packs_epi32(blurred[ch][2], blurred[ch][3]));
    // x + e (mean - x) / 100, the division toward zero.
    const __m256i v = _mm256_mullo_epi16(coverage, _mm256_sub_epi16(mean, x));
    const __m256i moved = _mm256_add_epi16(x, _mm256_sign_epi16(Div100(_mm256_abs_epi16(v)), v));
    return Select(keep, x, _mm256_andnot_si256(clear, moved));
  };
  StoreChannels({channel(pixels.b, 0), channel(pixels.g, 1), channel(pixels.r, 2), pixels.a}, out);
}

// A run of fewer than 16 pixels, copied into a group of 16 with zeros after
// it, so that the group functions never reach beyond the run. (A longer run
// ends with a group that overlaps the one before: the groups compute each
// pixel from what they read alone and store the same bytes again.)
template <int kBytes>
struct Short {
  alignas(32) uint8_t bytes[16 * kBytes] = {};
  Short(const uint8_t* from, int n) {
    if (from) std::memcpy(bytes, from, size_t(n) * kBytes);
  }
};

// Calls group(first) for the groups of 16 pixels of a run of count (at
// least 16) pixels, the first pixel of each; the last ends with the run.
// (With the pixels before it counted by the group before: fresh.)
template <typename Group>
__attribute__((target("avx2"))) inline void EachGroup(int count, Group group) {
  for (int i = 0; i < count; i += 16) {
    const int first = i + 16 <= count ? i : count - 16;
    group(first, i - first);
  }
}

}  // namespace

__attribute__((target("avx2,popcnt"))) int CoverageRunWide(const uint8_t* mask, const uint8_t* stroke,
                                                           const uint8_t* selection, int count, bool keepSame,
                                                           uint8_t* grown, uint8_t* e, int64_t& fresh) {
  if (!UseAvx2Kernels()) return 0;
  if (count < 16) {
    const Short<1> maskShort(mask, count), selectionShort(selection, count);
    const Short<kStrokeBytesPerPixel> strokeShort(stroke, count);
    Short<1> grownShort(nullptr, count), eShort(nullptr, count);
    fresh += CoverageGroup(maskShort.bytes, strokeShort.bytes, selection ? selectionShort.bytes : nullptr, keepSame,
                           grownShort.bytes, eShort.bytes);
    std::memcpy(grown, grownShort.bytes, size_t(count));
    std::memcpy(e, eShort.bytes, size_t(count));
    return count;
  }
  EachGroup(
      count, [&](int at, int counted) __attribute__((target("avx2,popcnt"))) {
        fresh += CoverageGroup(mask + at, stroke + int64_t(at) * kStrokeBytesPerPixel,
                               selection ? selection + at : nullptr, keepSame, grown + at, e + at, counted);
      });
  return count;
}

__attribute__((target("avx2"))) int StoreRunWide(uint8_t* stroke, const uint8_t* grown, const uint8_t* out, int count) {
  if (!UseAvx2Kernels()) return 0;
  if (count < 16) {
    Short<kStrokeBytesPerPixel> strokeShort(stroke, count);
    const Short<1> grownShort(grown, count);
    const Short<4> outShort(out, count);
    StoreGroup(strokeShort.bytes, grownShort.bytes, outShort.bytes);
    std::memcpy(stroke, strokeShort.bytes, size_t(count) * kStrokeBytesPerPixel);
    return count;
  }
  EachGroup(
      count, [&](int at, int) __attribute__((target("avx2"))) {
        StoreGroup(stroke + int64_t(at) * kStrokeBytesPerPixel, grown + at, out + 4 * int64_t(at));
      });
  return count;
}

namespace {

// A tool's rule over a run: group(layer, source, e, out) for each group of
// 16 pixels; source may be null.
template <typename Group>
__attribute__((target("avx2"))) inline int RuleRun(const uint8_t* layer, const uint8_t* source, const uint8_t* e,
                                                   int count, uint8_t* out, Group group) {
  if (count < 16) {
    const Short<4> layerShort(layer, count), sourceShort(source, count);
    const Short<1> eShort(e, count);
    Short<4> outShort(nullptr, count);
    group(layer ? layerShort.bytes : nullptr, sourceShort.bytes, eShort.bytes, outShort.bytes);
    std::memcpy(out, outShort.bytes, size_t(count) * 4);
    return count;
  }
  EachGroup(
      count, [&](int at, int) __attribute__((target("avx2"))) {
        group(layer ? layer + 4 * int64_t(at) : nullptr, source ? source + 4 * int64_t(at) : nullptr, e + at,
              out + 4 * int64_t(at));
      });
  return count;
}

}  // namespace

__attribute__((target("avx2"))) int BrushRowWide(const uint8_t* layer, uint32_t colour, const uint8_t* e, int count,
                                                 uint8_t* out) {
  if (!UseAvx2Kernels()) return 0;
  const Channels paint = BroadcastColour(colour);
  return RuleRun(
      layer, nullptr, e, count, out,
      [&](const uint8_t* pixels, const uint8_t*, const uint8_t* coverage, uint8_t* to)
          __attribute__((target("avx2"))) { BrushGroup(pixels, paint, coverage, to); });
}

__attribute__((target("avx2"))) int CloneRowWide(const uint8_t* layer, const uint8_t* source, const uint8_t* e,
                                                 int count, uint8_t* out) {
  if (!UseAvx2Kernels()) return 0;
  return RuleRun(layer, source, e, count, out, CloneGroup);
}

__attribute__((target("avx2"))) int EraserRowWide(const uint8_t* layer, const uint8_t* e, int count, uint8_t* out) {
  if (!UseAvx2Kernels()) return 0;
  return RuleRun(
      layer, nullptr, e, count, out,
      [](const uint8_t* pixels, const uint8_t*, const uint8_t* coverage, uint8_t* to)
          __attribute__((target("avx2"))) { EraserGroup(pixels, coverage, to); });
}

__attribute__((target("avx2"))) int SpongeRowWide(const uint8_t* layer, bool add, const uint8_t* e, int count,
                                                  uint8_t* out) {
  if (!UseAvx2Kernels()) return 0;
  const double sign = add ? 1 : -1;
  return RuleRun(
      layer, nullptr, e, count, out,
      [sign](const uint8_t* pixels, const uint8_t*, const uint8_t* coverage, uint8_t* to)
          __attribute__((target("avx2"))) { SpongeGroup(pixels, sign, coverage, to); });
}

size_t NeighbourSumsBytes(int n) { return 8 * SumsStride(n) * sizeof(double) + SumsStride(n) + 32; }

__attribute__((target("avx2"))) bool MakeSharpenSums(const uint8_t* pixels, int n, uint8_t* sums) {
  if (!UseAvx2Kernels()) return false;
  const size_t stride = SumsStride(n);
  uint16_t* arrays = reinterpret_cast<uint16_t*>(sums);
  const auto store = [&](int array, int at, __m256i v) __attribute__((target("avx2"))) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(arrays + stride * size_t(array) + size_t(at)), v);
  };
  const __m256i one = _mm256_set1_epi16(1);
  for (int x = 0; x < n; x += 16) {
    const Channels c = LoadChannels(pixels + 4 * int64_t(x));
    const __m256i present = _mm256_andnot_si256(_mm256_cmpeq_epi16(c.a, _mm256_setzero_si256()), _mm256_set1_epi16(-1));
    store(kOwnB, x, _mm256_and_si256(c.b, present));
    store(kOwnG, x, _mm256_and_si256(c.g, present));
    store(kOwnR, x, _mm256_and_si256(c.r, present));
    store(kOwnM, x, _mm256_and_si256(one, present));
  }
  for (int x = 1; x < n - 1; x += 16)
    for (int a = 0; a < 4; ++a)
      store(kTripleB + a, x,
            _mm256_add_epi16(
                _mm256_add_epi16(LoadSum(sums, stride, kOwnB + a, x - 1), LoadSum(sums, stride, kOwnB + a, x)),
                LoadSum(sums, stride, kOwnB + a, x + 1)));
  return true;
}

__attribute__((target("avx2"))) bool MakeBlurSums(const uint8_t* pixels, int n, double edge, double corner,
                                                  uint8_t* sums) {
  if (!UseAvx2Kernels()) return false;
  const size_t stride = SumsStride(n);
  double* arrays = reinterpret_cast<double*>(sums);
  const __m256d edges = _mm256_set1_pd(edge);
  const __m256d corners = _mm256_set1_pd(corner);
  uint8_t* absent = sums + 8 * stride * sizeof(double);
  for (int x = 0; x < n; x += 4) {
    const __m128i four = Load16(pixels + 4 * int64_t(x));
    const __m128i present32 = _mm_cmpgt_epi32(_mm_srli_epi32(four, 24), _mm_setzero_si128());
    const __m256d present = _mm256_castsi256_pd(_mm256_cvtepi32_epi64(present32));
    const auto store = [&](int array, __m256d v) __attribute__((target("avx2"))) {
      _mm256_storeu_pd(arrays + stride * size_t(array) + size_t(x), _mm256_and_pd(v, present));
    };
    for (int ch = 0; ch < 3; ++ch) {
      const __m256d value = ChannelOf(four, ch);
      store(kEdgeB + ch, _mm256_mul_pd(edges, value));
      store(kCornerB + ch, _mm256_mul_pd(corners, value));
    }
    store(kEdgeWeight, edges);
    store(kCornerWeight, corners);
    const __m128i absent16 = _mm_packs_epi16(
        _mm_packs_epi32(_mm_cmpeq_epi32(present32, _mm_setzero_si128()), _mm_setzero_si128()), _mm_setzero_si128());
    const int absent4 = _mm_cvtsi128_si32(absent16);
    std::memcpy(absent + x, &absent4, 4);
  }
  std::memset(absent + n, 0xFF, stride + 32 - size_t(n));
  return true;
}

__attribute__((target("avx2"))) int OverlayStrokeWide(const uint8_t* stroke, int count, uint8_t* out) {
  if (!UseAvx2Kernels()) return 0;
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    __m128i painted[4];
    __m128i covered;
    LoadStrokeResults(stroke + int64_t(i) * kStrokeBytesPerPixel, painted, covered);
    for (int q = 0; q < 4; ++q) {
      uint8_t* to = out + 4 * int64_t(i + 4 * q);
      const __m128i shown = _mm_cmpgt_epi32(_mm_srli_epi32(painted[q], 24), _mm_setzero_si128());
      Store16(to, _mm_blendv_epi8(Load16(to), painted[q], shown));
    }
  }
  return i;
}

__attribute__((target("avx2"))) void SharpenRowWide(const uint8_t* layer, const std::array<const uint8_t*, 3>& sums,
                                                    int n, int first, const uint8_t* e, int count, uint8_t* out) {
  const size_t stride = SumsStride(n);
  if (count < 16) {
    const Short<4> layerShort(layer, count);
    const Short<1> eShort(e, count);
    Short<4> outShort(nullptr, count);
    SharpenGroup(layerShort.bytes, sums, stride, first, eShort.bytes, outShort.bytes);
    std::memcpy(out, outShort.bytes, size_t(count) * 4);
    return;
  }
  EachGroup(
      count, [&](int at, int) __attribute__((target("avx2"))) {
        SharpenGroup(layer + 4 * int64_t(at), sums, stride, first + at, e + at, out + 4 * int64_t(at));
      });
}

__attribute__((target("avx2"))) void BlurRowWide(const uint8_t* layer, const uint8_t* stroke,
                                                 const std::array<const uint8_t*, 3>& sums, int n, int first,
                                                 double edge, double corner, const uint8_t* e, int count,
                                                 uint8_t* out) {
  const size_t stride = SumsStride(n);
  const BlurTotals totals = MakeBlurTotals(edge, corner);
  if (count < 16) {
    const Short<4> layerShort(layer, count);
    const Short<kStrokeBytesPerPixel> strokeShort(stroke, count);
    const Short<1> eShort(e, count);
    Short<4> outShort(nullptr, count);
    BlurGroup(layerShort.bytes, strokeShort.bytes, sums, stride, first, totals, eShort.bytes, outShort.bytes);
    std::memcpy(out, outShort.bytes, size_t(count) * 4);
    return;
  }
  EachGroup(
      count, [&](int at, int) __attribute__((target("avx2"))) {
        BlurGroup(layer + 4 * int64_t(at), stroke + int64_t(at) * kStrokeBytesPerPixel, sums, stride, first + at,
                  totals, e + at, out + 4 * int64_t(at));
      });
}

#else

int CoverageRunWide(const uint8_t*, const uint8_t*, const uint8_t*, int, bool, uint8_t*, uint8_t*, int64_t&) {
  return 0;
}
int StoreRunWide(uint8_t*, const uint8_t*, const uint8_t*, int) { return 0; }
int BrushRowWide(const uint8_t*, uint32_t, const uint8_t*, int, uint8_t*) { return 0; }
int CloneRowWide(const uint8_t*, const uint8_t*, const uint8_t*, int, uint8_t*) { return 0; }
int EraserRowWide(const uint8_t*, const uint8_t*, int, uint8_t*) { return 0; }
int SpongeRowWide(const uint8_t*, bool, const uint8_t*, int, uint8_t*) { return 0; }
int OverlayStrokeWide(const uint8_t*, int, uint8_t*) { return 0; }
size_t NeighbourSumsBytes(int) { return 0; }
bool MakeSharpenSums(const uint8_t*, int, uint8_t*) { return false; }
bool MakeBlurSums(const uint8_t*, int, double, double, uint8_t*) { return false; }
void SharpenRowWide(const uint8_t*, const std::array<const uint8_t*, 3>&, int, int, const uint8_t*, int, uint8_t*) {}
void BlurRowWide(const uint8_t*, const uint8_t*, const std::array<const uint8_t*, 3>&, int, int, double, double,
                 const uint8_t*, int, uint8_t*) {}

#endif

}  // namespace lumaro
