#include "tools/brush/HealingSolver.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "pixel/RowRanges.h"
#include "platform/LargeBuffer.h"

namespace lumaro {
namespace {

constexpr int kPixelBytes = 4;  // B, G, R, A
constexpr uint8_t kOpaque = 100;
// Columns and diagonals are smoothed this many lines at a time, copied line
// after line into a small buffer where a line's pixels lie side by side
// instead of a whole row apart.
constexpr int kStripLines = 16;

// A working image of the area: 4 bytes per pixel, rows from the area's top,
// all zero at first. A pixel outside the region stays 0 (transparent).
class AreaImage {
 public:
  AreaImage(int width, int height)
      : buffer_(size_t(width) * size_t(height) * kPixelBytes), width_(width), height_(height) {}
  explicit operator bool() const { return bool(buffer_); }
  // Row `row` of the area (0 = its top row).
  uint8_t* Row(int row) const { return buffer_.data() + uint64_t(row) * uint64_t(width_) * kPixelBytes; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  LargeBuffer buffer_;
  int width_;
  int height_;
};

// One row of the current layer as seen from document row y shifted by an
// offset: At(x) is the layer's pixel at column x, null outside the layer.
struct LayerLine {
  const uint8_t* pixels = nullptr;  // the layer's pixel at column left
  int64_t left = 0;
  int64_t right = 0;

