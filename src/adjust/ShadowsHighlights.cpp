/*
 * Lifts shadows and lowers highlights by an amount that depends on the blurred surroundings of
 * each pixel. Tables come from a histogram and the sliders; a plane of stretched colours is
 * blurred in two passes, and the rule combines each original pixel with the blurred values at its
 * place. The commit does this over whole stored rows, the preview over a sampled grid in memory,
 * with the same rule and blur. The preview needs SetRange before ReadRow can show an adjusted
 * result.
 */
#include "adjust/ShadowsHighlights.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "adjust/SampledArea.h"
#include "adjust/ToneTables.h"
#include "layers/Layer.h"
#include "pixel/RowRanges.h"
#include "pixel/TentBlur.h"
#include "platform/FrameServices.h"
#include "store/StoreView.h"

namespace lumaro {

// Cuts about a thousandth of the counts at each end and spreads the rest over 0-255. With low 10
// and high 210, level 110 gives 100 / 200 x 255 = 127.5, stored as 128. Fewer than 1000 counts
// make q 0, so low stays 0, high stays 255 and the table is the identity.
ToneTable StretchTable(const Histogram& sum) {
  int64_t total = 0;
  for (int32_t count : sum) total += count;
  const int64_t q = total / 1000;
  int low = 0;
  for (int64_t seen = 0; low < 255; ++low) {
    seen += sum[size_t(low)];
    if (seen >= q) break;
  }
  int high = 255;
  for (int64_t seen = 0; high > 0; --high) {
    seen += sum[size_t(high)];
    if (seen >= q) break;
  }
  high = std::max(high, low);
  ToneTable table{};
  for (int c = 0; c < 256; ++c) {
    if (c < low) {
      table[size_t(c)] = 0;
    } else if (c > high) {
      table[size_t(c)] = 255;
    } else {
      const long double part = high > low ? (c - low) / static_cast<long double>(high - low) * 255 : 0;
      table[size_t(c)] = int(std::clamp(part, 0.0L, 255.0L) + 0.5L);
    }
  }
  return table;
}

ToneTable ShadowCurve(int amount) {
  const int a = std::min(amount, 100);
  if (a <= 0) return {};
  // The truncated products of the three bands, in exact integer arithmetic:
  // 30 * 0.1a, then 88 and 30 * 0.025(a - 10), then 84 and 27 * 0.02(a - 50).
  int y, p;
  // The bands meet: amount 10 gives y 49 and p 138 by either formula, 50 gives 137 and 108.
  // Multiplying before dividing leaves one truncation at the end; amount 30 gives y 49 + 1760 / 40
  // = 93 and p 138 - 600 / 40 = 123.
  if (a <= 10) {
    y = 19 + 3 * a;
    p = 168 - 3 * a;
  } else if (a <= 50) {
    y = 49 + 88 * (a - 10) / 40;
    p = 138 - 30 * (a - 10) / 40;
  } else {
    y = 137 + 84 * (a - 50) / 50;
    p = 108 - 27 * (a - 50) / 50;
  }
  return BezierTable({0, static_cast<long double>(p), 90, 269}, {0, static_cast<long double>(y), -10, 4});
}

ToneTable ShadowOffsets(int shadows, int highlights) {
  const ToneTable lift = ShadowCurve(shadows);
  const ToneTable lower = ShadowCurve(highlights);
  ToneTable offsets{};
  // The highlight curve is read mirrored: level 200 is lowered by the entry for 55.
  for (int c = 0; c < 256; ++c) offsets[size_t(c)] = lift[size_t(c)] - lower[size_t(255 - c)];
  return offsets;
}

int ShadowsBlurRadius(int range, int width, int height) {
  return std::clamp(std::min({range, width, height}), 1, 256);
}

// Replace the table only through here, since Apply relies on lifting matching it.
void ShadowsHighlightsRule::SetOffsets(const ToneTable& table) {
  offsets = table;
  lifting = std::any_of(offsets.begin(), offsets.end(), [](int offset) { return offset > 0; });
}

void ShadowsHighlightsRule::Apply(const uint8_t* pixel, const uint8_t* blurred, bool selection, int m,
                                  uint8_t* out) const {
  out[3] = pixel[3];
  m = std::min(m, 100);
  // A partly selected pixel with alpha 0 keeps its colour too, while a fully selected one is still
  // adjusted.
  if (selection && (m <= 0 || (m < 100 && pixel[3] == 0))) {
    std::memcpy(out, pixel, 3);
    return;
  }
  uint8_t s[3];
  Stretch(pixel, s);
  // Index of the largest stretched channel; on a tie red wins over green and blue, and green over
  // blue.
  const int chosen = (s[2] < s[1] ? s[1] < s[0] : s[2] < s[0]) ? 0 : (s[2] < s[1] ? 1 : 2);
  const int i = s[chosen];
  const int w = std::max<int>(blurred[chosen], 1);
  long double factor = 0;
  // One factor serves all three channels, near offset / w: offset 30 for i = 40 over a blurred 60
  // gives 0.5, so the 40 becomes 60. The cap of 1 limits the gain to doubling, and i = 0 leaves
  // the factor at 0.
  if (i != 0) factor = std::min(static_cast<long double>(offsets[size_t(i)]) / i * i / w, 1.0L);
  // The stretch alone can darken a low level; while shadows are lifted, this holds each channel at
  // its original value or above.
  const bool neverDarker = lifting && offsets[size_t(i)] >= 0;
  for (int c = 0; c < 3; ++c) {
    // For m = 50 a channel at 40 whose full result is 61 moves by trunc(10.5) = 10 to 50.
    long double value = selection && m < 100 ? pixel[c] + std::trunc(m * 0.01L * (s[c] * (factor + 1) - pixel[c]))
                                             : s[c] + std::trunc(s[c] * factor);
    if (neverDarker) value = std::max(value, static_cast<long double>(pixel[c]));
    out[c] = uint8_t(std::clamp(value, 0.0L, 255.0L));
  }
}

// Blurs down the columns from plane into scratch, then along the rows back into plane, so the
// result replaces the input. The first pass must be complete before the second reads whole rows of
// it.
void BlurStretchedPlane(uint8_t* plane, uint8_t* scratch, int width, int height, int64_t stride, int radius,
                        const std::function<void()>& betweenPasses) {
  const int L = std::max(radius, 1);
  const int64_t bytes = int64_t(width) * 3;
  // Down the columns (each byte column alone), the columns shared out in two halves.
  ForEachRowRange(2, kRowWorkers, [&](int first, int last) {
    for (int part = first; part < last; ++part) {
      const int64_t from = bytes * part / 2, to = bytes * (part + 1) / 2;
      TentBlurColumns(scratch + from, plane + from, int(to - from), height, L, stride);
    }
  });
  if (betweenPasses) betweenPasses();
  // Along the rows, channel by channel.
  ForEachRowRange(height, kRowWorkers, [&](int first, int last) {
    for (int y = first; y < last; ++y)
      for (int c = 0; c < 3; ++c) TentBlur1D(plane + stride * y + c, scratch + stride * y + c, width, L, 3);
  });
}

ShadowsScratch::ShadowsScratch(FileDynamicStore& store, int width, int height) : store_(store) {
  if (width <= 0 || height <= 0) return;
  const uint64_t bytes = PlaneBytes(width, height);
  for (Block& block : blocks_) {
    block.id = store.AllocBlock(bytes);
    if (block.id) block.view = StoreView::OfBlock(store, block.id, 0, bytes);
  }
  if (blocks_[0].view && blocks_[1].view) {
    width_ = width;
    height_ = height;
  }
}

ShadowsScratch::~ShadowsScratch() {
  for (Block& block : blocks_) {
    block.view.Release();
    if (block.id) store_.FreeBlock(block.id);
  }
}

// Widened before multiplying: 30000 x 30000 needs 2,700,000,000 bytes, more than a 32-bit int
// holds.
uint64_t ShadowsScratch::PlaneBytes(int width, int height) { return uint64_t(width) * 3 * uint64_t(height); }

bool ShadowsScratch::Fits(int width, int height) const { return width_ == width && height_ == height && width > 0; }

// Returns 0 before any progress starts when the layers, the mask or the planes do not match in
// format or size. After BeginProgress every return is preceded by EndProgress. A stop during the
// last pass can leave target partly written, so after a 0 its pixels must not be used.
int CommitShadowsHighlights(FileDynamicStore& store, const Layer& source, Layer& target, const Layer* mask,
                            const ShadowsHighlightsRule& rule, int range, const ShadowsScratch& planes,
                            FrameServices& frame, const WorkStop* stop) {
  const std::optional<LayerRowSource> from = LayerRowSource::Of(store, source);
  const std::optional<LayerRowSource> to = LayerRowSource::Of(store, target);
  if (!from || !to || from->bitCount != 32 || to->bitCount != 32 || from->width != to->width ||
      from->height != to->height || from->width <= 0 || from->height <= 0)
    return 0;
  std::optional<LayerRowSource> selection;
  if (mask) {
    selection = LayerRowSource::Of(store, *mask);
    if (!selection || selection->bitCount != 8) return 0;
  }
  const int width = from->width, height = from->height;
  const int64_t stride = int64_t(width) * 3;
  StoreView in(store, from->rowsOffset, from->stride * uint64_t(height));
  StoreView out(store, to->rowsOffset, to->stride * uint64_t(height));
  StoreView values;
  if (selection) values = StoreView(store, selection->rowsOffset, selection->stride * uint64_t(selection->height));
  if (!in || !out || (selection && !values) || !planes.Fits(width, height)) return 0;
  uint8_t* const plane = planes.Plane();

  frame.BeginProgress(6);
  frame.StepProgress();
  // Stored rows run bottom-up in the layer and in the planes alike.
  ForEachRowRange(height, kRowWorkers, [&](int first, int last) {
    for (int y = first; y < last && !StopWanted(stop); ++y) {
      const uint8_t* row = in.data() + from->stride * uint64_t(y);
      uint8_t* stretched = plane + stride * y;
      for (int x = 0; x < width; ++x) rule.Stretch(row + 4 * x, stretched + 3 * x);
    }
  });
  frame.StepProgress();
  if (StopWanted(stop)) {
    frame.EndProgress();
    return 0;
  }
  BlurStretchedPlane(plane, planes.Scratch(), width, height, stride, ShadowsBlurRadius(range, width, height),
                     [&frame] { frame.StepProgress(); });
  frame.StepProgress();
  if (StopWanted(stop)) {
    frame.EndProgress();
    return 0;
  }
  ForEachRowRange(height, kRowWorkers, [&](int first, int last) {
    for (int y = first; y < last && !StopWanted(stop); ++y) {
      const uint8_t* row = in.data() + from->stride * uint64_t(y);
      const uint8_t* blurred = plane + stride * y;
      uint8_t* result = out.data() + to->stride * uint64_t(y);
      // The mask row of the same canvas row (none where the mask does not reach it).
      const uint8_t* maskRow = nullptr;
      if (selection) {
        const int64_t stored = selection->StoredRow(from->CanvasRow(y));
        if (stored >= 0) maskRow = values.data() + selection->stride * uint64_t(stored);
      }
      for (int x = 0; x < width; ++x) {
        int m = 100;
        if (selection) {
          // With the layer at x 10 and the mask at 30, x = 5 gives column -15, outside and so
          // unselected; x = 25 gives column 5.
          const int64_t column = int64_t(from->x) + x - selection->x;
          m = maskRow && column >= 0 && column < selection->width ? maskRow[column] : 0;
        }
        // The plane holds blurred values by now, so Apply stretches the source pixel again.
        rule.Apply(row + 4 * x, blurred + 3 * x, bool(selection), m, result + 4 * x);
      }
    }
  });
  frame.StepProgress();
  frame.StepProgress();
  frame.EndProgress();
  return StopWanted(stop) ? 0 : 1;
}

namespace {

constexpr int kMaxRange = 256;

}  // namespace

// Samples and stretches the area once, so later changes repeat only the blur or the rule. The
// margin equals the largest blur radius, so that pixels just outside the area count at its edge.
// grid_ reads layer_ and zoom_, which must therefore be declared before it.
ShadowsHighlightsPreview::ShadowsHighlightsPreview(FileDynamicStore& store, const LayerRowSource& layer,
                                                   std::optional<LayerRowSource> mask, const CanvasRect& area,
                                                   double zoom, const ToneTable& stretch)
    : store_(store),
      layer_(layer),
      mask_(std::move(mask)),
      zoom_(zoom > 0 ? zoom : 1.0),
      grid_(area, layer_.Rect(), zoom_, kMaxRange) {
  rule_.stretch = stretch;
  const size_t count = grid_.columns.size() * grid_.rows.size();
  pixels_.resize(count * 4);
  stretched_.resize(count * 3);
  for (size_t r = 0; r < grid_.rows.size(); ++r) {
    uint8_t* pixels = pixels_.data() + r * grid_.columns.size() * 4;
    const StoreView row = layer_.MapRow(store_, grid_.rows[r]);
    layer_.ReadPixels(row.data(), grid_.columns.data(), int(grid_.columns.size()), pixels);
    for (size_t c = 0; c < grid_.columns.size(); ++c)
      rule_.Stretch(pixels + 4 * c, stretched_.data() + (r * grid_.columns.size() + c) * 3);
  }
}

void ShadowsHighlightsPreview::SetRange(int range) {
  if (range == range_ && !blurred_.empty()) return;
  range_ = range;
  const int width = int(grid_.columns.size()), height = int(grid_.rows.size());
  if (width == 0 || height == 0) return;
  int radius = ShadowsBlurRadius(range, layer_.width, layer_.height);
  // Samples lie further apart below zoom 1, so the radius shrinks with them: 30 at zoom 0.25
  // becomes 7.
  if (zoom_ < 1.0) radius = std::max(1, int(radius * zoom_));
  // Starts from the unblurred samples each time; blurring blurred_ again would add to the previous
  // blur.
  blurred_ = stretched_;
  std::vector<uint8_t> scratch(blurred_.size());
  BlurStretchedPlane(blurred_.data(), scratch.data(), width, height, int64_t(width) * 3, radius);
}

void ShadowsHighlightsPreview::ReadRow(int canvasY, const int* columns, int count, uint8_t* out) {
  int first = 0, last = 0;
  // Until SetRange has filled blurred_, the row shows the layer's stored pixels.
  if (!StartPreviewRow(store_, layer_, canvasY, columns, count, !grid_.Empty() && !blurred_.empty(), out, first, last))
    return;
  if (mask_) {
    values_.assign(size_t(count), 0);
    const StoreView maskRow = mask_->MapRow(store_, canvasY);
    mask_->ReadValues(maskRow.data(), columns + first, last - first, values_.data() + first);
  }
  const size_t r = SampleAt(grid_.rows, canvasY);
  const uint8_t* pixels = pixels_.data() + r * grid_.columns.size() * 4;
  const uint8_t* blurred = blurred_.data() + r * grid_.columns.size() * 3;
  grid_.ForEachShown(columns, first, last, [&](int k, size_t c) {
    rule_.Apply(pixels + 4 * c, blurred + 3 * c, bool(mask_), mask_ ? values_[size_t(k)] : 100, out + 4 * k);
  });
}

}  // namespace lumaro
