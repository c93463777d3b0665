#pragma once
// The scratch block a curve edit keeps: the curve before and after the edit,
// as int32 words. [0] old closed, [1] old filled, [2] old colour, [3] old
// anchor count m, [4] new closed, [5] new filled, [6] new colour, [7] new
// anchor count n, [8] m, [9] n; then m old and n new anchors of 8 words each
// (word 0 unused, words 1..6 the in handle, the anchor and the out handle,
// word 7 the anchor's kind). 40 + 32 x (m + n) bytes.
#include <cstdint>
#include <vector>

#include "layers/LayerType.h"
#include "store/FileDynamicStore.h"

namespace lumaro {

class Layer;

// A curve as a curve edit keeps it: its anchors, whether it is closed and
// filled, and its colour.
struct CurveBefore {
  std::vector<CurveAnchor> anchors;
  int closed = 0;
  int filled = 0;
  uint32_t color = 0;
};

// Writes a new block from the curve before the edit and the layer as it is
// now. 0 when the store refuses the block.
BlockId WriteCurveEditData(FileDynamicStore& store, const CurveBefore& before, const Layer& layer);

// Reads the old (before) or new part of a block. False when the block is
// missing or shorter than its counts say.
bool ReadCurveEditData(FileDynamicStore& store, BlockId block, bool oldPart, CurveBefore& out);

}  // namespace lumaro
