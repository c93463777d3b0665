/*
 * Walks the entries of a group move and puts each layer at its other place; entries without a
 * layer are skipped.
 */
#include "layers/steps/MoveLinkedStep.h"

#include "layers/Layer.h"
#include "layers/steps/StepActions.h"

namespace lumaro {

void MoveLinkedStep::Move(StepContext& context, bool undo) {
  for (MoveEntry& entry : entries_) {
    lumaro::Layer* layer = entry.layer.get();
    if (!layer) continue;
    if (layer->type != LayerType::Curve) {
      // An exchange is its own reverse, so the direction does not matter here.
      ExchangePlace(context.Layers(), *layer, entry.x, entry.y);
      continue;
    }
    // Curves keep a fixed offset instead: an x of 12 adds 12 on redo and -12 on undo.
    const int dx = undo ? -entry.x : entry.x;
    const int dy = undo ? -entry.y : entry.y;
    for (CurveAnchor& a : layer->anchors) {
      a.inX += dx;
      a.inY += dy;
      a.anchorX += dx;
      a.anchorY += dy;
      a.outX += dx;
      a.outY += dy;
    }
    RenderShape(context.Layers(), *layer);
  }
}

void MoveLinkedStep::ForEachHeldLayer(const std::function<void(const LayerPtr&)>& visit) const {
  for (const MoveEntry& entry : entries_) visit(entry.layer);
}

}  // namespace lumaro
