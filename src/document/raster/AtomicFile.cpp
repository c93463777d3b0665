#include "document/raster/AtomicFile.h"

#include <fcntl.h>

#include <QSaveFile>
#include <algorithm>
#include <cstring>

namespace lumaro {

namespace {

// Writes are gathered into pieces of this size: one system call per piece.
constexpr size_t kPieceBytes = size_t{1} << 20;
// Every time this much more of the file is written in order, the disk is
// asked to start writing it (without waiting for it).
constexpr uint64_t kWriteBackBytes = uint64_t{8} << 20;

}  // namespace

AtomicFileWriter::AtomicFileWriter(const QString& path) : file_(std::make_unique<QSaveFile>(path)) {
  // No fallback to writing the target in place: a failure must keep the old file.
  file_->setDirectWriteFallback(false);
}

AtomicFileWriter::~AtomicFileWriter() {
  if (file_->isOpen()) file_->cancelWriting();
}

bool AtomicFileWriter::Open() {
  // The writer gathers its own pieces; the file adds no buffer of its own.
  failed_ = !file_->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  pendingUsed_ = 0;
  position_ = 0;
  writtenBack_ = 0;
  handedOver_ = 0;
  return !failed_;
}

bool AtomicFileWriter::WriteThrough(const char* data, size_t size) noexcept {
  try {
    size_t done = 0;
    while (done < size) {
      const size_t chunk = std::min<size_t>(size - done, size_t{1} << 30);
      const qint64 written = file_->write(data + done, static_cast<qint64>(chunk));
      if (written <= 0) {
        failed_ = true;
        return false;
      }
      done += static_cast<size_t>(written);
    }
  } catch (...) {
    failed_ = true;
    return false;
  }
  if (position_ == handedOver_) handedOver_ += size;
  position_ += size;
  StartWriteBack();
  return true;
}

void AtomicFileWriter::StartWriteBack() noexcept {
  if (handedOver_ - writtenBack_ < kWriteBackBytes) return;
  const int fd = file_->handle();
  // Only a hint: the disk may take it or not, Commit waits for every byte anyway.
  if (fd >= 0)
    (void)sync_file_range(fd, static_cast<off64_t>(writtenBack_), static_cast<off64_t>(handedOver_ - writtenBack_),
                          SYNC_FILE_RANGE_WRITE);
  writtenBack_ = handedOver_;
}

bool AtomicFileWriter::Flush() noexcept {
  if (pendingUsed_ == 0) return true;
  const size_t size = pendingUsed_;
  pendingUsed_ = 0;
  return WriteThrough(pending_.data(), size);
}

bool AtomicFileWriter::Write(const void* data, size_t size) noexcept {
  if (failed_ || !file_->isOpen()) return false;
  const auto* bytes = static_cast<const char*>(data);
  if (pending_.empty()) {
    try {
      pending_.resize(kPieceBytes);
    } catch (...) {
      // Without the piece buffer every write goes straight to the file.
      return WriteThrough(bytes, size);
    }
  }
  while (size > 0) {
    if (pendingUsed_ == 0 && size >= pending_.size()) return WriteThrough(bytes, size);
    const size_t take = std::min(size, pending_.size() - pendingUsed_);
    std::memcpy(pending_.data() + pendingUsed_, bytes, take);
    pendingUsed_ += take;
    bytes += take;
    size -= take;
    if (pendingUsed_ == pending_.size() && !Flush()) return false;
  }
  return true;
}

bool AtomicFileWriter::Seek(uint64_t position) noexcept {
  if (failed_ || !file_->isOpen() || position > uint64_t{1} << 40) return false;
  if (!Flush()) return false;
  try {
    if (!file_->seek(static_cast<qint64>(position))) {
      failed_ = true;
      return false;
    }
  } catch (...) {
    failed_ = true;
    return false;
  }
  position_ = position;
  return true;
}

bool AtomicFileWriter::Commit() {
  if (failed_ || !file_->isOpen() || !Flush() || !file_->flush()) {
    Cancel();
    return false;
  }
  return file_->commit();
}

void AtomicFileWriter::Cancel() {
  failed_ = true;
  pendingUsed_ = 0;
  if (file_->isOpen()) file_->cancelWriting();
}

bool WriteFileAtomically(const QString& path, const uint8_t* data, size_t size) {
  AtomicFileWriter file(path);
  if (!file.Open() || !file.Write(data, size)) return false;
  return file.Commit();
}

}  // namespace lumaro
