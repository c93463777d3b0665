/*
 * Drags an existing selection on top of the lasso's behaviour. A press on a selected pixel stores
 * the document, view, layer and mask; each move that counts builds a new preview from them, and
 * EndDrag heals or restores the display before it clears them. A non-null document_ marks the
 * drag: while it is null, moves, releases, lost capture and document changes go to the lasso.
 * Healing here only fills the coverage bytes and leaves the rest to ApplyStroke.
 */
#include "tools/brush/PatchTool.h"

#include <algorithm>
#include <memory>

#include "document/ImageDocument.h"
#include "platform/MessagePrompt.h"
#include "selection/SelectionMask.h"
#include "selection/SetSelection.h"
#include "tools/CanvasViewControl.h"
#include "tools/ToolContext.h"
#include "tools/brush/ApplyStroke.h"
#include "tools/brush/PatchPreviewSource.h"
#include "view/CanvasRenderer.h"

namespace lumaro {
namespace {

// The preview repaints the moved selection widened by this.
constexpr int kPreviewMargin = 2;

CanvasRect Moved(const CanvasRect& rect, PixelPoint by) {
  return {rect.left + by.x, rect.top + by.y, rect.right + by.x, rect.bottom + by.y};
}

CanvasRect Widened(const CanvasRect& rect, int by) {
  return {rect.left - by, rect.top - by, rect.right + by, rect.bottom + by};
}

}  // namespace

PatchTool::PatchTool(ToolContext& context) : LassoTool(context, QStringLiteral("修补工具选区")) {}

void PatchTool::ApplyOptions(const ToolOptions& options) {
  LassoTool::ApplyOptions(options);
  toDestination_ = options.patchTarget == 1;
}

bool PatchTool::Press(const ToolInput& input) {
  ImageDocument* document = context_.ActiveDocument();
  if (!document || document->HasImage() != 1) return false;
  const LayerPtr mask = CurrentSelection(*document);
  const PixelPoint at = input.ImagePoint();
  if (!mask || MaskPixels(*mask).At(at.x, at.y) == 0) return LassoTool::Press(input);
  const LayerPtr layer = document->Layers().GetCurrentLayer();
  // Tested only after the lasso had its turn, so a new selection can still be drawn while another
  // type of layer is current.
  if (!layer || layer->type != LayerType::Pixel) {
    ShowMessage(QStringLiteral("当前图层不能被修补!"));
    return false;
  }
  document_ = document;
  // The geometry of the press is kept, and Shift and Heal convert with it until the drag ends.
  view_ = input.view;
  press_ = input.point;
  offset_ = {};
  moved_ = false;
  layer_ = layer;
  mask_ = mask;
  shown_ = {};
  context_.SetOutlineAnimated(false);
  Capture(true);
  return true;
}

PixelPoint PatchTool::Shift() const { return view_.ClientDistanceToImage(offset_); }

void PatchTool::Move(const ToolInput& input) {
  if (!document_) {
    LassoTool::Move(input);
    return;
  }
  offset_ = {input.point.x - press_.x, input.point.y - press_.y};
  // Once set, this stays set: a pointer brought back to the press point still refreshes the
  // preview, now with no shift, and the release still heals.
  if (offset_.x != 0 || offset_.y != 0) moved_ = true;
  if (moved_) ShowPreview();
}

void PatchTool::ShowPreview() {
  const PixelPoint shift = Shift();
  document_->SetPreviewSource(std::make_shared<PatchPreviewSource>(document_->Layers().Store(), layer_, mask_, shift,
                                                                   toDestination_));
  const CanvasRect selection = MaskRect(*mask_);
  const CanvasRect now = toDestination_ ? Widened(Moved(selection, shift), kPreviewMargin) : selection;
  // The area shown before is repainted too, or the moved pixels would stay visible where the drag
  // has left. Toward the destination, a selection over columns 10 to 20 moved by 5 and then by 8
  // shows 13 to 27, then 16 to 30, so the second request covers 13 to 30.
  document_->RequestPreview(kRenderPreview, shown_.IsEmpty() ? now : Enclosing(shown_, now));
  shown_ = now;
}

bool PatchTool::Release(const ToolInput& input) {
  if (!document_) return LassoTool::Release(input);
  EndDrag(true);
  return false;
}

bool PatchTool::CaptureLost() {
  if (!document_) return LassoTool::CaptureLost();
  EndDrag(true);
  return false;
}

bool PatchTool::ActiveDocumentChanged(ImageDocument* document, bool busy) {
  if (!document_) return LassoTool::ActiveDocumentChanged(document, busy);
  // A change of document drops the drag without healing.
  EndDrag(false);
  return false;
}

void PatchTool::DocumentClosing(ImageDocument* document) {
  if (document_ && document == document_) EndDrag(false);
}

void PatchTool::EndDrag(bool apply) {
  ImageDocument* document = document_;
  const bool moved = moved_;
  Capture(false);
  // Heal runs only for a drag that moved and is to be applied. If it is not run or returns false,
  // the preview is removed and all is redrawn; a press that never moved has set no preview and
  // skips this.
  if (!(apply && moved && Heal()) && moved) {
    document->SetPreviewSource(nullptr);
    document->RequestFullRedraw();
  }
  // Cleared only here, because Heal and Shift still read the drag's members above.
  document_ = nullptr;
  layer_.reset();
  mask_.reset();
  context_.SetOutlineAnimated(true);
  Redraw();
}

bool PatchTool::Heal() {
  ImageDocument& document = *document_;
  const PixelPoint shift = Shift();
  // The texture offset is the difference of these two converted points, while the selection moves
  // by the converted distance, the same one the preview used.
  const PixelPoint from = view_.ClientToImage(press_);
  const PixelPoint to = view_.ClientToImage({press_.x + offset_.x, press_.y + offset_.y});
  // Source: the selected area takes the texture from where it was dragged
  // to. Destination: the place dragged to takes it from the selected area,
  // weighted by the selection moved there.
  HealingSource source;
  PixelPoint healedShift{0, 0};
  if (toDestination_) {
    // The offset leads from a healed pixel to its texture. Pressed at image column 100 and
    // released at 130, it is -30 toward the destination, which looks back to the selected area,
    // and +30 from the source.
    source.offset = {from.x - to.x, from.y - to.y};
    source.selectionShift = shift;
    healedShift = shift;
  } else {
    source.offset = {to.x - from.x, to.y - from.y};
  }
  const std::optional<StrokeCanvas> prepared = StrokeCanvasOf(document, layer_, mask_, nullptr);
  if (!prepared) return false;
  const StrokeCanvas& canvas = *prepared;
  // The healed area: the selection's values, where they fall on the layer.
  const CanvasRect healed =
      Intersection(Intersection(Moved(MaskRect(*mask_), healedShift), canvas.Document()), canvas.LayerRect());
  int64_t touched = 0;
  {
    // The block ends these mappings before ApplyStroke starts.
    const StrokeRows rows(canvas);
    const MaskPixels values(*mask_);
    if (!rows || !values) return false;
    for (int y = healed.top; y < healed.bottom; ++y) {
      uint8_t* stroke = rows.Stroke(y);
      for (int x = healed.left; x < healed.right; ++x) {
        // The mask is read back at its original place: with a shift of 30, pixel 130 takes the
        // value of column 100. The cap keeps the byte within the coverage range, and a value of 0
        // leaves the pixel out of the region.
        const int v = std::min<int>(values.At(x - healedShift.x, y - healedShift.y), 100);
        if (v == 0) continue;
        stroke[int64_t(x) * kStrokeBytesPerPixel] = uint8_t(v);
        ++touched;
      }
    }
  }
  // No coverage byte has been written in this case, so the StrokeLayer needs no clearing.
  if (touched == 0) return false;
  FinishedStroke stroke{healed, 1, touched, true, QStringLiteral("修补工具"), source};
  ApplyStroke(document, canvas, stroke);
  return true;
}

}  // namespace lumaro
