/*
 * Owns one store block for as long as the step lives and copies one of its two curve states back
 * onto the layer, which is then rendered and selected.
 */
#include "layers/steps/CurveEditStep.h"

#include "layers/LayerManager.h"
#include "layers/steps/StepActions.h"
#include "platform/MessagePrompt.h"

namespace lumaro {

CurveEditStep::CurveEditStep(FileDynamicStore& store, LayerPtr layer, int index, const CurveBefore& before,
                             QString name)
    : HistoryStep(std::move(layer), index, std::move(name)), store_(store) {
  // When the store refuses, block_ stays 0; a later Restore then reports an error and leaves the
  // curve alone.
  if (Layer() && Layer()->type == LayerType::Curve) block_ = WriteCurveEditData(store, before, *Layer());
}

CurveEditStep::~CurveEditStep() {
  if (block_ != 0) store_.FreeBlock(block_);
}

void CurveEditStep::Restore(StepContext& context, bool before) {
  lumaro::Layer* layer = Layer().get();
  if (!layer || layer->type != LayerType::Curve) return;
  CurveBefore curve;
  if (!ReadCurveEditData(store_, block_, before, curve)) {
    ShowInternalError(before ? 1003 : 1005);
    return;
  }
  // The whole curve has been read by now, so the layer never ends up with half of one.
  layer->anchors = std::move(curve.anchors);
  layer->closed = curve.closed;
  layer->filled = curve.filled;
  layer->color = curve.color;
  RenderShape(context.Layers(), *layer);
  SelectHeldLayer(context.Layers(), Layer());
}

}  // namespace lumaro
