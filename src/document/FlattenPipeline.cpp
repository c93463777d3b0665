#include "document/FlattenPipeline.h"

#include <algorithm>
#include <new>

#include "layers/LayerBuffer.h"

namespace lumaro {

FlattenPipeline::FlattenPipeline(LayerManager& layers, int width, int height, int bandRows)
    : layers_(layers),
      width_(width),
      height_(height),
      bandRows_(std::max(bandRows, 1)),
      stride_(layer_buffer::Stride(width, 24)) {
  if (width <= 0 || height <= 0) return;
  try {
    for (auto& slot : slots_) slot.resize(stride_ * uint64_t(std::min(bandRows_, height_)));
  } catch (const std::bad_alloc&) {
    return;
  }
  ready_ = true;
}

FlattenPipeline::~FlattenPipeline() { Stop(); }

void FlattenPipeline::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void FlattenPipeline::Start(int firstRow) {
  Stop();
  stop_ = false;
  for (int& band : slotBand_) band = -1;
  startRow_ = firstRow;
  nextRow_ = firstRow;
  heldBand_ = -1;
  try {
    worker_ = std::thread([this, firstRow] { Produce(firstRow); });
  } catch (...) {
    inline_ = std::make_unique<StackComposer>(layers_.Store(), layers_.Layers());
    inline_->SetColumns(0, width_);
  }
}

void FlattenPipeline::Produce(int firstRow) {
  StackComposer composer(layers_.Store(), layers_.Layers());
  composer.SetColumns(0, width_);
  for (int band = 0;; ++band) {
    const int first = firstRow + band * bandRows_;
    if (first >= height_) return;
    const int slot = band % kSlots;
    {
      // Wait until the consumer has left the band that used this slot before.
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return stop_ || slotBand_[slot] == -1; });
      if (stop_) return;
    }
    const int count = std::min(bandRows_, height_ - first);
    uint8_t* out = slots_[slot].data();
    for (int i = 0; i < count; ++i) composer.ComposeRowOnWhite(first + i, out + stride_ * uint64_t(i), 3);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      slotBand_[slot] = band;
    }
    changed_.notify_all();
  }
}

const uint8_t* FlattenPipeline::Row(int y) {
  if (!ready_ || y < 0 || y >= height_) return nullptr;
  if (inline_) {
    inline_->ComposeRowOnWhite(y, slots_[0].data(), 3);
    return slots_[0].data();
  }
  if (!worker_.joinable() || y != nextRow_) Start(y);
  if (inline_) return Row(y);
  const int band = (y - startRow_) / bandRows_;
  const int slot = band % kSlots;
  std::unique_lock<std::mutex> lock(mutex_);
  if (band != heldBand_) {
    // Hand the previous band's slot back to the worker.
    if (heldBand_ >= 0) {
      slotBand_[heldBand_ % kSlots] = -1;
      changed_.notify_all();
    }
    changed_.wait(lock, [&] { return slotBand_[slot] == band; });
    heldBand_ = band;
  }
  nextRow_ = y + 1;
  return slots_[slot].data() + stride_ * uint64_t(y - startRow_ - band * bandRows_);
}

}  // namespace lumaro
