#pragma once
// The history of one document: a start snapshot of the document as it was
// created or opened, and at most 20 recorded states after it. Undoing and
// redoing swap the layer objects or attribute values a state keeps with what
// the document shows; pixels are never copied. Layer objects are shared with
// the layer list through LayerPtr, so a layer (and its buffer) goes exactly
// when its last holder lets go.
#include <QString>
#include <memory>
#include <vector>

#include "history/HistoryHost.h"
#include "history/StartPixels.h"
#include "layers/HistoryRecorder.h"
#include "pixel/CanvasRect.h"
#include "store/FileDynamicStore.h"

namespace lumaro {

class LayerManager;

constexpr int kMaxHistoryStates = 20;

// Attribute values of a layer at one moment; restoring puts them back. Empty
// layers keep only the pointer.
struct LayerSnapshot {
  LayerPtr layer;
  int selected = 0;
  int visible = 1;
  int opacity = 100;
  int x = 0;
  int y = 0;
  CanvasRect bounds;

  static LayerSnapshot Of(const LayerPtr& layer);
  void Restore() const;
  // Position and bounds only (the selection mask record).
  void RestorePlace() const;
};

// A scratch block a state owns; freed with the state.
class OwnedBlock {
 public:
  OwnedBlock() = default;
  OwnedBlock(FileDynamicStore* store, BlockId id) : store_(store), id_(id) {}
  ~OwnedBlock();
  OwnedBlock(OwnedBlock&& other) noexcept;
  OwnedBlock& operator=(OwnedBlock&& other) noexcept;
  OwnedBlock(const OwnedBlock&) = delete;
  OwnedBlock& operator=(const OwnedBlock&) = delete;
  BlockId Id() const { return id_; }
  FileDynamicStore* Store() const { return store_; }

 private:
  FileDynamicStore* store_ = nullptr;
  BlockId id_ = 0;
};

struct HistoryState {
  LayerPtr layer;
  std::vector<LayerPtr> layerList;
  HistoryCode code = kStepOpen;
  int index = 0;
  int serial = 0;
  int current = 0;
  int oldX = 0;
  int oldY = 0;
  int visibleAtRecord = 1;
  int oldOpacity = 0;
  int steps = 0;
  QString name;
  int extraWidth = 0;  // geometry and open steps: the other canvas size
  int extraHeight = 0;
  std::vector<MoveEntry> moveEntries;  // linked moves
  OwnedBlock curveData;                // curve edits: the CurveEditData block
};

// The palette label of a code (the name shown when a state has none).
QString HistoryCodeLabel(int code, const Layer* layer);

class History : public HistoryRecorder {
 public:
  History(LayerManager& manager, HistoryHost& host);
  ~History() override;
  History(const History&) = delete;
  History& operator=(const History&) = delete;

  // --- Recording ---
  void RecordStep(HistoryStep step) override;
  void ClearHeldLinks() override;

  // --- Moving between rows (0 = start row, k = k-th state) ---
  void JumpTo(int target, int refresh);
  void DeleteCurrentState();
  // The document is cleared or closed: every state and the start snapshot go.
  void ReleaseAll();
  // Drops every state after the current one (a merge does this first).
  void DiscardRedoBranch() override;

  // 1-based row of the current state, -1 if none.
  int GetCurrentStateIndex() const;
  int GetStateCount() const { return int(states_.size()); }
  const HistoryState& StateAt(int row) const { return *states_[row - 1]; }
  // The text a palette row shows.
  QString RowName(int row) const;
  bool InStartView() const { return startView == 1; }

  // --- The view's commands ---
  bool CanToggleUndo() const;
  QString ToggleUndoText() const;  // "撤消\tCtrl+Z" or "重做\tCtrl+Z"
  void ToggleUndo();
  bool CanStepBack() const;  // 32905 "向前\tCtrl+Shift+Z"
  void StepBack();
  bool CanStepForward() const;  // 32906 "返回\tCtrl+Alt+Z"
  void StepForward();
  static QString StepBackText();
  static QString StepForwardText();

  // --- Fields ---
  int stateSerial = 0;
  int scrollOffset = 0;
  int startView = 0;
  std::vector<LayerSnapshot> startLayers;
  LayerSnapshot startSelection;
  int startWidth = 0;
  int startHeight = 0;
  std::vector<LayerSnapshot> parkedLayers;
  std::vector<LayerSnapshot> parkedAttributes;
  LayerSnapshot parkedSelection;
  int savedCanvasWidth = 0;
  int savedCanvasHeight = 0;

 private:
  using StatePtr = std::unique_ptr<HistoryState>;

  std::unique_ptr<HistoryState> MakeState(HistoryStep& step);
  void DropState(StatePtr state);
  void DropNewestAfter(int keep);
  void ReleaseParked();
  void EnterStartView();
  void LeaveStartView();
  void SetCanvas(int width, int height);
  void ReplaceList(std::vector<LayerPtr> layers);
  void Undo(HistoryState& state);
  void Redo(HistoryState& state);
  // The exchanges that undo and redo share or mirror.
  void SwapPlace(HistoryState& state);
  void SwapLayerAt(HistoryState& state);
  void RemoveInserted(HistoryState& state);
  void InsertAgain(HistoryState& state);
  void MoveBy(HistoryState& state, int places, int errorCode);
  void SwapGeometry(HistoryState& state);
  void RestoreCurve(HistoryState& state, bool undo);
  void SwapPatch(HistoryState& state);
  void MoveLinked(HistoryState& state, bool undo);
  void UndoMerge(HistoryState& state);
  void RedoMerge(HistoryState& state);
  void SelectLayer(const LayerPtr& layer);
  void Render(Layer& layer);
  void FinishJump(int refresh);

  bool IsStartLayer(const LayerPtr& layer) const;

  LayerManager& manager_;
  HistoryHost& host_;
  std::vector<StatePtr> states_;
  // The start layers' pixels as opened where painting has changed them since.
  StartPixels startPixels_;
};

}  // namespace lumaro
