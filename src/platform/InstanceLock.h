#pragma once
// One running editor per user: a lock file in the user's runtime directory,
// held with an advisory lock for as long as the process runs. The lock goes
// with the process however it ends, so a crashed copy never blocks the next.
#include <QString>

namespace lumaro {

class InstanceLock {
 public:
  enum class Result { Acquired, HeldElsewhere, Unavailable };

  explicit InstanceLock(QString path = DefaultPath());
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock. Unavailable when the lock file cannot be opened at all
  // (then nothing can be said about other copies).
  Result TryAcquire();
  bool Held() const { return fd_ >= 0; }
  const QString& Path() const { return path_; }

  // $XDG_RUNTIME_DIR/lumaro.lock, or the cache folder when there is no
  // usable runtime directory.
  static QString DefaultPath();

 private:
  QString path_;
  int fd_ = -1;
};

}  // namespace lumaro
