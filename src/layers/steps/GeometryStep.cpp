/*
 * Swaps the held layer list and canvas size with the shown ones, so running it twice restores the
 * start.
 */
#include "layers/steps/GeometryStep.h"

#include <algorithm>

#include "layers/LayerManager.h"

namespace lumaro {

void GeometryStep::Redo(StepContext& context) {
  LayerManager& layers = context.Layers();
  // Taken before ReplaceAllLayers, which would otherwise lose the shown list.
  std::vector<LayerPtr> shown = layers.Layers();
  layers.ReplaceAllLayers(std::move(layers_));
  layers_ = std::move(shown);
  const int shownWidth = layers.Host().CanvasWidth();
  const int shownHeight = layers.Host().CanvasHeight();
  context.SetCanvas(width_, height_);
  width_ = shownWidth;
  height_ = shownHeight;
  // Index 4 asks for position 5; a list of 3 layers gives 3, its top.
  if (reselect_ && layers.GetLayerCount() > 0) layers.SelectLayerAt(std::min(Index() + 1, layers.GetLayerCount()));
}

void GeometryStep::ForEachHeldLayer(const std::function<void(const LayerPtr&)>& visit) const {
  for (const LayerPtr& layer : layers_) visit(layer);
}

}  // namespace lumaro
