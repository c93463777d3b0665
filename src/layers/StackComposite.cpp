#include "layers/StackComposite.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "pixel/LookupTables.h"
#include "layers/LayerBuffer.h"
#include "pixel/KernelChoice.h"
#include "store/StoreView.h"

namespace lumaro {
namespace {

constexpr uint32_t kFresh = 100u << 24;  // T = 100, nothing accumulated

// floor(c * w / 100) at [w << 8 | c]: the percent table, one column per weight.
struct ProductTable {
  ProductTable() {
    const PercentTable& percent = GetPercentTable();
    for (int w = 0; w <= 100; ++w)
      for (int c = 0; c < 256; ++c) entries[(w << 8) | c] = percent(c, w);
  }
  uint8_t entries[101 * 256];
};

// floor(T * 255 / 100) in each of the three colour bytes.
struct WhiteTable {
  WhiteTable() {
    for (uint32_t t = 0; t <= 100; ++t) entries[t] = (t * 255 / 100) * 0x010101u;
  }
  uint32_t entries[101];
};

const ProductTable& Products() {
  static const ProductTable table;
  return table;
}

const WhiteTable& White() {
  static const WhiteTable table;
  return table;
}

// w = floor(opacity * A * T / 10000) at [A << 7 | T], one table per opacity,
// made the first time a layer of that opacity is composed and shared by every
// composer after it.
const uint8_t* Weights(uint32_t opacity) {
  static std::once_flag made[101];
  static std::vector<uint8_t> tables[101];
  opacity = std::min<uint32_t>(opacity, 100);
  std::call_once(made[opacity], [opacity] {
    const PerTenThousandTable& perTenThousand = GetPerTenThousandTable();
    std::vector<uint8_t>& table = tables[opacity];
    table.assign(101 * 128, 0);
    for (uint32_t a = 0; a <= 100; ++a)
      for (uint32_t t = 0; t <= 100; ++t) table[(a << 7) | t] = perTenThousand(int(t), int(opacity * a));
  });
  return tables[opacity].data();
}

// At most this many layers are blended together in registers.
constexpr int kMaxLayersTogether = 8;

inline uint32_t Load32(const uint8_t* p) {
  uint32_t value;
  std::memcpy(&value, p, 4);
  return value;
}

inline uint32_t MaskBit(const uint8_t* row, int64_t column) { return (row[column >> 3] >> (7 - (column & 7))) & 1u; }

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

// B, G, R of state[0..n) on white into 3-byte pixels; returns how many were
// written (the rest is left to the caller).
__attribute__((target("avx2"))) int WriteOnWhiteWide(const uint32_t* state, int n, uint8_t* out) {
  const __m256i colourMask = _mm256_set1_epi32(0x00FFFFFF);
  const __m256i k255 = _mm256_set1_epi32(255 * 20972);
  const __m256i spread = _mm256_set1_epi32(0x010101);
  // Per 128-bit lane: bytes 0-2, 4-6, 8-10, 12-14 to the front.
  const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6, 8, 9,
                                        10, 12, 13, 14, -1, -1, -1, -1);
  int j = 0;
  for (; j + 10 <= n; j += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(state + j));
    // floor(T * 255 / 100) = (T * 255 * 20972) >> 21 for T <= 100.
    const __m256i white = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(s, 24), k255), 21);
    const __m256i value = _mm256_add_epi32(_mm256_and_si256(s, colourMask), _mm256_mullo_epi32(white, spread));
    const __m256i packed = _mm256_shuffle_epi8(value, pack);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * int64_t(j)), _mm256_castsi256_si128(packed));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * int64_t(j) + 12), _mm256_extracti128_si256(packed, 1));
  }
  return j;
}

// B, G, R of state[0..n) on white into 4-byte pixels whose fourth byte stays
// (fourth < 0) or becomes fourth.
__attribute__((target("avx2"))) int WriteOnWhiteWide4(const uint32_t* state, int n, uint8_t* out, int fourth) {
  const __m256i colourMask = _mm256_set1_epi32(0x00FFFFFF);
  const __m256i keepMask = _mm256_set1_epi32(int(0xFF000000u));
  const __m256i k255 = _mm256_set1_epi32(255 * 20972);
  const __m256i spread = _mm256_set1_epi32(0x010101);
  const __m256i given = _mm256_set1_epi32(int(uint32_t(fourth & 0xFF) << 24));
  int j = 0;
  for (; j + 8 <= n; j += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(state + j));
    const __m256i white = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(s, 24), k255), 21);
    const __m256i value = _mm256_add_epi32(_mm256_and_si256(s, colourMask), _mm256_mullo_epi32(white, spread));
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

