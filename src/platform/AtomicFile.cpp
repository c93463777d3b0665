#include "platform/AtomicFile.h"

#include <QSaveFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/SystemCalls.h"

namespace lumaro {

namespace {

// Writes are gathered into pieces of this size: one system call per piece.
constexpr size_t kPieceBytes = size_t{1} << 20;
// Every time this much more of the file is written in order, the disk is
// asked to start writing it (without waiting for it).
constexpr uint64_t kWriteBackBytes = uint64_t{2} << 20;

}  // namespace

WriteFailure WriteFailureOf(int errorNumber) {
  switch (errorNumber) {
    case 0: return WriteFailure::None;
    case ENOSPC:
    case EDQUOT: return WriteFailure::DiskFull;
    case EROFS: return WriteFailure::ReadOnly;
    case EACCES:
    case EPERM: return WriteFailure::NoPermission;
    default: return WriteFailure::Other;
  }
}

// Asks the disk to start writing the file up to a position, on a thread of
// its own: handing the pages to the disk costs time that the thread making
// the bytes then does not spend.
class WriteBackThread {
 public:
  explicit WriteBackThread(int fd) : fd_(fd), thread_([this] { Run(); }) {}
  ~WriteBackThread() {
    wanted_.store(kStop);
    wanted_.notify_one();
    thread_.join();
  }
  WriteBackThread(const WriteBackThread&) = delete;
  WriteBackThread& operator=(const WriteBackThread&) = delete;

  void Request(uint64_t end) {
    wanted_.store(end);
    wanted_.notify_one();
  }

 private:
  static constexpr uint64_t kStop = ~uint64_t{0};
  void Run() {
    uint64_t done = 0;
    for (;;) {
      const uint64_t want = wanted_.load();
      if (want == kStop) return;
      if (want > done) {
        StartWriteBack(fd_, done, want);
        done = want;
        continue;
      }
      wanted_.wait(want);
    }
  }

  const int fd_;
  std::atomic<uint64_t> wanted_{0};
  std::thread thread_;  // last: starts when everything it reads is set
};

AtomicFileWriter::AtomicFileWriter(const QString& path) : file_(std::make_unique<QSaveFile>(path)) {
  // No fallback to writing the target in place: a failure must keep the old file.
  file_->setDirectWriteFallback(false);
}

AtomicFileWriter::~AtomicFileWriter() {
  writeBack_.reset();  // before the file closes
  if (file_->isOpen()) file_->cancelWriting();
}

void AtomicFileWriter::NoteError() noexcept {
  // The errno of the system call behind the file's failure; the file sets
  // none of its own (0 when it failed before any call, as for a folder).
  if (error_ == 0) error_ = errno != 0 ? errno : EIO;
  failed_ = true;
}

bool AtomicFileWriter::Open() {
  // The writer gathers its own pieces; the file adds no buffer of its own.
  error_ = 0;
  errno = 0;
  failed_ = !file_->open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  if (failed_) NoteError();
  pendingUsed_ = 0;
  position_ = 0;
  writtenBack_ = 0;
  handedOver_ = 0;
  writeBack_.reset();
  writeBackTried_ = false;
  return !failed_;
}

bool AtomicFileWriter::WriteThrough(const char* data, size_t size) noexcept {
  try {
    size_t done = 0;
    while (done < size) {
      const size_t chunk = std::min<size_t>(size - done, size_t{1} << 30);
      errno = 0;
      const qint64 written = file_->write(data + done, static_cast<qint64>(chunk));
      if (written <= 0) {
        NoteError();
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
  if (!writeBack_ && !writeBackTried_) {
    writeBackTried_ = true;
    try {
      writeBack_ = std::make_unique<WriteBackThread>(file_->handle());
    } catch (...) {
      // Without a thread the writer asks the disk itself.
    }
  }
  if (writeBack_) writeBack_->Request(handedOver_);
  else lumaro::StartWriteBack(file_->handle(), writtenBack_, handedOver_);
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
  // A piece at least as large as the buffer goes to the file as it is.
  if (size >= pending_.size()) return Flush() && WriteThrough(bytes, size);
  while (size > 0) {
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
    errno = 0;
    if (!file_->seek(static_cast<qint64>(position))) {
      NoteError();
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
  if (failed_ || !file_->isOpen() || !Flush()) {
    Cancel();
    return false;
  }
  errno = 0;
  if (!file_->flush()) {
    NoteError();
    Cancel();
    return false;
  }
  writeBack_.reset();  // before the file is synced and closed
  errno = 0;
  if (!file_->commit()) {
    NoteError();
    return false;
  }
  return true;
}

void AtomicFileWriter::Cancel() {
  failed_ = true;
  pendingUsed_ = 0;
  writeBack_.reset();
  if (file_->isOpen()) file_->cancelWriting();
}

bool WriteFileAtomically(const QString& path, const uint8_t* data, size_t size, WriteFailure* failure) {
  AtomicFileWriter file(path);
  const bool written = file.Open() && file.Write(data, size) && file.Commit();
  if (failure) *failure = file.Failure();
  return written;
}

}  // namespace lumaro
