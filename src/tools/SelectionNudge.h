#pragma once
// The arrow keys move the selection outline by one screen pixel at a time;
// the moves up to the key's release are recorded as one history state.
#include "layers/Layer.h"

namespace lumaro {

class ImageDocument;

class SelectionNudge {
 public:
  // Moves the document's selection by (dx, dy) document pixels; false when
  // it has none.
  bool Step(ImageDocument& document, int dx, int dy);
  // Records the moves since the first step; false when none was pending.
  bool End();
  // The document is going: its pending moves are forgotten.
  void Forget(const ImageDocument* document);

  // The step of an arrow key at a zoom: one document pixel from 100 % up,
  // else as many as one screen pixel covers.
  static int StepAtZoom(float zoom);

 private:
  ImageDocument* document_ = nullptr;
  LayerPtr mask_;
  int oldX_ = 0;
  int oldY_ = 0;
};

}  // namespace lumaro
