#pragma once
// A short-lived window onto bytes of the scratch file: the one way to reach
// pixels. It maps on construction and unmaps when it goes; a request outside
// the file (or outside the block) gives an empty view.
#include <cstdint>

#include "store/FileDynamicStore.h"

namespace lumaro {

class StoreView {
 public:
  StoreView() = default;
  // The bytes [offset, offset + length) of the scratch file.
  StoreView(FileDynamicStore& store, uint64_t offset, uint64_t length);
  // The bytes [from, from + length) of a block's payload.
  static StoreView OfBlock(FileDynamicStore& store, BlockId id, uint64_t from, uint64_t length);
  // A block's whole payload.
  // Copies length bytes into block id at from (bounded by the block like
  // OfBlock). Cheaper than a view for filling fresh pages. 1 on success.
  static int WriteToBlock(FileDynamicStore& store, BlockId id, uint64_t from, const uint8_t* data, uint64_t length);
  static StoreView WholeBlock(FileDynamicStore& store, BlockId id);

  ~StoreView();
  StoreView(StoreView&& other) noexcept;
  StoreView& operator=(StoreView&& other) noexcept;
  StoreView(const StoreView&) = delete;
  StoreView& operator=(const StoreView&) = delete;

  uint8_t* data() const { return data_; }
  uint64_t size() const { return size_; }
  explicit operator bool() const { return data_ != nullptr; }

  // Writes the viewed bytes to disk. 1 on success.
  int Flush();
  void Release();

 private:
  MappedFile* file_ = nullptr;
  uint8_t* view_ = nullptr;
  uint64_t viewLength_ = 0;
  uint8_t* data_ = nullptr;
  uint64_t size_ = 0;
};

}  // namespace lumaro
