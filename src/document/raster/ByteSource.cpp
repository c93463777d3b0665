/*
 * Reads bytes by offset from memory or from an open file, and in order through a stream on top of
 * either. Offset reads clip themselves to the source's size, and a file that yields less than that
 * is marked as failed for good. The stream copies straight from memory sources and refills a 64 KB
 * buffer from the others.
 */
#include "document/raster/ByteSource.h"

#include <algorithm>
#include <cstring>

#include "platform/FileAccess.h"

namespace lumaro {
namespace {

// What a stream reads from a file at a time.
constexpr size_t kStreamBufferBytes = size_t{64} << 10;

}  // namespace

size_t MemorySource::Read(uint64_t offset, void* buffer, size_t length) const noexcept {
  // Returning here also keeps size_ - offset below from wrapping around.
  if (offset >= size_) return 0;
  const size_t n = static_cast<size_t>(std::min<uint64_t>(length, size_ - offset));
  std::memcpy(buffer, data_ + offset, n);
  return n;
}

std::unique_ptr<FileSource> FileSource::Open(const QString& path) {
  std::unique_ptr<ReadableFile> file = ReadableFile::Open(path);
  if (!file) return nullptr;
  return std::unique_ptr<FileSource>(new FileSource(std::move(file)));
}

FileSource::FileSource(std::unique_ptr<ReadableFile> file) : file_(std::move(file)) {}
FileSource::~FileSource() = default;

uint64_t FileSource::Size() const { return file_->Size(); }

size_t FileSource::Read(uint64_t offset, void* buffer, size_t length) const noexcept {
  if (offset >= Size()) return 0;
  const size_t wanted = static_cast<size_t>(std::min<uint64_t>(length, Size() - offset));
  const int64_t got = file_->ReadAt(offset, buffer, wanted);
  // A short read before the size the file had when it was opened means it
  // changed or could not be read: it cannot be read completely.
  if (got < 0 || static_cast<size_t>(got) < wanted) {
    // The flag is never cleared, so a caller can decode first and ask Failed() once at the end.
    MarkFailed();
    return got < 0 ? 0 : static_cast<size_t>(got);
  }
  return wanted;
}

// position_ is the offset of the next byte to hand out, not of how far the source was read; a
// refill may start there only when bufferUsed_ is 0.
SourceStream::SourceStream(const ByteSource& source, uint64_t start) : source_(source), position_(start) {
  if (!source_.Bytes()) buffer_.resize(kStreamBufferBytes);
}

size_t SourceStream::Take(const uint8_t** bytes) noexcept {
  if (bufferUsed_ == 0) {
    if (const uint8_t* all = source_.Bytes()) {
      const uint64_t rest = Remaining();
      *bytes = all + position_;
      position_ += rest;
      return static_cast<size_t>(rest);
    }
    bufferAt_ = 0;
    bufferUsed_ = source_.Read(position_, buffer_.data(), buffer_.size());
  }
  const size_t n = bufferUsed_;
  *bytes = buffer_.data() + bufferAt_;
  position_ += n;
  // The whole rest of the buffer counts as read, yet its bytes stay in place until the next refill
  // overwrites them.
  bufferUsed_ = 0;
  return n;
}

size_t SourceStream::Read(void* out, size_t length) noexcept {
  auto* target = static_cast<uint8_t*>(out);
  size_t done = 0;
  while (done < length) {
    if (bufferUsed_ > 0) {
      const size_t n = std::min(bufferUsed_, length - done);
      std::memcpy(target + done, buffer_.data() + bufferAt_, n);
      bufferAt_ += n;
      bufferUsed_ -= n;
      position_ += n;
      done += n;
      continue;
    }
    // Large pieces and sources in memory are copied straight from the source.
    if (length - done >= kStreamBufferBytes || source_.Bytes()) {
      // One call is enough, since a source returns less only at its end or after an error. With
      // 1000 bytes buffered, a Read of 100000 copies those first and fetches the other 99000 here.
      const size_t n = source_.Read(position_, target + done, length - done);
      position_ += n;
      done += n;
      break;
    }
    bufferAt_ = 0;
    bufferUsed_ = source_.Read(position_, buffer_.data(), buffer_.size());
    if (bufferUsed_ == 0) break;
  }
  return done;
}

void SourceStream::Skip(uint64_t count) noexcept {
  // Buffered bytes are dropped first, so that the buffer and position_ stay in step; the rest is
  // passed without reading. With 100 bytes buffered, Skip(250) empties the buffer and moves 150
  // further.
  const size_t buffered = static_cast<size_t>(std::min<uint64_t>(count, bufferUsed_));
  bufferAt_ += buffered;
  bufferUsed_ -= buffered;
  position_ += buffered;
  count -= buffered;
  position_ += std::min(count, Remaining());
}

}  // namespace lumaro
