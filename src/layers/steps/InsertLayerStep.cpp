/*
 * Adds or removes the layer directly above the list index the step keeps. Undo finds it by
 * position, so the list must stand as it did right after the insertion.
 */
#include "layers/steps/InsertLayerStep.h"

#include "layers/LayerManager.h"
#include "layers/steps/StepActions.h"

namespace lumaro {

InsertLayerStep::InsertLayerStep(Kind kind, LayerPtr layer, int index, QString name)
    : HistoryStep(std::move(layer), index, std::move(name)), kind_(kind) {}

void InsertLayerStep::Undo(StepContext& context) {
  LayerManager& layers = context.Layers();
  // The layer sits at list index Index() + 1, and positions count from 1: index -1 gives position
  // 1, the bottom.
  const LayerPtr removed = layers.GetLayerAt(Index() + 2);
  if (removed) layers.RemoveLayer(removed->id);
  if (Index() >= 0)
    layers.SelectLayerAt(Index() + 1);
  else
    layers.SelectLayerAt(1);
  layers.ClearLinks();
  // Already out of the list when ClearLinks runs, so its own count is reset here.
  if (removed) removed->linkCount = 0;
}

void InsertLayerStep::Redo(StepContext& context) {
  if (!Layer()) return;
  context.Layers().InsertLayer(Index() + 1, Layer());
  SelectHeldLayer(context.Layers(), Layer());
}

QString InsertLayerStep::Label() const {
  switch (kind_) {
    case Kind::NewLayer:
      return QStringLiteral("新建图层");
    case Kind::Duplicate:
      return QStringLiteral("复制图层");
    case Kind::NewText:
      return QStringLiteral("NewTextLayer");
    case Kind::NewCurve:
      return QStringLiteral("新曲线图层");
  }
  return QString();
}

}  // namespace lumaro
