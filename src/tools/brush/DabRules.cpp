/*
 * Computes what a dab makes of layer pixels, first as rules for one pixel, then as rows applying
 * them. The brush, clone, eraser and sponge rows hand the run to a wide kernel, which returns how
 * many pixels it finished, and EachPixel applies the pixel rule to the rest. Blur and sharpen rows
 * go pixel by pixel, while dodge and burn read a table that ToneValues must fill before ToneRow
 * runs. Pixel rules and wide kernels must agree to the byte, so a change of rounding or summing
 * order belongs in both.
 */
#include "tools/brush/DabRules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "pixel/LookupTables.h"
#include "tools/brush/DabWideKernels.h"

namespace lumaro {
namespace {

// BlurredMean in the wide kernels adds the same 1e-9 as a literal; the two must change together.
constexpr double kMeanTolerance = 1e-9;

// n x 100 / alpha (n up to 510, alpha 1..100) as a multiplication by
// ceil(2^24 / alpha) and a shift: the error stays below one part in 2^24 / 100
// of the quotient, so the result is the exact integer quotient.
constexpr int kScaleShift = 24;
// Entry 0 stays 0 and only lets alpha index the table directly. For alpha 3 the entry is
// 5,592,406, and n = 2 gives 200 x 5,592,406 >> 24 = 66.
constexpr std::array<uint32_t, 101> kCoverageReciprocals = [] {
  std::array<uint32_t, 101> m{};
  for (uint32_t alpha = 1; alpha <= 100; ++alpha) m[alpha] = ((1u << kScaleShift) + alpha - 1) / alpha;
  return m;
}();

// The product needs 64 bits: n x 100 reaches 51,000 and the reciprocal 2^24.
inline int ScaleByCoverage(int n, int alpha) {
  return int((uint64_t(uint32_t(n) * 100u) * kCoverageReciprocals[size_t(alpha)]) >> kScaleShift);
}

void Keep(const uint8_t* layer, uint8_t* out) {
  if (layer)
    std::memcpy(out, layer, 4);
  else
    std::memset(out, 0, 4);
}

}  // namespace

// Mixes in proportion to coverage, then divides by the combined coverage because the channels are
// stored unweighted. Layer value 200 at A 50 under paint 100 at e 40: p = 60 x 50 / 100 = 30,
// alpha = 70, and (60 + 40) x 100 / 70 gives 142.
void BrushResult(const uint8_t* layer, uint32_t colour, int e, uint8_t* out) {
  const PercentTable& t = GetPercentTable();
  const uint8_t paint[3] = {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)};
  // The colour bytes of a transparent pixel must not bleed into the paint, so they are ignored
  // here. This also takes the case e = 0 from CloneResult, which would otherwise reach the
  // division with alpha 0.
  if (!layer || layer[3] == 0) {
    out[0] = paint[0], out[1] = paint[1], out[2] = paint[2];
    out[3] = uint8_t(e);
    return;
  }
  const int a = std::min<int>(layer[3], 100);
  const int p = t(100 - e, a);
  const int alpha = std::min(100, e + p);
  for (int ch = 0; ch < 3; ++ch)
    out[ch] = uint8_t(std::min(255, ScaleByCoverage(t(layer[ch], p) + t(paint[ch], e), alpha)));
  out[3] = uint8_t(alpha);
}

void CloneResult(const uint8_t* layer, const uint8_t* source, int e, uint8_t* out) {
  const int q = GetPercentTable()(std::min<int>(source[3], 100), e);
  // Painting with q = 0 would not be neutral, since the weighting and rescaling round down: a
  // channel of 99 at A 50 would become 49 and then 98. An absent or transparent pixel goes on and
  // takes the source's colour with A = 0.
  if (q == 0 && layer && layer[3] > 0) {
    std::memcpy(out, layer, 4);
    return;
  }
  BrushResult(layer, uint32_t(source[0]) << 16 | uint32_t(source[1]) << 8 | source[2], q, out);
}

// The layer pixel must not be null. A of 80 at e 25 becomes 80 x 75 / 100 = 60.
void EraserResult(const uint8_t* layer, int e, uint8_t* out) {
  std::memcpy(out, layer, 4);
  out[3] = GetPercentTable()(std::min<int>(layer[3], 100), 100 - e);
}

namespace {

uint8_t DodgeChannel(int x, const std::array<uint8_t, 256>& tone, int e) {
  return uint8_t(std::min(255, x + GetPercentTable()(tone[size_t(x)], e)));
}

// The amount is rounded down before it is subtracted: x = 100 with tone[155] = 40 at e 50 loses 20
// and gives 80.
uint8_t BurnChannel(int x, const std::array<uint8_t, 256>& tone, int e) {
  return uint8_t(std::max(0, x - e * tone[size_t(255 - x)] / 100));
}

}  // namespace

