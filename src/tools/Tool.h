#pragma once
// One tool of the canvas (or a family of tools sharing one object): the
// ToolHost hands it the input of the active view while it is the current
// tool. Every entry does nothing unless a tool overrides it.
#include "tools/OverlayPainter.h"
#include "tools/ToolInput.h"

namespace lumaro {

class Tool {
 public:
  virtual ~Tool() = default;

  virtual void Press(const ToolInput& input) { (void)input; }
  virtual void Move(const ToolInput& input) { (void)input; }
  virtual void Release(const ToolInput& input) { (void)input; }
  virtual void DoubleClick(const ToolInput& input) { (void)input; }
  virtual void KeyDown(const ToolKey& key) { (void)key; }
  virtual void KeyUp(const ToolKey& key) { (void)key; }
  virtual void Character(const ToolKey& key) { (void)key; }
  // The view lost the mouse grab the gesture held.
  virtual void CaptureLost() {}
  // Called after the view has repainted.
  virtual void DrawOverlay(OverlayPainter& painter, const CanvasViewGeometry& view) { (void)painter, (void)view; }
  // Layers dragged between documents.
  virtual void DragEnter(const ToolInput& input) { (void)input; }
  virtual void DragOver(const ToolInput& input) { (void)input; }
  virtual void DragLeave(const ToolInput& input) { (void)input; }
  virtual void Drop(const ToolInput& input) { (void)input; }
};

}  // namespace lumaro