inline void Prefetch(const uint8_t* address) { _mm_prefetch(reinterpret_cast<const char*>(address), _MM_HINT_T0); }
#else
int BlendLayersWide(const uint8_t* const*, const uint32_t*, int, uint32_t*, int, uint32_t&) { return 0; }
int CopyOpaqueWide(const uint8_t*, uint32_t*, int) { return 0; }
int WriteOnWhiteWide(const uint32_t*, int, uint8_t*) { return 0; }
int WriteOnWhiteWide4(const uint32_t*, int, uint8_t*, int) { return 0; }
int CopyOpaqueToBgr(const uint8_t*, int, uint8_t*) { return 0; }
inline void Prefetch(const uint8_t*) {}
bool BlendWide(const uint8_t*, uint32_t, uint32_t*, int, bool, int& done) {
  done = 0;
  return false;
}
#endif

}  // namespace

StackComposer::StackComposer(FileDynamicStore& store, const std::vector<LayerPtr>& layers)
    : store_(store), wide_(UseAvx2Kernels()) {
  Products();
  White();
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    const Layer* layer = it->get();
    if (!LayerRowSource::Composited(layer)) continue;
    const std::optional<LayerRowSource> rows = LayerRowSource::Of(store, *layer);
    if (!rows) continue;
    Source source;
    source.layer = *rows;
    source.weights = Weights(rows->opacity);
    sources_.push_back(std::move(source));
  }
}

std::unique_ptr<StackComposer> StackComposer::SameLayers() const {
  auto twin = std::unique_ptr<StackComposer>(new StackComposer(store_, {}));
  twin->wide_ = wide_;
  for (const Source& source : sources_) {
    Source copy;
    copy.layer = source.layer;
    copy.weights = source.weights;
    twin->sources_.push_back(std::move(copy));
  }
  return twin;
}

void StackComposer::SetColumns(int firstColumn, int count) {
  identity_ = true;
  firstColumn_ = firstColumn;
  count_ = std::max(count, 0);
  columns_.clear();
  Reset();
}

void StackComposer::SetColumnMap(std::vector<int> columns) {
  // Consecutive columns (zoom 1) take the direct path.
  bool consecutive = true;
  for (size_t j = 1; j < columns.size() && consecutive; ++j)
    consecutive = int64_t(columns[j]) == int64_t(columns[0]) + int64_t(j);
  if (consecutive && !columns.empty()) {
    SetColumns(columns[0], int(columns.size()));
    return;
  }
  identity_ = false;
  columns_ = std::move(columns);
  count_ = int(columns_.size());
  Reset();
}

void StackComposer::Reset() {
  state_.assign(count_, kFresh);
  gathered_.assign(identity_ ? 0 : count_, 0);
  for (Source& source : sources_) Span(source, source.first, source.last);
}

bool StackComposer::AnyOpen() const {
  uint32_t any = 0;
  for (int j = 0; j < count_; ++j) any |= state_[j];
  return (any >> 24) != 0;
}

// Output columns [first, last) that fall inside the layer.
void StackComposer::Span(const Source& source, int& first, int& last) const {
  const int64_t left = source.layer.Left();
  const int64_t right = source.layer.Right();
  if (identity_) {
    int64_t a, b;
    source.layer.Columns(firstColumn_, int64_t(firstColumn_) + count_, a, b);
    first = int(std::clamp<int64_t>(a - firstColumn_, 0, count_));
    last = int(std::clamp<int64_t>(b - firstColumn_, 0, count_));
  } else {
    auto lower = [&](int64_t value) {
      return int(
          std::lower_bound(columns_.begin(), columns_.end(), value, [](int column, int64_t v) { return column < v; }) -
          columns_.begin());
    };
    first = lower(left);
    last = lower(right);
  }
}