void DodgeResult(const uint8_t* layer, const std::array<uint8_t, 256>& tone, int e, uint8_t* out) {
  Keep(layer, out);
  if (layer[3] == 0) return;
  for (int ch = 0; ch < 3; ++ch) out[ch] = DodgeChannel(layer[ch], tone, e);
}

void BurnResult(const uint8_t* layer, const std::array<uint8_t, 256>& tone, int e, uint8_t* out) {
  Keep(layer, out);
  if (layer[3] == 0) return;
  for (int ch = 0; ch < 3; ++ch) out[ch] = BurnChannel(layer[ch], tone, e);
}

std::vector<uint8_t> ToneValues(const std::array<uint8_t, 256>& tone, bool burn) {
  std::vector<uint8_t> table(101 * 256);
  for (int e = 0; e <= 100; ++e)
    for (int x = 0; x < 256; ++x)
      table[size_t(256 * e + x)] = burn ? BurnChannel(x, tone, e) : DodgeChannel(x, tone, e);
  return table;
}

// Grey pixels do not change, as their channels equal the mean. Channels 200, 100, 60 have the mean
// 120; adding at e 50 uses the factor 1.5 and gives 240, 90, 30.
void SpongeResult(const uint8_t* layer, bool add, int e, uint8_t* out) {
  Keep(layer, out);
  if (layer[3] == 0) return;
  // SpongeQuarter repeats these double operations in the same order, so that truncation falls
  // alike in both.
  const double mean = (double(layer[0]) + layer[1] + layer[2]) / 3;
  const double factor = 1 + e * 0.01 * (add ? 1 : -1);
  for (int ch = 0; ch < 3; ++ch)
    out[ch] = uint8_t(std::clamp(std::trunc(mean + factor * (layer[ch] - mean)), 0.0, 255.0));
}

// Gaussian weights for squared distances 1 and 2, with opacity / 100 as sigma. Opacity 100 gives
// about 0.607 and 0.368; at 0 both stay 0, which avoids the division by zero and leaves the mean
// at the centre colour.
BlurWeights::BlurWeights(int opacity) {
  const double sigma = opacity / 100.0;
  if (sigma <= 0) return;
  edge = std::exp(-1 / (2 * sigma * sigma));
  corner = std::exp(-2 / (2 * sigma * sigma));
}

void BlurResult(const uint8_t* layer, const uint8_t* centre, const std::array<const uint8_t*, 8>& neighbours,
                const BlurWeights& weights, int e, uint8_t* out) {
  if (layer[3] == 0) {
    std::memset(out, 0, 4);
    return;
  }
  double sum[3] = {double(centre[0]), double(centre[1]), double(centre[2])};
  // The centre weighs 1, so the total is never 0 even when all neighbours are null.
  double total = 1;
  for (size_t i = 0; i < neighbours.size(); ++i) {
    const uint8_t* n = neighbours[i];
    if (!n) continue;
    // The first four entries must be the edge neighbours; Neighbours returns them in that order.
    const double w = i < 4 ? weights.edge : weights.corner;
    for (int ch = 0; ch < 3; ++ch) sum[ch] += w * n[ch];
    total += w;
  }
  for (int ch = 0; ch < 3; ++ch) {
    // The weighted mean of equal values must be that value: the rounding
    // error of the sums would otherwise darken a uniform area at every dab.
    const int blurred = int(sum[ch] / total + kMeanTolerance);
    // The signed division truncates toward zero: from 100 toward 97 at e 50 the step is -150 / 100
    // = -1, giving 99.
    out[ch] = uint8_t(layer[ch] + e * (blurred - layer[ch]) / 100);
  }
  out[3] = layer[3];
}

void SharpenResult(const uint8_t* layer, const std::array<const uint8_t*, 8>& neighbours, int e, uint8_t* out) {
  if (layer[3] == 0) {
    std::memset(out, 0, 4);
    return;
  }
  // A null neighbour is left out of both count and sum, so it does not act as black. With eight
  // neighbours of 90 around 100 at e 50, (800 - 720) x 50 / 400 adds 10.
  int count = 0;
  int sum[3] = {0, 0, 0};
  for (const uint8_t* n : neighbours) {
    if (!n) continue;
    ++count;
    for (int ch = 0; ch < 3; ++ch) sum[ch] += n[ch];
  }
  for (int ch = 0; ch < 3; ++ch)
    out[ch] = uint8_t(std::clamp(layer[ch] + (count * layer[ch] - sum[ch]) * e / 400, 0, 255));
  out[3] = layer[3];
}

