#include "layers/StackComposite.h"

#include <algorithm>

#include "layers/LayerBuffer.h"
#include "store/StoreView.h"

namespace lumaro {
namespace {

// Coverage from a layer buffer is at most 100; anything above counts as 100.
inline uint32_t Coverage(uint8_t a) { return a > 100 ? 100u : a; }

// 32-bit layer pixels src[0..n) over the row state at offset 0..n.
void Blend32(const uint8_t* __restrict src, uint32_t opacity, int n, uint8_t* __restrict t, uint8_t* __restrict b,
             uint8_t* __restrict g, uint8_t* __restrict r) {
  for (int j = 0; j < n; ++j) {
    const uint8_t* p = src + 4 * j;
    const uint32_t tj = t[j];
    const uint32_t w = opacity * Coverage(p[3]) * tj / 10000u;
    t[j] = uint8_t(tj - w);
    b[j] = uint8_t(b[j] + p[0] * w / 100u);
    g[j] = uint8_t(g[j] + p[1] * w / 100u);
    r[j] = uint8_t(r[j] + p[2] * w / 100u);
  }
}

// The same through a column map: output j reads buffer column index[j].
void Blend32Mapped(const uint8_t* __restrict src, const int* index, int base, uint32_t opacity, int n,
                   uint8_t* __restrict t, uint8_t* __restrict b, uint8_t* __restrict g, uint8_t* __restrict r) {
  for (int j = 0; j < n; ++j) {
    const uint8_t* p = src + 4 * int64_t(index[j] - base);
    const uint32_t tj = t[j];
    const uint32_t w = opacity * Coverage(p[3]) * tj / 10000u;
    t[j] = uint8_t(tj - w);
    b[j] = uint8_t(b[j] + p[0] * w / 100u);
    g[j] = uint8_t(g[j] + p[1] * w / 100u);
    r[j] = uint8_t(r[j] + p[2] * w / 100u);
  }
}

// A 1-bit mask: where the bit is set the layer colour at A = 100.
inline void BlendMaskPixel(uint32_t bit, uint32_t opacity, uint32_t cb, uint32_t cg, uint32_t cr, uint8_t& t,
                           uint8_t& b, uint8_t& g, uint8_t& r) {
  const uint32_t w = bit * (opacity * t / 100u);
  t = uint8_t(t - w);
  b = uint8_t(b + cb * w / 100u);
  g = uint8_t(g + cg * w / 100u);
  r = uint8_t(r + cr * w / 100u);
}

inline uint32_t MaskBit(const uint8_t* row, int64_t column) { return (row[column >> 3] >> (7 - (column & 7))) & 1u; }

}  // namespace

StackComposer::StackComposer(FileDynamicStore& store, const std::vector<LayerPtr>& layers) : store_(store) {
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    const Layer* layer = it->get();
    if (!layer || layer->type == LayerType::Empty || layer->visible != 1 || layer->Block() == 0) continue;
    if (layer->bitCount != 1 && layer->bitCount != 32) continue;
    if (layer->width <= 0 || layer->height <= 0) continue;
    Source source;
    source.x = layer->x;
    source.y = layer->y;
    source.width = layer->width;
    source.height = layer->height;
    source.bitCount = layer->bitCount;
    source.opacity = uint32_t(layer->GetOpacity());
    source.r = uint8_t(layer->color);
    source.g = uint8_t(layer->color >> 8);
    source.b = uint8_t(layer->color >> 16);
    source.stride = layer->Stride();
    const BlockRange range = store.GetBlockRange(layer->Block());
    const uint64_t needed = layer->PixelOffset() + source.stride * uint64_t(source.height);
    if (range.size < needed) continue;
    source.rowsOffset = uint64_t(range.offset) + layer->PixelOffset();
    sources_.push_back(source);
  }
}

void StackComposer::SetColumns(int firstColumn, int count) {
  identity_ = true;
  firstColumn_ = firstColumn;
  count_ = std::max(count, 0);
  columns_.clear();
  Reset();
}

