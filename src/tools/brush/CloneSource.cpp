/*
 * Keeps the source layer by number, not by pointer, so FindLayer searches the document's list anew
 * each time and gives null once the layer is gone.
 */
#include "tools/brush/CloneSource.h"

#include "document/ImageDocument.h"

namespace lumaro {

void CloneSource::Set(ImageDocument* sourceDocument, const Layer& layer, PixelPoint at, CanvasViewControl* shownIn) {
  document = sourceDocument;
  layerSerial = layer.serial;
  layerId = layer.id;
  point = at;
  view = shownIn;
  alignedSeen = false;
  alignedStart = {};
}

bool CloneSource::IsLayer(const Layer& layer) const {
  return layerSerial != 0 ? layer.serial == layerSerial : layer.id == layerId;
}

LayerPtr CloneSource::FindLayer() const {
  if (!document) return nullptr;
  for (const LayerPtr& layer : document->Layers().Layers())
    if (layer && IsLayer(*layer)) return layer;
  return nullptr;
}

PixelPoint CloneSource::StrokeOffset(PixelPoint start, bool aligned) {
  if (!aligned) return {point.x - start.x, point.y - start.y};
  if (!alignedSeen) {
    alignedSeen = true;
    alignedStart = start;
  }
  // Source point (100, 50) and a first start of (30, 20) give (70, 30) for every aligned stroke
  // until Set or Clear resets alignedSeen.
  return {point.x - alignedStart.x, point.y - alignedStart.y};
}

}  // namespace lumaro