namespace {

// The row form of a pixel rule: rule(layer pixel or null, e, out, i) for
// every pixel whose coverage is not 0.
template <typename Rule>
void EachPixel(const uint8_t* layer, const uint8_t* e, int count, uint8_t* out, Rule rule) {
  for (int i = 0; i < count; ++i) {
    const uint8_t* pixel = layer ? layer + 4 * int64_t(i) : nullptr;
    if (e[i] == 0)
      Keep(pixel, out + 4 * int64_t(i));
    else
      rule(pixel, e[i], out + 4 * int64_t(i), i);
  }
}

// The layer pixels of a run after the first done (null stays null).
const uint8_t* Skip(const uint8_t* layer, int done) { return layer ? layer + 4 * int64_t(done) : nullptr; }

// The eight neighbours of pixel i of a run in the order of the blur and the
// sharpening, null where a pixel contributes nothing.
std::array<const uint8_t*, 8> Neighbours(const std::array<const uint8_t*, 3>& around, int i) {
  // The rows start one pixel left of the run, so column 1 is pixel i itself and column 0 its left
  // neighbour.
  const auto at = [&](int row, int column) -> const uint8_t* {
    const uint8_t* pixel = around[size_t(row)] + 4 * int64_t(i + column);
    return pixel[3] > 0 ? pixel : nullptr;
  };
  return {at(1, 0), at(1, 2), at(0, 1), at(2, 1), at(0, 0), at(0, 2), at(2, 0), at(2, 2)};
}

}  // namespace

void BrushRow(const uint8_t* layer, uint32_t colour, const uint8_t* e, int count, uint8_t* out) {
  const int done = BrushRowWide(layer, colour, e, count, out);
  // All pointers advance by the finished pixels; when the kernel returns 0, the whole run is done
  // here.
  EachPixel(Skip(layer, done), e + done, count - done, out + 4 * int64_t(done),
            [&](const uint8_t* pixel, int ei, uint8_t* result, int) { BrushResult(pixel, colour, ei, result); });
}

void CloneRow(const uint8_t* layer, const uint8_t* source, const uint8_t* e, int count, uint8_t* out) {
  const int done = CloneRowWide(layer, source, e, count, out);
  // EachPixel counts i from 0 again for the remaining pixels, so the source has to advance with
  // them.
  source += 4 * int64_t(done);
  EachPixel(Skip(layer, done), e + done, count - done, out + 4 * int64_t(done),
            [&](const uint8_t* pixel, int ei, uint8_t* result, int i) {
              CloneResult(pixel, source + 4 * int64_t(i), ei, result);
            });
}

void EraserRow(const uint8_t* layer, const uint8_t* e, int count, uint8_t* out) {
  const int done = EraserRowWide(layer, e, count, out);
  EachPixel(Skip(layer, done), e + done, count - done, out + 4 * int64_t(done),
            [](const uint8_t* pixel, int ei, uint8_t* result, int) { EraserResult(pixel, ei, result); });
}

void ToneRow(const uint8_t* layer, const uint8_t* table, const uint8_t* e, int count, uint8_t* out) {
  for (int i = 0; i < count; ++i, layer += 4, out += 4) {
    std::memcpy(out, layer, 4);
    // The copy above has already set A and the unchanged colour, so skipping is enough.
    if (e[i] == 0 || layer[3] == 0) continue;
    const uint8_t* values = table + 256 * size_t(e[i]);
    for (int ch = 0; ch < 3; ++ch) out[ch] = values[layer[ch]];
  }
}

void SpongeRow(const uint8_t* layer, bool add, const uint8_t* e, int count, uint8_t* out) {
  const int done = SpongeRowWide(layer, add, e, count, out);
  EachPixel(Skip(layer, done), e + done, count - done, out + 4 * int64_t(done),
            [&](const uint8_t* pixel, int ei, uint8_t* result, int) { SpongeResult(pixel, add, ei, result); });
}

void BlurRow(const uint8_t* layer, const uint8_t* stroke, const std::array<const uint8_t*, 3>& around,
             const BlurWeights& weights, const uint8_t* e, int count, uint8_t* out) {
  EachPixel(layer, e, count, out, [&](const uint8_t* pixel, int ei, uint8_t* result, int i) {
    // Byte 0 is the stroke's coverage and the pixel follows from byte 1. Only the centre comes
    // from the stroke; the neighbours come from around, and the result still moves from the layer
    // pixel.
    const uint8_t* painted = stroke + 5 * int64_t(i);
    BlurResult(pixel, painted[0] != 0 ? painted + 1 : pixel, Neighbours(around, i), weights, ei, result);
  });
}

void SharpenRow(const uint8_t* layer, const std::array<const uint8_t*, 3>& around, const uint8_t* e, int count,
                uint8_t* out) {
  EachPixel(layer, e, count, out, [&](const uint8_t* pixel, int ei, uint8_t* result, int i) {
    SharpenResult(pixel, Neighbours(around, i), ei, result);
  });
}

}  // namespace lumaro
