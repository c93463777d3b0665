#pragma once
// What the selection tools share: the mode of the options bar (new, add,
// subtract, intersect), the combination of a drawn shape with the selection,
// the click that removes the selection, and the drag of the selection outline
// that a press on a selected pixel starts instead of a new shape.
#include <QString>

#include "selection/CombineSelection.h"
#include "tools/SelectionOutlineDrag.h"
#include "tools/Tool.h"
#include "tools/ToolOptions.h"

namespace lumaro {

class ToolContext;

// A drag shorter than this many client pixels is a click.
constexpr int kSelectionDragStart = 4;

// The client rectangle of the whole document, (0, 0) to (W, H); it may reach
// beyond the client area.
CanvasRect DisplayedImageArea(const CanvasViewGeometry& view);
// The point moved into the area, its right and bottom edges included.
PixelPoint ClampToArea(PixelPoint point, const CanvasRect& area);
// The distance between two points, truncated.
int PointDistance(PixelPoint a, PixelPoint b);

class SelectionTool : public Tool {
 public:
  explicit SelectionTool(ToolContext& context) : context_(context), outline_(context) {}

  void Move(const ToolInput& input) override;
  bool Release(const ToolInput& input) override;
  bool CaptureLost() override;
  void ApplyOptions(const ToolOptions& options) override { mode_ = options.selectionMode; }
  bool ActiveDocumentChanged(ImageDocument* document, bool busy) override;

 protected:
  // In the mode "新选区", a press on a selected pixel starts a drag of the
  // outline (true); the tool's own gesture does not run then.
  bool BeginOutlineDrag(const ToolInput& input);
  // The tool's own gesture: a move with the button held, and its end.
  virtual void Drag(const ToolInput& input) { (void)input; }
  virtual void Finish() {}
  // Forgets the gesture without changing the document.
  virtual void Abandon() { pressed_ = started_ = false; }

  // A press that may become a drawn shape: the pointer is held by the view
  // until EndDrawing. The tool sets started_ once the drag has begun.
  void BeginDrawing();
  // Ends the press: true when a shape was dragged (the tool applies it);
  // false after a click (handled here) or without a press.
  bool EndDrawing();

  // The shape's coverage over target, combined with the selection in the
  // tool's mode and recorded under name. True when the document changed.
  bool Combine(const CanvasRect& target, const CoverageSpans& coverage, const QString& name,
               bool alwaysInstall = false);
  // A click without a drag: in the mode "新选区" the selection goes.
  void Click();
  // The overlay is drawn again.
  void Redraw();
  void Capture(bool on);

  ToolContext& context_;
  SelectionMode mode_ = SelectionMode::New;
  bool pressed_ = false;
  bool started_ = false;

 private:
  SelectionOutlineDrag outline_;
};

}  // namespace lumaro
