// Recording states, dropping them, jumping between rows and the start view.
#include "history/History.h"

#include <algorithm>
#include <utility>

#include "history/HistoryPaletteRules.h"
#include "layers/LayerManager.h"
#include "platform/MessagePrompt.h"

namespace lumaro {
namespace {

// Pauses the display worker for as long as it lives.
class PauseGuard {
 public:
  // Tying the resume to the destructor ends the pause on every way out of the scope, early returns
  // included.
  explicit PauseGuard(RenderPause& pause) : pause_(pause) { pause_.Pause(); }
  ~PauseGuard() { pause_.Resume(); }
  PauseGuard(const PauseGuard&) = delete;
  PauseGuard& operator=(const PauseGuard&) = delete;

 private:
  RenderPause& pause_;
};

class WaitGuard {
 public:
  explicit WaitGuard(HistoryHost& host) : host_(host) { host_.BeginWaitCursor(); }
  ~WaitGuard() { host_.EndWaitCursor(); }
  WaitGuard(const WaitGuard&) = delete;
  WaitGuard& operator=(const WaitGuard&) = delete;

 private:
  HistoryHost& host_;
};

void ClearLinkCount(const LayerPtr& layer) {
  if (layer) layer->linkCount = 0;
}

}  // namespace

// --- LayerSnapshot ---

LayerSnapshot LayerSnapshot::Of(const LayerPtr& layer) {
  // A null or Empty layer keeps just the pointer, the other fields staying at their defaults.
  // Restore and RestorePlace skip such layers too, so those defaults are never written back.
  LayerSnapshot snapshot;
  snapshot.layer = layer;
  if (!layer || layer->type == LayerType::Empty) return snapshot;
  snapshot.selected = layer->selected;
  snapshot.visible = layer->visible;
  snapshot.opacity = layer->opacity;
  snapshot.x = layer->x;
  snapshot.y = layer->y;
  snapshot.bounds = layer->bounds;
  return snapshot;
}

void LayerSnapshot::Restore() const {
  if (!layer || layer->type == LayerType::Empty) return;
  layer->selected = selected;
  layer->visible = visible;
  layer->opacity = opacity;
  RestorePlace();
}

// Also called alone for selection layers, whose selected, visible and opacity values then stay as
// they are.
void LayerSnapshot::RestorePlace() const {
  if (!layer || layer->type == LayerType::Empty) return;
  layer->x = x;
  layer->y = y;
  layer->bounds = bounds;
}

// --- History ---

History::History(LayerManager& manager, HistoryHost& host) : manager_(manager), host_(host) {}

History::~History() = default;

// Rows count from 1, so a current state at states_[2] gives 3. The result is -1 when no state is
// marked, as in an empty list.
int History::GetCurrentStateIndex() const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i]->current == 1) return int(i) + 1;
  return -1;
}

QString History::RowName(int row) const {
  if (row < 1 || row > GetStateCount()) return QString();
  return StateAt(row).step->Name();
}

// Looks through the recorded steps alone, not the start or parked snapshots. The visit over a
// step's other layers has no early exit, so held gathers the answer across the calls.
bool History::Holds(const Layer* layer) const {
  bool held = false;
  for (const StatePtr& state : states_) {
    if (state->step->Layer().get() == layer) return true;
    state->step->ForEachHeldLayer([&](const LayerPtr& other) { held = held || other.get() == layer; });
    if (held) return true;
  }
  return false;
}

void History::DropState(StatePtr state) {
  if (!state) return;
  // The step is told while it still holds its layer, and the id check below also needs that layer,
  // so both come before the reset.
  state->step->Dropped(manager_);
  const LayerPtr& layer = state->step->Layer();
  if (layer && layer->id < 0) ShowInternalError(1011);
  // The layers go with their last holder, what else a step keeps with the step.
  state.reset();
}

// Goes from the newest state back, and takes each out of the list before its step is told. With 5
// states and keep 2, rows 5, 4 and 3 go in that order; keep 0 empties the list.
void History::DropNewestAfter(int keep) {
  while (int(states_.size()) > keep) {
    StatePtr state = std::move(states_.back());
    states_.pop_back();
    DropState(std::move(state));
  }
}

void History::DiscardRedoBranch() {
  // With no current row the index is -1 and nothing is dropped.
  const int current = GetCurrentStateIndex();
  if (current >= 1) DropNewestAfter(current);
}

// Gives up the way back from the start view: layers held by nothing but these snapshots are freed
// here. It leaves startView alone, so callers set that to 0 themselves.
void History::ReleaseParked() {
  for (const LayerSnapshot& parked : parkedLayers)
    if (parked.layer && (parked.layer->id < 1 || parked.layer->id > 99999)) ShowInternalError(1006);
  parkedLayers.clear();
  parkedAttributes.clear();
  parkedSelection = LayerSnapshot();
  // The start row is what the document shows from now on.
  startPixels_.Clear();
}

