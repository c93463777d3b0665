#include "tools/brush/StrokeCanvas.h"

namespace lumaro {

CanvasRect StrokeCanvas::LayerRect() const {
  if (!layer || layer->type != LayerType::Pixel) return {};
  return CanvasRect{layer->x, layer->y, layer->x + layer->width, layer->y + layer->height};
}

StrokeRows::StrokeRows(const StrokeCanvas& canvas) : canvas_(canvas) {
  if (!canvas.store || canvas.width <= 0 || canvas.height <= 0) return;
  stroke_ = StoreView::OfBlock(*canvas.store, canvas.workBuffer, 0, canvas.StrokeBytes());
  if (canvas.layer && canvas.layer->type == LayerType::Pixel) {
    layer_ = LayerRows(*canvas.layer);
    if (layer_) layerRect_ = layer_.Rect();
  }
  if (canvas.selection) selection_ = LayerRows(*canvas.selection);
}

}  // namespace lumaro