// Blends one layer into state[0..n); fetch(j) gives the layer pixel as
// B | G << 8 | R << 16 | A << 24. Returns whether any of these pixels is still
// not fully covered.
template <typename Fetch>
bool StackComposer::Blend(const Source& source, Fetch fetch, uint32_t* state, int n, bool fresh) {
  const uint8_t* products = Products().entries;
  const uint8_t* weights = source.weights;
  uint32_t open = 0;
  if (fresh) {
    // Nothing above: T = 100 everywhere. At full opacity w = A, so an opaque
    // pixel is taken as it is.
    const bool full = source.layer.opacity == 100;
    for (int j = 0; j < n; ++j) {
      const uint32_t pixel = fetch(j);
      uint32_t a = pixel >> 24;
      if (full && a >= 100) {
        state[j] = pixel & 0x00FFFFFFu;
        continue;
      }
      a = a > 100 ? 100 : a;
      const uint32_t w = weights[(a << 7) | 100u];
      const uint8_t* column = products + (w << 8);
      state[j] = column[pixel & 0xFF] | uint32_t(column[(pixel >> 8) & 0xFF]) << 8 |
                 uint32_t(column[(pixel >> 16) & 0xFF]) << 16 | (100u - w) << 24;
      open |= 100u - w;
    }
    return open != 0;
  }
  for (int j = 0; j < n; ++j) {
    const uint32_t s = state[j];
    const uint32_t t = s >> 24;
    if (t == 0) continue;
    const uint32_t pixel = fetch(j);
    uint32_t a = pixel >> 24;
    a = a > 100 ? 100 : a;
    const uint32_t w = weights[(a << 7) | t];
    const uint8_t* column = products + (w << 8);
    // No byte can carry into the next: each accumulator stays at most 255.
    state[j] = s +
               (column[pixel & 0xFF] | uint32_t(column[(pixel >> 8) & 0xFF]) << 8 |
                uint32_t(column[(pixel >> 16) & 0xFF]) << 16) -
               (w << 24);
    open |= t - w;
  }
  return open != 0;
}

// Blends n contiguous 32-bit pixels with the wide paths: an opaque run of the
// first layer at full opacity is copied, the rest goes sixteen at a time and
// the last few one by one.
bool StackComposer::BlendContiguous(const Source& source, const uint8_t* start, uint32_t* state, int n, bool fresh) {
  int done = fresh && source.layer.opacity == 100 ? CopyOpaqueWide(start, state, n) : 0;
  bool open = false;
  if (done < n) {
    int more = 0;
    open = BlendWide(start + 4 * int64_t(done), source.layer.opacity, state + done, n - done, fresh, more);
    done += more;
  }
  if (done < n) {
    const uint8_t* rest = start + 4 * int64_t(done);
    open = Blend(
               source, [rest](int j) { return Load32(rest + 4 * int64_t(j)); }, state + done, n - done, fresh) ||
           open;
  }
  return open;
}

const uint8_t* StackComposer::RowSegment(Source& source, int canvasY, int& first, int& last) {
  const LayerRowSource& layer = source.layer;
  const int64_t row = layer.StoredRow(canvasY);
  first = source.first;
  last = source.last;
  if (row < 0 || first >= last) return nullptr;
  if (!source.mapped) {
    source.allRows = layer.MapRows(store_);
    source.mapped = true;
  }
  if (source.allRows) {
    // The file may have shrunk since the view was made: only rows it still
    // holds are read.
    if (layer.rowsOffset + layer.stride * uint64_t(row + 1) > store_.ViewableSize()) return nullptr;
    return source.allRows.data() + layer.stride * uint64_t(row);
  }
  if (!source.row || source.rowCanvasY != canvasY) {
    source.row = layer.MapRow(store_, canvasY);
    source.rowCanvasY = canvasY;
  }
  return source.row.data();
}

void StackComposer::PrefetchRow(int canvasY) {
  if (count_ == 0) return;
  for (Source& source : sources_) {
    int first = 0;
    int last = 0;
    const uint8_t* data = RowSegment(source, canvasY, first, last);
    if (!data) continue;
    // The cache lines of the columns that will be read, at most 64 of them:
    // a row segment of a tile is short, so the hardware gets no run to follow.
    const int64_t x = source.layer.x;
    int64_t begin, end;
    if (source.layer.bitCount == 32) {
      begin = 4 * (identity_ ? int64_t(firstColumn_) + first - x : int64_t(columns_[size_t(first)]) - x);
      end = 4 * (identity_ ? int64_t(firstColumn_) + last - x : int64_t(columns_[size_t(last - 1)]) - x + 1);
    } else {
      begin = (identity_ ? int64_t(firstColumn_) + first - x : int64_t(columns_[size_t(first)]) - x) >> 3;
      end = ((identity_ ? int64_t(firstColumn_) + last - x : int64_t(columns_[size_t(last - 1)]) - x + 1) + 7) >> 3;
    }
    end = std::min<int64_t>(end, begin + 64 * 64);
    for (int64_t at = begin & ~int64_t(63); at < end; at += 64) Prefetch(data + at);
  }
}

