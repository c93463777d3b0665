#pragma once
// What the canvas shows in the current layer's place while a stroke goes on:
// the layer's pixels, with the StrokeLayer's result wherever its coverage
// byte is not 0. Read by the renderer thread under the stroke's lock, which
// the painting thread holds while it stores a dab.
#include <mutex>

#include "layers/CurrentLayerSource.h"
#include "tools/brush/StrokeCanvas.h"

namespace lumaro {

class StrokePreviewSource : public CurrentLayerSource {
 public:
  explicit StrokePreviewSource(const StrokeCanvas& canvas) : canvas_(canvas) {}
  void ReadRow(int canvasY, const int* columns, int count, uint8_t* out) override;

 private:
  StrokeCanvas canvas_;
};

}  // namespace lumaro
