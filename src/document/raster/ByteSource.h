#pragma once
// Where the readers take a file's bytes from: memory the caller holds, or the
// file itself read piece by piece, so that a file is never held whole and a
// reader touches only the bytes it needs.
#include <QString>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace lumaro {

class ReadableFile;

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t Size() const = 0;
  // Copies up to length bytes from offset into buffer and returns how many:
  // fewer than asked only past the end or after a read error. Any thread may
  // read at any time.
  virtual size_t Read(uint64_t offset, void* buffer, size_t length) const noexcept = 0;
  // All the bytes in place when the source holds them in memory, else nullptr.
  virtual const uint8_t* Bytes() const { return nullptr; }
  // True once a read failed before the end: the file cannot be read completely.
  bool Failed() const { return failed_.load(std::memory_order_relaxed); }

 protected:
  void MarkFailed() const { failed_.store(true, std::memory_order_relaxed); }

 private:
  mutable std::atomic<bool> failed_{false};
};

// Bytes the caller keeps alive for as long as the source is read.
class MemorySource final : public ByteSource {
 public:
  MemorySource(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}
  uint64_t Size() const override { return size_; }
  size_t Read(uint64_t offset, void* buffer, size_t length) const noexcept override;
  const uint8_t* Bytes() const override { return data_; }

 private:
  const uint8_t* data_;
  size_t size_;
};

// A file read where it lies (see platform/FileAccess.h).
class FileSource final : public ByteSource {
 public:
  // Nothing when the path is not a regular file that can be read.
  static std::unique_ptr<FileSource> Open(const QString& path);
  ~FileSource() override;
  uint64_t Size() const override;
  size_t Read(uint64_t offset, void* buffer, size_t length) const noexcept override;

 private:
  explicit FileSource(std::unique_ptr<ReadableFile> file);
  std::unique_ptr<ReadableFile> file_;
};

// A source read from front to back through a buffer of its own, for the
// libraries that ask for their bytes in order. One reader per stream. Only
// the constructor allocates (and may throw), so that the library callbacks
// that read never do.
class SourceStream {
 public:
  explicit SourceStream(const ByteSource& source, uint64_t start = 0);
  // Copies up to length next bytes into out: the count, fewer only at the end.
  size_t Read(void* out, size_t length) noexcept;
  // The next bytes in place, which count as read: their number, 0 at the end.
  // They stay valid until the next call.
  size_t Take(const uint8_t** bytes) noexcept;
  // Passes over count bytes (up to the end).
  void Skip(uint64_t count) noexcept;
  uint64_t Position() const { return position_; }
  uint64_t Remaining() const { return position_ < source_.Size() ? source_.Size() - position_ : 0; }

 private:
  const ByteSource& source_;
  uint64_t position_;
  std::vector<uint8_t> buffer_;
  size_t bufferUsed_ = 0;  // bytes of buffer_ not yet handed out
  size_t bufferAt_ = 0;    // the first of them
};

}  // namespace lumaro
