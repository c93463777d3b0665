/*
 * Builds a new mask from a drawn shape and the current selection, then installs it with
 * SetSelection. The mode decides three things in turn: the new mask's rectangle, the values its
 * rows start with, and what the covered runs write. The old mask is only read, as the result goes
 * into a record of its own. An empty result normally ends in a message and the removal of the
 * selection.
 */
#include "selection/CombineSelection.h"

#include <algorithm>
#include <cstring>

#include "platform/MessagePrompt.h"
#include "selection/SelectionMask.h"
#include "selection/SetSelection.h"

namespace lumaro {
namespace {

// Nothing stays selected: the message, and the selection (if any) goes.
bool NothingSelected(ImageDocument& document) {
  ShowMessage(QString::fromUtf16(kNoPixelsSelected));
  // False tells the caller that nothing changed, as there was no selection to remove.
  if (!CurrentSelection(document)) return false;
  SetSelection(document, nullptr, kRemovedSelection);
  return true;
}

bool AnyNonZero(const MaskPixels& pixels) {
  const CanvasRect& r = pixels.Rect();
  for (int y = r.top; y < r.bottom; ++y) {
    const uint8_t* row = pixels.Row(y);
    for (int x = 0; x < r.Width(); ++x)
      if (row[x]) return true;
  }
  return false;
}

}  // namespace

bool CombineSelection(ImageDocument& document, const CanvasRect& target, const CoverageSpans& coverage,
                      CombineMode mode, const QString& name, bool alwaysInstall) {
  if (document.HasImage() != 1) return false;
  const CanvasRect whole{0, 0, document.Width(), document.Height()};
  const CanvasRect shape = Intersection(target, whole);
  const LayerPtr current = CurrentSelection(document);
  // With nothing to combine with, even Subtract and Intersect select the shape itself.
  if (!current) mode = CombineMode::New;
  const MaskPixels old = current ? MaskPixels(*current) : MaskPixels();
  const CanvasRect oldRect = old ? old.Rect() : CanvasRect{};

  CanvasRect rect;
  switch (mode) {
    case CombineMode::New: rect = shape; break;
    case CombineMode::Add: rect = Intersection(Enclosing(oldRect, shape), whole); break;
    case CombineMode::Subtract: rect = oldRect; break;
    case CombineMode::Intersect: rect = Intersection(oldRect, shape); break;
  }
  if (rect.IsEmpty()) return NothingSelected(document);
  LayerPtr mask = NewMaskRecord(document.Layers(), rect);
  if (!mask) return false;
  const MaskPixels pixels(*mask);
  if (!pixels) return false;
  for (int y = rect.top; y < rect.bottom; ++y) {
    uint8_t* row = pixels.Row(y);
    // Add and Subtract keep the old values outside the shape; New and Intersect start from zero,
    // so pixels outside it end up unselected.
    if (mode == CombineMode::Add || mode == CombineMode::Subtract)
      old.ReadRow(y, rect.left, rect.right, row);
    else
      std::memset(row, 0, size_t(rect.Width()));
  }
  pixels.ClearPadding(1);
  const CanvasRect clip = Intersection(rect, shape);
  if (!clip.IsEmpty())
    coverage(clip, [&](int y, int left, int right) {
      // The offset is not checked, so the coverage function must keep its runs inside clip.
      uint8_t* row = pixels.Row(y) + (left - rect.left);
      const size_t count = size_t(right - left);
      switch (mode) {
        case CombineMode::New:
        case CombineMode::Add: std::memset(row, 100, count); break;
        case CombineMode::Subtract: std::memset(row, 0, count); break;
        // Copying the old values instead of writing 100 preserves partly selected pixels.
        case CombineMode::Intersect: old.ReadRow(y, left, right, row); break;
      }
    });
  // alwaysInstall lets a New mask through even if it is all zero, but an empty rectangle has
  // already been turned away above.
  if (!(mode == CombineMode::New && alwaysInstall) && !AnyNonZero(pixels)) return NothingSelected(document);
  // A New shape that replaces an existing selection counts as a change.
  const int kind = mode == CombineMode::New && !current ? kNewSelection : kChangedSelection;
  SetSelection(document, mask, kind, name);
  return true;
}

}  // namespace lumaro
