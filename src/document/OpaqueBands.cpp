#include "document/OpaqueBands.h"

#include <algorithm>
#include <climits>
#include <new>

#include "document/raster/PixelRows.h"
#include "document/raster/RasterImport.h"

namespace lumaro {

OpaqueBands::OpaqueBands(const RasterImport& import, uint64_t layerStride, int bandRows)
    : import_(import), stride_(layerStride), bandRows_(std::max(bandRows, 1)) {
  const int height = import_.Height();
  if (!import_.HasImage() || height <= 0 || uint64_t(import_.Width()) * 4 > stride_) return;
  bandCount_ = (height + bandRows_ - 1) / bandRows_;
  try {
    for (auto& slot : slots_) slot.resize(stride_ * uint64_t(std::min(bandRows_, height)));
  } catch (const std::bad_alloc&) {
    return;
  }
  ready_ = true;
  try {
    helper_ = std::thread([this] { Run(); });
  } catch (...) {
    // Without a helper Take converts each band itself.
  }
}

OpaqueBands::~OpaqueBands() {
  stop_.store(true);
  released_.store(INT_MAX / 2);
  released_.notify_all();
  if (helper_.joinable()) helper_.join();
}

int OpaqueBands::RowsIn(int band) const { return std::min(bandRows_, import_.Height() - band * bandRows_); }

void OpaqueBands::Convert(int band, uint8_t* out) const {
  const int first = band * bandRows_;
  const int count = RowsIn(band);
  const int width = import_.Width();
  for (int i = 0; i < count; ++i) BgrToOpaqueBgra(import_.Row(first + i), out + stride_ * uint64_t(i), width);
}

void OpaqueBands::Run() {
  for (int band = 0; band < bandCount_; ++band) {
    // Wait until the writer is done with the band that used this slot before.
    for (int released = released_.load(); band - released >= kSlots; released = released_.load()) {
      if (stop_.load()) return;
      released_.wait(released);
    }
    if (stop_.load()) return;
    Convert(band, slots_[band % kSlots].data());
    converted_.store(band + 1);
    converted_.notify_one();
  }
}

const uint8_t* OpaqueBands::Take(int band) {
  if (!ready_ || band < 0 || band >= bandCount_) return nullptr;
  uint8_t* slot = slots_[band % kSlots].data();
  if (!helper_.joinable()) {
    Convert(band, slot);
    return slot;
  }
  for (int converted = converted_.load(); converted <= band; converted = converted_.load()) converted_.wait(converted);
  return slot;
}

void OpaqueBands::Done(int band) {
  released_.store(band + 1);
  released_.notify_one();
}

}  // namespace lumaro
