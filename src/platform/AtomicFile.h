#pragma once
// Writing a file without ever leaving a half-written one: the bytes go to a
// temporary file in the same folder, which replaces the target only after
// every write succeeded and reached the disk. On failure the old file stays
// as it was.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class QSaveFile;

namespace lumaro {

class WriteBackThread;

// Why a file could not be written, as the system reported it.
enum class WriteFailure {
  None,          // written, or failed for a reason of the caller's own
  DiskFull,      // no space left (or the user's quota used up)
  ReadOnly,      // the file system is read-only
  NoPermission,  // the folder or the file may not be written
  Other,         // any other error of the system
};

// The failure an errno value stands for (0 is None).
WriteFailure WriteFailureOf(int errorNumber);

// failure, when given, tells why the file could not be written.
bool WriteFileAtomically(const QString& path, const uint8_t* data, size_t size, WriteFailure* failure = nullptr);
inline bool WriteFileAtomically(const QString& path, const QByteArray& bytes) {
  return WriteFileAtomically(path, reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
}

// The same rule for a file written piece by piece: Open, Write as often as
// needed, then Commit (rename over the target) or Cancel. A writer destroyed
// without Commit leaves the target untouched. Small writes are gathered into
// large ones, and the disk starts writing what is done while the rest is still
// being made, so that the wait for the disk at Commit is short.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(const QString& path);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  bool Open();
  bool Write(const void* data, size_t size) noexcept;
  // Moves to a byte position of the temporary file for the next Write.
  bool Seek(uint64_t position) noexcept;
  bool Commit();
  void Cancel();
  // Why the first failed step failed (None while nothing failed).
  WriteFailure Failure() const { return WriteFailureOf(error_); }

 private:
  // Notes the error of the system call that just failed.
  void NoteError() noexcept;
  bool Flush() noexcept;
  bool WriteThrough(const char* data, size_t size) noexcept;
  void StartWriteBack() noexcept;

  std::unique_ptr<QSaveFile> file_;
  bool failed_ = false;
  int error_ = 0;                  // errno of the first failed step, 0 when it gave none
  std::vector<char> pending_;      // gathered bytes not yet handed to the file
  size_t pendingUsed_ = 0;
  uint64_t position_ = 0;          // file position of pending_[0]
  uint64_t writtenBack_ = 0;       // bytes below this were handed to the disk
  uint64_t handedOver_ = 0;        // bytes from 0 up to here went to the file in order
  std::unique_ptr<WriteBackThread> writeBack_;
  bool writeBackTried_ = false;
};

}  // namespace lumaro
