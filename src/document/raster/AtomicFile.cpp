#include "document/raster/AtomicFile.h"

#include <QSaveFile>
#include <algorithm>

namespace lumaro {

AtomicFileWriter::AtomicFileWriter(const QString& path) : file_(std::make_unique<QSaveFile>(path)) {
  // No fallback to writing the target in place: a failure must keep the old file.
  file_->setDirectWriteFallback(false);
}

AtomicFileWriter::~AtomicFileWriter() {
  if (file_->isOpen()) file_->cancelWriting();
}

bool AtomicFileWriter::Open() {
  failed_ = !file_->open(QIODevice::WriteOnly);
  return !failed_;
}

bool AtomicFileWriter::Write(const void* data, size_t size) noexcept {
  if (failed_ || !file_->isOpen()) return false;
  try {
    const auto* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
      const size_t chunk = std::min<size_t>(size - done, size_t{1} << 30);
      const qint64 written = file_->write(bytes + done, static_cast<qint64>(chunk));
      if (written <= 0) {
        failed_ = true;
        return false;
      }
      done += static_cast<size_t>(written);
    }
    return true;
  } catch (...) {
    failed_ = true;
    return false;
  }
}

bool AtomicFileWriter::Seek(uint64_t position) noexcept {
  if (failed_ || !file_->isOpen() || position > uint64_t{1} << 40) return false;
  try {
    if (!file_->seek(static_cast<qint64>(position))) {
      failed_ = true;
      return false;
    }
    return true;
  } catch (...) {
    failed_ = true;
    return false;
  }
}

bool AtomicFileWriter::Commit() {
  if (failed_ || !file_->isOpen() || !file_->flush()) {
    Cancel();
    return false;
  }
  return file_->commit();
}

void AtomicFileWriter::Cancel() {
  failed_ = true;
  if (file_->isOpen()) file_->cancelWriting();
}

bool WriteFileAtomically(const QString& path, const uint8_t* data, size_t size) {
  AtomicFileWriter file(path);
  if (!file.Open() || !file.Write(data, size)) return false;
  return file.Commit();
}

}  // namespace lumaro
