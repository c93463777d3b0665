#pragma once
// Painting changes a layer's pixels in place; its history state keeps only the
// old values of the painted patch. A layer of the start row that was painted
// on would show the strokes in the start row, and its pixels as opened would
// be gone once the painting states were. StartPixels keeps them: for every
// start layer, the value each pixel had before the first patch that touched
// it, that is its value as opened. Entering the start row exchanges these
// with the layer's pixels and leaving it exchanges them back, so the start
// row shows the picture as opened whatever was painted since.
//
// The kept pixels lie in the layer's own frame (buffer columns, rows from the
// top), so moving the layer does not shift them.
#include <vector>

#include "layers/Layer.h"
#include "store/FileDynamicStore.h"

namespace lumaro {

class StartPixels {
 public:
  // The patch (canvas coordinates; each held pixel with its value before the
  // painting) has been painted onto layer: keeps the values of the pixels not
  // kept yet. False when the store has no room for them.
  bool Keep(FileDynamicStore& store, const LayerPtr& layer, const Layer& patch);
  // Exchanges every kept pixel with the layer's pixel at the same place; its
  // own inverse.
  void Exchange(FileDynamicStore& store);
  // The layers show what they show for good: nothing is kept any more.
  void Clear() { kept_.clear(); }

 private:
  struct Kept {
    LayerPtr layer;
    // A 32-bit buffer at (x, y) of the layer's frame; a pixel whose fourth
    // byte is 101 is not kept.
    LayerPtr pixels;
  };

  // The kept pixels of layer, made large enough for the frame rectangle
  // [left, right) x [top, bottom); null when the store refuses the room.
  Layer* Room(FileDynamicStore& store, const LayerPtr& layer, int left, int top, int right, int bottom);

  std::vector<Kept> kept_;
};

}  // namespace lumaro
