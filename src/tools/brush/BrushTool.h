#pragma once
// The brush tools — brush, eraser, dodge/burn, sponge, blur, sharpen, the
// clone stamp and the healing brush — as one tool object: a press begins a
// stroke, moves add its points (kept on a line through the press point while
// Shift is held), and the release, Esc or the loss of the mouse grab apply it
// as one history state. The gesture thread paints the points into the
// StrokeLayer meanwhile, and the canvas shows the stroke through the
// document's preview source. The clone stamp and the healing brush copy from
// the source chosen with Alt+click, whose place a cross-hair shows while
// they paint; the healing brush heals what it painted when the stroke ends.
#include <QString>
#include <memory>
#include <mutex>

#include "tools/Tool.h"
#include "tools/ToolOptions.h"
#include "tools/brush/CloneSource.h"
#include "tools/brush/StrokeRasterizer.h"

namespace lumaro {

class CanvasViewControl;
class ToolContext;

// The name of the history state a tool's stroke records, by kind.
QString StrokeName(DabKind kind);

class BrushTool : public Tool {
 public:
  explicit BrushTool(ToolContext& context);
  ~BrushTool() override;

  bool Press(const ToolInput& input) override;
  void Move(const ToolInput& input) override;
  bool Release(const ToolInput& input) override;
  bool Escape() override;
  bool CaptureLost() override;
  void ApplyOptions(const ToolOptions& options) override;
  bool ActiveDocumentChanged(ImageDocument* document, bool busy) override;
  void DocumentClosing(ImageDocument* document) override;
  void DrawOverlay(OverlayPainter& painter, const CanvasViewGeometry& view) override;
  void DrawOverlayElsewhere(OverlayPainter& painter, const CanvasViewGeometry& view) override;
  bool HasContinuousWork() const override { return true; }
  void ContinuousWork(const std::function<bool()>& goOn) override { rasterizer_.Run(goOn); }

  const DabMask& Mask() const { return mask_; }
  bool Stroking() const { return document_ != nullptr; }
  const CloneSource& Source() const { return source_; }

 private:
  // The kind of the current tool with the options applied last.
  DabKind KindOf(int tool) const;
  // Whether the current layer takes the tool; shows the message when not.
  bool LayerTakes(int tool, const Layer& layer) const;
  // The clone stamp and healing brush: Alt+press chooses the source; a
  // press without a valid source is refused with the message. True when a
  // stroke may begin.
  bool PrepareSource(const ToolInput& input, ImageDocument& document, const Layer& layer, int tool);
  // Where the stroke's source pixels come from (clone and heal).
  void SetUpSource(DabSettings& settings) const;
  // Starts painting from first (see StrokeRasterizer::Begin) and shows the stroke.
  void BeginStroke(PixelPoint first, bool paintFirst);
  // Waits for the painting to end and applies what it painted.
  void ApplyPart();
  void AddPoint(PixelPoint point);
  void EndStroke();
  PixelPoint ImagePoint(const ToolInput& input) const;
  // The gesture thread painted an area: the canvas shows it soon.
  void Painted(const CanvasRect& area);
  // The view the gesture thread's painting is shown in (null: none).
  void ShowLiveIn(CanvasViewControl* view);
  void ShowPainted(int stroke);
  // The cross-hair follows the pointer at the source position.
  void MoveCrossHair(PixelPoint at);
  void DrawCrossHair(OverlayPainter& painter, const CanvasViewGeometry& view) const;

  ToolContext& context_;
  ToolOptions options_;
  DabMask mask_;
  StrokeRasterizer rasterizer_;
  std::mutex strokeLock_;

  // --- The stroke in progress (user-interface thread) ---
  ImageDocument* document_ = nullptr;
  CanvasViewGeometry view_;  // where the document was shown at the press
  PixelPoint press_;         // client pixels
  StrokeCanvas canvas_;
  DabKind kind_ = DabKind::Brush;
  CanvasRect dirty_;         // the dab rectangles of the points
  int stroke_ = 0;           // counts strokes, so late refreshes of an old one are dropped
  CloneSource source_;
  PixelPoint sourceOffset_;  // the source pixel of document pixel p is p + this
  bool showCrossHair_ = false;
  PixelPoint crossHair_;     // document pixels of the source document

  // --- Painted areas waiting to be shown (any thread) ---
  std::mutex pendingLock_;
  CanvasRect pending_;
  bool posted_ = false;
  CanvasViewControl* liveView_ = nullptr;
  int liveStroke_ = 0;
};

}  // namespace lumaro