// Every layer that reaches the row covering all its columns with 32-bit
// pixels (the common case of a view on whole-canvas layers): the layers go
// together through each group of pixels. False (and nothing done) otherwise.
bool StackComposer::ComposeCovered(int canvasY) {
  const uint8_t* rows[kMaxLayersTogether];
  uint32_t opacities[kMaxLayersTogether];
  const Source* used[kMaxLayersTogether];
  int layers = 0;
  for (Source& source : sources_) {
    int first = 0;
    int last = 0;
    const uint8_t* data = RowSegment(source, canvasY, first, last);
    if (!data) continue;
    if (first != 0 || last != count_ || source.layer.bitCount != 32 || layers == kMaxLayersTogether) return false;
    rows[layers] = data + 4 * (int64_t(firstColumn_) - source.layer.x);
    opacities[layers] = std::min<uint32_t>(source.layer.opacity, 100);
    used[layers] = &source;
    ++layers;
  }
  if (layers < 2) return false;
  uint32_t openAfter = 0;
  const int done = BlendLayersWide(rows, opacities, layers, state_.data(), count_, openAfter);
  // The last few pixels one layer after the other.
  for (int l = 0; l < layers && done < count_; ++l) {
    const uint8_t* rest = rows[l] + 4 * int64_t(done);
    if (Blend(
            *used[l], [rest](int j) { return Load32(rest + 4 * int64_t(j)); }, state_.data() + done, count_ - done,
            l == 0))
      openAfter |= 1u << l;
  }
  // The walk reads a layer's row only while a pixel is open above it.
  rowsRead_ = 1;
  while (rowsRead_ < layers && ((openAfter >> (rowsRead_ - 1)) & 1u)) ++rowsRead_;
  return true;
}

void StackComposer::ComposeRow(int canvasY) {
  std::fill(state_.begin(), state_.end(), kFresh);
  rowsRead_ = 0;
  if (count_ == 0) return;
  if (wide_ && identity_ && ComposeCovered(canvasY)) return;
  bool fresh = true;
  for (Source& source : sources_) {
    int first = 0;
    int last = 0;
    const uint8_t* data = RowSegment(source, canvasY, first, last);
    if (!data) continue;
    ++rowsRead_;
    const int64_t x = source.layer.x;
    const int n = last - first;
    uint32_t* state = state_.data() + first;
    // At zoom 1 the output columns are the layer's own, from firstColumn_ on,
    // and the column map is empty; otherwise the map gives each column.
    const int* columns = identity_ ? nullptr : columns_.data() + first;
    bool open;
    if (source.layer.bitCount == 32) {
      const uint8_t* start = identity_ ? data + 4 * (int64_t(firstColumn_) + first - x) : nullptr;
      if (!identity_ && wide_) {
        // The sampled columns side by side first, then the contiguous path.
        uint32_t* gathered = gathered_.data();
        for (int j = 0; j < n; ++j) gathered[j] = Load32(data + 4 * (int64_t(columns[j]) - x));
        start = reinterpret_cast<const uint8_t*>(gathered);
      }
      if (wide_) {
        open = BlendContiguous(source, start, state, n, fresh);
      } else if (identity_) {
        open = Blend(
            source,
            [start](int j) {
              if ((j & 15) == 0) Prefetch(start + 4 * int64_t(j) + 1024);
              return Load32(start + 4 * int64_t(j));
            },
            state, n, fresh);
      } else {
        open = Blend(
            source,
            [data, columns, x, n](int j) {
              if ((j & 7) == 0 && j + 64 < n) Prefetch(data + 4 * (int64_t(columns[j + 64]) - x));
              return Load32(data + 4 * (int64_t(columns[j]) - x));
            },
            state, n, fresh);
      }
    } else {
      const LayerRowSource& layer = source.layer;
      const uint32_t color = layer.b | uint32_t(layer.g) << 8 | uint32_t(layer.r) << 16 | 100u << 24;
      const int64_t start = identity_ ? int64_t(firstColumn_) + first - x : 0;
      const bool mapped = !identity_;
      open = Blend(
          source,
          [=](int j) {
            const int64_t column = mapped ? int64_t(columns[j]) - x : start + j;
            return MaskBit(data, column) ? color : 0u;
          },
          state, n, fresh);
    }
    fresh = false;
    if (!(first == 0 && last == count_ ? open : AnyOpen())) break;
  }
}

