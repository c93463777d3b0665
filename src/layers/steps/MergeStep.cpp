/*
 * Exchanges a merged result with the layers it was made from. The list index of each source is
 * kept on the layer object itself, in mergeIndex.
 */
#include "layers/steps/MergeStep.h"

#include "layers/LayerManager.h"
#include "layers/steps/StepActions.h"

namespace lumaro {

MergeStep::MergeStep(LayerPtr result, int index, const std::vector<MergeSource>& sources)
    : HistoryStep(std::move(result), index, {}) {
  for (const MergeSource& source : sources) {
    if (!source.layer) continue;
    source.layer->mergeIndex = source.index;
    merged_.push_back(source.layer);
  }
}

void MergeStep::Undo(StepContext& context) {
  LayerManager& layers = context.Layers();
  // The result goes first, because the kept indexes count a list without it.
  if (Layer()) layers.RemoveLayer(Layer()->id);
  LayerPtr last;
  for (const LayerPtr& layer : merged_) {
    // The order given to the constructor matters: for indexes 1 and 3, layer 1 must be back before
    // index 3 is the right place.
    layers.InsertLayer(layer->mergeIndex, layer);
    last = layer;
  }
  SelectHeldLayer(layers, last);
}

void MergeStep::Redo(StepContext& context) {
  LayerManager& layers = context.Layers();
  for (const LayerPtr& layer : merged_) layers.RemoveLayer(layer->id);
  if (!Layer()) return;
  layers.InsertLayer(Index(), Layer());
  SelectHeldLayer(layers, Layer());
}

void MergeStep::ForEachHeldLayer(const std::function<void(const LayerPtr&)>& visit) const {
  for (const LayerPtr& layer : merged_) visit(layer);
}

}  // namespace lumaro
