#pragma once
// The patch tool ("修补工具"): a press outside the selection draws a new one
// like the lasso ("修补工具选区"); a press on a selected pixel drags the
// selection. At the release the selected area is healed from the place it
// was dragged to (source, "源"), or the place it was dragged to is healed
// from the selected area (destination, "目标"), as one history state.
#include "layers/Layer.h"
#include "tools/LassoTool.h"

namespace lumaro {

class PatchTool : public LassoTool {
 public:
  explicit PatchTool(ToolContext& context);

  bool Press(const ToolInput& input) override;
  void Move(const ToolInput& input) override;
  bool Release(const ToolInput& input) override;
  bool CaptureLost() override;
  void ApplyOptions(const ToolOptions& options) override;
  bool ActiveDocumentChanged(ImageDocument* document, bool busy) override;
  void DocumentClosing(ImageDocument* document) override;

  bool Dragging() const { return document_ != nullptr; }

 private:
  // The drag in document pixels, truncated.
  PixelPoint Shift() const;
  void ShowPreview();
  // Heals as the drag says (when the pointer moved) and ends the drag.
  void EndDrag(bool apply);
  bool Heal();

  bool toDestination_ = false;
  ImageDocument* document_ = nullptr;  // while a drag runs
  CanvasViewGeometry view_;
  PixelPoint press_;   // client pixels
  PixelPoint offset_;  // client pixels from the press
  bool moved_ = false;
  LayerPtr layer_;
  LayerPtr mask_;
  CanvasRect shown_;   // the area the preview changed last
};

}  // namespace lumaro