void StackComposer::ComposeRowOnWhite(int canvasY, uint8_t* out, int bytesPerPixel) {
  // The top layer of the row, when it covers the whole row opaquely, is the
  // answer by itself: its pixels go straight out.
  if (bytesPerPixel == 3 && identity_ && count_ > 0 && wide_) {
    for (Source& source : sources_) {
      int first = 0;
      int last = 0;
      const uint8_t* data = RowSegment(source, canvasY, first, last);
      if (!data) continue;
      if (first != 0 || last != count_ || source.layer.bitCount != 32 || source.layer.opacity != 100) break;
      const uint8_t* start = data + 4 * (int64_t(firstColumn_) - source.layer.x);
      int done = CopyOpaqueToBgr(start, count_, out);
      for (; done < count_; ++done) {
        const uint32_t pixel = Load32(start + 4 * int64_t(done));
        if ((pixel >> 24) < 100) break;
        std::memcpy(out + 3 * int64_t(done), &pixel, 3);
      }
      if (done < count_) break;
      std::fill(state_.begin(), state_.end(), 0u);
      rowsRead_ = 1;
      return;
    }
  }
  ComposeRow(canvasY);
  WriteOnWhite(out, bytesPerPixel);
}

void StackComposer::WriteOnWhite(uint8_t* out, int bytesPerPixel) const {
  const uint32_t* white = White().entries;
  if (count_ == 0) return;
  if (bytesPerPixel == 3 && wide_) {
    const int done = WriteOnWhiteWide(state_.data(), count_, out);
    for (int j = done; j < count_; ++j) {
      const uint32_t s = state_[j];
      const uint32_t value = (s & 0x00FFFFFFu) + white[s >> 24];
      std::memcpy(out + 3 * int64_t(j), &value, 3);
    }
    return;
  }
  if (bytesPerPixel == 3) {
    // Two pixels (six bytes) per eight-byte store; the last two bytes belong to
    // the next pixel and are written again.
    int j = 0;
    for (; j + 2 < count_; j += 2) {
      const uint32_t s0 = state_[j];
      const uint32_t s1 = state_[j + 1];
      const uint64_t v0 = (s0 & 0x00FFFFFFu) + white[s0 >> 24];
      const uint64_t v1 = (s1 & 0x00FFFFFFu) + white[s1 >> 24];
      const uint64_t pair = v0 | v1 << 24;
      std::memcpy(out + 3 * int64_t(j), &pair, 8);
    }
    for (; j < count_; ++j) {
      const uint32_t s = state_[j];
      const uint32_t value = (s & 0x00FFFFFFu) + white[s >> 24];
      std::memcpy(out + 3 * int64_t(j), &value, 3);
    }
    return;
  }
  WritePixels(out, 0, count_, -1);
}

void StackComposer::WriteOnWhite(uint8_t* out, int first, int count, int fourth) const {
  first = std::clamp(first, 0, count_);
  count = std::clamp(count, 0, count_ - first);
  WritePixels(out, first, count, fourth < 0 ? -1 : std::min(fourth, 255));
}

void StackComposer::WritePixels(uint8_t* out, int first, int count, int fourth) const {
  const uint32_t* white = White().entries;
  const uint32_t* state = state_.data() + first;
  const int done = wide_ ? WriteOnWhiteWide4(state, count, out, fourth) : 0;
  const uint32_t given = uint32_t(fourth & 0xFF) << 24;
  for (int j = done; j < count; ++j) {
    const uint32_t s = state[j];
    const uint32_t value = (s & 0x00FFFFFFu) + white[s >> 24];
    uint8_t* o = out + 4 * int64_t(j);
    uint32_t top = given;
    if (fourth < 0) {
      std::memcpy(&top, o, 4);
      top &= 0xFF000000u;
    }
    const uint32_t merged = top | value;
    std::memcpy(o, &merged, 4);
  }
}

void StackComposer::WriteState(uint8_t* out) const { WriteState(out, 0, count_); }

void StackComposer::WriteState(uint8_t* out, int first, int count) const {
  first = std::clamp(first, 0, count_);
  count = std::clamp(count, 0, count_ - first);
  if (count > 0) std::memcpy(out, state_.data() + first, size_t(count) * 4);
}

void StackComposer::WriteMerged(uint8_t* out) const {
  for (int j = 0; j < count_; ++j) {
    const uint32_t s = state_[j];
    const uint32_t alpha = 100u - (s >> 24);
    uint32_t b = s & 0xFF, g = (s >> 8) & 0xFF, r = (s >> 16) & 0xFF;
    if (alpha > 0 && alpha < 100) {
      b = b * 100u / alpha;
      g = g * 100u / alpha;
      r = r * 100u / alpha;
    }
    const uint32_t value = b | g << 8 | r << 16 | alpha << 24;
    std::memcpy(out + 4 * int64_t(j), &value, 4);
  }
}

}  // namespace lumaro
