/*
 * Exchanges kept pixels with those of the painted layer inside the rectangle both cover. The swap
 * leaves the layer's former pixels in the patch, so the same code serves undo and redo.
 */
#include "layers/steps/PatchStep.h"

#include <algorithm>
#include <optional>

#include "layers/LayerManager.h"
#include "layers/LayerRowSource.h"
#include "layers/PatchSwap.h"
#include "store/StoreView.h"

namespace lumaro {

// Only the columns the patch and the layer share are mapped, one row at a time.
void PatchStep::Redo(StepContext& context) {
  LayerManager& layers = context.Layers();
  const lumaro::Layer* patch = Layer().get();
  const LayerPtr target = layers.GetLayerAt(Index() + 1);
  if (!patch || !target || patch->bitCount != 32 || target->type != LayerType::Pixel || target->bitCount != 32)
    return;
  FileDynamicStore& store = layers.Store();
  const std::optional<LayerRowSource> patchRows = LayerRowSource::Of(store, *patch);
  const std::optional<LayerRowSource> layerRows = LayerRowSource::Of(store, *target);
  if (!patchRows || !layerRows) return;
  // Both ranges are in canvas columns: a patch over 10 to 50 and a layer over 30 to 100 share 30
  // to 50, which is 20 pixels.
  const int64_t left = std::max(patchRows->Left(), layerRows->Left());
  const int64_t right = std::min(patchRows->Right(), layerRows->Right());
  const int64_t top = std::max<int64_t>(patch->y, target->y);
  const int64_t bottom = std::min<int64_t>(int64_t(patch->y) + patch->height, int64_t(target->y) + target->height);
  // A negative width would turn into a huge size_t below. Rows need no such test, since the loop
  // does not run when bottom <= top.
  if (right <= left) return;
  for (int64_t cy = top; cy < bottom; ++cy) {
    StoreView patchRow = patchRows->MapColumns(store, int(cy), left, right);
    StoreView layerRow = layerRows->MapColumns(store, int(cy), left, right);
    // A row that cannot be mapped on either side is left as it is, and the others still change.
    if (!patchRow || !layerRow) continue;
    SwapHeldPixels(patchRow.data(), layerRow.data(), size_t(right - left));
  }
}

}  // namespace lumaro
