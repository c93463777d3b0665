#include "document/raster/PixelRows.h"

#include <cstring>

#include "pixel/KernelChoice.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LUMARO_ROWS_SSSE3 1
#endif

namespace lumaro {
namespace {

constexpr uint8_t kOpaque = 100;

void BgrToOpaqueBgraPlain(const uint8_t* bgr, uint8_t* bgra, int from, int width) {
  for (int x = from; x < width; ++x) {
    bgra[4 * x] = bgr[3 * x];
    bgra[4 * x + 1] = bgr[3 * x + 1];
    bgra[4 * x + 2] = bgr[3 * x + 2];
    bgra[4 * x + 3] = kOpaque;
  }
}

void BgrToRgbPlain(const uint8_t* bgr, uint8_t* rgb, int from, int width) {
  for (int x = from; x < width; ++x) {
    rgb[3 * x] = bgr[3 * x + 2];
    rgb[3 * x + 1] = bgr[3 * x + 1];
    rgb[3 * x + 2] = bgr[3 * x];
  }
}

#ifdef LUMARO_ROWS_SSSE3

// Four pixels per step; a step reads 16 source bytes, so it stops while 16
// bytes of the row remain ahead of it. Returns the first pixel not done.
__attribute__((target("ssse3"))) int BgrToOpaqueBgraSsse3(const uint8_t* bgr, uint8_t* bgra, int width) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i alpha = _mm_set1_epi32(int32_t{kOpaque} << 24);
  int x = 0;
  for (; 3 * int64_t(x) + 16 <= 3 * int64_t(width); x += 4) {
    const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr + 3 * int64_t(x)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bgra + 4 * int64_t(x)), _mm_or_si128(_mm_shuffle_epi8(in, spread), alpha));
  }
  return x;
}

// Sixteen pixels (48 bytes) per step, reading and writing exactly those bytes.
__attribute__((target("ssse3"))) int BgrToRgbSsse3(const uint8_t* bgr, uint8_t* rgb, int width) {
  // Each 16-byte piece holds 5 whole pixels and one byte of another; the
  // pixels that straddle two pieces are put right afterwards.
  const __m128i swap0 = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
  const __m128i swap1 = _mm_setr_epi8(0, 1, 4, 3, 2, 7, 6, 5, 10, 9, 8, 13, 12, 11, 14, 15);
  const __m128i swap2 = _mm_setr_epi8(0, 3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10, 15, 14, 13);
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    const uint8_t* s = bgr + 3 * int64_t(x);
    uint8_t* d = rgb + 3 * int64_t(x);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), swap0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16),
                     _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16)), swap1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 32),
                     _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 32)), swap2));
    // Pixel 5 is bytes 15-17, pixel 10 bytes 30-32: swap their outer bytes.
    d[15] = s[17];
    d[17] = s[15];
    d[30] = s[32];
    d[32] = s[30];
  }
  return x;
}

#endif

}  // namespace

void BgrToOpaqueBgra(const uint8_t* bgr, uint8_t* bgra, int width) {
  int done = 0;
#ifdef LUMARO_ROWS_SSSE3
  if (UseSsse3Kernels()) done = BgrToOpaqueBgraSsse3(bgr, bgra, width);
#endif
  BgrToOpaqueBgraPlain(bgr, bgra, done, width);
}

void BgrToRgb(const uint8_t* bgr, uint8_t* rgb, int width) {
  int done = 0;
#ifdef LUMARO_ROWS_SSSE3
  if (UseSsse3Kernels()) done = BgrToRgbSsse3(bgr, rgb, width);
#endif
  BgrToRgbPlain(bgr, rgb, done, width);
}

}  // namespace lumaro
