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

// A recorded step and its place among the states.
struct HistoryState {
  HistoryStepPtr step;
  int current = 0;
};

class History : public HistoryRecorder, private StepContext {
 public:
  History(LayerManager& manager, HistoryHost& host);
  ~History() override;
  History(const History&) = delete;
  History& operator=(const History&) = delete;

  // --- Recording ---
  void RecordStep(HistoryStepPtr step) override;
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
  // Whether a state holds the layer object (then it must not change in place).
  bool Holds(const Layer* layer) const;
  // The text a palette row shows.
  QString RowName(int row) const;
  bool InStartView() const { return startView == 1; }

  // --- The view's commands ---
  bool CanToggleUndo() const;
  // Whether the newest state is current (the toggle then undoes, else it redoes).
  bool NewestIsCurrent() const { return GetCurrentStateIndex() == GetStateCount(); }
  void ToggleUndo();
  bool CanStepBack() const;
  void StepBack();
  bool CanStepForward() const;
  void StepForward();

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

  // StepContext: what the steps work on.
  LayerManager& Layers() override { return manager_; }
  void SetCanvas(int width, int height) override;

  void DropState(StatePtr state);
  void DropNewestAfter(int keep);
  void ReleaseParked();
  void EnterStartView();
  void LeaveStartView();
  void FinishJump(int refresh);

  bool IsStartLayer(const LayerPtr& layer) const;

  LayerManager& manager_;
  HistoryHost& host_;
  std::vector<StatePtr> states_;
  // The start layers' pixels as opened where painting has changed them since.
  StartPixels startPixels_;
};

}  // namespace lumaro
