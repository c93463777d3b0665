#include "tools/brush/DabPainter.h"

#include <algorithm>
#include <cstring>

#include "pixel/LookupTables.h"
#include "selection/SelectionMask.h"

namespace lumaro {

DabPainter::DabPainter(const DabSettings& settings, const DabMask& mask)
    : settings_(settings), mask_(mask), blur_(settings.opacity) {}

CanvasRect DabPainter::Paint(const StrokeRows& rows, int cx, int cy) {
  const int s = mask_.size;
  const CanvasRect dab = DabRect(cx, cy, s);
  CanvasRect rect = Intersection(dab, rows.Canvas().Document());
  // The brush and the clone stamp paint beyond the layer, which grows to take the stroke.
  if (settings_.kind != DabKind::Brush && settings_.kind != DabKind::Clone) rect = Intersection(rect, rows.LayerRect());
  if (rect.IsEmpty() || !rows) return {};
  const PercentTable& t = GetPercentTable();
  const int w = rect.Width();
  coverage_.assign(size_t(w) * size_t(rect.Height()), 0);
  results_.resize(coverage_.size() * 4);
  bool any = false;
  const bool cloning = CopiesFromSource(settings_.kind);
  if (cloning) {
    sourceRow_.assign(size_t(w) * 4, 0);
    sourceLeft_ = rect.left;
  }
  for (int y = rect.top; y < rect.bottom; ++y) {
    const uint8_t* stroke = rows.Stroke(y);
    if (cloning && settings_.source)
      settings_.source->ReadRow(y + settings_.sourceOffset.y, rect.left + settings_.sourceOffset.x, w, sourceRow_.data());
    for (int x = rect.left; x < rect.right; ++x) {
      const int m = mask_.At(x - dab.left, y - dab.top);
      if (m == 0) continue;
      const int c = stroke[int64_t(x) * kStrokeBytesPerPixel];
      const int grown = std::min(100, m + t(c, 100 - m));
      const int e = rows.HasSelection() ? t(grown, rows.SelectionValue(x, y)) : grown;
      const size_t i = size_t(y - rect.top) * size_t(w) + size_t(x - rect.left);
      coverage_[i] = uint8_t(grown);
      Result(rows, x, y, c != 0, e, results_.data() + 4 * i);
      any = true;
    }
  }
  if (!any) return {};
  std::unique_lock<std::mutex> lock;
  if (std::mutex* strokeLock = rows.Canvas().strokeLock) lock = std::unique_lock<std::mutex>(*strokeLock);
  for (int y = rect.top; y < rect.bottom; ++y) {
    uint8_t* stroke = rows.Stroke(y);
    for (int x = rect.left; x < rect.right; ++x) {
      const size_t i = size_t(y - rect.top) * size_t(w) + size_t(x - rect.left);
      if (coverage_[i] == 0) continue;
      uint8_t* pixel = stroke + int64_t(x) * kStrokeBytesPerPixel;
      if (pixel[0] == 0) ++touched_;
      pixel[0] = coverage_[i];
      std::memcpy(pixel + 1, results_.data() + 4 * i, 4);
    }
  }
  return rect;
}

void DabPainter::Result(const StrokeRows& rows, int x, int y, bool covered, int e, uint8_t* out) const {
  const uint8_t* layer = rows.Layer(x, y);
  // Where the selection leaves none of the stroke the pixel stays as it is.
  if (e == 0) {
    if (layer)
      std::memcpy(out, layer, 4);
    else
      std::memset(out, 0, 4);
    return;
  }
  static constexpr int kDx[8] = {-1, 1, 0, 0, -1, 1, -1, 1};
  static constexpr int kDy[8] = {0, 0, -1, 1, -1, -1, 1, 1};
  switch (settings_.kind) {
    case DabKind::Brush:
      BrushResult(layer, settings_.colour, e, out);
      return;
    case DabKind::Eraser:
      EraserResult(layer, e, out);
      return;
    case DabKind::Dodge:
      DodgeResult(layer, settings_.tone, e, out);
      return;
    case DabKind::Burn:
      BurnResult(layer, settings_.tone, e, out);
      return;
    case DabKind::SpongeAdd:
    case DabKind::SpongeRemove:
      SpongeResult(layer, settings_.kind == DabKind::SpongeAdd, e, out);
      return;
    case DabKind::Blur: {
      const uint8_t* centre = covered ? rows.Stroke(y) + int64_t(x) * kStrokeBytesPerPixel + 1 : layer;
      std::array<const uint8_t*, 8> neighbours{};
      for (int i = 0; i < 8; ++i) {
        const int nx = x + kDx[i], ny = y + kDy[i];
        if (!rows.Canvas().Document().Contains(nx, ny)) continue;
        const uint8_t* painted = rows.Stroke(ny) + int64_t(nx) * kStrokeBytesPerPixel + 1;
        const uint8_t* below = rows.Layer(nx, ny);
        neighbours[size_t(i)] = painted[3] > 0 ? painted : below && below[3] > 0 ? below : nullptr;
      }
      BlurResult(layer, centre, neighbours, blur_, e, out);
      return;
    }
    case DabKind::Clone:
    case DabKind::Heal:
      CloneResult(layer, sourceRow_.data() + 4 * int64_t(x - sourceLeft_), e, out);
      return;
    case DabKind::Sharpen: {
      std::array<const uint8_t*, 8> neighbours{};
      for (int i = 0; i < 8; ++i) {
        const uint8_t* n = rows.Layer(x + kDx[i], y + kDy[i]);
        neighbours[size_t(i)] = n && n[3] > 0 ? n : nullptr;
      }
      SharpenResult(layer, neighbours, e, out);
      return;
    }
  }
}

}  // namespace lumaro
