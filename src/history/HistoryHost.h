#pragma once
// What a history needs from its document besides the layer stack: the dirty
// flag, the canvas size, the refreshes after a jump, the curve editor's
// reactions, the wait cursor and the pause of the display worker. The
// document implements it; the defaults do nothing.

namespace lumaro {

// Pauses the document's display worker while the layer list changes as a
// whole. Pause returns once the worker is idle and will not start again until
// Resume.
class RenderPause {
 public:
  virtual ~RenderPause() = default;
  virtual void Pause() {}
  virtual void Resume() {}
};

class HistoryHost {
 public:
  virtual ~HistoryHost() = default;
  // The document has changes that were not saved.
  virtual void SetModified() {}
  // The canvas takes a new size (only called when it differs).
  virtual void SetCanvasSize(int width, int height) {
    (void)width;
    (void)height;
  }
  virtual void RefreshHistoryPalette() {}
  // Views and the navigator thumbnail after a jump asked to refresh them.
  virtual void RefreshViews() {}
  // The curve editor hides its handles (before any step but a curve edit).
  virtual void DropCurveHandles() {}
  // After a jump: the curve editor re-reads the current layer when the pen tool is current.
  virtual void AfterJump() {}
  // A tool gesture (or text entry) is in progress: the undo commands do nothing.
  virtual bool ToolBusy() const { return false; }
  virtual void BeginWaitCursor() {}
  virtual void EndWaitCursor() {}
  virtual RenderPause& DisplayPause() { return noPause_; }

 private:
  RenderPause noPause_;
};

}  // namespace lumaro
