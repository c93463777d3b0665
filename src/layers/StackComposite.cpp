#include "layers/StackComposite.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "layers/CompositeKernels.h"
#include "layers/LayerBuffer.h"
#include "pixel/LookupTables.h"
#include "store/StoreView.h"

namespace lumaro {
namespace {

constexpr uint32_t kFresh = 100u << 24;  // T = 100, nothing accumulated

// floor(c * w / 100) at [w << 8 | c]: the percent table, one column per weight.
struct ProductTable {
  ProductTable() {
    const PercentTable& percent = GetPercentTable();
    for (int w = 0; w <= 100; ++w)
      for (int c = 0; c < 256; ++c) entries[(w << 8) | c] = percent(c, w);
  }
  uint8_t entries[101 * 256];
};

// floor(T * 255 / 100) in each of the three colour bytes.
struct WhiteTable {
  constexpr WhiteTable() : entries{} {
    for (uint32_t t = 0; t <= 100; ++t) entries[t] = (t * 255 / 100) * 0x010101u;
  }
  uint32_t entries[101];
};
constexpr WhiteTable kWhite;

// The composed pixel s on white: B, G, R each plus floor(T * 255 / 100), the
// fourth byte 0 (the vector kernels have the same rule in OnWhiteWide).
inline uint32_t OnWhite(uint32_t s) { return (s & 0x00FFFFFFu) + kWhite.entries[s >> 24]; }

const ProductTable& Products() {
  static const ProductTable table;
  return table;
}

// w = floor(opacity * A * T / 10000) at [A << 7 | T], one table per opacity,
// made the first time a layer of that opacity is composed and shared by every
// composer after it.
const uint8_t* Weights(uint32_t opacity) {
  static std::once_flag made[101];
  static std::vector<uint8_t> tables[101];
  opacity = std::min<uint32_t>(opacity, 100);
  std::call_once(made[opacity], [opacity] {
    const PerTenThousandTable& perTenThousand = GetPerTenThousandTable();
    std::vector<uint8_t>& table = tables[opacity];
    table.assign(101 * 128, 0);
    for (uint32_t a = 0; a <= 100; ++a)
      for (uint32_t t = 0; t <= 100; ++t) table[(a << 7) | t] = perTenThousand(int(t), int(opacity * a));
  });
  return tables[opacity].data();
}

inline uint32_t Load32(const uint8_t* p) {
  uint32_t value;
  std::memcpy(&value, p, 4);
  return value;
}

inline uint32_t MaskBit(const uint8_t* row, int64_t column) { return (row[column >> 3] >> (7 - (column & 7))) & 1u; }

inline void Prefetch(const uint8_t* address) { __builtin_prefetch(address); }

}  // namespace

StackComposer::StackComposer(FileDynamicStore& store, const std::vector<LayerPtr>& layers)
    : store_(store), kernels_(ChooseCompositeKernels()) {
  Products();
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    const Layer* layer = it->get();
    if (!LayerRowSource::Composited(layer)) continue;
    const std::optional<LayerRowSource> rows = LayerRowSource::Of(store, *layer);
    if (!rows) continue;
    Source source;
    source.layer = *rows;
    source.weights = Weights(rows->opacity);
    sources_.push_back(std::move(source));
  }
}

std::unique_ptr<StackComposer> StackComposer::SameLayers() const {
  auto twin = std::unique_ptr<StackComposer>(new StackComposer(store_, {}));
  twin->kernels_ = kernels_;
  for (const Source& source : sources_) {
    Source copy;
    copy.layer = source.layer;
    copy.weights = source.weights;
    twin->sources_.push_back(std::move(copy));
  }
  return twin;
}

void StackComposer::SetColumns(int firstColumn, int count) {
  identity_ = true;
  firstColumn_ = firstColumn;
  count_ = std::max(count, 0);
  columns_.clear();
  Reset();
}

