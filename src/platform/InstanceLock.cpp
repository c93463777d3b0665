/*
 * Keeps one editor per user by holding an exclusive flock on a file: TryAcquire stores the locked
 * descriptor in fd_, and closing it in the destructor gives the lock up while the file itself
 * stays.
 */
#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <cerrno>
#include <QFile>
#include <utility>

#include "platform/SettingsLocations.h"

namespace lumaro {

InstanceLock::InstanceLock(QString path) : path_(std::move(path)) {}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

InstanceLock::Result InstanceLock::TryAcquire() {
  if (fd_ >= 0) return Result::Acquired;
  const QByteArray name = QFile::encodeName(path_);
  if (name.isEmpty()) return Result::Unavailable;
  const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return Result::Unavailable;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // errno is read before close, which may overwrite it; only EWOULDBLOCK means that another
    // holder has the lock.
    const bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    return busy ? Result::HeldElsewhere : Result::Unavailable;
  }
  fd_ = fd;
  return Result::Acquired;
}

QString InstanceLock::DefaultPath() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  struct stat st {};
  // A relative path, a non-directory or a folder of another user falls through to the cache
  // folder.
  if (runtime.startsWith(QLatin1Char('/')) && ::stat(QFile::encodeName(runtime).constData(), &st) == 0 &&
      S_ISDIR(st.st_mode) && st.st_uid == ::geteuid())
    return QDir::cleanPath(runtime) + QStringLiteral("/lumaro.lock");
  const QString cache = CurrentSettingsLocations().cacheDirectory;
  QDir().mkpath(cache);
  return cache + QStringLiteral("lumaro.lock");
}

}  // namespace lumaro