// Compares layer objects, not ids or contents; null is never a start layer.
bool History::IsStartLayer(const LayerPtr& layer) const {
  return layer && std::any_of(startLayers.begin(), startLayers.end(),
                              [&](const LayerSnapshot& record) { return record.layer == layer; });
}

// First clears away the states the new step makes unreachable, then makes room, then either merges
// the step into the newest state or appends it as the current one. A null step changes nothing.
void History::RecordStep(HistoryStepPtr step) {
  if (!step) return;
  if (!step->KeepsCurveHandles()) host_.DropCurveHandles();

  // A step recorded in the start view builds on the start picture, so the whole list goes.
  // Otherwise just the rows after the current one go.
  if (startView == 1) {
    ReleaseParked();
    DropNewestAfter(0);
    startView = 0;
  } else {
    DiscardRedoBranch();
  }
  if (states_.size() >= size_t(kMaxHistoryStates)) {
    StatePtr oldest = std::move(states_.front());
    states_.erase(states_.begin());
    DropState(std::move(oldest));
  }
  if (!states_.empty()) host_.SetModified();

  HistoryState* newest = states_.empty() ? nullptr : states_.back().get();
  // When Join returns true the newest state has taken the step in: no row is added and the start
  // record stays as it was.
  if (!newest || !newest->step->Join(*step)) {
    // A step that brings a start replaces the whole start record. Pixels kept for the former start
    // layers no longer apply and are cleared with it.
    if (std::optional<HistoryStart> start = step->TakeStart()) {
      startWidth = start->width;
      startHeight = start->height;
      startSelection = LayerSnapshot::Of(start->selection);
      startLayers.clear();
      for (const LayerPtr& layer : start->layers) startLayers.push_back(LayerSnapshot::Of(layer));
      startPixels_.Clear();
    }
    // Earlier pixels matter to the start view only if the painted layer is one of its layers, so
    // other layers are passed over.
    if (const Layer* before = step->PixelsBefore()) {
      const LayerPtr painted = manager_.GetLayerAt(step->Index() + 1);
      if (IsStartLayer(painted)) startPixels_.Keep(manager_.Store(), painted, *before);
    }
    auto state = std::make_unique<HistoryState>();
    // The step is empty after this move, so TakeStart, PixelsBefore and Index have to be asked
    // above.
    state->step = std::move(step);
    ++stateSerial;
    // Clearing the old marks first leaves exactly one state current, which GetCurrentStateIndex
    // relies on as it stops at the first mark.
    for (StatePtr& other : states_) other->current = 0;
    state->current = 1;
    states_.push_back(std::move(state));
    // The palette scrolls to show the new row once the list is full.
    if (states_.size() > 3) scrollOffset = HistoryListGeometry(GetStateCount(), 0).MaxOffset();
  }
  manager_.EnsureLinks();
  host_.RefreshHistoryPalette();
}

// Resets the counts of layers reachable through the states, the start record and the parked
// snapshots, including those not in the layer list now. Null layers are skipped by ClearLinkCount.
void History::ClearHeldLinks() {
  for (const StatePtr& state : states_) {
    ClearLinkCount(state->step->Layer());
    state->step->ForEachHeldLayer(ClearLinkCount);
  }
  for (const LayerSnapshot& snapshot : startLayers) ClearLinkCount(snapshot.layer);
  ClearLinkCount(startSelection.layer);
  for (const LayerSnapshot& snapshot : parkedLayers) ClearLinkCount(snapshot.layer);
  for (const LayerSnapshot& snapshot : parkedAttributes) ClearLinkCount(snapshot.layer);
  ClearLinkCount(parkedSelection.layer);
}

void History::SetCanvas(int width, int height) {
  LayerHost& layerHost = manager_.Host();
  if (width != layerHost.CanvasWidth() || height != layerHost.CanvasHeight()) host_.SetCanvasSize(width, height);
}

// Swaps the start picture in and parks what was shown, so that LeaveStartView can undo it. The
// states keep their current mark, which tells later which row was left.
void History::EnterStartView() {
  manager_.ClearLinks();
  // Taken before RestorePlace, which may move the very same selection layer and so lose its
  // present place.
  parkedSelection = LayerSnapshot::Of(manager_.Selection());
  if (startSelection.layer) startSelection.RestorePlace();
  manager_.InstallSelection(startSelection.layer);

  // All shown layers are recorded before any start record is restored, because a layer can be in
  // both lists and Restore overwrites its attributes.
  parkedLayers.clear();
  for (const LayerPtr& layer : manager_.Layers()) parkedLayers.push_back(LayerSnapshot::Of(layer));
  parkedAttributes.clear();
  std::vector<LayerPtr> start;
  for (const LayerSnapshot& record : startLayers) {
    if (!record.layer) continue;
    // Start layers may have left the layer list since, so their present attributes are parked
    // separately, just before Restore changes them.
    parkedAttributes.push_back(LayerSnapshot::Of(record.layer));
    record.Restore();
    start.push_back(record.layer);
  }
  manager_.ReplaceAllLayers(std::move(start));
  // The same call in LeaveStartView swaps the pixels back, so the two have to stay paired.
  startPixels_.Exchange(manager_.Store());

  // The size has to be read before SetCanvas replaces it.
  savedCanvasWidth = manager_.Host().CanvasWidth();
  savedCanvasHeight = manager_.Host().CanvasHeight();
  SetCanvas(startWidth, startHeight);
  startView = 1;
}

