#pragma once
// The measure tool: a line drawn over the document whose position, size,
// length and angle the options bar shows. The line stays after the gesture
// (bound to its document) until it is cleared, and its ends or the whole
// line can be dragged again.
#include "tools/Tool.h"
#include "tools/ToolOptions.h"

namespace lumaro {

class ToolContext;

// The button "清除" of the measure panel.
constexpr int kMeasureClearButton = 1124;

class MeasureTool : public Tool {
 public:
  explicit MeasureTool(ToolContext& context) : context_(context) {}

  enum class Drag { NewLine = 0, End = 1, Start = 2, WholeLine = 3 };

  bool Press(const ToolInput& input) override;
  void Move(const ToolInput& input) override;
  bool Release(const ToolInput& input) override;
  bool CaptureLost() override { return false; }
  void ApplyOptions(const ToolOptions& options) override;
  void OtherToolApplied() override { Clear(); }
  bool Command(int controlId) override;
  bool CommandAvailable(int controlId) const override { return controlId == kMeasureClearButton; }
  void DocumentClosing(ImageDocument* document) override;
  void DrawOverlay(OverlayPainter& painter, const CanvasViewGeometry& view) override;

  // Removes the line; the panel shows empty readouts.
  void Clear();
  bool HasLine() const { return exists_; }
  PixelPoint Start() const { return start_; }
  PixelPoint End() const { return end_; }
  Drag DragMode() const { return drag_; }
  // The readouts of the line now (empty ones without a line).
  QStringList Readouts() const;

 private:
  void ShowReadouts() const;

  ToolContext& context_;
  MeasureUnit unit_ = MeasureUnit::Centimetres;
  bool exists_ = false;       // a line has been drawn (and not cleared)
  bool drawing_ = false;      // the gesture shows a line
  ImageDocument* owner_ = nullptr;
  int ownerResolution_ = 0;
  int ownerWidth_ = 0;
  int ownerHeight_ = 0;
  PixelPoint start_, end_;    // document pixels
  Drag drag_ = Drag::NewLine;
  PixelPoint pressClient_;
  PixelPoint pressImage_;
  PixelPoint startAtPress_, endAtPress_;
};

}  // namespace lumaro
