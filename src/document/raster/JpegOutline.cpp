#include "document/raster/JpegOutline.h"

#include <cstring>

#include "document/raster/ByteSource.h"

namespace lumaro {
namespace {

constexpr int kEnd = -1;
constexpr int kStartOfImage = 0xD8;
constexpr int kEndOfImage = 0xD9;
constexpr int kStartOfScan = 0xDA;

bool IsRestart(int code) { return code >= 0xD0 && code <= 0xD7; }
// Markers that stand alone, without a length.
bool HasNoLength(int code) { return code == 0x01 || code == kStartOfImage || IsRestart(code); }

// Bytes of a stream one at a time, with a fast way over coded data.
class ByteWalker {
 public:
  explicit ByteWalker(const ByteSource& file) : stream_(file) {}

  int Next() {
    if (at_ == size_ && !Refill()) return kEnd;
    return bytes_[at_++];
  }
  void Skip(uint64_t count) {
    const uint64_t here = size_ - at_;
    if (count <= here) {
      at_ += static_cast<size_t>(count);
      return;
    }
    at_ = size_;
    stream_.Skip(count - here);
  }
  // Passes over bytes up to the next 0xFF (which is read too); returns how
  // many were passed over before it, and false at the end of the file.
  bool SkipToMarkerByte(uint64_t& passed) {
    for (;;) {
      if (at_ == size_ && !Refill()) return false;
      const void* found = std::memchr(bytes_ + at_, 0xFF, size_ - at_);
      if (!found) {
        passed += size_ - at_;
        at_ = size_;
        continue;
      }
      const size_t index = static_cast<size_t>(static_cast<const uint8_t*>(found) - bytes_);
      passed += index - at_;
      at_ = index + 1;
      return true;
    }
  }

 private:
  bool Refill() {
    size_ = stream_.Take(&bytes_);
    at_ = 0;
    return size_ > 0;
  }

  SourceStream stream_;
  const uint8_t* bytes_ = nullptr;
  size_t size_ = 0;
  size_t at_ = 0;
};

}  // namespace

JpegOutline OutlineJpeg(const ByteSource& file) {
  JpegOutline outline;
  ByteWalker walker(file);
  if (walker.Next() != 0xFF || walker.Next() != kStartOfImage) return outline;
  int code = kEnd;  // a marker already read, or kEnd to look for the next one
  for (;;) {
    if (code == kEnd) {
      // Anything between segments is passed over up to the next marker.
      uint64_t ignored = 0;
      if (!walker.SkipToMarkerByte(ignored)) return outline;
      do code = walker.Next();
      while (code == 0xFF);
      if (code == kEnd) return outline;
    }
    if (code == kEndOfImage) return outline;
    if (code == 0x00 || HasNoLength(code)) {
      code = kEnd;
      continue;
    }
    const int high = walker.Next();
    const int low = walker.Next();
    if (low == kEnd) return outline;
    const int length = (high << 8) | low;
    if (length < 2) return outline;
    walker.Skip(static_cast<uint64_t>(length - 2));
    if (code != kStartOfScan) {
      code = kEnd;
      continue;
    }
    ++outline.scans;
    // The coded data: a 0xFF is followed by a stuffed zero, a restart marker,
    // more 0xFF bytes before a marker, or the marker that ends the scan.
    for (code = kEnd; code == kEnd;) {
      if (!walker.SkipToMarkerByte(outline.codedBytes)) return outline;
      int next = walker.Next();
      while (next == 0xFF) next = walker.Next();
      if (next == kEnd) return outline;
      if (next == 0x00 || IsRestart(next)) outline.codedBytes += 2;
      else code = next;
    }
  }
}

}  // namespace lumaro
