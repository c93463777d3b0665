/*
 * Serves reads in two ways: ReadableFile keeps one descriptor open and reads at given offsets
 * within the size taken at opening, while the free functions open a QFile for one read and let its
 * destructor close it.
 */
#include "platform/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>

namespace lumaro {

bool PathExists(const QString& path) { return QFile::exists(path); }

std::unique_ptr<ReadableFile> ReadableFile::Open(const QString& path) {
  // Without O_NONBLOCK a pipe would wait here for a writer.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st {};
  // The checks ask the open descriptor, not the path, so type and size belong to the very file
  // that will be read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<ReadableFile>(new ReadableFile(fd, static_cast<uint64_t>(st.st_size)));
}

ReadableFile::~ReadableFile() { ::close(fd_); }

int64_t ReadableFile::ReadAt(uint64_t offset, void* buffer, size_t length) const {
  if (offset >= size_) return 0;
  // Cuts the request at the recorded size: with 100 bytes, offset 90 and length 20, 10 are read.
  length = static_cast<size_t>(std::min<uint64_t>(length, size_ - offset));
  size_t done = 0;
  while (done < length) {
    const size_t piece = std::min<size_t>(length - done, size_t{1} << 30);
    // pread leaves the descriptor's file position alone, so concurrent readers do not disturb each
    // other.
    const ssize_t got = ::pread(fd_, static_cast<char*>(buffer) + done, piece, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;  // the file became shorter since it was opened
    done += static_cast<size_t>(got);
  }
  return static_cast<int64_t>(done);
}

std::optional<QByteArray> ReadFileStart(const QString& path, qint64 maxBytes, qint64* fileSize) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  if (fileSize) *fileSize = file.size();
  return file.read(maxBytes);
}

std::optional<QByteArray> ReadFileToEnd(const QString& path, qint64 sizeLimit) {
  QFile file(path);
  // The limit is compared before any byte is read; a size equal to it passes.
  if (!file.open(QIODevice::ReadOnly) || file.size() > sizeLimit) return std::nullopt;
  return file.readAll();
}

}  // namespace lumaro
