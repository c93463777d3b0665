/*
 * Shared steps for undo and redo: reselecting a layer by its id, redrawing text or curves, and
 * swapping a stored position with the layer's own.
 */
#include "layers/steps/StepActions.h"

#include <utility>

#include "layers/LayerManager.h"

namespace lumaro {

void SelectHeldLayer(LayerManager& layers, const LayerPtr& layer) {
  if (!layer) return;
  const int index = layers.IndexOfLayer(layer->id);
  if (index >= 0) layers.SelectLayerAt(index + 1);
}

void RenderShape(LayerManager& layers, Layer& layer) {
  if (layer.type == LayerType::Text) layers.Renderer().RenderText(layer);
  if (layer.type == LayerType::Curve) layers.Renderer().RenderCurve(layer);
}

// The caller's x and y receive the old place, so a second call with them swaps back.
void ExchangePlace(LayerManager& layers, Layer& layer, int& x, int& y) {
  if (layer.type == LayerType::Pixel) {
    const int shownX = layer.x;
    const int shownY = layer.y;
    layer.SetPosition(x, y);
    x = shownX;
    y = shownY;
  } else if (layer.type == LayerType::Text) {
    std::swap(layer.textX, x);
    std::swap(layer.textY, y);
    RenderShape(layers, layer);
  }
}

}  // namespace lumaro
