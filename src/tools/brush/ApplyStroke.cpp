/*
 * Moves the pixels of a finished stroke from the stroke rows into the layer, healing them first
 * when asked. StrokeArea bounds the work, ChooseStrokePath picks patch or edit, and ApplyStroke
 * carries it out inside the document's ChangeLayers. In the stroke rows the first byte of a pixel
 * tells whether it was painted, and the next four are its new value. Whichever way it goes once
 * the rows are open, the area is zeroed at the end, ready for the next stroke.
 */
#include "tools/brush/ApplyStroke.h"

#include <algorithm>
#include <cstring>

#include "document/ImageDocument.h"
#include "platform/MessagePrompt.h"
#include "selection/SelectionMask.h"

namespace lumaro {
namespace {

// The alpha byte of a patch pixel the patch does not hold.
constexpr uint8_t kPatchNotHeld = 101;

// Widened before multiplying: 50,000 by 50,000 pixels is 2,500,000,000, more than a 32-bit int
// holds.
int64_t Area(const CanvasRect& rect) { return rect.IsEmpty() ? 0 : int64_t(rect.Width()) * int64_t(rect.Height()); }

bool Inside(const CanvasRect& inner, const CanvasRect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

void ClearStroke(const StrokeRows& rows, const CanvasRect& area) {
  for (int y = area.top; y < area.bottom; ++y)
    std::memset(rows.Stroke(y) + int64_t(area.left) * kStrokeBytesPerPixel, 0,
                size_t(area.Width()) * kStrokeBytesPerPixel);
}

// Swaps painted pixels into the layer and keeps the old ones in the patch. The patch covers only
// the area, so held starts at area.left and steps 4 bytes a pixel, while the stroke row is indexed
// by the document's x.
bool ApplyPatch(LayerManager& layers, const StrokeRows& rows, const CanvasRect& area, const QString& name) {
  const LayerPtr patch = layers.BeginPatch(area.left, area.top, area.right, area.bottom);
  if (!patch) return false;
  patch->SetPosition(area.left, area.top);
  const LayerRows backup(*patch);
  if (!backup) {
    // A patch once begun must be ended on failure too; 0 gives it up and 1 records it.
    layers.EndPatch(0);
    return false;
  }
  for (int y = area.top; y < area.bottom; ++y) {
    uint8_t* stroke = rows.Stroke(y);
    uint8_t* held = backup.Row(y);
    for (int x = area.left; x < area.right; ++x, held += 4) {
      uint8_t* painted = stroke + int64_t(x) * kStrokeBytesPerPixel;
      if (painted[0] == 0) {
        held[3] = kPatchNotHeld;
        continue;
      }
      uint8_t* pixel = rows.Layer(x, y);
      // The old value has to be saved before the new one overwrites it, as the layer is changed in
      // place.
      std::memcpy(held, pixel, 4);
      std::memcpy(pixel, painted + 1, 4);
      std::memset(painted, 0, kStrokeBytesPerPixel);
    }
  }
  layers.EndPatch(1, name);
  return true;
}

bool ApplyEdit(LayerManager& layers, const StrokeRows& rows, const CanvasRect& area, const FinishedStroke& stroke,
               int documentWidth, int documentHeight) {
  CanvasRect target = stroke.growsLayer ? Enclosing(rows.LayerRect(), area) : rows.LayerRect();
  // A layer of 5000 by 5000 holds 25,000,000 pixels, so it is announced and cut to the document.
  if (Area(target) > kMaxGrownLayerPixels) {
    ShowMessage(stroke.heal ? QStringLiteral("图层超过2千万像素,将会被裁切!")
                            : QStringLiteral("图层超过 20,000,000像素,将会被裁切!"));
    target = Intersection(target, CanvasRect{0, 0, documentWidth, documentHeight});
  }
  if (target.IsEmpty()) return false;
  const LayerPtr copy = layers.BeginEditRect(target.left, target.top, target.right, target.bottom, LayerType::Pixel);
  if (!copy) return false;
  const LayerRows out(*copy);
  if (!out) {
    layers.EndEdit(0);
    return false;
  }
  // The part of the old layer that survives. Each new row is zeroed first, so what lies outside
  // this part starts empty.
  const CanvasRect old = Intersection(rows.LayerRect(), target);
  for (int y = target.top; y < target.bottom; ++y) {
    uint8_t* row = out.Row(y);
    std::memset(row, 0, size_t(target.Width()) * 4);
    if (!old.IsEmpty() && y >= old.top && y < old.bottom)
      std::memcpy(row + 4 * int64_t(old.left - target.left), rows.Layer(old.left, y), size_t(old.Width()) * 4);
  }
  out.ClearPadding(4);
  // The stroke goes on after the old pixels, or they would cover it. For a tool that does not grow
  // the layer, anything painted outside it is dropped here.
  const CanvasRect painted = Intersection(area, target);
  for (int y = painted.top; y < painted.bottom; ++y) {
    const uint8_t* stroke = rows.Stroke(y);
    uint8_t* row = out.Row(y);
    for (int x = painted.left; x < painted.right; ++x) {
      const uint8_t* pixel = stroke + int64_t(x) * kStrokeBytesPerPixel;
      if (pixel[0] != 0) std::memcpy(row + 4 * int64_t(x - target.left), pixel + 1, 4);
    }
  }
  layers.EndEdit(1, stroke.name);
  return true;
}

// Asks before a long healing; true to go on.
bool HealingConfirmed(const CanvasRect& area) {
  // An area of 2000 by 1500 is 3,000,000 pixels and asks; one pixel fewer goes on without a
  // question. From 10,000,000 the text warns of a longer wait.
  const int64_t pixels = Area(area);
  if (pixels <= kLongHealPixels) return true;
  const QString text =
      pixels > kVeryLongHealPixels
          ? QStringLiteral("由于修补的面积比较大，可能需要花费1至2分钟的时间，是否继续进行修补处理?")
          : QStringLiteral("由于修补的面积比较大，可能需要多花费一些时间，是否继续进行修补处理?");
  return ShowMessage(text, PromptIcon::Question, PromptButtons::YesNo) == kAnswerYes;
}

}  // namespace

CanvasRect StrokeArea(const FinishedStroke& stroke, int documentWidth, int documentHeight) {
  CanvasRect area = stroke.dirty;
  // A dirty rectangle of 10, 10, 20, 20 becomes 10, 10, 21, 21, then loses whatever lies beyond
  // the document.
  if (stroke.dabSize > 1 && !area.IsEmpty()) ++area.right, ++area.bottom;
  return Intersection(area, CanvasRect{0, 0, documentWidth, documentHeight});
}

// A patch writes into the layer itself, so a history state holding that layer would change with
// it; such a layer gets an edit. Nothing is left when the rectangle the edit would fill is empty.
StrokePath ChooseStrokePath(ImageDocument& document, const StrokeCanvas& canvas, const FinishedStroke& stroke) {
  const CanvasRect area = StrokeArea(stroke, canvas.width, canvas.height);
  const CanvasRect layer = canvas.LayerRect();
  if (!area.IsEmpty() && !layer.IsEmpty() && Inside(area, layer) && Area(area) <= kPatchMaxPixels &&
      stroke.touched <= kPatchMaxTouched && !document.GetHistory().Holds(canvas.layer.get()))
    return StrokePath::Patch;
  const CanvasRect target = stroke.growsLayer ? Enclosing(layer, area) : layer;
  return target.IsEmpty() ? StrokePath::Nothing : StrokePath::Edit;
}

bool ApplyStroke(ImageDocument& document, const StrokeCanvas& canvas, const FinishedStroke& stroke) {
  const CanvasRect area = StrokeArea(stroke, canvas.width, canvas.height);
  const StrokePath path = ChooseStrokePath(document, canvas, stroke);
  // The question is put before the layers are changed, but a refusal is acted on inside, where the
  // stroke rows are open and can be cleared.
  const bool declined = stroke.heal && !HealingConfirmed(area);
  return document.ChangeLayers([&](LayerManager& layers) {
    // The layer shows itself again once the renderer goes on.
    document.SetPreviewSource(nullptr);
    const StrokeRows rows(canvas);
    if (!rows) return false;
    // A long healing the user declined, or one whose working memory could not be had, is dropped.
    if (declined || (stroke.heal && !HealStroke(rows, area, *stroke.heal))) {
      if (!declined) ShowMessage(QStringLiteral("申请的缓存太大了!"));
      ClearStroke(rows, area);
      return false;
    }
    bool recorded = false;
    if (path == StrokePath::Patch)
      recorded = ApplyPatch(layers, rows, area, stroke.name);
    else if (path == StrokePath::Edit)
      recorded = ApplyEdit(layers, rows, area, stroke, canvas.width, canvas.height);
    // A patch has zeroed the pixels it took, but an edit only reads them, and a failed attempt may
    // leave them all.
    ClearStroke(rows, area);
    return recorded;
  }, stroke.heal.has_value());
}

}  // namespace lumaro
