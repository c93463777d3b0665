#pragma once
// A file whose bytes are reached through memory-mapped windows: the only way
// the scratch store touches its file.
#include <cstddef>
#include <cstdint>

namespace lumaro {

class MappedFile {
 public:
  virtual ~MappedFile() = default;

  // The size the system reports for the file.
  virtual uint64_t Size() const = 0;
  // Grows the file to newSize, reserving the disk space so that a full disk is
  // reported here and never later while a view is written. 0 or an errno value.
  virtual int Extend(uint64_t newSize) = 0;
  // Cuts the file to newSize. 0 or an errno value.
  virtual int Truncate(uint64_t newSize) = 0;
  // Maps length bytes at offset (a multiple of the allocation granularity) with
  // write access; nullptr on failure.
  virtual uint8_t* Map(uint64_t offset, size_t length) = 0;
  virtual void Unmap(uint8_t* address, size_t length) = 0;
  // Makes the mapped bytes visible to every other reader of the file. 0 or an
  // errno value. (Views of a shared mapping need nothing: their bytes are the
  // file's as soon as they are stored.)
  virtual int Flush(uint8_t* address, size_t length) = 0;
  // Copies length bytes into the file at offset without a mapping (fresh
  // pages are then filled once instead of being zeroed first). 0 or an errno
  // value; files that cannot do it return ENOSYS and the caller maps instead.
  virtual int WriteAt(uint64_t /*offset*/, const uint8_t* /*data*/, size_t /*length*/) { return 38; }
};

}  // namespace lumaro
