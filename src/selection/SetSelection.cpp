/*
 * Installs or removes a selection mask and records the matching history step, all within one
 * rendering pause; the thumbnail and the layers palette are refreshed after it ends.
 */
#include "selection/SetSelection.h"

#include "selection/steps/ChangeSelectionStep.h"
#include "selection/steps/NewSelectionStep.h"
#include "selection/steps/RemoveSelectionStep.h"

namespace lumaro {

void SetSelection(ImageDocument& document, LayerPtr mask, int kind, const QString& name) {
  LayerManager& layers = document.Layers();
  document.PauseRendering();
  // Clears the kept mask before the switch, since a removal stores a new one there.
  layers.ForgetReselect();
  HistoryStepPtr step;
  switch (kind) {
    case kNewSelection:
      layers.InstallSelection(mask);
      step = std::make_unique<NewSelectionStep>(mask, name.isEmpty() ? QStringLiteral("新选区") : name);
      break;
    case kChangedSelection:
      // InstallSelection returns the replaced mask, which the step needs for undo.
      step = std::make_unique<ChangeSelectionStep>(layers.InstallSelection(mask),
                                                   name.isEmpty() ? QStringLiteral("修改选区") : name);
      break;
    case kRemovedSelection:
    // Any unknown kind also removes the selection, and the mask and name passed in are ignored.
    default: {
      LayerPtr removed = layers.InstallSelection(nullptr);
      layers.KeepForReselect(removed, document.Width(), document.Height());
      step = std::make_unique<RemoveSelectionStep>(std::move(removed), QStringLiteral("取消选区"));
      break;
    }
  }
  layers.RecordStep(std::move(step));
  // Within the same pause: no pass may read the replaced mask.
  document.RequestOutline();
  document.EndRenderPause();
  document.RefreshThumbnail();
  document.RefreshLayersPalette();
}

}  // namespace lumaro