void StackComposer::SetColumnMap(std::vector<int> columns) {
  // Consecutive columns (zoom 1) take the direct path.
  bool consecutive = true;
  for (size_t j = 1; j < columns.size() && consecutive; ++j)
    consecutive = int64_t(columns[j]) == int64_t(columns[0]) + int64_t(j);
  if (consecutive && !columns.empty()) {
    SetColumns(columns[0], int(columns.size()));
    return;
  }
  identity_ = false;
  columns_ = std::move(columns);
  count_ = int(columns_.size());
  Reset();
}

void StackComposer::Reset() {
  state_.assign(count_, kFresh);
  gathered_.assign(identity_ ? 0 : count_, 0);
  for (Source& source : sources_) Span(source, source.first, source.last);
}

bool StackComposer::AnyOpen() const {
  uint32_t any = 0;
  for (int j = 0; j < count_; ++j) any |= state_[j];
  return (any >> 24) != 0;
}

// Output columns [first, last) that fall inside the layer.
void StackComposer::Span(const Source& source, int& first, int& last) const {
  const int64_t left = source.layer.Left();
  const int64_t right = source.layer.Right();
  if (identity_) {
    int64_t a, b;
    source.layer.Columns(firstColumn_, int64_t(firstColumn_) + count_, a, b);
    first = int(std::clamp<int64_t>(a - firstColumn_, 0, count_));
    last = int(std::clamp<int64_t>(b - firstColumn_, 0, count_));
  } else {
    auto lower = [&](int64_t value) {
      return int(
          std::lower_bound(columns_.begin(), columns_.end(), value, [](int column, int64_t v) { return column < v; }) -
          columns_.begin());
    };
    first = lower(left);
    last = lower(right);
  }
}

// Blends one layer into state[0..n); fetch(j) gives the layer pixel as
// B | G << 8 | R << 16 | A << 24. Returns whether any of these pixels is still
// not fully covered.
template <typename Fetch>
bool StackComposer::Blend(const Source& source, Fetch fetch, uint32_t* state, int n, bool fresh) {
  const uint8_t* products = Products().entries;
  const uint8_t* weights = source.weights;
  uint32_t open = 0;
  if (fresh) {
    // Nothing above: T = 100 everywhere. At full opacity w = A, so an opaque
    // pixel is taken as it is.
    const bool full = source.layer.opacity == 100;
    for (int j = 0; j < n; ++j) {
      const uint32_t pixel = fetch(j);
      uint32_t a = pixel >> 24;
      if (full && a >= 100) {
        state[j] = pixel & 0x00FFFFFFu;
        continue;
      }
      a = a > 100 ? 100 : a;
      const uint32_t w = weights[(a << 7) | 100u];
      const uint8_t* column = products + (w << 8);
      state[j] = column[pixel & 0xFF] | uint32_t(column[(pixel >> 8) & 0xFF]) << 8 |
                 uint32_t(column[(pixel >> 16) & 0xFF]) << 16 | (100u - w) << 24;
      open |= 100u - w;
    }
    return open != 0;
  }
  for (int j = 0; j < n; ++j) {
    const uint32_t s = state[j];
    const uint32_t t = s >> 24;
    if (t == 0) continue;
    const uint32_t pixel = fetch(j);
    uint32_t a = pixel >> 24;
    a = a > 100 ? 100 : a;
    const uint32_t w = weights[(a << 7) | t];
    const uint8_t* column = products + (w << 8);
    // No byte can carry into the next: each accumulator stays at most 255.
    state[j] = s +
               (column[pixel & 0xFF] | uint32_t(column[(pixel >> 8) & 0xFF]) << 8 |
                uint32_t(column[(pixel >> 16) & 0xFF]) << 16) -
               (w << 24);
    open |= t - w;
  }
  return open != 0;
}