void History::LeaveStartView() {
  startPixels_.Exchange(manager_.Store());
  if (parkedSelection.layer) parkedSelection.RestorePlace();
  manager_.InstallSelection(parkedSelection.layer);
  // Covers start layers that are not among the parked ones; the loop below then restores the
  // layers that were shown.
  for (const LayerSnapshot& attributes : parkedAttributes) attributes.Restore();
  std::vector<LayerPtr> shown;
  for (const LayerSnapshot& parked : parkedLayers) {
    parked.Restore();
    shown.push_back(parked.layer);
  }
  manager_.ReplaceAllLayers(std::move(shown));
  SetCanvas(savedCanvasWidth, savedCanvasHeight);
  parkedLayers.clear();
  parkedAttributes.clear();
  parkedSelection = LayerSnapshot();
  startView = 0;
}

// Row 0 is the start view and rows from 1 are states; a target outside the list is ignored.
void History::JumpTo(int target, int refresh) {
  if (target < 0 || target > GetStateCount()) return;
  WaitGuard wait(host_);
  {
    // The renderer reads the list and the layers: keep it out for the whole jump.
    PauseGuard pause(host_.DisplayPause());
    if (target == 0) {
      if (startView == 0) EnterStartView();
    } else {
      // The layers must be back as the current row left them before its steps can be undone or
      // redone.
      if (startView == 1) LeaveStartView();
      const int current = GetCurrentStateIndex();
      if (current == -1) {
        ShowInternalError(1012);
      } else {
        // From row 4 to row 2 this undoes rows 4 and 3, newest first. From 2 to 4 the next loop
        // redoes rows 3 and 4, oldest first. For any target one of the two loops does nothing.
        for (int row = current; row > target; --row) states_[row - 1]->step->Undo(*this);
        for (int row = current + 1; row <= target; ++row) states_[row - 1]->step->Redo(*this);
        for (const StatePtr& state : states_) state->current = 0;
        states_[target - 1]->current = 1;
      }
    }
  }
  // Runs after the pause has ended but still under the wait cursor.
  FinishJump(refresh);
}

void History::FinishJump(int refresh) {
  host_.RefreshHistoryPalette();
  if (refresh == 1) host_.RefreshViews();
  if (manager_.GetLayerCount() > 0) manager_.CheckLayerList();
  manager_.EnsureLinks();
  host_.AfterJump();
}

void History::DeleteCurrentState() {
  const int current = GetCurrentStateIndex();
  if (current < 1) return;
  // The jump comes first, as undoing needs the states that are dropped next. With row 3 of 5
  // current it goes to row 2, then rows 5, 4 and 3 are dropped. Deleting row 1 ends in the start
  // view with an empty list.
  JumpTo(current - 1, 1);
  // Every later state goes, and with the first one the start row alone remains.
  DropNewestAfter(current - 1);
  host_.RefreshHistoryPalette();
}

void History::ReleaseAll() {
  {
    PauseGuard pause(host_.DisplayPause());
    if (startView == 1) {
      // While states remain, the parked layers are put back before the states are dropped. With an
      // empty list there is no row to return to, and the parked snapshots are simply released.
      if (!states_.empty())
        LeaveStartView();
      else
        ReleaseParked();
      startView = 0;
    }
  }
  DropNewestAfter(0);
  startPixels_.Clear();
  startLayers.clear();
  startSelection = LayerSnapshot();
  startWidth = startHeight = 0;
}

// --- The view's commands ---

bool History::CanToggleUndo() const { return GetStateCount() > 1; }

// At the newest row this goes one back, elsewhere one forward: with 5 states, 5 goes to 4 and 4 to
// 5 again, while 2 goes to 3. As at least two states are needed, it never reaches the start view.
void History::ToggleUndo() {
  if (host_.ToolBusy() || !CanToggleUndo()) return;
  const int current = GetCurrentStateIndex();
  const int count = GetStateCount();
  if (current < 1) return;
  JumpTo(current == count ? count - 1 : current + 1, 1);
}

// Stops at row 1, so stepping back does not enter the start view.
bool History::CanStepBack() const { return GetCurrentStateIndex() > 1; }

void History::StepBack() {
  if (host_.ToolBusy() || !CanStepBack()) return;
  JumpTo(GetCurrentStateIndex() - 1, 1);
}

bool History::CanStepForward() const {
  const int current = GetCurrentStateIndex();
  // The lower bound rules out -1, which would otherwise pass as less than the count.
  return current >= 1 && current < GetStateCount();
}

void History::StepForward() {
  if (host_.ToolBusy() || !CanStepForward()) return;
  JumpTo(GetCurrentStateIndex() + 1, 1);
}

}  // namespace lumaro
