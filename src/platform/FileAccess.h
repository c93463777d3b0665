#pragma once
// Reading files by name: the only way the core reads a file (the scratch
// file goes through FileSystem, writes through AtomicFile.h). Every function
// opens the file, reads and closes it; only a ReadableFile stays open, for
// files read piece by piece.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

namespace lumaro {

// True when something (a file or a folder) is at path; a link counts when
// what it points to exists.
bool PathExists(const QString& path);

// A regular file opened for reading at any position; any number of threads
// may read it at once. Its size is the one it had when it was opened.
class ReadableFile {
 public:
  // Nothing when path is not a regular file that can be opened for reading
  // (folders, devices and pipes are refused without being read).
  static std::unique_ptr<ReadableFile> Open(const QString& path);
  ~ReadableFile();
  ReadableFile(const ReadableFile&) = delete;
  ReadableFile& operator=(const ReadableFile&) = delete;

  uint64_t Size() const { return size_; }
  // Reads up to length bytes at offset: the count read (0 at the end of the
  // file, fewer than asked only there), or -1 on a read error.
  int64_t ReadAt(uint64_t offset, void* buffer, size_t length) const;

 private:
  ReadableFile(int fd, uint64_t size) : fd_(fd), size_(size) {}
  int fd_;
  uint64_t size_;
};

// The first maxBytes bytes of the file at path (all of it when shorter) and,
// in fileSize, the size the system reports for the whole file. Nothing when
// the file cannot be opened for reading.
std::optional<QByteArray> ReadFileStart(const QString& path, qint64 maxBytes, qint64* fileSize = nullptr);

// The bytes of the file at path, read to its end. Nothing when the file
// cannot be opened for reading or its size is above sizeLimit.
std::optional<QByteArray> ReadFileToEnd(const QString& path,
                                        qint64 sizeLimit = std::numeric_limits<qint64>::max());

}  // namespace lumaro