void StackComposer::SetColumnMap(std::vector<int> columns) {
  identity_ = false;
  columns_ = std::move(columns);
  count_ = int(columns_.size());
  Reset();
}

void StackComposer::Reset() {
  t_.assign(count_, 100);
  b_.assign(count_, 0);
  g_.assign(count_, 0);
  r_.assign(count_, 0);
}

bool StackComposer::AnyOpen() const {
  uint8_t any = 0;
  for (int j = 0; j < count_; ++j) any |= t_[j];
  return any != 0;
}

// Output columns [first, last) that fall inside the layer.
void StackComposer::Span(const Source& source, int& first, int& last) const {
  const int64_t left = source.x;
  const int64_t right = int64_t(source.x) + source.width;
  if (identity_) {
    first = int(std::clamp<int64_t>(left - firstColumn_, 0, count_));
    last = int(std::clamp<int64_t>(right - firstColumn_, 0, count_));
  } else {
    auto lower = [&](int64_t value) {
      return int(std::lower_bound(columns_.begin(), columns_.end(), value,
                                  [](int column, int64_t v) { return column < v; }) -
                 columns_.begin());
    };
    first = lower(left);
    last = lower(right);
  }
}

void StackComposer::ComposeRow(int canvasY) {
  std::fill(t_.begin(), t_.end(), uint8_t(100));
  std::fill(b_.begin(), b_.end(), uint8_t(0));
  std::fill(g_.begin(), g_.end(), uint8_t(0));
  std::fill(r_.begin(), r_.end(), uint8_t(0));
  rowsRead_ = 0;
  if (count_ == 0) return;
  for (const Source& source : sources_) {
    const int64_t row = int64_t(source.y) + source.height - 1 - canvasY;
    if (row < 0 || row >= source.height) continue;
    int first = 0;
    int last = 0;
    Span(source, first, last);
    if (first >= last) continue;
    StoreView view(store_, source.rowsOffset + source.stride * uint64_t(row), source.stride);
    if (!view) continue;
    ++rowsRead_;
    const uint8_t* data = view.data();
    const int n = last - first;
    uint8_t* t = t_.data() + first;
    uint8_t* b = b_.data() + first;
    uint8_t* g = g_.data() + first;
    uint8_t* r = r_.data() + first;
    if (source.bitCount == 32) {
      if (identity_)
        Blend32(data + 4 * (int64_t(firstColumn_) + first - source.x), source.opacity, n, t, b, g, r);
      else
        Blend32Mapped(data, columns_.data() + first, source.x, source.opacity, n, t, b, g, r);
    } else {
      for (int j = 0; j < n; ++j) {
        const int64_t column = (identity_ ? int64_t(firstColumn_) + first + j : columns_[first + j]) - source.x;
        BlendMaskPixel(MaskBit(data, column), source.opacity, source.b, source.g, source.r, t[j], b[j], g[j], r[j]);
      }
    }
    if (!AnyOpen()) break;
  }
}

void StackComposer::WriteOnWhite(uint8_t* out, int bytesPerPixel) const {
  for (int j = 0; j < count_; ++j) {
    const uint32_t white = uint32_t(t_[j]) * 255u / 100u;
    uint8_t* o = out + int64_t(bytesPerPixel) * j;
    o[0] = uint8_t(b_[j] + white);
    o[1] = uint8_t(g_[j] + white);
    o[2] = uint8_t(r_[j] + white);
  }
}

void StackComposer::WriteMerged(uint8_t* out) const {
  for (int j = 0; j < count_; ++j) {
    const uint32_t alpha = 100u - t_[j];
    uint32_t b = b_[j], g = g_[j], r = r_[j];
    if (alpha > 0 && alpha < 100) {
      b = b * 100u / alpha;
      g = g * 100u / alpha;
      r = r * 100u / alpha;
    }
    uint8_t* o = out + 4 * int64_t(j);
    o[0] = uint8_t(b);
    o[1] = uint8_t(g);
    o[2] = uint8_t(r);
    o[3] = uint8_t(alpha);
  }
}

}  // namespace lumaro
