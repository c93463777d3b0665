/*
 * Turns a click on the current pixel layer into a selection by colour. Press checks the layer
 * first, then lets the base class take the press as an outline drag, and only after that builds
 * the coverage from the clicked pixel and hands it to Combine as a source of spans.
 */
#include "tools/MagicWandTool.h"

#include "platform/MessagePrompt.h"
#include "selection/SetSelection.h"
#include "selection/WandCoverage.h"
#include "tools/ToolContext.h"

namespace lumaro {

void MagicWandTool::ApplyOptions(const ToolOptions& options) {
  SelectionTool::ApplyOptions(options);
  // A range outside 0..255 leaves the one there was.
  if (options.colourRange >= 0 && options.colourRange <= 255) tolerance_ = options.colourRange;
  contiguous_ = options.contiguous;
}

bool MagicWandTool::Press(const ToolInput& input) {
  ImageDocument* document = context_.ActiveDocument();
  if (!document) return false;
  const LayerPtr layer = document->Layers().GetCurrentLayer();
  if (!layer || layer->type != LayerType::Pixel) {
    ShowMessage(QStringLiteral("不能使用魔术棒工具! 目标必须是像素图层!"));
    return false;
  }
  if (BeginOutlineDrag(input)) return true;
  const PixelPoint at = input.ImagePoint();
  // A click beside the picture has no pixel to compare with, so it drops the selection instead;
  // the test also keeps the coordinates given to WandCoverage in range.
  if (at.x < 0 || at.y < 0 || at.x >= document->Width() || at.y >= document->Height()) {
    if (CurrentSelection(*document)) SetSelection(*document, nullptr, kRemovedSelection);
    Redraw();
    return false;
  }
  const WandCoverage wand(*layer, at.x, at.y, tolerance_, contiguous_);
  if (!wand.Valid()) {
    ShowMessage(QString::fromUtf16(kNoPixelsSelected));
    return false;
  }
  // The callback refers to the local wand, so it must not be kept beyond this call.
  Combine(wand.Bounds(), [&wand](const CanvasRect& clip, const SpanSink& span) { wand.Spans(clip, span); },
          QStringLiteral("魔棒选区"), true);
  return false;
}

}  // namespace lumaro
