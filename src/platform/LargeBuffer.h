#pragma once
// A large working buffer of a filter (tens of megabytes, used once): its
// pages are mapped in one go when it is made, instead of one fault at a time
// as the filter first touches them, and go back to the system when it ends.
// The bytes start as zeros.
#include <cstddef>
#include <cstdint>

namespace lumaro {

class LargeBuffer {
 public:
  LargeBuffer() = default;
  explicit LargeBuffer(size_t bytes);
  ~LargeBuffer();
  LargeBuffer(LargeBuffer&& other) noexcept;
  LargeBuffer& operator=(LargeBuffer&& other) noexcept;
  LargeBuffer(const LargeBuffer&) = delete;
  LargeBuffer& operator=(const LargeBuffer&) = delete;

  // Null when the memory could not be had (or for 0 bytes).
  uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  void Release();
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace lumaro
