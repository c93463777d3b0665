#include "tools/brush/DabPainter.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "pixel/LookupTables.h"
#include "pixel/RowRanges.h"
#include "selection/SelectionMask.h"
#include "tools/brush/DabWideKernels.h"

namespace lumaro {
namespace {

// The new coverage of a run's pixels, min(100, m + c x (100 - m) / 100), and
// the effective coverage, scaled by the selection value (selection null: no
// selection); both 0 where the mask value is 0. With keepSame, both are 0
// too where the coverage stays as it is: a result that depends only on the
// layer and the coverage would come out as the StrokeLayer already has it.
// Gives the pixels painted whose coverage was 0.
int64_t CoverageRun(const uint8_t* mask, const uint8_t* stroke, const uint8_t* selection, int count, bool keepSame,
                    uint8_t* grown, uint8_t* e) {
  int64_t fresh = 0;
  const int done = CoverageRunWide(mask, stroke, selection, count, keepSame, grown, e, fresh);
  const PercentTable& t = GetPercentTable();
  for (int i = done; i < count; ++i) {
    const int m = mask[i];
    const int c = stroke[int64_t(i) * kStrokeBytesPerPixel];
    const int g = std::min(100, m + t(c, 100 - m));
    if (m == 0 || (keepSame && g == c)) {
      grown[i] = e[i] = 0;
      continue;
    }
    fresh += c == 0;
    grown[i] = uint8_t(g);
    e[i] = selection ? t(g, selection[i]) : uint8_t(g);
  }
  return fresh;
}

// Stores the coverage and result of every pixel of a run whose coverage is
// not 0.
void StoreRun(uint8_t* stroke, const uint8_t* grown, const uint8_t* out, int count) {
  for (int i = StoreRunWide(stroke, grown, out, count); i < count; ++i) {
    if (grown[i] == 0) continue;
    uint8_t* pixel = stroke + int64_t(i) * kStrokeBytesPerPixel;
    pixel[0] = grown[i];
    std::memcpy(pixel + 1, out + 4 * int64_t(i), 4);
  }
}

// The layer's pixels of row y at columns [left, left + count); all zero
// where the layer has none.
void LayerNeighbours(const StrokeRows& rows, int y, int left, int count, uint8_t* out) {
  std::memset(out, 0, size_t(count) * 4);
  const CanvasRect& layer = rows.LayerRect();
  if (y < layer.top || y >= layer.bottom) return;
  const int a = std::max(left, layer.left);
  const int b = std::min(left + count, layer.right);
  if (a < b) std::memcpy(out + 4 * int64_t(a - left), rows.Layer(a, y), size_t(b - a) * 4);
}

// What the pixels of row y at columns [left, left + count) give the blur of
// their neighbours: the StrokeLayer's result where it has A > 0, else the
// layer's pixel; nothing (all zero) outside the document.
void BlurNeighbours(const StrokeRows& rows, int y, int left, int count, uint8_t* out) {
  const CanvasRect document = rows.Canvas().Document();
  if (y < document.top || y >= document.bottom) {
    std::memset(out, 0, size_t(count) * 4);
    return;
  }
  const int a = std::max(left, document.left);
  const int b = std::min(left + count, document.right);
  if (a >= b) {
    std::memset(out, 0, size_t(count) * 4);
    return;
  }
  std::memset(out, 0, size_t(a - left) * 4);
  std::memset(out + 4 * int64_t(b - left), 0, size_t(left + count - b) * 4);
  LayerNeighbours(rows, y, a, b - a, out + 4 * int64_t(a - left));
  const uint8_t* stroke = rows.Stroke(y) + int64_t(a) * kStrokeBytesPerPixel;
  uint8_t* pixel = out + 4 * int64_t(a - left);
  for (int i = OverlayStrokeWide(stroke, b - a, pixel); i < b - a; ++i) {
    const uint8_t* painted = stroke + int64_t(i) * kStrokeBytesPerPixel + 1;
    if (painted[3] > 0) std::memcpy(pixel + 4 * int64_t(i), painted, 4);
  }
}

}  // namespace

struct DabPainter::Dab {
  CanvasRect square;  // the dab's s x s pixels
  CanvasRect rect;    // the part painted
};

// The buffers of the rows one thread paints.
struct DabPainter::Scratch {
  // The neighbour rows y - 1 .. y + 1 of a run for the blur or the
  // sharpening: their pixels (see BlurNeighbours and LayerNeighbours), and
  // what the vector forms make of them once (summed: whether they did).
  struct Neighbours {
    std::array<const uint8_t*, 3> pixels;
    std::array<const uint8_t*, 3> sums;
    bool summed = false;
  };