  const uint8_t* At(int64_t x) const {
    return pixels && x >= left && x < right ? pixels + (x - left) * kPixelBytes : nullptr;
  }
};

LayerLine LineOf(const StrokeRows& rows, int64_t y) {
  const CanvasRect& layer = rows.LayerRect();
  if (layer.IsEmpty() || y < layer.top || y >= layer.bottom) return {};
  return LayerLine{rows.Layer(layer.left, int(y)), layer.left, layer.right};
}

bool HasCoverage(const uint8_t* pixel) { return pixel && pixel[3] > 0; }

// The values of the area row y sampled from the layer at the offset o:
// each region pixel takes the layer pixel at p + o, a pixel on the region's
// border (or on the document's edge) the mean of that pixel and of its four
// neighbours' layer pixels that have alpha > 0. A region pixel whose layer
// pixel is absent or transparent, and every pixel outside the region, is 0.
// Written into both images.
void SampleRow(const StrokeRows& rows, const CanvasRect& area, PixelPoint o, int y, uint8_t* values,
               uint8_t* copy) {
  const int documentWidth = rows.Canvas().width;
  const int documentHeight = rows.Canvas().height;
  const LayerLine above = LineOf(rows, int64_t(y) - 1 + o.y);
  const LayerLine here = LineOf(rows, int64_t(y) + o.y);
  const LayerLine below = LineOf(rows, int64_t(y) + 1 + o.y);
  // The coverage bytes of the row and of the rows above and below (null
  // outside the area: no region there).
  const auto coverage = [&](int row) -> const uint8_t* {
    return row >= area.top && row < area.bottom ? rows.Stroke(row) : nullptr;
  };
  const uint8_t* stroke = coverage(y);
  const uint8_t* strokeAbove = coverage(y - 1);
  const uint8_t* strokeBelow = coverage(y + 1);
  const bool edgeRow = y == 0 || y == documentHeight - 1;
  // The columns whose four neighbours lie in the area, inside the document
  // and, shifted, inside the layer: there a pixel is checked in one go.
  int64_t fastLeft = area.right, fastRight = area.right;
  if (!edgeRow && strokeAbove && strokeBelow && above.pixels && here.pixels && below.pixels) {
    fastLeft = std::max<int64_t>({int64_t(area.left) + 1, 1, here.left + 1 - o.x});
    fastRight = std::min<int64_t>({int64_t(area.right) - 1, documentWidth - 1, here.right - 1 - o.x});
    if (fastRight < fastLeft) fastLeft = fastRight = area.right;
  }
  constexpr int64_t kStep = kStrokeBytesPerPixel;
  for (int x = area.left; x < area.right; ++x) {
    uint8_t* out = values + int64_t(x - area.left) * kPixelBytes;
    const int64_t sx = int64_t(x) + o.x;
    const int64_t cx = int64_t(x) * kStrokeBytesPerPixel;
    if (x >= fastLeft && x < fastRight) {
      const int64_t at = (sx - here.left) * kPixelBytes;
      const uint8_t* pixel = here.pixels + at;
      const bool inner = (stroke[cx - kStep] != 0) & (stroke[cx + kStep] != 0) & (strokeAbove[cx] != 0) &
                         (strokeBelow[cx] != 0) & (pixel[3 - kPixelBytes] != 0) & (pixel[3 + kPixelBytes] != 0) &
                         (above.pixels[at + 3] != 0) & (below.pixels[at + 3] != 0);
      if (inner & (stroke[cx] != 0) & (pixel[3] != 0)) {
        std::memcpy(out, pixel, kPixelBytes);
        std::memcpy(copy + int64_t(x - area.left) * kPixelBytes, pixel, kPixelBytes);
        continue;
      }
    }
    const uint8_t* pixel = here.At(sx);
    if (stroke[cx] == 0 || !HasCoverage(pixel)) {
      std::memset(out, 0, kPixelBytes);
      std::memset(copy + int64_t(x - area.left) * kPixelBytes, 0, kPixelBytes);
      continue;
    }
    // Left, right, above, below: the layer pixels (inside the document) and
    // whether the neighbour belongs to the region.
    const uint8_t* neighbours[4] = {x > 0 ? here.At(sx - 1) : nullptr,
                                    x < documentWidth - 1 ? here.At(sx + 1) : nullptr,
                                    y > 0 ? above.At(sx) : nullptr, y < documentHeight - 1 ? below.At(sx) : nullptr};
    const bool inRegion[4] = {x > area.left && stroke[cx - kStrokeBytesPerPixel] != 0,
                              x + 1 < area.right && stroke[cx + kStrokeBytesPerPixel] != 0,
                              strokeAbove && strokeAbove[cx] != 0, strokeBelow && strokeBelow[cx] != 0};
    bool border = edgeRow || x == 0 || x == documentWidth - 1;
    for (int k = 0; k < 4; ++k) border = border || !inRegion[k] || !HasCoverage(neighbours[k]);
    if (!border) {
      std::memcpy(out, pixel, kPixelBytes);
    } else {
      int sum[4] = {pixel[0], pixel[1], pixel[2], pixel[3]};
      int count = 1;
      for (const uint8_t* n : neighbours) {
        if (!HasCoverage(n)) continue;
        for (int c = 0; c < 4; ++c) sum[c] += n[c];
        ++count;
      }
      for (int c = 0; c < 4; ++c) out[c] = uint8_t(sum[c] / count);
    }
    std::memcpy(copy + int64_t(x - area.left) * kPixelBytes, out, kPixelBytes);
  }
}

enum class Blend { Replace, Average };  // an interior pixel becomes L(i), or (L(i) + its value) div 2
enum class Base { First, Last };        // the run's end in walk order that L starts from

// Smooths the runs of one walked line of n pixels, in walk order: a run is
// a maximal sequence of non-transparent pixels; with E the value at the base
// end a, F the value at the other end b, an interior pixel i gets
// L(i) = E + trunc((F - E) (i - a) / (b - a)) for B, G and R, alpha 100. The
// two ends keep their values.
template <Blend blend, Base base>
void SmoothLine(uint8_t* line, int n) {
  int i = 0;
  while (i < n) {
    if (line[int64_t(i) * kPixelBytes + 3] == 0) {
      ++i;
      continue;
    }
    const int first = i;
    while (i + 1 < n && line[int64_t(i + 1) * kPixelBytes + 3] != 0) ++i;
    const int last = i++;
    if (last - first < 2) continue;
    const int a = base == Base::First ? first : last;
    const int b = base == Base::First ? last : first;
    const uint8_t* pa = line + int64_t(a) * kPixelBytes;
    const uint8_t* pb = line + int64_t(b) * kPixelBytes;
    const int e0 = pa[0], e1 = pa[1], e2 = pa[2];
    const double span = double(b - a);
    const double rise0 = double(pb[0] - e0), rise1 = double(pb[1] - e1), rise2 = double(pb[2] - e2);
    uint8_t* p = line + int64_t(first + 1) * kPixelBytes;
    for (int k = first + 1; k < last; ++k, p += kPixelBytes) {
      const double t = double(k - a) / span;
      // The conversions truncate toward zero; L lies between E and F.
      int l0 = e0 + int(rise0 * t), l1 = e1 + int(rise1 * t), l2 = e2 + int(rise2 * t);
      if (blend == Blend::Average) {
        l0 = (l0 + p[0]) / 2;
        l1 = (l1 + p[1]) / 2;
        l2 = (l2 + p[2]) / 2;
      }
      p[0] = uint8_t(l0);
      p[1] = uint8_t(l1);
      p[2] = uint8_t(l2);
      p[3] = kOpaque;
    }
  }
}

// Which lines of the area a strip pass walks, all from the bottom row up.
enum class Walk {
  Up,         // the columns
  UpRight,    // the diagonals rising to the right
  UpLeft,     // the diagonals rising to the left
};

// The number of lines of a walk over a width x height area.
int LineCount(Walk walk, int width, int height) { return walk == Walk::Up ? width : width + height - 1; }

// The area column of line `line` at walk step r (r = 0 the bottom row);
// lines of consecutive numbers lie in consecutive columns at every step.
int64_t ColumnOf(Walk walk, int line, int r, int height) {
  switch (walk) {
    case Walk::Up:
      return line;
    case Walk::UpRight:  // the line starting at (line - (height - 1), bottom)
      return int64_t(line) - (height - 1) + r;
    case Walk::UpLeft:  // the line starting at (line, bottom)
      return int64_t(line) - r;
  }
  return line;
}

// Smooths the lines of one walk over an image, kStripLines lines at a time:
// each strip is copied into `strip`, line after line (walk step r of line k
// at pixel k x height + r), every line smoothed there, and copied back.
// Pixels of a strip line outside the area are 0 there, so that no run
// reaches beyond the area.
template <Blend blend, Base base>
void SmoothStrips(const AreaImage& image, Walk walk, int firstStrip, int lastStrip) {
  const int width = image.Width();
  const int height = image.Height();
  const int lines = LineCount(walk, width, height);
  std::vector<uint8_t> strip(size_t(height) * kStripLines * kPixelBytes);
  const int64_t lineBytes = int64_t(height) * kPixelBytes;
  for (int s = firstStrip; s < lastStrip; ++s) {
    const int first = s * kStripLines;
    const int count = std::min(kStripLines, lines - first);
    // The walk steps at which some line of the strip lies in the area.
    int low = 0;
    int high = height;
    if (walk == Walk::UpRight) {
      low = std::max(0, height - first - count);
      high = int(std::min<int64_t>(height, int64_t(width) + height - 1 - first));
    } else if (walk == Walk::UpLeft) {
      low = std::max(0, first - width + 1);
      high = std::min(height, first + count);
    }
    if (high - low < 3) continue;  // no line has an interior pixel
    // Line k of the strip lies at area column column + k at step r; the
    // lines [from, to) lie in the area there.
    const auto span = [&](int r, int& from, int& to) {
      const int64_t column = ColumnOf(walk, first, r, height);
      from = int(std::clamp<int64_t>(-column, 0, count));
      to = int(std::clamp<int64_t>(int64_t(width) - column, from, count));
      return column;
    };
    for (int r = low; r < high; ++r) {
      int from = 0, to = 0;
      const int64_t column = span(r, from, to);
      const uint8_t* pixels = image.Row(height - 1 - r);
      uint8_t* out = strip.data() + int64_t(r) * kPixelBytes;
      for (int k = 0; k < count; ++k, out += lineBytes) {
        if (k >= from && k < to)
          std::memcpy(out, pixels + (column + k) * kPixelBytes, kPixelBytes);
        else
          std::memset(out, 0, kPixelBytes);
      }
    }
    for (int k = 0; k < count; ++k)
      SmoothLine<blend, base>(strip.data() + k * lineBytes + int64_t(low) * kPixelBytes, high - low);
    for (int r = low; r < high; ++r) {
      int from = 0, to = 0;
      const int64_t column = span(r, from, to);
      uint8_t* pixels = image.Row(height - 1 - r);
      const uint8_t* in = strip.data() + int64_t(r) * kPixelBytes;
      for (int k = from; k < to; ++k)
        std::memcpy(pixels + (column + k) * kPixelBytes, in + k * lineBytes, kPixelBytes);
    }
  }
}

template <Blend blend, Base base>
void SmoothWalk(const AreaImage& image, Walk walk, int workers) {
  const int lines = LineCount(walk, image.Width(), image.Height());
  const int strips = (lines + kStripLines - 1) / kStripLines;
  ForEachRowRange(strips, workers,
                  [&](int first, int last) { SmoothStrips<blend, base>(image, walk, first, last); });
}

// One pass of the solver at the offset o: the sampled values of the region
// into `diagonal` and `straight`, then the row and column smoothing of
// `straight` and the diagonal smoothing of `diagonal`.
void SmoothPass(const StrokeRows& rows, const CanvasRect& area, PixelPoint o, const AreaImage& diagonal,
                const AreaImage& straight, int workers) {
  const int height = area.Height();
  ForEachRowRange(height, workers, [&](int first, int last) {
    for (int row = first; row < last; ++row) {
      SampleRow(rows, area, o, area.top + row, diagonal.Row(row), straight.Row(row));
      // Rows left to right, first.
      SmoothLine<Blend::Replace, Base::First>(straight.Row(row), area.Width());
    }
  });
  // Then the columns from the bottom up, averaged with the rows' result.
  SmoothWalk<Blend::Average, Base::First>(straight, Walk::Up, workers);
  // The diagonals rising to the right from their lower-left end, then those
  // rising to the left, averaged, from their upper-left end.
  SmoothWalk<Blend::Replace, Base::First>(diagonal, Walk::UpRight, workers);
  SmoothWalk<Blend::Average, Base::Last>(diagonal, Walk::UpLeft, workers);
}

// The membrane of a pass: the mean of its two smoothings, alpha 100 where
// the pass had a value and 0 where it had none.
void Membrane(const uint8_t* straight, const uint8_t* diagonal, uint8_t* out) {
  for (int c = 0; c < 3; ++c) out[c] = uint8_t((straight[c] + diagonal[c]) / 2);
  out[3] = diagonal[3] > 0 ? kOpaque : 0;
}

int ClampChannel(int value) { return std::clamp(value, 0, 255); }

// The selection value at (x, y) shifted back by the patch's move; 0 outside the mask.
int SelectionAt(const StrokeRows& rows, int64_t x, int64_t y) {
  constexpr int64_t kLow = std::numeric_limits<int>::min();
  constexpr int64_t kHigh = std::numeric_limits<int>::max();
  if (x < kLow || x > kHigh || y < kLow || y > kHigh) return 0;
  return rows.SelectionValue(int(x), int(y));
}

// The healed pixels of area row y into the StrokeLayer. J is the source
// pixel, I the target membrane, H the source membrane, D the layer pixel.
void ResultRow(const StrokeRows& rows, const CanvasRect& area, const HealingSource& source, int y,
               const uint8_t* target, const uint8_t* sourceStraight, const uint8_t* sourceDiagonal) {
  static constexpr uint8_t kNone[4] = {0, 0, 0, 0};
  const LayerLine here = LineOf(rows, y);
  const LayerLine there = LineOf(rows, int64_t(y) + source.offset.y);
  const bool selection = rows.HasSelection();
  uint8_t* stroke = rows.Stroke(y);
  for (int x = area.left; x < area.right; ++x) {
    uint8_t* painted = stroke + int64_t(x) * kStrokeBytesPerPixel;
    if (painted[0] == 0) continue;
    const int64_t at = int64_t(x - area.left) * kPixelBytes;
    const uint8_t* d = here.At(x);
    if (!d) d = kNone;
    const uint8_t* j = there.At(int64_t(x) + source.offset.x);
    uint8_t* out = painted + 1;
    if (!j || j[3] == 0) {
      std::memcpy(out, d, kPixelBytes);
      continue;
    }
    const int v = selection ? SelectionAt(rows, int64_t(x) - source.selectionShift.x,
                                          int64_t(y) - source.selectionShift.y)
                            : 100;
    const uint8_t* i = target + at;
    if (i[3] > 0) {
      if (v == 0) {
        std::memcpy(out, d, kPixelBytes);
        continue;
      }
      uint8_t h[4];
      Membrane(sourceStraight + at, sourceDiagonal + at, h);
      for (int c = 0; c < 3; ++c) {
        int value = j[c] + i[c] - h[c];
        if (v < 100) value = d[c] + (value - d[c]) * v / 100;
        out[c] = uint8_t(ClampChannel(value));
      }
      out[3] = d[3];
    } else {
      std::memcpy(out, j, 3);
      out[3] = uint8_t(j[3] * v / 100);
    }
  }
}

}  // namespace

bool HealStroke(const StrokeRows& rows, const CanvasRect& area, const HealingSource& source) {
  return HealStroke(rows, area, source, kRowWorkers);
}

bool HealStroke(const StrokeRows& rows, const CanvasRect& dirty, const HealingSource& source, int workers) {
  if (!rows) return false;
  const CanvasRect document = rows.Canvas().Document();
  const CanvasRect area{std::max(dirty.left, document.left), std::max(dirty.top, document.top),
                        std::min(dirty.right, document.right), std::min(dirty.bottom, document.bottom)};
  if (area.IsEmpty()) return true;
  const int width = area.Width();
  const int height = area.Height();
  try {
    // The target pass: its sampled values smoothed along the diagonals, and
    // along the rows and columns; then its membrane K in place of the latter.
    AreaImage diagonal(width, height);
    AreaImage target(width, height);
    AreaImage straight(width, height);
    if (!diagonal || !target || !straight) return false;
    SmoothPass(rows, area, PixelPoint{0, 0}, diagonal, target, workers);
    ForEachRowRange(height, workers, [&](int first, int last) {
      for (int row = first; row < last; ++row) {
        uint8_t* k = target.Row(row);
        const uint8_t* d = diagonal.Row(row);
        for (int64_t x = 0; x < int64_t(width) * kPixelBytes; x += kPixelBytes) Membrane(k + x, d + x, k + x);
      }
    });
    // The source pass, whose membrane H the result reads from its two smoothings.
    SmoothPass(rows, area, source.offset, diagonal, straight, workers);
    ForEachRowRange(height, workers, [&](int first, int last) {
      for (int row = first; row < last; ++row)
        ResultRow(rows, area, source, area.top + row, target.Row(row), straight.Row(row), diagonal.Row(row));
    });
  } catch (const std::bad_alloc&) {
    // The strip buffers, allocated before the StrokeLayer is written.
    return false;
  }
  return true;
}

}  // namespace lumaro
