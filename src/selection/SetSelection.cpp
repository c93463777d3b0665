#include "selection/SetSelection.h"

namespace lumaro {

void SetSelection(ImageDocument& document, LayerPtr mask, int kind, const QString& name) {
  LayerManager& layers = document.Layers();
  document.PauseRendering();
  layers.savedSelection.reset();
  HistoryStep step;
  step.code = kind;
  switch (kind) {
    case kNewSelection:
      layers.InstallSelection(mask);
      step.layer = mask;
      step.name = name.isEmpty() ? QStringLiteral("新选区") : name;
      break;
    case kChangedSelection:
      step.layer = layers.InstallSelection(mask);
      step.name = name.isEmpty() ? QStringLiteral("修改选区") : name;
      break;
    case kRemovedSelection:
    default:
      step.code = kRemovedSelection;
      step.layer = layers.InstallSelection(nullptr);
      layers.savedSelection = step.layer;
      layers.savedWidth = document.Width();
      layers.savedHeight = document.Height();
      step.name = QStringLiteral("取消选区");
      break;
  }
  layers.RecordStep(std::move(step));
  // Within the same pause: no pass may read the replaced mask.
  document.RequestOutline();
  document.EndRenderPause();
  document.RefreshThumbnail();
  document.RefreshLayersPalette();
}

}  // namespace lumaro
