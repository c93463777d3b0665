// Undo and redo of every kind of state.
#include <algorithm>
#include <cstring>
#include <optional>

#include "history/CurveEditData.h"
#include "history/History.h"
#include "history/PatchSwap.h"
#include "layers/LayerRowSource.h"
#include "layers/LayerManager.h"
#include "platform/MessagePrompt.h"
#include "store/StoreView.h"

namespace lumaro {

// Finds the layer by id, because its index may have shifted since the step was recorded.
// IndexOfLayer counts from 0 and SelectLayerAt from 1, hence the + 1. A null layer or one not in
// the list leaves the selection as it is.
void History::SelectLayer(const LayerPtr& layer) {
  if (!layer) return;
  const int index = manager_.IndexOfLayer(layer->id);
  if (index >= 0) manager_.SelectLayerAt(index + 1);
}

// Text and curve layers must be drawn again after their origin or anchors change; for other types
// this does nothing.
void History::Render(Layer& layer) {
  if (layer.type == LayerType::Text) manager_.Renderer().RenderText(layer);
  if (layer.type == LayerType::Curve) manager_.Renderer().RenderCurve(layer);
}

// Reverses one state. Many states hold only the value that is not shown, so undoing such a state
// exchanges it with the document and leaves it ready for Redo.
void History::Undo(HistoryState& state) {
  switch (state.code) {
    case kStepNewLayer:
    case kStepDuplicate:
    case kStepNewText:
    case kStepNewCurve:
      RemoveInserted(state);
      break;
    case kStepDeleteLayer:
      // The deleted layer returns to index itself, unlike InsertAgain, which puts its layer at
      // index + 1.
      manager_.InsertLayer(state.index, state.layer);
      SelectLayer(state.layer);
      break;
    case kStepMove:
      SwapPlace(state);
      break;
    case kStepOpacity:
    case kStepReplace:
    case kStepModifyText:
    case kStepModifySelection:
    case kStepGeometry:
    case kStepPatch:
      Redo(state);  // these exchanges are their own inverse
      break;
    case kStepMoveUp:
      // MoveBy keeps state.index at the layer's present place, so undo only negates the distance:
      // a layer raised 3 places to index 5 goes back to 2, and redo starts from 2.
      MoveBy(state, -state.steps, 1009);
      break;
    case kStepMoveDown:
      MoveBy(state, state.steps, 1007);
      break;
    case kStepNewSelection:
      manager_.InstallSelection(nullptr);
      break;
    case kStepRemoveSelection:
      manager_.InstallSelection(state.layer);
      break;
    case kStepModifyCurve:
      RestoreCurve(state, true);
      break;
    case kStepMoveLinked:
      MoveLinked(state, true);
      break;
    case kStepMerge:
      UndoMerge(state);
      break;
    default:
      break;
  }
}

void History::Redo(HistoryState& state) {
  switch (state.code) {
    case kStepNewLayer:
    case kStepDuplicate:
    case kStepNewText:
    case kStepNewCurve:
      InsertAgain(state);
      break;
    case kStepDeleteLayer: {
      const LayerPtr shown = manager_.GetLayerAt(state.index + 1);
      // Once the layer is gone, the one below it is selected: for index 3 that is 1-based row 3,
      // or index 2. Index 0 has nothing below, so the first row is taken.
      if (shown) manager_.RemoveLayer(shown->id);
      if (state.index > 0)
        manager_.SelectLayerAt(state.index);
      else
        manager_.SelectLayerAt(1);
      break;
    }
    case kStepMove:
      SwapPlace(state);
      break;
    case kStepOpacity:
      if (state.layer) {
        const int shown = state.layer->GetOpacity();
        state.layer->SetOpacity(state.oldOpacity);
        state.oldOpacity = shown;
      }
      break;
    case kStepMoveUp:
      MoveBy(state, state.steps, 1010);
      break;
    case kStepMoveDown:
      MoveBy(state, -state.steps, 1008);
      break;
    case kStepReplace:
    case kStepModifyText:
      SwapLayerAt(state);
      break;
    case kStepNewSelection:
      manager_.InstallSelection(state.layer);
      break;
    case kStepModifySelection:
      // The mask that InstallSelection hands back becomes the kept one, which lets the same call
      // serve undo and redo.
      state.layer = manager_.InstallSelection(state.layer);
      break;
    case kStepRemoveSelection:
      manager_.InstallSelection(nullptr);
      break;
    case kStepGeometry:
      SwapGeometry(state);
      break;
    case kStepModifyCurve:
      RestoreCurve(state, false);
      break;
    case kStepPatch:
      SwapPatch(state);
      break;
    case kStepMoveLinked:
      MoveLinked(state, false);
      break;
    case kStepMerge:
      RedoMerge(state);
      break;
    default:
      break;
  }
}

// Codes 3, 5, 15, 17: the layer put above the one at index leaves again.
void History::RemoveInserted(HistoryState& state) {
  // GetLayerAt counts from 1, so index + 2 is the layer at 0-based index + 1, where InsertAgain
  // puts it. An index of -1 stands for an insertion at the very bottom, and then row 1 is removed.
  const LayerPtr removed = manager_.GetLayerAt(state.index + 2);
  if (removed) manager_.RemoveLayer(removed->id);
  if (state.index >= 0)
    manager_.SelectLayerAt(state.index + 1);
  else
    manager_.SelectLayerAt(1);
  manager_.ClearLinks();
  // The removed layer has already left the manager's list, so its own link count is zeroed
  // separately; otherwise a redo could bring back an old link number.
  if (removed) removed->linkCount = 0;
}

void History::InsertAgain(HistoryState& state) {
  if (!state.layer) return;
  manager_.InsertLayer(state.index + 1, state.layer);
  SelectLayer(state.layer);
}

// Code 6: a pixel layer (or the selection mask) exchanges its position, a
// text layer its text origin.
void History::SwapPlace(HistoryState& state) {
  Layer* layer = state.layer.get();
  if (!layer) return;
  if (layer->type == LayerType::Pixel) {
    // The shown position goes into the state as the kept one is applied. With the layer at (40,
    // 10) and (0, 0) kept, one call leaves (0, 0) shown and (40, 10) kept, and the next call
    // reverses that.
    const int shownX = layer->x;
    const int shownY = layer->y;
    layer->SetPosition(state.oldX, state.oldY);
    state.oldX = shownX;
    state.oldY = shownY;
  } else if (layer->type == LayerType::Text) {
    std::swap(layer->textX, state.oldX);
    std::swap(layer->textY, state.oldY);
    Render(*layer);
  }
}

// Codes 10 and 16: the layer at index and the kept one change places.
void History::SwapLayerAt(HistoryState& state) {
  const LayerPtr shown = manager_.GetLayerAt(state.index + 1);
  // Both layers must exist before anything is removed, so an early return cannot leave a gap in
  // the list.
  if (!shown || !state.layer) return;
  manager_.RemoveLayer(shown->id);
  manager_.InsertLayer(state.index, state.layer);
  manager_.TransferLinks(*state.layer, *shown);
  SelectLayer(state.layer);
  state.layer = shown;
}

// Codes 8 and 9: the layer at index moves places up (positive) or down.
void History::MoveBy(HistoryState& state, int places, int errorCode) {
  const int count = manager_.GetLayerCount();
  // The target is computed in 64 bits so that the sum cannot overflow before the range check. A
  // place outside the list shows the error code and leaves both the list and the state untouched.
  const int64_t to = int64_t(state.index) + places;
  if (state.index < 0 || state.index >= count || to < 0 || to >= count) {
    ShowInternalError(errorCode);
    return;
  }
  const LayerPtr layer = manager_.GetLayerAt(state.index + 1);
  // The target is the index after removal: moving B two places up in A, B, C, D leaves A, C, D,
  // and inserting at 3 gives A, C, D, B. The local pointer keeps the layer alive in between.
  manager_.RemoveLayer(layer->id);
  manager_.InsertLayer(int(to), layer);
  SelectLayer(layer);
  state.index = int(to);
}

void History::SwapGeometry(HistoryState& state) {
  // The shown list is copied before ReplaceList overwrites it, and the canvas size is read before
  // SetCanvas changes it. Both then go into the state, so a second call reverses the first.
  std::vector<LayerPtr> shown = manager_.Layers();
  ReplaceList(std::move(state.layerList));
  state.layerList = std::move(shown);
  LayerHost& layerHost = manager_.Host();
  const int shownWidth = layerHost.CanvasWidth();
  const int shownHeight = layerHost.CanvasHeight();
  SetCanvas(state.extraWidth, state.extraHeight);
  state.extraWidth = shownWidth;
  state.extraHeight = shownHeight;
  // The recorded row is capped at the length of the new list: index 5 with 3 layers selects row 3.
  if (state.name == QStringLiteral("画布大小") && manager_.GetLayerCount() > 0)
    manager_.SelectLayerAt(std::min(state.index + 1, manager_.GetLayerCount()));
}

void History::RestoreCurve(HistoryState& state, bool undo) {
  Layer* layer = state.layer.get();
  if (!layer || layer->type != LayerType::Curve) return;
  CurveBefore curve;
  // The record is read into a local first, so a failed read shows an error and leaves the layer
  // unchanged. The undo flag chooses which side of the edit is read.
  if (!ReadCurveEditData(manager_.Store(), state.curveData.Id(), undo, curve)) {
    ShowInternalError(undo ? 1003 : 1005);
    return;
  }
  layer->anchors.resize(curve.anchors.size());
  for (size_t i = 0; i < curve.anchors.size(); ++i) {
    CurveAnchor& to = layer->anchors[i];
    const CurveAnchor& from = curve.anchors[i];
    to.inX = from.inX;
    to.inY = from.inY;
    to.anchorX = from.anchorX;
    to.anchorY = from.anchorY;
    to.outX = from.outX;
    to.outY = from.outY;
  }
  layer->closed = curve.closed;
  layer->filled = curve.filled;
  layer->color = curve.color;
  Render(*layer);
  SelectLayer(state.layer);
}

// Code 20: every pixel the patch holds (A not 101) changes places with the
// layer's pixel at the same canvas point, one row at a time. Only the columns
// the two share are mapped.
void History::SwapPatch(HistoryState& state) {
  const Layer* patch = state.layer.get();
  const LayerPtr target = manager_.GetLayerAt(state.index + 1);
  if (!patch || !target || patch->bitCount != 32 || target->type != LayerType::Pixel || target->bitCount != 32)
    return;
  FileDynamicStore& store = manager_.Store();
  const std::optional<LayerRowSource> patchRows = LayerRowSource::Of(store, *patch);
  const std::optional<LayerRowSource> layerRows = LayerRowSource::Of(store, *target);
  if (!patchRows || !layerRows) return;
  // Only the overlap is swapped: a patch over columns 100 to 160 and a layer over 120 to 300 share
  // 120 to 160, which is 40 pixels per row.
  const int64_t left = std::max(patchRows->Left(), layerRows->Left());
  const int64_t right = std::min(patchRows->Right(), layerRows->Right());
  const int64_t top = std::max<int64_t>(patch->y, target->y);
  const int64_t bottom = std::min<int64_t>(int64_t(patch->y) + patch->height, int64_t(target->y) + target->height);
  if (right <= left) return;
  for (int64_t cy = top; cy < bottom; ++cy) {
    StoreView patchRow = patchRows->MapColumns(store, int(cy), left, right);
    StoreView layerRow = layerRows->MapColumns(store, int(cy), left, right);
    // A row that cannot be mapped on either side is passed over, and the remaining rows are still
    // exchanged.
    if (!patchRow || !layerRow) continue;
    SwapHeldPixels(patchRow.data(), layerRow.data(), size_t(right - left));
  }
}

// Code 21: pixel layers exchange positions with their entries, text layers
// their text origins; curve layers move back (undo) or again (redo).
void History::MoveLinked(HistoryState& state, bool undo) {
  for (MoveEntry& entry : state.moveEntries) {
    Layer* layer = entry.layer.get();
    if (!layer) continue;
    switch (layer->type) {
      case LayerType::Pixel: {
        const int shownX = layer->x;
        const int shownY = layer->y;
        layer->SetPosition(entry.x, entry.y);
        entry.x = shownX;
        entry.y = shownY;
        break;
      }
      case LayerType::Text:
        std::swap(layer->textX, entry.x);
        std::swap(layer->textY, entry.y);
        Render(*layer);
        break;
      case LayerType::Curve: {
        // For curves the entry holds a distance and is not changed, so the direction must come
        // from the undo flag: (5, -3) adds (-5, 3) on undo. Anchors and both handles shift alike,
        // which keeps the shape.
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
        Render(*layer);
        break;
      }
      case LayerType::Empty:
        break;
    }
  }
}

void History::UndoMerge(HistoryState& state) {
  // The merged layer leaves first, because each mergeIndex counts in the list without it. The
  // order of layerList matters too: with A, D left, inserting B at 1 and then C at 2 gives A, B,
  // C, D, while C first would end as A, B, D, C.
  if (state.layer) manager_.RemoveLayer(state.layer->id);
  LayerPtr last;
  for (const LayerPtr& layer : state.layerList) {
    if (!layer) continue;
    manager_.InsertLayer(layer->mergeIndex, layer);
    last = layer;
  }
  SelectLayer(last);
}

void History::RedoMerge(HistoryState& state) {
  // The sources go before the merged layer comes in, since state.index is a place in the list
  // without them.
  for (const LayerPtr& layer : state.layerList)
    if (layer) manager_.RemoveLayer(layer->id);
  if (!state.layer) return;
  manager_.InsertLayer(state.index, state.layer);
  SelectLayer(state.layer);
}

}  // namespace lumaro
