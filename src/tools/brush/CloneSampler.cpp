/*
 * Delivers rows of source pixels from a single layer or from a composed stack, whichever the
 * constructor set up. ReadRow reuses the member buffers and maps the layer's rows on first use, so
 * its calls must not overlap.
 */
#include "tools/brush/CloneSampler.h"

#include <algorithm>
#include <cstring>

#include "layers/StackComposite.h"

namespace lumaro {

CloneSampler::CloneSampler(FileDynamicStore& store, LayerPtr layer) : store_(store) {
  if (layer) {
    layer_ = LayerRowSource::Of(store, *layer);
    held_.push_back(std::move(layer));
  }
}

CloneSampler::CloneSampler(FileDynamicStore& store, const std::vector<LayerPtr>& layers)
    : store_(store), held_(layers), composer_(std::make_unique<StackComposer>(store, layers)) {}

CloneSampler::~CloneSampler() = default;

void CloneSampler::ReadRow(int y, int x, int count, uint8_t* out) {
  if (count <= 0) return;
  if (composer_) {
    composer_->SetColumns(x, count);
    composer_->ComposeRow(y);
    state_.resize(size_t(count) * 4);
    composer_->WriteState(state_.data());
    composer_->WriteOnWhite(out, 4);
    // The fourth state byte is the transparency left: 30 gives A = 70, and anything above 100
    // counts as 100 and gives 0.
    for (int i = 0; i < count; ++i) out[4 * i + 3] = uint8_t(100 - std::min<int>(state_[4 * size_t(i) + 3], 100));
    return;
  }
  std::memset(out, 0, size_t(count) * 4);
  if (!layer_) return;
  const int64_t stored = layer_->StoredRow(y);
  if (stored < 0 || int64_t(x) + count <= layer_->Left() || x >= layer_->Right()) return;
  // Mapping all the rows is tried only once; if it yields nothing, this and later calls map their
  // row singly.
  if (!mapped_) {
    mapped_ = true;
    rows_ = layer_->MapRows(store_);
  }
  StoreView single;
  const uint8_t* row = nullptr;
  if (rows_) {
    row = rows_.data() + layer_->stride * uint64_t(stored);
  } else {
    single = layer_->MapRow(store_, y);
    row = single.data();
  }
  if (!row) return;
  columns_.resize(size_t(count));
  for (int i = 0; i < count; ++i) columns_[size_t(i)] = x + i;
  layer_->ReadPixels(row, columns_.data(), count, out);
}

}  // namespace lumaro
