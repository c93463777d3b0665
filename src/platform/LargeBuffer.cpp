/*
 * Owns one anonymous private mapping; data_ and size_ are set, moved and cleared together because
 * munmap needs both.
 */
#include "platform/LargeBuffer.h"

#include <sys/mman.h>

#include <utility>

namespace lumaro {

LargeBuffer::LargeBuffer(size_t bytes) {
  if (bytes == 0) return;
  void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  // On failure the object stays empty, so callers must test it before use.
  if (memory == MAP_FAILED) return;
  data_ = static_cast<uint8_t*>(memory);
  size_ = bytes;
}

LargeBuffer::~LargeBuffer() { Release(); }

LargeBuffer::LargeBuffer(LargeBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

LargeBuffer& LargeBuffer::operator=(LargeBuffer&& other) noexcept {
  if (this != &other) {
    // The old mapping goes first, as overwriting data_ would lose its only address.
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

void LargeBuffer::Release() {
  if (data_) ::munmap(data_, size_);
  data_ = nullptr;
  size_ = 0;
}

}  // namespace lumaro
