#pragma once
// One tool of the canvas (or a family of tools sharing one object). The
// ToolHost decides from its busy flag which entry a pointer or key event
// reaches; the tool answers whether its gesture goes on. Every entry does
// nothing unless a tool overrides it.
#include <functional>
#include "tools/OverlayPainter.h"
#include "tools/ToolInput.h"

namespace lumaro {

class ImageDocument;
struct ToolOptions;

class Tool {
 public:
  virtual ~Tool() = default;

  // A press while no gesture runs. True when a gesture began (the host is
  // busy until the tool ends it).
  virtual bool Press(const ToolInput& input) { (void)input; return false; }
  // A press while this tool's gesture runs (an open frame, text editing).
  // True while the gesture goes on.
  virtual bool PressWhileBusy(const ToolInput& input) { (void)input; return true; }
  // A move while the gesture runs.
  virtual void Move(const ToolInput& input) { (void)input; }
  // A move while no gesture runs.
  virtual void Hover(const ToolInput& input) { (void)input; }
  // The release while the gesture runs. True while the gesture goes on
  // (gestures that end with a key, a double-click or a command).
  virtual bool Release(const ToolInput& input) { (void)input; return false; }
  // A double-click while the gesture runs. True while it goes on.
  virtual bool DoubleClick(const ToolInput& input) { (void)input; return true; }
  // A key going down; true when the tool took it (the host's own key rules
  // are then skipped). busy tells whether a gesture runs.
  virtual bool KeyDown(const ToolKey& key, bool busy) { (void)key, (void)busy; return false; }
  virtual void KeyUp(const ToolKey& key) { (void)key; }
  // A character other than Esc; true when the tool took it.
  virtual bool Character(const ToolKey& key) { (void)key; return false; }
  // Esc typed while the gesture runs. True while it goes on.
  virtual bool Escape() { return true; }
  // The view lost the mouse grab while the gesture runs. True while it goes on.
  virtual bool CaptureLost() { return false; }
  // A command button of the tool's options panel (by control id); false when
  // the tool has no such command. Available tells whether the button is enabled.
  virtual bool Command(int controlId) { (void)controlId; return false; }
  virtual bool CommandAvailable(int controlId) const { (void)controlId; return false; }
  // The options bar's settings for this tool.
  virtual void ApplyOptions(const ToolOptions& options) { (void)options; }
  // Another tool's options are being applied (this one stops being current).
  virtual void OtherToolApplied() {}
  // The tool stops being current (called before the switch).
  virtual void Deselect() {}
  // The active document changed (null: none is left). busy tells whether
  // this tool's gesture runs; the answer is whether it still does.
  virtual bool ActiveDocumentChanged(ImageDocument* document, bool busy) { (void)document; return busy; }
  // A document is closing: forget what belongs to it.
  virtual void DocumentClosing(ImageDocument* document) { (void)document; }
  // Called after the view has repainted, for the current tool.
  virtual void DrawOverlay(OverlayPainter& painter, const CanvasViewGeometry& view) { (void)painter, (void)view; }
  // The same after a view other than the active one has repainted (the
  // clone stamp's source view).
  virtual void DrawOverlayElsewhere(OverlayPainter& painter, const CanvasViewGeometry& view) {
    (void)painter, (void)view;
  }
  // Layers dragged between documents.
  virtual void DragEnter(const ToolInput& input) { (void)input; }
  virtual void DragOver(const ToolInput& input) { (void)input; }
  virtual void DragLeave(const ToolInput& input) { (void)input; }
  virtual void Drop(const ToolInput& input) { (void)input; }

  // Work that goes on for as long as the gesture lasts (the stroke of the
  // brush tools): run on the gesture thread, not the user-interface thread,
  // while goOn() holds; the tool shares with the user-interface thread only
  // what it guards itself. A tool without such work answers false.
  virtual bool HasContinuousWork() const { return false; }
  virtual void ContinuousWork(const std::function<bool()>& goOn) { (void)goOn; }
};

}  // namespace lumaro
