#include "platform/FileAccess.h"

#include <QFile>
#include <new>

namespace lumaro {

bool PathExists(const QString& path) { return QFile::exists(path); }

bool ReadWholeFile(const QString& path, std::vector<uint8_t>& bytes) {
  bytes.clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const qint64 size = file.size();
  if (size <= 0) return size == 0;
  try {
    bytes.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return false;
  }
  qint64 done = 0;
  while (done < size) {
    const qint64 got = file.read(reinterpret_cast<char*>(bytes.data()) + done, size - done);
    if (got <= 0) {
      bytes.clear();
      return false;
    }
    done += got;
  }
  return true;
}

std::optional<QByteArray> ReadFileStart(const QString& path, qint64 maxBytes, qint64* fileSize) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  if (fileSize) *fileSize = file.size();
  return file.read(maxBytes);
}

std::optional<QByteArray> ReadFileToEnd(const QString& path, qint64 sizeLimit) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > sizeLimit) return std::nullopt;
  return file.readAll();
}

}  // namespace lumaro
