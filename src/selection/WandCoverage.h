#pragma once
// The pixels the magic wand selects on a pixel layer: those with alpha above
// 0 whose red, green and blue each lie within the tolerance of the sampled
// pixel's, either all of them over the whole layer or only those 4-connected
// to the sampled pixel through matching pixels (a scanline flood fill). One
// bit per layer pixel, tested once each.
#include <cstdint>
#include <vector>

#include "layers/Layer.h"
#include "pixel/CanvasRect.h"
#include "platform/ShapeRaster.h"

namespace lumaro {

class WandCoverage {
 public:
  // The wand at document point (x, y) of a pixel layer; Valid() is false
  // when the point lies outside the layer or its pixel is transparent.
  WandCoverage(const Layer& layer, int x, int y, int tolerance, bool contiguous);

  bool Valid() const { return valid_; }
  // The sampled colour as 0x00BBGGRR.
  uint32_t Sample() const { return sample_; }
  // The bounding rectangle of the selected pixels (document pixels).
  const CanvasRect& Bounds() const { return bounds_; }
  bool Selected(int x, int y) const;
  // The runs of selected pixels inside clip, rows in increasing order.
  void Spans(const CanvasRect& clip, const SpanSink& span) const;

 private:
  void Set(int64_t index) { bits_[size_t(index >> 6)] |= uint64_t(1) << (index & 63); }
  bool Test(int64_t index) const { return (bits_[size_t(index >> 6)] >> (index & 63)) & 1; }

  bool valid_ = false;
  uint32_t sample_ = 0;
  CanvasRect layerRect_;
  CanvasRect bounds_;
  std::vector<uint64_t> bits_;  // layer pixels row by row from the top
};

}  // namespace lumaro
