#pragma once
// The source of the clone stamp and the healing brush: the document and
// layer chosen with Alt+click and the point clicked, with the state of the
// aligned mode. A stroke copies from the source point moved by as much as the
// pointer has moved since the stroke began; aligned strokes all keep the
// distance between the source point and where the first of them began.
#include "layers/Layer.h"
#include "tools/CanvasViewGeometry.h"

namespace lumaro {

class CanvasViewControl;
class ImageDocument;

struct CloneSource {
  ImageDocument* document = nullptr;  // null: no source chosen
  // The layer, by the serial that the copies an edit makes keep.
  int layerSerial = 0;
  int layerId = 0;                    // for a layer without a serial
  PixelPoint point;                   // document pixels of the source document
  CanvasViewControl* view = nullptr;  // where the cross-hair shows
  // Aligned mode: whether its first stroke was seen, and where it began.
  bool alignedSeen = false;
  PixelPoint alignedStart;

  // Alt+click: the layer of document at point.
  void Set(ImageDocument* sourceDocument, const Layer& layer, PixelPoint at, CanvasViewControl* shownIn);
  void Clear() { *this = CloneSource{}; }
  // The source layer if its document still holds it; null otherwise.
  LayerPtr FindLayer() const;
  // Whether layer is the source layer.
  bool IsLayer(const Layer& layer) const;
  // The source pixel of document pixel p during a stroke that began at
  // start is p plus this. Aligned: the first stroke after the source was set
  // begins the alignment.
  PixelPoint StrokeOffset(PixelPoint start, bool aligned);
};

}  // namespace lumaro
