#include "document/raster/AtomicFile.h"

#include <QSaveFile>

namespace lumaro {

bool WriteFileAtomically(const QString& path, const uint8_t* data, size_t size) {
  QSaveFile file(path);
  // No fallback to writing the target in place: a failure must keep the old file.
  file.setDirectWriteFallback(false);
  if (!file.open(QIODevice::WriteOnly)) return false;
  size_t done = 0;
  while (done < size) {
    const size_t chunk = std::min<size_t>(size - done, size_t{1} << 30);
    const qint64 written = file.write(reinterpret_cast<const char*>(data + done), static_cast<qint64>(chunk));
    if (written <= 0) {
      file.cancelWriting();
      return false;
    }
    done += static_cast<size_t>(written);
  }
  if (!file.flush()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

}  // namespace lumaro