// Blends n contiguous 32-bit pixels with the wide paths: an opaque run of the
// first layer at full opacity is copied, the rest goes sixteen at a time and
// the last few one by one.
bool StackComposer::BlendContiguous(const Source& source, const uint8_t* start, uint32_t* state, int n, bool fresh) {
  int done = fresh && source.layer.opacity == 100 ? kernels_->copyOpaque(start, state, n) : 0;
  bool open = false;
  if (done < n) {
    int more = 0;
    open = kernels_->blend(start + 4 * int64_t(done), source.layer.opacity, state + done, n - done, fresh, more);
    done += more;
  }
  if (done < n) {
    const uint8_t* rest = start + 4 * int64_t(done);
    open = Blend(
               source, [rest](int j) { return Load32(rest + 4 * int64_t(j)); }, state + done, n - done, fresh) ||
           open;
  }
  return open;
}

const uint8_t* StackComposer::RowSegment(Source& source, int canvasY, int& first, int& last) {
  const LayerRowSource& layer = source.layer;
  const int64_t row = layer.StoredRow(canvasY);
  first = source.first;
  last = source.last;
  if (row < 0 || first >= last) return nullptr;
  if (!source.mapped) {
    source.allRows = layer.MapRows(store_);
    source.mapped = true;
  }
  if (source.allRows) {
    // The file may have shrunk since the view was made: only rows it still
    // holds are read.
    if (layer.rowsOffset + layer.stride * uint64_t(row + 1) > store_.ViewableSize()) return nullptr;
    return source.allRows.data() + layer.stride * uint64_t(row);
  }
  if (!source.row || source.rowCanvasY != canvasY) {
    source.row = layer.MapRow(store_, canvasY);
    source.rowCanvasY = canvasY;
  }
  return source.row.data();
}

void StackComposer::PrefetchRow(int canvasY) {
  if (count_ == 0) return;
  for (Source& source : sources_) {
    int first = 0;
    int last = 0;
    const uint8_t* data = RowSegment(source, canvasY, first, last);
    if (!data) continue;
    // The cache lines of the columns that will be read, at most 64 of them:
    // a row segment of a tile is short, so the hardware gets no run to follow.
    const int64_t x = source.layer.x;
    int64_t begin, end;
    if (source.layer.bitCount == 32) {
      begin = 4 * (identity_ ? int64_t(firstColumn_) + first - x : int64_t(columns_[size_t(first)]) - x);
      end = 4 * (identity_ ? int64_t(firstColumn_) + last - x : int64_t(columns_[size_t(last - 1)]) - x + 1);
    } else {
      begin = (identity_ ? int64_t(firstColumn_) + first - x : int64_t(columns_[size_t(first)]) - x) >> 3;
      end = ((identity_ ? int64_t(firstColumn_) + last - x : int64_t(columns_[size_t(last - 1)]) - x + 1) + 7) >> 3;
    }
    end = std::min<int64_t>(end, begin + 64 * 64);
    for (int64_t at = begin & ~int64_t(63); at < end; at += 64) Prefetch(data + at);
  }
}

// Every layer that reaches the row covering all its columns with 32-bit
// pixels (the common case of a view on whole-canvas layers): the layers go
// together through each group of pixels. False (and nothing done) otherwise.
bool StackComposer::ComposeCovered(int canvasY) {
  const uint8_t* rows[kMaxLayersTogether];
  uint32_t opacities[kMaxLayersTogether];
  const Source* used[kMaxLayersTogether];
  int layers = 0;
  for (Source& source : sources_) {
    int first = 0;
    int last = 0;
    const uint8_t* data = RowSegment(source, canvasY, first, last);
    if (!data) continue;
    if (first != 0 || last != count_ || source.layer.bitCount != 32 || layers == kMaxLayersTogether) return false;
    rows[layers] = data + 4 * (int64_t(firstColumn_) - source.layer.x);
    opacities[layers] = std::min<uint32_t>(source.layer.opacity, 100);
    used[layers] = &source;
    ++layers;
  }
  if (layers < 2) return false;
  uint32_t openAfter = 0;
  const int done = kernels_->blendLayers(rows, opacities, layers, state_.data(), count_, openAfter);
  // The last few pixels one layer after the other.
  for (int l = 0; l < layers && done < count_; ++l) {
    const uint8_t* rest = rows[l] + 4 * int64_t(done);
    if (Blend(
            *used[l], [rest](int j) { return Load32(rest + 4 * int64_t(j)); }, state_.data() + done, count_ - done,
            l == 0))
      openAfter |= 1u << l;
  }
  // The walk reads a layer's row only while a pixel is open above it.
  rowsRead_ = 1;
  while (rowsRead_ < layers && ((openAfter >> (rowsRead_ - 1)) & 1u)) ++rowsRead_;
  return true;
}