  Scratch(int width, size_t sumsBytes)
      : selection(size_t(width)), e(size_t(width)), grown(size_t(width)), out(size_t(width) * 4) {
    // 16 pixels more after each row, which the vector forms may read
    // (what they hold is never used).
    for (std::vector<uint8_t>& row : aroundPixels) row.resize((size_t(width) + 2 + 16) * 4);
    for (std::vector<uint8_t>& row : aroundSums) row.resize(sumsBytes);
  }
  // The rows of row y over the dab's columns [left, left + width) and one
  // more on either side, made by fill(row, first column, count, pixels) and
  // sum(pixels, count, sums) as rows are visited from the top, each once.
  template <typename Fill, typename Sum>
  Neighbours Around(int y, int left, int width, Fill fill, Sum sum) {
    const auto slot = [](int row) { return size_t(((row % 3) + 3) % 3); };
    const auto make = [&](int row) {
      fill(row, left - 1, width + 2, aroundPixels[slot(row)].data());
      summed = sum(aroundPixels[slot(row)].data(), width + 2, aroundSums[slot(row)].data());
    };
    if (y != nextAround) {
      make(y - 1);
      make(y);
    }
    make(y + 1);
    nextAround = y + 1;
    Neighbours around;
    for (int k = 0; k < 3; ++k) {
      around.pixels[size_t(k)] = aroundPixels[slot(y - 1 + k)].data();
      around.sums[size_t(k)] = aroundSums[slot(y - 1 + k)].data();
    }
    around.summed = summed;
    return around;
  }

