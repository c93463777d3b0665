/*
 * Maps parts of the scratch file into memory and unmaps them again, with one owner for each
 * mapping. The block functions turn a block id and a range inside it into a file range for the
 * constructor, which does the mapping; WriteToBlock tries a plain write first. A view keeps a raw
 * pointer to the store's MappedFile, so it must be released before that file goes.
 */
#include "store/StoreView.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace lumaro {

StoreView::StoreView(FileDynamicStore& store, uint64_t offset, uint64_t length) {
  if (!store.IsOpen() || length == 0) return;
  const uint64_t fileSize = store.ViewableSize();
  // Testing offset first keeps the subtraction from wrapping. In a 100-byte file, offset 90 with
  // length 20 is refused because 20 > 10.
  if (offset > fileSize || length > fileSize - offset) return;
  MappedFile* file = store.GetFileHandle();
  const ViewWindow window = store.GetViewWindow(offset, length);
  uint8_t* view = file->Map(window.viewOffset, window.viewLength);
  if (!view) return;
  file_ = file;
  view_ = view;
  viewLength_ = window.viewLength;
  // The window may start before offset, so view_ and viewLength_ keep the whole mapping for Unmap
  // while data_ points at the byte asked for.
  data_ = view + window.delta;
  size_ = length;
}

StoreView StoreView::OfBlock(FileDynamicStore& store, BlockId id, uint64_t from, uint64_t length) {
  const BlockRange range = store.GetBlockRange(id);
  if (range.size == 0 || from > range.size || length > range.size - from) return StoreView();
  return StoreView(store, uint64_t{range.offset} + from, length);
}

int StoreView::WriteToBlock(FileDynamicStore& store, BlockId id, uint64_t from, const uint8_t* data,
                            uint64_t length) {
  const BlockRange range = store.GetBlockRange(id);
  if (range.size == 0 || !data || from > range.size || length > range.size - from) return 0;
  if (length == 0) return 1;
  const uint64_t offset = uint64_t{range.offset} + from;
  const uint64_t fileSize = store.ViewableSize();
  if (!store.IsOpen() || offset > fileSize || length > fileSize - offset) return 0;
  // If this write fails, the whole range is copied through a mapping instead, over any bytes
  // already written.
  if (length <= SIZE_MAX && store.GetFileHandle()->WriteAt(offset, data, size_t(length)) == 0) return 1;
  StoreView view(store, offset, length);
  if (!view) return 0;
  std::memcpy(view.data(), data, size_t(length));
  return 1;
}

StoreView StoreView::WholeBlock(FileDynamicStore& store, BlockId id) {
  const BlockRange range = store.GetBlockRange(id);
  return range.size == 0 ? StoreView() : StoreView(store, range.offset, range.size);
}

StoreView::~StoreView() { Release(); }

void StoreView::Release() {
  if (file_ && view_) file_->Unmap(view_, viewLength_);
  file_ = nullptr;
  view_ = nullptr;
  data_ = nullptr;
  viewLength_ = 0;
  size_ = 0;
}

StoreView::StoreView(StoreView&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      view_(std::exchange(other.view_, nullptr)),
      viewLength_(std::exchange(other.viewLength_, 0)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

StoreView& StoreView::operator=(StoreView&& other) noexcept {
  if (this != &other) {
    // The old mapping must go before its address is overwritten. The self test above keeps this
    // call from dropping the very mapping being moved.
    Release();
    file_ = std::exchange(other.file_, nullptr);
    view_ = std::exchange(other.view_, nullptr);
    viewLength_ = std::exchange(other.viewLength_, 0);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

int StoreView::Flush() {
  if (!file_ || !view_) return 0;
  return file_->Flush(view_, viewLength_) == 0 ? 1 : 0;
}

}  // namespace lumaro