void StackComposer::ComposeRow(int canvasY) {
  std::fill(state_.begin(), state_.end(), kFresh);
  rowsRead_ = 0;
  if (count_ == 0) return;
  if (kernels_ && identity_ && ComposeCovered(canvasY)) return;
  bool fresh = true;
  for (Source& source : sources_) {
    int first = 0;
    int last = 0;
    const uint8_t* data = RowSegment(source, canvasY, first, last);
    if (!data) continue;
    ++rowsRead_;
    const int64_t x = source.layer.x;
    const int n = last - first;
    uint32_t* state = state_.data() + first;
    // At zoom 1 the output columns are the layer's own, from firstColumn_ on,
    // and the column map is empty; otherwise the map gives each column.
    const int* columns = identity_ ? nullptr : columns_.data() + first;
    bool open;
    if (source.layer.bitCount == 32) {
      const uint8_t* start = identity_ ? data + 4 * (int64_t(firstColumn_) + first - x) : nullptr;
      if (!identity_ && kernels_) {
        // The sampled columns side by side first, then the contiguous path.
        uint32_t* gathered = gathered_.data();
        for (int j = 0; j < n; ++j) gathered[j] = Load32(data + 4 * (int64_t(columns[j]) - x));
        start = reinterpret_cast<const uint8_t*>(gathered);
      }
      if (kernels_) {
        open = BlendContiguous(source, start, state, n, fresh);
      } else if (identity_) {
        open = Blend(
            source,
            [start](int j) {
              if ((j & 15) == 0) Prefetch(start + 4 * int64_t(j) + 1024);
              return Load32(start + 4 * int64_t(j));
            },
            state, n, fresh);
      } else {
        open = Blend(
            source,
            [data, columns, x, n](int j) {
              if ((j & 7) == 0 && j + 64 < n) Prefetch(data + 4 * (int64_t(columns[j + 64]) - x));
              return Load32(data + 4 * (int64_t(columns[j]) - x));
            },
            state, n, fresh);
      }
    } else {
      const LayerRowSource& layer = source.layer;
      const uint32_t color = layer.b | uint32_t(layer.g) << 8 | uint32_t(layer.r) << 16 | 100u << 24;
      const int64_t start = identity_ ? int64_t(firstColumn_) + first - x : 0;
      const bool mapped = !identity_;
      open = Blend(
          source,
          [=](int j) {
            const int64_t column = mapped ? int64_t(columns[j]) - x : start + j;
            return MaskBit(data, column) ? color : 0u;
          },
          state, n, fresh);
    }
    fresh = false;
    if (!(first == 0 && last == count_ ? open : AnyOpen())) break;
  }
}

