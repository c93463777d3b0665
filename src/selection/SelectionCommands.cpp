/*
 * Computes new selection masks from the current one, from a layer or from the document size, and
 * paints strokes along an outline. The mask commands share one path: work out a rectangle, let
 * BuildMask run a row callback over it, and pass the result to SetSelection, which records the
 * history step. Where nothing would stay selected, several of them go through Deselect instead.
 * StrokeOutline differs: it leaves the selection alone and edits the current layer inside
 * ChangeLayers. Old masks are only read, because the history steps hold on to them for undo.
 */
#include "selection/SelectionCommands.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "pixel/TentBlur.h"
#include "platform/FrameServices.h"
#include "platform/MessagePrompt.h"
#include "selection/BorderDistance.h"
#include "selection/SelectionMask.h"
#include "selection/SetSelection.h"

namespace lumaro {
namespace {

using namespace selection_texts;

constexpr int64_t kMaxStrokePixels = 20000000;

QString Text(const char16_t* text) { return QString::fromUtf16(text); }

// A negative by shrinks the rectangle, which ContractSelection relies on. Nothing is clipped here,
// so the result may reach outside the document.
CanvasRect Grow(const CanvasRect& r, int by) {
  return CanvasRect{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

CanvasRect DocumentRect(ImageDocument& document) { return CanvasRect{0, 0, document.Width(), document.Height()}; }

bool Active(ImageDocument& document) { return document.HasImage() == 1; }

// A new mask over rect whose rows fill(y, row) writes (width values each);
// null when the store refuses it.
template <typename Fill>
LayerPtr BuildMask(ImageDocument& document, const CanvasRect& rect, Fill fill) {
  // The new rows are not cleared, so fill must write every value of the row it gets. It is called
  // in document order from top to bottom, whatever the order of the rows in the store. An empty
  // rect also gives null, which callers treat as failure.
  LayerPtr mask = NewMaskRecord(document.Layers(), rect);
  if (!mask) return nullptr;
  const MaskPixels pixels(*mask);
  if (!pixels) return nullptr;
  for (int y = rect.top; y < rect.bottom; ++y) fill(y, pixels.Row(y));
  // The callbacks stop at the rectangle's width, so the rest of each stride would otherwise keep
  // whatever the block held.
  pixels.ClearPadding(1);
  return mask;
}

bool AnyAtLeast(const Layer& mask, int threshold) {
  const MaskPixels pixels(mask);
  if (!pixels) return false;
  const CanvasRect& r = pixels.Rect();
  for (int y = r.top; y < r.bottom; ++y) {
    const uint8_t* row = pixels.Row(y);
    for (int x = 0; x < r.Width(); ++x)
      if (row[x] >= threshold) return true;
  }
  return false;
}

// A mask that takes the place of another must be recorded as a change, so that undo brings the old
// one back instead of removing the selection.
int KindReplacing(ImageDocument& document) {
  return CurrentSelection(document) ? kChangedSelection : kNewSelection;
}

// The offsets of the stroke brush of width w, as one run [first, last] of
// columns per row offset: entry (k, l) of the w x w brush with h = w / 2 is
// set when the distance from (l, k) to (h, h) is at most h; it is stamped
// with (h, h) on the border pixel.
struct BrushRun {
  int dy;
  int first;
  int last;
};
// A disc has no gaps within a row, so its first and last column describe the row completely. Width
// 3 gives h = 1 and the runs (-1, 0, 0), (0, -1, 1), (1, 0, 0), a plus of five pixels. An even
// width is lopsided: width 2 also has h = 1 but only the offsets -1 and 0, so it reaches up and
// left of the border pixel but not down or right.
std::vector<BrushRun> StrokeBrushRuns(int width) {
  const int h = width / 2;
  std::vector<BrushRun> runs;
  for (int k = 0; k < width; ++k) {
    int first = width, last = -1;
    for (int l = 0; l < width; ++l) {
      const double d = std::sqrt(double((l - h) * (l - h) + (k - h) * (k - h)));
      if (d <= h) {
        first = std::min(first, l);
        last = std::max(last, l);
      }
    }
    if (first <= last) runs.push_back({k - h, first - h, last - h});
  }
  return runs;
}

}  // namespace

int FeatherLength(int radius) {
  if (radius <= 0) radius = 1;
  if (radius > 100) radius = 100;
  return int(float(radius) * 2.37f + 0.9f);
}

bool CanDeselect(ImageDocument& document) { return Active(document) && CurrentSelection(document) != nullptr; }

// The test that nothing is selected matters to Reselect, which installs its mask as a new
// selection; undoing that step leaves no selection at all.
bool CanReselect(ImageDocument& document) {
  return Active(document) && !CurrentSelection(document) &&
         document.Layers().ReselectMask(document.Width(), document.Height());
}

bool CanLayerToSelection(ImageDocument& document) {
  if (!Active(document)) return false;
  const LayerType type = document.Layers().CurrentType();
  return type == LayerType::Pixel || type == LayerType::Text || type == LayerType::Curve;
}

bool CanStrokeOutline(ImageDocument& document) {
  if (!Active(document)) return false;
  const LayerType type = document.Layers().CurrentType();
  // An empty layer has no alpha to trace, so it needs a selection to supply the outline.
  return type == LayerType::Pixel || (type == LayerType::Empty && CurrentSelection(document));
}

bool SelectAll(ImageDocument& document) {
  if (!Active(document)) return false;
  const CanvasRect rect = DocumentRect(document);
  LayerPtr mask = BuildMask(document, rect, [&](int, uint8_t* row) { std::memset(row, kSelectedValue, size_t(rect.Width())); });
  if (!mask) return false;
  SetSelection(document, mask, KindReplacing(document), QStringLiteral("全选"));
  return true;
}

// No name is passed because SetSelection gives a removal its own. It also keeps the removed mask,
// which is what Reselect later finds.
bool Deselect(ImageDocument& document) {
  if (!CurrentSelection(document)) return false;
  SetSelection(document, nullptr, kRemovedSelection);
  return true;
}

bool Reselect(ImageDocument& document) {
  if (!CanReselect(document)) return false;
  const LayerPtr saved = document.Layers().ReselectMask(document.Width(), document.Height());
  const MaskPixels old(*saved);
  if (!old) return false;
  const CanvasRect rect = old.Rect();
  // The values are copied into a fresh record, so the installed mask is not the one the removal
  // step in the history still holds.
  LayerPtr mask = BuildMask(document, rect, [&](int y, uint8_t* row) { std::memcpy(row, old.Row(y), size_t(rect.Width())); });
  if (!mask) return false;
  SetSelection(document, mask, kNewSelection, QStringLiteral("重新选择"));
  return true;
}

bool InvertSelection(ImageDocument& document) {
  const LayerPtr current = CurrentSelection(document);
  if (!current) return false;
  // Pixels outside this rectangle are fully selected and invert to 0, so the new mask can leave
  // them out. An empty rectangle means the whole document was selected, and inverting that is a
  // plain deselect.
  const CanvasRect rect = UnselectedBounds(current.get(), document.Width(), document.Height());
  if (rect.IsEmpty()) return Deselect(document);
  const MaskPixels old(*current);
  LayerPtr mask = BuildMask(document, rect, [&](int y, uint8_t* row) {
    old.ReadRow(y, rect.left, rect.right, row);
    // A feathered 30 becomes 70. Values above 100 are capped first, since the difference would
    // otherwise go negative and wrap in the byte. Columns the old mask does not cover were read as
    // 0 and become 100.
    for (int x = 0; x < rect.Width(); ++x) row[x] = uint8_t(kSelectedValue - std::min<int>(row[x], kSelectedValue));
  });
  if (!mask) return false;
  SetSelection(document, mask, kChangedSelection, QStringLiteral("选区反选"));
  return true;
}

bool FeatherSelection(ImageDocument& document, int radius) {
  const LayerPtr current = CurrentSelection(document);
  if (!current) return false;
  const CanvasRect bounds = MaskBounds(*current);
  // A mask holding only zeros is removed rather than blurred, and that removal counts as a change.
  if (bounds.IsEmpty()) {
    Deselect(document);
    ShowMessage(Text(kNothingSelected));
    return true;
  }
  WaitCursor wait(document.Services().Frame());
  int length = FeatherLength(radius);
  // The blur spreads values beyond the old edge, so the mask is enlarged by the full blur length
  // first: radius 2 gives length 5 and five more pixels on each side, as far as the document
  // reaches.
  const CanvasRect rect = Intersection(Grow(bounds, length), DocumentRect(document));
  if (rect.IsEmpty()) return false;
  const MaskPixels old(*current);
  LayerPtr mask = BuildMask(document, rect, [&](int y, uint8_t* row) { old.ReadRow(y, rect.left, rect.right, row); });
  if (!mask) return false;
  // Clipping to the document can leave a rectangle narrower or lower than the blur length, so the
  // length is cut to fit both passes. The rectangle keeps the size it got from the uncut length.
  length = std::min({length, rect.Width(), rect.Height()});
  {
    const MaskPixels pixels(*mask);
    const uint64_t stride = pixels.Stride();
    // Row pass into temporary rows of the same layout (every byte a row
    // pass writes is read back, so they are not cleared), column pass back.
    const std::unique_ptr<uint8_t[]> rows(new uint8_t[size_t(stride * uint64_t(rect.Height()))]);
    for (int y = rect.top; y < rect.bottom; ++y) {
      // The temporary rows use the same stored order and stride as the mask, so the column pass
      // can walk both buffers with one step.
      const uint64_t offset = uint64_t(StoredRowOf(rect.top, rect.Height(), y)) * stride;
      TentBlur1D(rows.get() + offset, pixels.Row(y), rect.Width(), length, 1);
    }
    // The bottom document row is the first one in memory, so both pointers start at the lowest
    // address and the stride is positive.
    TentBlurColumns(pixels.Row(rect.bottom - 1), rows.get(), rect.Width(), rect.Height(), length,
                    ptrdiff_t(stride));
  }
  // Blurring a small selection can push all its values below 50. The mask is installed even so,
  // and the user is told that no outline will show.
  const bool visible = AnyAtLeast(*mask, kVisibleThreshold);
  SetSelection(document, mask, kChangedSelection, QStringLiteral("羽化"));
  if (!visible) ShowMessage(Text(kFeatherInvisible));
  return true;
}

bool ExpandSelection(ImageDocument& document, int amount) {
  const LayerPtr current = CurrentSelection(document);
  if (!current) return false;
  WaitCursor wait(document.Services().Frame());
  const CanvasRect bounds = MaskBounds(*current);
  const int a = std::clamp(amount, 0, 50);
  // The rectangle grows by the clamped amount, so room is made for at most 50 pixels on each side.
  const CanvasRect rect = Intersection(Grow(bounds, a), DocumentRect(document));
  const MaskPixels old(*current);
  if (rect.IsEmpty() || !old) {
    ShowMessage(Text(kExpandInvisible));
    return Deselect(document);
  }
  // One byte per pixel of rect, rows from the top without padding; the callback below indexes it
  // that way, unlike the bottom-up mask.
  const std::vector<uint8_t> marks = MarkNearBorder(old, bounds, rect, a - 1);
  bool visible = false;
  LayerPtr mask = BuildMask(document, rect, [&](int y, uint8_t* row) {
    old.ReadRow(y, rect.left, rect.right, row);
    const uint8_t* marked = marks.data() + size_t(y - rect.top) * size_t(rect.Width());
    for (int x = 0; x < rect.Width(); ++x) {
      // The result is hard-edged: an old value of 50 or more becomes 100, and a fainter one
      // becomes 0 unless its pixel is marked. A feathered edge does not survive.
      row[x] = marked[x] || row[x] >= kVisibleThreshold ? kSelectedValue : 0;
      visible |= row[x] != 0;
    }
  });
  if (!mask) return false;
  if (!visible) ShowMessage(Text(kExpandInvisible));
  SetSelection(document, mask, kChangedSelection, QStringLiteral("扩展选区"));
  return true;
}

bool ContractSelection(ImageDocument& document, int amount) {
  const LayerPtr current = CurrentSelection(document);
  if (!current) return false;
  const CanvasRect bounds = MaskBounds(*current);
  // The test uses the amount before clamping. A selection 10 pixels wide is removed by 5 (10 - 10
  // = 0), while 4 leaves two columns. The 64-bit arithmetic keeps the doubling from overflowing.
  if (int64_t(bounds.Width()) - 2 * int64_t(amount) <= 0 || int64_t(bounds.Height()) - 2 * int64_t(amount) <= 0)
    return Deselect(document);
  WaitCursor wait(document.Services().Frame());
  const int a = std::clamp(amount, 0, 50);
  // Cannot be empty: the clamped amount is no larger than a positive amount that passed the test
  // above, and a negative one becomes 0.
  const CanvasRect rect = Grow(bounds, -a);
  const MaskPixels old(*current);
  if (!old) return false;
  const std::vector<uint8_t> marks = MarkNearBorder(old, bounds, rect, a - 1);
  bool visible = false;
  LayerPtr mask = BuildMask(document, rect, [&](int y, uint8_t* row) {
    old.ReadRow(y, rect.left, rect.right, row);
    const uint8_t* marked = marks.data() + size_t(y - rect.top) * size_t(rect.Width());
    for (int x = 0; x < rect.Width(); ++x) {
      // The reverse of expanding: marked pixels are cleared, and the others stay only if they were
      // at least 50, then at the full 100.
      row[x] = row[x] < kVisibleThreshold || marked[x] ? 0 : kSelectedValue;
      visible |= row[x] != 0;
    }
  });
  if (!mask) return false;
  if (!visible) ShowMessage(Text(kContractInvisible));
  SetSelection(document, mask, kChangedSelection, QStringLiteral("收缩选区"));
  return true;
}

bool LayerToSelection(ImageDocument& document) {
  if (!CanLayerToSelection(document)) return false;
  LayerManager& layers = document.Layers();
  const LayerPtr layer = layers.GetCurrentLayer();
  const CanvasRect whole = DocumentRect(document);
  LayerPtr mask;
  if (layer->type == LayerType::Pixel) {
    const CanvasRect rect = Intersection(layer->GetBounds(), whole);
    const LayerRows source(*layer);
    if (rect.IsEmpty() || !source) {
      ShowMessage(Text(kNothingSelected));
      return false;
    }
    mask = BuildMask(document, rect, [&](int y, uint8_t* row) {
      const uint8_t* pixels = source.Row(y) + 4 * size_t(rect.left - source.Rect().left);
      // The fourth byte of a pixel is its alpha, which carries over directly as the selection
      // value with 100 as the ceiling.
      for (int x = 0; x < rect.Width(); ++x) row[x] = std::min<uint8_t>(pixels[4 * x + 3], kSelectedValue);
    });
  } else {
    // Text and curve layers: the coverage bits, a curve drawn filled.
    const int filled = layer->filled;
    // Rendering comes before the mapping below, because the coverage is read from the buffer the
    // renderer fills.
    if (layer->type == LayerType::Text) {
      layers.Renderer().RenderText(*layer);
    } else {
      // An outline-only curve would select just its line, so it is drawn filled for the moment;
      // the old setting is put back further down.
      layer->filled = 1;
      layers.Renderer().RenderCurve(*layer);
    }
    const LayerRows bits(*layer);
    const auto covered = [&](int x, int y) {
      const int column = x - bits.Rect().left;
      // One bit per pixel, the leftmost in the highest bit: column 10 is byte 1, shifted right by
      // 5.
      return (bits.Row(y)[column >> 3] >> (7 - (column & 7))) & 1;
    };
    CanvasRect rect;
    if (bits) {
      const CanvasRect area = Intersection(bits.Rect(), whole);
      // The edges start inside out, so if no bit is set left stays at or beyond right and rect
      // remains empty.
      int left = area.right, right = area.left, top = area.bottom, bottom = area.top;
      for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
          if (covered(x, y)) {
            left = std::min(left, x);
            right = std::max(right, x + 1);
            top = std::min(top, y);
            bottom = y + 1;
          }
      if (left < right) rect = CanvasRect{left, top, right, bottom};
    }
    if (!rect.IsEmpty())
      mask = BuildMask(document, rect, [&](int y, uint8_t* row) {
        for (int x = rect.left; x < rect.right; ++x) row[x - rect.left] = covered(x, y) ? kSelectedValue : 0;
      });
    // This has to follow the mask, which reads the filled bits, and precede the returns below, so
    // that the curve gets its own look back even when nothing was selected or the mask failed.
    if (layer->type == LayerType::Curve) {
      layer->filled = filled;
      layers.Renderer().RenderCurve(*layer);
      document.RequestRedraw();
    }
    if (rect.IsEmpty()) {
      ShowMessage(Text(kNothingSelected));
      return false;
    }
  }
  if (!mask) return false;
  SetSelection(document, mask, KindReplacing(document), QStringLiteral("将图层转换为选区"));
  return true;
}

bool StrokeOutline(ImageDocument& document, uint32_t colour, int width, int opacity) {
  if (!CanStrokeOutline(document)) return false;
  LayerManager& layers = document.Layers();
  const LayerPtr layer = layers.GetCurrentLayer();
  const LayerPtr selection = CurrentSelection(document);
  width = std::clamp(width, 1, 50);
  opacity = std::clamp(opacity, 0, 100);
  const int h = width / 2;
  const CanvasRect whole = DocumentRect(document);
  const CanvasRect layerRect = layer->type == LayerType::Pixel ? layer->GetBounds() : CanvasRect{};
  CanvasRect target;
  if (selection) {
    // The stroke is confined to the document, but the layer's own rectangle is added afterwards,
    // so layer pixels lying outside the document are kept. For an empty layer that rectangle
    // counts as absent.
    target = Enclosing(Intersection(Grow(MaskRect(*selection), h), whole), layerRect);
  } else {
    // The brush reaches at most h pixels from a border pixel, so this margin holds the whole
    // stroke. It may extend past the document.
    target = Grow(layerRect, h);
  }
  // 5000 x 4000 is exactly the limit and still passes. Beyond it the target is cut to the
  // document, which also drops layer pixels outside.
  if (int64_t(target.Width()) * int64_t(target.Height()) > kMaxStrokePixels) {
    ShowMessage(Text(kStrokeClipped));
    target = Intersection(target, whole);
  }
  if (target.IsEmpty()) return false;
  const std::vector<BrushRun> brush = StrokeBrushRuns(width);
  // Stored order is blue, green, red, alpha: colour 0x000080FF gives the bytes 0, 128, 255 and
  // then the opacity.
  const uint8_t pixel[4] = {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour), uint8_t(opacity)};
  return document.ChangeLayers(
      [&](LayerManager& manager) {
        // Fetched before the edit begins, because the old pixels are read from this record while
        // the copy is written.
        const LayerPtr original = manager.GetCurrentLayer();
        const LayerPtr copy = manager.BeginEditRect(target.left, target.top, target.right, target.bottom,
                                                    LayerType::Pixel);
        if (!copy) return false;
        const LayerRows out(*copy);
        const LayerRows in = original->type == LayerType::Pixel ? LayerRows(*original) : LayerRows();
        if (!out) {
          manager.EndEdit(0);
          return false;
        }
        // The old pixels where the layer covers the position, else transparent.
        const CanvasRect overlap = in ? Intersection(in.Rect(), target) : CanvasRect{};
        for (int y = target.top; y < target.bottom; ++y) {
          uint8_t* row = out.Row(y);
          std::memset(row, 0, size_t(out.Stride()));
          if (y >= overlap.top && y < overlap.bottom && !overlap.IsEmpty())
            std::memcpy(row + 4 * size_t(overlap.left - target.left), in.Row(y) + 4 * size_t(overlap.left - in.Rect().left),
                        4 * size_t(overlap.Width()));
        }
        // Overwrites all four bytes instead of blending, so overlapping stamps do not build up and
        // the opacity holds evenly along the stroke. Each run is clipped to the target; one that
        // lies wholly outside has first > last and draws nothing.
        const auto stamp = [&](int bx, int by) {
          for (const BrushRun& run : brush) {
            const int y = by + run.dy;
            if (y < target.top || y >= target.bottom) continue;
            const int first = std::max(bx + run.first, target.left);
            const int last = std::min(bx + run.last, target.right - 1);
            uint8_t* row = out.Row(y);
            for (int x = first; x <= last; ++x) std::memcpy(row + 4 * size_t(x - target.left), pixel, 4);
          }
        };
        if (selection) {
          const MaskPixels mask(*selection);
          if (mask) {
            const CanvasRect& r = mask.Rect();
            for (int y = r.top; y < r.bottom; ++y)
              for (int x = r.left; x < r.right; ++x) {
                if (mask.At(x, y) == 0) continue;
                // A border pixel is a non-zero one at the mask's edge or with a zero directly
                // beside, above or below it; diagonal neighbours do not count. Any value above 0
                // is inside here, so a feathered selection is stroked along its faint outer rim,
                // not at the 50 line.
                if (y == r.top || y == r.bottom - 1 || x == r.left || x == r.right - 1 || mask.At(x - 1, y) == 0 ||
                    mask.At(x + 1, y) == 0 || mask.At(x, y - 1) == 0 || mask.At(x, y + 1) == 0)
                  stamp(x, y);
              }
          }
        } else if (in) {
          const CanvasRect& r = in.Rect();
          // Reads the original layer, not the copy, so pixels already stamped cannot turn into new
          // borders. It has no range check.
          const auto alpha = [&](int x, int y) { return in.Row(y)[4 * size_t(x - r.left) + 3]; };
          for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
              if (alpha(x, y) == 0) continue;
              // The edge tests must come first: they end the condition before a neighbour outside
              // the layer would be read.
              if (y == r.top || y == r.bottom - 1 || x == r.left || x == r.right - 1 || alpha(x - 1, y) == 0 ||
                  alpha(x + 1, y) == 0 || alpha(x, y - 1) == 0 || alpha(x, y + 1) == 0)
                stamp(x, y);
            }
        }
        manager.EndEdit(1, QStringLiteral("描边"));
        return true;
      },
      true);
}

}  // namespace lumaro