  std::vector<uint8_t> selection, e, grown, out;
  std::array<std::vector<uint8_t>, 3> aroundPixels, aroundSums;
  int nextAround = 0;
  bool summed = false;
};

DabPainter::DabPainter(const DabSettings& settings, const DabMask& mask)
    : settings_(settings), mask_(mask), blur_(settings.opacity) {
  if (settings.kind == DabKind::Dodge || settings.kind == DabKind::Burn)
    tone_ = ToneValues(settings.tone, settings.kind == DabKind::Burn);
  const int s = mask_.size;
  maskLeft_.assign(size_t(s), 0);
  maskRight_.assign(size_t(s), 0);
  for (int y = 0; y < s; ++y) {
    const uint8_t* row = mask_.values.data() + size_t(y) * size_t(s);
    int left = 0, right = s;
    while (left < s && row[left] == 0) ++left;
    while (right > left && row[right - 1] == 0) --right;
    maskLeft_[size_t(y)] = left;
    maskRight_[size_t(y)] = right;
  }
}

void DabPainter::RunOf(const Dab& dab, int y, int& left, int& right) const {
  const size_t row = size_t(y - dab.square.top);
  left = std::max(dab.rect.left, dab.square.left + maskLeft_[row]);
  right = std::min(dab.rect.right, dab.square.left + maskRight_[row]);
}

int64_t DabPainter::ComputeRun(const StrokeRows& rows, const Dab& dab, int y, int left, int right, Scratch& scratch,
                               uint8_t* grown, uint8_t* out) const {
  const int count = right - left;
  const uint8_t* mask =
      mask_.values.data() + size_t(y - dab.square.top) * size_t(mask_.size) + size_t(left - dab.square.left);
  const uint8_t* stroke = rows.Stroke(y) + int64_t(left) * kStrokeBytesPerPixel;
  const uint8_t* selection = nullptr;
  if (rows.HasSelection()) {
    rows.SelectionRow(y, left, count, scratch.selection.data());
    selection = scratch.selection.data();
  }
  uint8_t* e = scratch.e.data();
  // Only the blur reads what earlier dabs made.
  const int64_t fresh = CoverageRun(mask, stroke, selection, count, settings_.kind != DabKind::Blur, grown, e);
  const uint8_t* layer = rows.Layer(left, y);
  const int offset = left - dab.rect.left;
  const int ringWidth = dab.rect.Width() + 2;
  const auto pixelsAround = [&](const Scratch::Neighbours& around) {
    std::array<const uint8_t*, 3> rows3 = around.pixels;
    for (const uint8_t*& row : rows3) row += 4 * int64_t(offset);
    return rows3;
  };
  switch (settings_.kind) {
    case DabKind::Eraser:
      EraserRow(layer, e, count, out);
      break;
    case DabKind::Dodge:
    case DabKind::Burn:
      ToneRow(layer, tone_.data(), e, count, out);
      break;
    case DabKind::SpongeAdd:
    case DabKind::SpongeRemove:
      SpongeRow(layer, settings_.kind == DabKind::SpongeAdd, e, count, out);
      break;
    case DabKind::Blur: {
      const Scratch::Neighbours around = scratch.Around(
          y, dab.rect.left, dab.rect.Width(),
          [&](int row, int from, int width, uint8_t* to) { BlurNeighbours(rows, row, from, width, to); },
          [&](const uint8_t* pixels, int n, uint8_t* sums) {
            return MakeBlurSums(pixels, n, blur_.edge, blur_.corner, sums);
          });
      if (around.summed)
        BlurRowWide(layer, stroke, around.sums, ringWidth, offset + 1, blur_.edge, blur_.corner, e, count, out);
      else
        BlurRow(layer, stroke, pixelsAround(around), blur_, e, count, out);
      break;
    }
    case DabKind::Sharpen: {
      const Scratch::Neighbours around = scratch.Around(
          y, dab.rect.left, dab.rect.Width(),
          [&](int row, int from, int width, uint8_t* to) { LayerNeighbours(rows, row, from, width, to); },
          [](const uint8_t* pixels, int n, uint8_t* sums) { return MakeSharpenSums(pixels, n, sums); });
      if (around.summed)
        SharpenRowWide(layer, around.sums, ringWidth, offset + 1, e, count, out);
      else
        SharpenRow(layer, pixelsAround(around), e, count, out);
      break;
    }
    case DabKind::Brush:
    case DabKind::Clone:
    case DabKind::Heal: {
      // These paint beyond the layer too: the run in three parts, before,
      // in and after the layer.
      const CanvasRect& inLayer = rows.LayerRect();
      int a = left, b = left;
      if (y >= inLayer.top && y < inLayer.bottom) {
        a = std::clamp(inLayer.left, left, right);
        b = std::clamp(inLayer.right, left, right);
      }
      // Clone and heal read their sampled source; the brush has none.
      const uint8_t* source =
          source_.empty() ? nullptr : source_.data() + 4 * (int64_t(y - dab.rect.top) * dab.rect.Width() + offset);
      const auto part = [&](int from, int to, const uint8_t* pixels) {
        if (from >= to) return;
        const int i = from - left;
        if (settings_.kind == DabKind::Brush)
          BrushRow(pixels, settings_.colour, e + i, to - from, out + 4 * int64_t(i));
        else
          CloneRow(pixels, source + 4 * int64_t(i), e + i, to - from, out + 4 * int64_t(i));
      };
      part(left, a, nullptr);
      part(a, b, a < b ? rows.Layer(a, y) : nullptr);
      part(b, right, nullptr);
      break;
    }
  }
  return fresh;
}

int64_t DabPainter::PaintRows(const StrokeRows& rows, const Dab& dab, int first, int last) {
  // The rows from the top use the painter's buffers, any others their own.
  const int width = dab.rect.Width();
  const bool neighbours = settings_.kind == DabKind::Blur || settings_.kind == DabKind::Sharpen;
  const size_t sumsBytes = neighbours ? NeighbourSumsBytes(width + 2) : 0;
  std::unique_ptr<Scratch> own;
  if (first != 0 || !scratch_ || scratch_->e.size() < size_t(width) || scratch_->aroundSums[0].size() < sumsBytes)
    own = std::make_unique<Scratch>(width, sumsBytes);
  Scratch& scratch = own ? *own : *scratch_;
  scratch.nextAround = dab.rect.top - 2;
  const bool blur = settings_.kind == DabKind::Blur;
  int64_t touched = 0;
  for (int y = dab.rect.top + first; y < dab.rect.top + last; ++y) {
    int left = 0, right = 0;
    RunOf(dab, y, left, right);
    if (left >= right) continue;
    if (blur) {
      // Computed now, stored once every row is computed.
      const size_t i = size_t(y - dab.rect.top) * size_t(dab.rect.Width()) + size_t(left - dab.rect.left);
      touched += ComputeRun(rows, dab, y, left, right, scratch, coverage_.data() + i, results_.data() + 4 * i);
      continue;
    }
    touched += ComputeRun(rows, dab, y, left, right, scratch, scratch.grown.data(), scratch.out.data());
    StoreRun(rows.Stroke(y) + int64_t(left) * kStrokeBytesPerPixel, scratch.grown.data(), scratch.out.data(),
             right - left);
  }
  if (own && first == 0) scratch_ = std::move(own);
  return touched;
}

void DabPainter::StoreRows(const StrokeRows& rows, const Dab& dab, int first, int last) const {
  for (int y = dab.rect.top + first; y < dab.rect.top + last; ++y) {
    int left = 0, right = 0;
    RunOf(dab, y, left, right);
    if (left >= right) continue;
    const size_t i = size_t(y - dab.rect.top) * size_t(dab.rect.Width()) + size_t(left - dab.rect.left);
    StoreRun(rows.Stroke(y) + int64_t(left) * kStrokeBytesPerPixel, coverage_.data() + i, results_.data() + 4 * i,
             right - left);
  }
}

DabPainter::~DabPainter() = default;

CanvasRect DabPainter::Paint(const StrokeRows& rows, int cx, int cy) {
  Dab dab;
  dab.square = DabRect(cx, cy, mask_.size);
  dab.rect = Intersection(dab.square, rows.Canvas().Document());
  // The brush and the clone stamp paint beyond the layer, which grows to take the stroke.
  if (settings_.kind != DabKind::Brush && settings_.kind != DabKind::Clone)
    dab.rect = Intersection(dab.rect, rows.LayerRect());
  if (dab.rect.IsEmpty() || !rows) return {};
  bool any = false;
  for (int y = dab.rect.top; y < dab.rect.bottom && !any; ++y) {
    int left = 0, right = 0;
    RunOf(dab, y, left, right);
    any = left < right;
  }
  if (!any) return {};
  const int width = dab.rect.Width();
  const int height = dab.rect.Height();
  if (CopiesFromSource(settings_.kind)) {
    source_.resize(size_t(width) * size_t(height) * 4);
    for (int y = dab.rect.top; y < dab.rect.bottom; ++y) {
      int left = 0, right = 0;
      RunOf(dab, y, left, right);
      if (left >= right) continue;
      uint8_t* to = source_.data() + 4 * (int64_t(y - dab.rect.top) * width + (left - dab.rect.left));
      if (settings_.source)
        settings_.source->ReadRow(y + settings_.sourceOffset.y, left + settings_.sourceOffset.x, right - left, to);
      else
        std::memset(to, 0, size_t(right - left) * 4);
    }
  }
  const int workers = int64_t(width) * height >= kSharedDabPixels ? kRowWorkers : 1;
  std::atomic<int64_t> touched{0};
  const auto paint = [&](int first, int last) { touched += PaintRows(rows, dab, first, last); };
  std::unique_lock<std::mutex> lock;
  const auto lockStroke = [&] {
    if (std::mutex* strokeLock = rows.Canvas().strokeLock) lock = std::unique_lock<std::mutex>(*strokeLock);
  };
  if (settings_.kind == DabKind::Blur) {
    coverage_.resize(size_t(width) * size_t(height));
    results_.resize(coverage_.size() * 4);
    ForEachRowRange(height, workers, paint);
    lockStroke();
    ForEachRowRange(height, workers, [&](int first, int last) { StoreRows(rows, dab, first, last); });
  } else {
    lockStroke();
    ForEachRowRange(height, workers, paint);
  }
  touched_ += touched.load();
  return dab.rect;
}

}  // namespace lumaro
