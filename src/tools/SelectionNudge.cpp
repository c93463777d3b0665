#include "tools/SelectionNudge.h"

#include "selection/SetSelection.h"
#include "tools/SelectionPlacement.h"

namespace lumaro {

int SelectionNudge::StepAtZoom(float zoom) {
  if (zoom >= 1.0f) return 1;
  if (zoom < 0.01f) zoom = 0.05f;
  return static_cast<int>(1.0f / zoom);
}

bool SelectionNudge::Step(ImageDocument& document, int dx, int dy) {
  const LayerPtr mask = CurrentSelection(document);
  if (!mask) return false;
  // Another document or another mask: what was pending is recorded first.
  if (mask_ && (document_ != &document || mask_ != mask)) End();
  if (!mask_) {
    document_ = &document;
    mask_ = mask;
    oldX_ = mask->x;
    oldY_ = mask->y;
  }
  PlaceSelection(document, *mask, int64_t(mask->x) + dx, int64_t(mask->y) + dy);
  return true;
}

bool SelectionNudge::End() {
  if (!mask_) return false;
  const LayerPtr mask = std::move(mask_);
  mask_ = nullptr;
  ImageDocument* document = document_;
  document_ = nullptr;
  // A mask that has left the document meanwhile (an undo) is not recorded.
  if (CurrentSelection(*document) != mask) return true;
  RecordSelectionMove(*document, mask, oldX_, oldY_);
  return true;
}

void SelectionNudge::Forget(const ImageDocument* document) {
  if (document != document_) return;
  mask_ = nullptr;
  document_ = nullptr;
}

}  // namespace lumaro