void StackComposer::ComposeRowOnWhite(int canvasY, uint8_t* out, int bytesPerPixel) {
  // The top layer of the row, when it covers the whole row opaquely, is the
  // answer by itself: its pixels go straight out.
  if (bytesPerPixel == 3 && identity_ && count_ > 0 && kernels_) {
    for (Source& source : sources_) {
      int first = 0;
      int last = 0;
      const uint8_t* data = RowSegment(source, canvasY, first, last);
      if (!data) continue;
      if (first != 0 || last != count_ || source.layer.bitCount != 32 || source.layer.opacity != 100) break;
      const uint8_t* start = data + 4 * (int64_t(firstColumn_) - source.layer.x);
      int done = kernels_->copyOpaqueToBgr(start, count_, out);
      for (; done < count_; ++done) {
        const uint32_t pixel = Load32(start + 4 * int64_t(done));
        if ((pixel >> 24) < 100) break;
        std::memcpy(out + 3 * int64_t(done), &pixel, 3);
      }
      if (done < count_) break;
      std::fill(state_.begin(), state_.end(), 0u);
      rowsRead_ = 1;
      return;
    }
  }
  ComposeRow(canvasY);
  WriteOnWhite(out, bytesPerPixel);
}

void StackComposer::WriteOnWhite(uint8_t* out, int bytesPerPixel) const {
  if (count_ == 0) return;
  if (bytesPerPixel == 3) {
    int j = kernels_ ? kernels_->writeOnWhite3(state_.data(), count_, out) : 0;
    if (!kernels_) {
      // Two pixels (six bytes) per eight-byte store; the last two bytes belong
      // to the next pixel and are written again.
      for (; j + 2 < count_; j += 2) {
        const uint64_t pair = uint64_t(OnWhite(state_[j])) | uint64_t(OnWhite(state_[j + 1])) << 24;
        std::memcpy(out + 3 * int64_t(j), &pair, 8);
      }
    }
    for (; j < count_; ++j) {
      const uint32_t value = OnWhite(state_[j]);
      std::memcpy(out + 3 * int64_t(j), &value, 3);
    }
    return;
  }
  WritePixels(out, 0, count_, -1);
}

void StackComposer::WriteOnWhite(uint8_t* out, int first, int count, int fourth) const {
  first = std::clamp(first, 0, count_);
  count = std::clamp(count, 0, count_ - first);
  WritePixels(out, first, count, fourth < 0 ? -1 : std::min(fourth, 255));
}

void StackComposer::WritePixels(uint8_t* out, int first, int count, int fourth) const {
  const uint32_t* state = state_.data() + first;
  const int done = kernels_ ? kernels_->writeOnWhite4(state, count, out, fourth) : 0;
  const uint32_t given = uint32_t(fourth & 0xFF) << 24;
  for (int j = done; j < count; ++j) {
    const uint32_t value = OnWhite(state[j]);
    uint8_t* o = out + 4 * int64_t(j);
    uint32_t top = given;
    if (fourth < 0) {
      std::memcpy(&top, o, 4);
      top &= 0xFF000000u;
    }
    const uint32_t merged = top | value;
    std::memcpy(o, &merged, 4);
  }
}

void StackComposer::WriteState(uint8_t* out) const { WriteState(out, 0, count_); }

void StackComposer::WriteState(uint8_t* out, int first, int count) const {
  first = std::clamp(first, 0, count_);
  count = std::clamp(count, 0, count_ - first);
  if (count > 0) std::memcpy(out, state_.data() + first, size_t(count) * 4);
}

void StackComposer::WriteMerged(uint8_t* out) const {
  for (int j = 0; j < count_; ++j) {
    const uint32_t s = state_[j];
    const uint32_t alpha = 100u - (s >> 24);
    uint32_t b = s & 0xFF, g = (s >> 8) & 0xFF, r = (s >> 16) & 0xFF;
    if (alpha > 0 && alpha < 100) {
      b = b * 100u / alpha;
      g = g * 100u / alpha;
      r = r * 100u / alpha;
    }
    const uint32_t value = b | g << 8 | r << 16 | alpha << 24;
    std::memcpy(out + 4 * int64_t(j), &value, 4);
  }
}

}  // namespace lumaro
