/*
 * Maps the blue, green and red bytes of four-byte pixels through per-channel tables, blended by
 * selection strength. The constructor computes every blend for strengths 0 to 100, so the row
 * loops only look bytes up. Apply hands rows without a mask to Compute, which uses the unblended
 * tables.
 */
#include "adjust/ChannelTableOperation.h"

#include <algorithm>
#include <cstring>

#include "adjust/MaskedRow.h"
#include "pixel/SelectionWeight.h"

namespace lumaro {

ChannelTableOperation::ChannelTableOperation(const ToneTable& blue, const ToneTable& green, const ToneTable& red,
                                             TableWeighting weighting, bool keepTransparent)
    : weighted_(size_t(101) * 3 * 256), keepTransparent_(keepTransparent) {
  const ToneTable* sources[3] = {&blue, &green, &red};
  const long double k = 0.01f;
  for (int channel = 0; channel < 3; ++channel) {
    for (int v = 0; v < 256; ++v) {
      const int u = std::clamp((*sources[channel])[size_t(v)], 0, 255);
      tables_[size_t(channel)][size_t(v)] = uint8_t(u);
      for (int m = 0; m <= 100; ++m) {
        // In the second formula the float 0.01 lies just below one hundredth and int() truncates:
        // v 100, u 200, m 50 gives 100 + 49 = 149, not 150.
        const int value = weighting == TableWeighting::Integer
                              ? WeightBySelection(v, u, m)
                              : v + int(static_cast<long double>(m) * (u - v) * k);
        weighted_[Index(channel, m, v)] = uint8_t(std::clamp(value, 0, 255));
      }
    }
  }
}

void ChannelTableOperation::Compute(const PixelRow& row) const {
  const uint8_t* in = row.source;
  uint8_t* out = row.output;
  const uint8_t* blue = tables_[0].data();
  const uint8_t* green = tables_[1].data();
  const uint8_t* red = tables_[2].data();
  for (int i = 0; i < row.width; ++i, in += 4, out += 4) {
    if (keepTransparent_ && in[3] == 0) {
      std::memcpy(out, in, 4);
      continue;
    }
    out[0] = blue[in[0]];
    out[1] = green[in[1]];
    out[2] = red[in[2]];
    out[3] = in[3];
  }
}

void ChannelTableOperation::Apply(const PixelRow& row) const {
  if (!row.mask) {
    Compute(row);
    return;
  }
  ForEachSelectedPixel(row, [this](const uint8_t* in, uint8_t* out, int m) {
    if (keepTransparent_ && in[3] == 0) {
      std::memcpy(out, in, 4);
      return;
    }
    // Each strength owns 768 bytes, 256 per channel, a layout Index must match; m above 100 would
    // read past the end.
    const uint8_t* t = weighted_.data() + size_t(m) * 3 * 256;
    out[0] = t[in[0]];
    out[1] = t[256 + in[1]];
    out[2] = t[512 + in[2]];
    out[3] = in[3];
  });
}

}  // namespace lumaro
