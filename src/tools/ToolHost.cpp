/*
 * Routes the pointer, key and drag events of the active view to the tools and keeps the state they
 * share. The answer a tool gives to a press, release, double-click or Esc becomes the busy flag,
 * and while that flag is up, tool choices and the size and mode keys are refused. Option edits are
 * written to options_ first and reach the tools through ApplyToolOptions. InstallCursor remembers
 * what it last installed, so handlers can call it freely. RunGestureWork runs on the gesture
 * thread and watches the atomic flags that the input handlers write.
 */
#include "tools/ToolHost.h"

#include "document/ImageDocument.h"
#include "pixel/CoordinateLimit.h"
#include "platform/MessagePrompt.h"
#include "platform/MonotonicClock.h"
#include "tools/BrushSizeKeys.h"
#include "tools/CanvasViewControl.h"
#include "tools/ToolDescriptors.h"
#include "tools/ToolFrame.h"

namespace lumaro {
namespace {

// Stands in until SetFrame supplies a frame, so callers of Frame() need no null test.
ToolFrame& NoFrame() {
  static ToolFrame none;
  return none;
}

constexpr int kEscape = 27;

// The direction of an arrow key; false for other keys.
bool ArrowDirection(int key, int& dx, int& dy) {
  // Left gives (-1, 0) and Down gives (0, 1); both outputs are written even when the result is
  // false.
  dx = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : 0;
  dy = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
  return dx != 0 || dy != 0;
}

// The pointer's client point within the coordinate limit, so that the tools
// can work out offsets, corners and centres from it in 32 bits.
ToolInput WithinLimit(ToolInput input) {
  input.point = {ClampCoordinate(input.point.x), ClampCoordinate(input.point.y)};
  return input;
}

}  // namespace

ToolHost::ToolHost() : clock_(MonotonicMilliseconds) { RegisterToolFamilies(*this, tools_); }
// tools_ is declared last in the class and so is destroyed first, while the other members of the
// host still exist.
ToolHost::~ToolHost() = default;

// The frame is not owned: it must outlive its use here or be replaced with null.
void ToolHost::SetFrame(ToolFrame* frame) { frame_ = frame; }
ToolFrame& ToolHost::Frame() const { return frame_ ? *frame_ : NoFrame(); }

// ---- tools ----------------------------------------------------------------------

void ToolHost::RunGestureWork(const std::atomic<int>& running) {
  if (!IsBusy() || running.load() != 1 || temporary.load() != 0) return;
  // The tools are registered once, before the threads start: the table is only read here.
  Tool* tool = Current();
  if (!tool || !tool->HasContinuousWork()) return;
  // The predicate reads both flags afresh on each call, so a release handled on the user-interface
  // thread can end work already under way here.
  tool->ContinuousWork([this, &running] { return running.load() == 1 && IsBusy(); });
}

// Runs in a fixed order: the old tool is deselected while it is still current, then the number
// changes, and only then do the options, cursor and panels follow the new tool.
int ToolHost::SelectTool(int id) {
  // During a mode the palette still shows the earlier tool, but the current number is the mode's.
  // Choosing that tool then fails this test and is refused by the busy check below.
  if (id == paletteTool_ && CurrentTool() == id) return 1;
  if (IsBusy()) return 0;
  const int old = CurrentTool();
  if (Tool* tool = tools_.ToolFor(old)) tool->Deselect();
  currentTool.store(id);
  pairs_.ToolChanged(old, id);
  paletteTool_ = id;
  ToolFrame& frame = Frame();
  frame.ShowToolPanels(id);
  frame.RedrawMainWindow();
  ApplyToolOptions(id);
  InstallCursor();
  frame.ShowPaletteTool(id);
  if (const ToolDescriptor& tool = DescribeTool(id); tool.id == id) frame.ShowToolHint(QString::fromUtf8(tool.hint));
  if (activeView_) activeView_->TakeFocus();
  return 1;
}

// Looking up a pair letter already advances the pair to its other tool. When SelectTool refuses,
// the saved copy is put back, so the next press of the letter offers the same tool. The result is
// true even then, because the letter does belong to a tool.
bool ToolHost::ChooseToolByLetter(char letter) {
  const ToolPairMemory before = pairs_;
  const int id = pairs_.ToolForLetter(letter);
  if (id == 0) return false;
  if (SelectTool(id) == 0) pairs_ = before;
  return true;
}

// ---- options --------------------------------------------------------------------

void ToolHost::ApplyToolOptions(int id) {
  // Options change during a gesture only for tools whose descriptor allows it; otherwise no tool
  // is told anything.
  if (IsBusy() && !DescribeTool(CurrentTool()).Has(kOptionsWhileBusy)) {
    ShowInternalError(1065);
    return;
  }
  Tool* target = tools_.ToolFor(id);
  // The other tools are notified before the target loads its options. If no tool serves id, target
  // is null and every tool gets the notice.
  for (const auto& tool : tools_.Tools())
    if (tool.get() != target) tool->OtherToolApplied();
  if (target) target->ApplyOptions(options_);
  InstallCursor();
}

bool ToolHost::RunToolCommand(int controlId) {
  Tool* tool = Current();
  const bool ran = tool && tool->CommandAvailable(controlId) && tool->Command(controlId);
  // Sent even when the command did not run, so the frame can refresh its buttons either way.
  Frame().ToolCommandsChanged();
  return ran;
}

bool ToolHost::ToolCommandAvailable(int controlId) const {
  const Tool* tool = Current();
  return tool && tool->CommandAvailable(controlId);
}

void ToolHost::StepBrushSize(bool larger) {
  // While a gesture runs its options stay as they are, as tool letters wait too.
  if (IsBusy() || !IsBrushFamilyTool(CurrentTool())) return;
  options_.brushDiameter = BrushSizeAfterKey(options_.brushDiameter, larger);
  Frame().RefreshToolOptions();
  OptionsEdited();
}

void ToolHost::PressModeKey(int number) {
  if (IsBusy() || number < 1 || number > 5) return;
  // The keys set the mode of the panel the tool shows.
  const unsigned panels = DescribeTool(CurrentTool()).panels;
  // Keys count from 1 and modes from 0: key 3 stores 2, which is Subtract. There are four
  // selection modes, so key 5 goes on to the pen test and does nothing unless the pen panel is
  // shown.
  if ((panels & kSelectionModePanel) && number <= 4) {
    options_.selectionMode = static_cast<SelectionMode>(number - 1);
  } else if (panels & kPenPanel) {
    options_.penMode = number - 1;
  } else {
    return;
  }
  Frame().RefreshToolOptions();
  OptionsEdited();
}

// ---- colours --------------------------------------------------------------------

void ToolHost::SetColors(uint32_t foreground, uint32_t background) {
  // Keeps only the 24 colour bits: 0xFF112233 becomes 0x112233. Text and pen colours follow the
  // foreground, replacing any colour set for them separately.
  foreground_ = foreground & 0xFFFFFF;
  background_ = background & 0xFFFFFF;
  options_.textColour = foreground_;
  options_.penColour = foreground_;
  Frame().ColoursChanged(foreground_, background_);
  Frame().RefreshToolOptions();
}

void ToolHost::ChooseForeground() {
  if (const auto colour = Frame().ChooseColour(foreground_)) SetColors(*colour, background_);
}

void ToolHost::ChooseBackground() {
  if (const auto colour = Frame().ChooseColour(background_)) SetColors(foreground_, *colour);
}

// ---- documents ------------------------------------------------------------------

void ToolHost::AttachDocument(ImageDocument* document, CanvasViewControl* view, bool clickGuard) {
  const bool changed = document != activeDocument_;
  // Must come before the pointers change, so that the redraw goes to the view whose outline was
  // moved.
  if (changed) EndSelectionNudge();
  activeDocument_ = document;
  activeView_ = document ? view : nullptr;
  // The same document may arrive with another view; then only the view pointer is updated, and
  // guard, cursor state and gesture stay as they were.
  if (!changed) return;
  clickGuard_ = clickGuard;
  documentChangedAt_ = clock_();
  // No tool has the number 0, so the next InstallCursor cannot match and sets the cursor on the
  // new view.
  installedCursorTool_ = 0;
  sourceCursorShown_ = false;
  brushCursorSize_ = 0;
  // The file queue mode holds the busy flag without a gesture, so it must not be reported to the
  // tools as one.
  const bool wasBusy = IsBusy() && !FileQueueModeCurrent();
  bool stillBusy = wasBusy;
  // Every tool hears of the change, but only the current tool's answer decides whether the gesture
  // goes on.
  for (const auto& tool : tools_.Tools()) {
    const bool owns = tool.get() == Current();
    const bool answer = tool->ActiveDocumentChanged(document, owns && wasBusy);
    if (owns) stillBusy = answer;
  }
  if (document == nullptr && wasBusy && !stillBusy) {
    if (temporary.load()) temporary.store(0);
    busy.store(0);
    // The free transform has put its own number in currentTool, so clearing busy is not enough:
    // the earlier tool has to be restored as well.
    if (CurrentTool() == kFreeTransformMode) LeaveMode();
  }
  if (document) InstallCursor();
  Frame().ToolCommandsChanged();
}

void ToolHost::DocumentClosing(ImageDocument* document) {
  // Detaching first ends a pending nudge through AttachDocument before Forget drops the document
  // from nudge_.
  if (document == activeDocument_) AttachDocument(nullptr);
  nudge_.Forget(document);
  for (const auto& tool : tools_.Tools()) tool->DocumentClosing(document);
}

bool ToolHost::ClickGuardDrops() {
  if (!clickGuard_) return false;
  // The guard is spent by the first press, whether or not that press is dropped. A first press 50
  // ms after the change is dropped and one at 51 ms passes; a second press at 30 ms passes too.
  clickGuard_ = false;
  return clock_() - documentChangedAt_ <= kClickGuardMs;
}

// ---- pointer --------------------------------------------------------------------

void ToolHost::OnToolMouseDown(const ToolInput& pointer) {
  const ToolInput input = WithinLimit(pointer);
  if (ClickGuardDrops()) return;
  if (activeDocument_ == nullptr) return;
  EndSelectionNudge();
  if (!IsBusy()) {
    if (input.Has(kInputSpace)) {
      Tool* hand = tools_.ToolFor(kHandTool);
      temporary.store(1);
      temporaryTool = kHandTool;
      // Raised after temporary, so that a gesture thread pass that sees this busy flag also sees
      // temporary and leaves the current tool's continuous work alone.
      busy.store(1);
      InstallCursor();
      if (hand && !hand->Press(input)) {
        busy.store(0);
        temporary.store(0);
      }
      return;
    }
    if (input.Has(kInputCtrl)) {
      temporary.store(1);
      temporaryTool = kMoveTool;
      InstallCursor();
      if (Tool* move = tools_.ToolFor(kMoveTool)) {
        // The temporary move lasts only as long as this call to Press. Its answer is not used, and
        // both flags drop as soon as it returns.
        busy.store(1);
        move->Press(input);
      }
      busy.store(0);
      temporary.store(0);
      InstallCursor();
      return;
    }
    temporary.store(0);
  }
  Tool* tool = Current();
  if (!tool) return;
  // A press during a gesture, for a tool that stays busy between clicks, goes to a separate
  // method; in both cases the answer says whether the gesture continues.
  if (IsBusy())
    busy.store(tool->PressWhileBusy(input) ? 1 : 0);
  else
    busy.store(tool->Press(input) ? 1 : 0);
  if (IsBusy() && tool->HasContinuousWork() && gestureWake_) gestureWake_();
}

void ToolHost::OnToolMouseMove(const ToolInput& pointer) {
  const ToolInput input = WithinLimit(pointer);
  if (temporary.load()) {
    if (temporaryTool == kHandTool && IsBusy())
      if (Tool* hand = tools_.ToolFor(kHandTool)) hand->Move(input);
    return;
  }
  Tool* tool = Current();
  if (IsBusy()) {
    if (tool) tool->Move(input);
    return;
  }
  // With Space or Ctrl held, OnToolKeyDown may be showing the hand or move cursor, which an
  // InstallCursor call here would replace.
  if (DescribeTool(CurrentTool()).Has(kSourceCursorUnderAlt) && !input.Has(kInputSpace) && !input.Has(kInputCtrl))
    InstallCursor(input.Has(kInputAlt));
  if (tool) tool->Hover(input);
}

void ToolHost::OnToolMouseUp(const ToolInput& pointer) {
  const ToolInput input = WithinLimit(pointer);
  if (temporary.load()) {
    if (temporaryTool == kHandTool && IsBusy())
      if (Tool* hand = tools_.ToolFor(kHandTool)) hand->Release(input);
    busy.store(0);
    temporary.store(0);
    installedCursorTool_ = 0;
    InstallCursor();
    return;
  }
  if (!IsBusy()) return;
  Tool* tool = Current();
  // A tool that answers true stays busy after the button is up, so its gesture can span several
  // clicks.
  busy.store(tool && tool->Release(input) ? 1 : 0);
  Frame().ToolCommandsChanged();
}

void ToolHost::OnToolDoubleClick(const ToolInput& pointer) {
  const ToolInput input = WithinLimit(pointer);
  if (!IsBusy() || temporary.load()) return;
  if (Tool* tool = Current()) busy.store(tool->DoubleClick(input) ? 1 : 0);
}

void ToolHost::OnToolCaptureLost() {
  if (temporary.load()) {
    if (temporaryTool == kHandTool && IsBusy())
      if (Tool* hand = tools_.ToolFor(kHandTool)) hand->CaptureLost();
    busy.store(0);
    temporary.store(0);
    installedCursorTool_ = 0;
    InstallCursor();
    return;
  }
  // In the file queue mode busy belongs to the mode, so losing the capture must not clear it.
  if (!IsBusy() || FileQueueModeCurrent()) return;
  Tool* tool = Current();
  busy.store(tool && tool->CaptureLost() ? 1 : 0);
  Frame().ToolCommandsChanged();
}

// ---- keys -----------------------------------------------------------------------

void ToolHost::OnToolKeyDown(const ToolKey& key) {
  const bool wasBusy = IsBusy();
  // The current tool gets the key first; if it takes it, neither the cursor preview nor the nudge
  // happens.
  if (Tool* tool = Current(); tool && !temporary.load()) {
    if (tool->KeyDown(key, wasBusy)) {
      Frame().ToolCommandsChanged();
      return;
    }
  }
  keyPreview = 0;
  if (!IsBusy()) {
    if (key.key == Qt::Key_Space || key.Holds(kInputSpace)) {
      keyPreview = 1;
      // Raised only around InstallCursor, which then picks the hand's cursor. No gesture starts
      // until a press comes with Space held.
      temporary.store(1);
      temporaryTool = kHandTool;
      InstallCursor();
      temporary.store(0);
      installedCursorTool_ = kHandTool;
    } else if (key.key == Qt::Key_Control || key.Holds(kInputCtrl)) {
      keyPreview = 1;
      temporary.store(1);
      temporaryTool = kMoveTool;
      InstallCursor();
      temporary.store(0);
      installedCursorTool_ = kMoveTool;
    }
  }
  // Arrow keys move the selection outline with every tool that does not keep them.
  int dx = 0, dy = 0;
  if (!IsBusy() && activeDocument_ && !DescribeTool(CurrentTool()).Has(kKeepsArrowKeys) &&
      ArrowDirection(key.key, dx, dy) && activeDocument_->HasImage() == 1) {
    const int step = SelectionNudge::StepAtZoom(key.view.zoom);
    if (nudge_.Step(*activeDocument_, dx * step, dy * step)) {
      animatedOutline.store(0);
      if (activeView_) activeView_->Redraw();
    }
  }
}

void ToolHost::EndSelectionNudge() {
  // With no move pending, animatedOutline is left alone, so a tool that holds the outline still is
  // not overridden.
  if (!nudge_.End()) return;
  animatedOutline.store(1);
  if (activeView_) activeView_->Redraw();
}

void ToolHost::OnToolKeyUp(const ToolKey& key) {
  if (Tool* tool = Current()) tool->KeyUp(key);
  int dx = 0, dy = 0;
  // Releases marked as repeats are skipped, so holding an arrow key down counts as one move until
  // it is really let go.
  if (key.repeat == 0 && ArrowDirection(key.key, dx, dy)) EndSelectionNudge();
  if (keyPreview) {
    keyPreview = 0;
    installedCursorTool_ = 0;
    InstallCursor();
  }
}

void ToolHost::OnToolChar(const ToolKey& key) {
  Tool* tool = Current();
  if (key.key != kEscape) {
    if (tool) tool->Character(key);
    return;
  }
  // Esc is offered as a character first; only if the tool declines it does it cancel the gesture
  // or end the file queue.
  if (tool && tool->Character(key)) return;
  if (!IsBusy() || temporary.load()) return;
  if (FileQueueModeCurrent()) {
    if (fileQueueEnd_)
      fileQueueEnd_();
    else
      LeaveFileQueueMode();
    return;
  }
  if (tool) busy.store(tool->Escape() ? 1 : 0);
  Frame().ToolCommandsChanged();
}

// ---- overlay and drag -----------------------------------------------------------

void ToolHost::DrawToolOverlay(OverlayPainter& painter, const CanvasViewGeometry& view) {
  if (Tool* tool = Current()) tool->DrawOverlay(painter, view);
  // The zoom may have changed since the last paint, and the brush circle depends on it.
  InstallCursor();
}

void ToolHost::DrawInactiveViewOverlay(OverlayPainter& painter, const CanvasViewGeometry& view) {
  if (Tool* tool = Current()) tool->DrawOverlayElsewhere(painter, view);
}

void ToolHost::OnToolDragEnter(const ToolInput& pointer) {
  const ToolInput input = WithinLimit(pointer);
  // Drags go to the move tool whichever tool is current.
  if (Tool* tool = tools_.ToolFor(kMoveTool)) tool->DragEnter(input);
}

void ToolHost::OnToolDragOver(const ToolInput& pointer) {
  const ToolInput input = WithinLimit(pointer);
  if (Tool* tool = tools_.ToolFor(kMoveTool)) tool->DragOver(input);
}

void ToolHost::OnToolDragLeave(const ToolInput& pointer) {
  const ToolInput input = WithinLimit(pointer);
  if (Tool* tool = tools_.ToolFor(kMoveTool)) tool->DragLeave(input);
}

void ToolHost::OnToolDrop(const ToolInput& pointer) {
  const ToolInput input = WithinLimit(pointer);
  if (Tool* tool = tools_.ToolFor(kMoveTool)) tool->Drop(input);
}

// ---- cursors --------------------------------------------------------------------

void ToolHost::InstallCursor(bool altHeld) {
  if (activeDocument_ == nullptr || activeView_ == nullptr) return;
  int tool = CurrentTool();
  if (temporary.load() && (temporaryTool == kHandTool || temporaryTool == kMoveTool)) {
    tool = temporaryTool;
    if (installedCursorTool_ == tool) return;
    installedCursorTool_ = tool;
    sourceCursorShown_ = false;
    brushCursorSize_ = 0;
    activeView_->InstallCursor(DescribeTool(tool).cursor, nullptr);
    return;
  }
  const ToolDescriptor& described = DescribeTool(tool);
  const bool source = altHeld && described.Has(kSourceCursorUnderAlt);
  const ToolCursorKind kind = described.cursor;
  if (source) {
    if (sourceCursorShown_ && installedCursorTool_ == tool) return;
    sourceCursorShown_ = true;
    installedCursorTool_ = tool;
    brushCursorSize_ = 0;
    activeView_->InstallCursor(ToolCursorKind::CloneSource, nullptr);
    return;
  }
  if (kind == ToolCursorKind::Brush) {
    const int size = BrushCursorSize(options_.brushDiameter, activeView_->Geometry().zoom);
    if (installedCursorTool_ == tool && brushCursorSize_ == size && !sourceCursorShown_) return;
    installedCursorTool_ = tool;
    sourceCursorShown_ = false;
    brushCursorSize_ = size;
    const BrushCursorMask mask = BuildBrushCursorMask(size);
    // The mask is a local, so the view must be finished with the pointer when this call returns.
    activeView_->InstallCursor(kind, &mask);
    return;
  }
  // The source flag matters here: after Alt is released the tool number still matches, yet its own
  // cursor has to come back.
  if (installedCursorTool_ == tool && !sourceCursorShown_) return;
  installedCursorTool_ = tool;
  sourceCursorShown_ = false;
  brushCursorSize_ = 0;
  activeView_->InstallCursor(kind, nullptr);
}

// ---- the modes ------------------------------------------------------------------

void ToolHost::EnterMode(int mode) {
  toolBeforeMode = CurrentTool();
  // Set before busy, so the gesture thread does not take the mode's busy flag for a gesture of the
  // earlier tool.
  currentTool.store(mode);
  busy.store(1);
}

void ToolHost::LeaveMode() {
  currentTool.store(toolBeforeMode);
  busy.store(0);
  installedCursorTool_ = 0;
  InstallCursor();
}

void ToolHost::LeaveFileQueueMode() {
  if (FileQueueModeCurrent()) LeaveMode();
}

void ToolHost::ShowMeasureReadouts(const QStringList& texts) { Frame().ShowMeasureReadouts(texts); }

}  // namespace lumaro
