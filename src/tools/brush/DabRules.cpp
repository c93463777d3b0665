#include "tools/brush/DabRules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "pixel/LookupTables.h"

namespace lumaro {
namespace {

constexpr double kMeanTolerance = 1e-9;

// n x 100 / alpha (n up to 510, alpha 1..100) as a multiplication by
// ceil(2^24 / alpha) and a shift: the error stays below one part in 2^24 / 100
// of the quotient, so the result is the exact integer quotient.
constexpr int kScaleShift = 24;
constexpr std::array<uint32_t, 101> kCoverageReciprocals = [] {
  std::array<uint32_t, 101> m{};
  for (uint32_t alpha = 1; alpha <= 100; ++alpha) m[alpha] = ((1u << kScaleShift) + alpha - 1) / alpha;
  return m;
}();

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

void BrushResult(const uint8_t* layer, uint32_t colour, int e, uint8_t* out) {
  const PercentTable& t = GetPercentTable();
  const uint8_t paint[3] = {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)};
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
  if (q == 0 && layer && layer[3] > 0) {
    std::memcpy(out, layer, 4);
    return;
  }
  BrushResult(layer, uint32_t(source[0]) << 16 | uint32_t(source[1]) << 8 | source[2], q, out);
}

void EraserResult(const uint8_t* layer, int e, uint8_t* out) {
  std::memcpy(out, layer, 4);
  out[3] = GetPercentTable()(std::min<int>(layer[3], 100), 100 - e);
}

void DodgeResult(const uint8_t* layer, const std::array<uint8_t, 256>& tone, int e, uint8_t* out) {
  Keep(layer, out);
  if (layer[3] == 0) return;
  const PercentTable& t = GetPercentTable();
  for (int ch = 0; ch < 3; ++ch) out[ch] = uint8_t(std::min(255, layer[ch] + t(tone[layer[ch]], e)));
}

void BurnResult(const uint8_t* layer, const std::array<uint8_t, 256>& tone, int e, uint8_t* out) {
  Keep(layer, out);
  if (layer[3] == 0) return;
  for (int ch = 0; ch < 3; ++ch) out[ch] = uint8_t(std::max(0, layer[ch] - e * tone[255 - layer[ch]] / 100));
}

void SpongeResult(const uint8_t* layer, bool add, int e, uint8_t* out) {
  Keep(layer, out);
  if (layer[3] == 0) return;
  const double mean = (double(layer[0]) + layer[1] + layer[2]) / 3;
  const double factor = 1 + e * 0.01 * (add ? 1 : -1);
  for (int ch = 0; ch < 3; ++ch)
    out[ch] = uint8_t(std::clamp(std::trunc(mean + factor * (layer[ch] - mean)), 0.0, 255.0));
}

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
  double total = 1;
  for (size_t i = 0; i < neighbours.size(); ++i) {
    const uint8_t* n = neighbours[i];
    if (!n) continue;
    const double w = i < 4 ? weights.edge : weights.corner;
    for (int ch = 0; ch < 3; ++ch) sum[ch] += w * n[ch];
    total += w;
  }
  for (int ch = 0; ch < 3; ++ch) {
    // The weighted mean of equal values must be that value: the rounding
    // error of the sums would otherwise darken a uniform area at every dab.
    const int blurred = int(sum[ch] / total + kMeanTolerance);
    out[ch] = uint8_t(layer[ch] + e * (blurred - layer[ch]) / 100);
  }
  out[3] = layer[3];
}

void SharpenResult(const uint8_t* layer, const std::array<const uint8_t*, 8>& neighbours, int e, uint8_t* out) {
  if (layer[3] == 0) {
    std::memset(out, 0, 4);
    return;
  }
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

}  // namespace lumaro
