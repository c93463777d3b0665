#include <fcntl.h>
#include <cerrno>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/FileSystem.h"

namespace lumaro {
namespace {

// Offsets in the scratch file are 32-bit, so one mapping of 4 GiB covers every
// byte the file can ever have.
constexpr uint64_t kPersistentSpan = uint64_t{1} << 32;

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// The file-backed and shared pages this process has mapped in, in bytes (the
// third field of /proc/self/statm); 0 when it cannot be read.
uint64_t ResidentFileBytes() {
  const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[128];
  const ssize_t got = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (got <= 0) return 0;
  text[got] = 0;
  unsigned long long size = 0, resident = 0, shared = 0;
  if (std::sscanf(text, "%llu %llu %llu", &size, &resident, &shared) != 3) return 0;
  return uint64_t(shared) * uint64_t(::sysconf(_SC_PAGESIZE));
}

class LinuxMappedFile final : public MappedFile {
 public:
  // (The persistent mapping is MAP_SHARED: dropping its pages with
  // MADV_DONTNEED keeps their contents, dirty ones included.)
  LinuxMappedFile(int fd, ViewMapping mapping, uint64_t releaseAfterBytes)
      : fd_(fd), releaseAfterBytes_(releaseAfterBytes) {
    if (mapping == ViewMapping::Persistent) {
      void* base = ::mmap(nullptr, kPersistentSpan, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
      if (base != MAP_FAILED) base_ = static_cast<uint8_t*>(base);
    }
  }
  ~LinuxMappedFile() override {
    if (base_) ::munmap(base_, kPersistentSpan);
    ::close(fd_);
  }

  uint64_t Size() const override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return 0;
    return static_cast<uint64_t>(st.st_size);
  }

  int Extend(uint64_t newSize) override {
    const uint64_t oldSize = Size();
    if (newSize <= oldSize) return 0;
    int rc = ::posix_fallocate(fd_, static_cast<off_t>(oldSize), static_cast<off_t>(newSize - oldSize));
    if (rc != 0) {
      // Leave the file as it was: no byte past the old end may be handed out.
      if (::ftruncate(fd_, static_cast<off_t>(oldSize)) != 0) rc = errno ? errno : rc;
      return rc;
    }
    return 0;
  }

  int Truncate(uint64_t newSize) override {
    return ::ftruncate(fd_, static_cast<off_t>(newSize)) == 0 ? 0 : errno;
  }

  uint8_t* Map(uint64_t offset, size_t length) override {
    if (length == 0) return nullptr;
    if (base_) {
      if (offset > kPersistentSpan || length > kPersistentSpan - offset) return nullptr;
      return base_ + offset;
    }
    void* view = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, static_cast<off_t>(offset));
    return view == MAP_FAILED ? nullptr : static_cast<uint8_t*>(view);
  }

  void Unmap(uint8_t* address, size_t length) override {
    if (!base_) {
      if (address) ::munmap(address, length);
      return;
    }
    // Views end on every thread; one of them looks at what they left mapped.
    const uint64_t threshold = threshold_.load(std::memory_order_relaxed);
    if (released_.fetch_add(length, std::memory_order_relaxed) + length < threshold) return;
    released_.store(0, std::memory_order_relaxed);
    // A view spans what its user may read, which is often far more than it
    // reads (the renderer keeps whole layers in view and reads the rows on
    // screen). The pages are let go only when the process really holds that
    // many more file pages than after the last release, so views that are made
    // again and again over the same rows do not fault them in anew each time.
    const uint64_t resident = ResidentFileBytes();
    uint64_t baseline = baseline_.load(std::memory_order_relaxed);
    if (resident != 0 && resident < baseline + threshold) {
      if (resident < baseline) baseline_.store(resident, std::memory_order_relaxed);
      return;
    }
    // Pages let go soon after the last time are pages being worked on again
    // (a commit reading and writing the same layers, a redrawn view): the
    // next release waits for twice as many, so that a working set larger
    // than the threshold stays mapped. After a quiet while the threshold
    // comes back down.
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    const int64_t since = now - lastRelease_.exchange(now, std::memory_order_relaxed);
    if (since < kReleasedAgainMs)
      threshold_.store(std::min(threshold * 2, kLargestThreshold), std::memory_order_relaxed);
    else if (since > kQuietMs)
      threshold_.store(releaseAfterBytes_, std::memory_order_relaxed);
    const uint64_t size = std::min(Size(), kPersistentSpan);
    if (size > 0) ::madvise(base_, size, MADV_DONTNEED);
    baseline_.store(ResidentFileBytes(), std::memory_order_relaxed);
  }

  int WriteAt(uint64_t offset, const uint8_t* data, size_t length) override {
    while (length > 0) {
      const ssize_t done = ::pwrite(fd_, data, std::min<size_t>(length, size_t{1} << 30), static_cast<off_t>(offset));
      if (done < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      if (done == 0) return EIO;
      data += done;
      offset += static_cast<uint64_t>(done);
      length -= static_cast<size_t>(done);
    }
    return 0;
  }

  // Every reader of the scratch file is this process, through the one shared
  // mapping (or views of the same file), and they all see the bytes as soon
  // as they are stored; the file is discarded when the process ends. Making
  // the disk catch up would only make the caller wait, so nothing is synced.
  int Flush(uint8_t* address, size_t length) override {
    (void)address;
    (void)length;
    return 0;
  }

 private:
  int fd_;
  uint8_t* base_ = nullptr;
  const uint64_t releaseAfterBytes_;
  std::atomic<uint64_t> released_{0};
  std::atomic<uint64_t> baseline_{0};
  std::atomic<uint64_t> threshold_{releaseAfterBytes_};
  std::atomic<int64_t> lastRelease_{std::numeric_limits<int64_t>::min() / 2};
  static constexpr int64_t kReleasedAgainMs = 2000;
  static constexpr int64_t kQuietMs = 30000;
  static constexpr uint64_t kLargestThreshold = uint64_t{2} << 30;
};

QString Unescape(const QByteArray& field) {
  // mountinfo escapes space, tab, newline and backslash as \ooo.
  QByteArray out;
  out.reserve(field.size());
  for (int i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      bool ok = false;
      const int value = field.mid(i + 1, 3).toInt(&ok, 8);
      if (ok && value >= 0 && value < 256) {
        out.append(static_cast<char>(value));
        i += 3;
        continue;
      }
    }
    out.append(field[i]);
  }
  return QFile::decodeName(out);
}

bool ReadRemovable(uint64_t device) {
  const unsigned maj = static_cast<unsigned>(device >> 32);
  const unsigned min = static_cast<unsigned>(device & 0xffffffffu);
  const QString base = QStringLiteral("/sys/dev/block/%1:%2/").arg(maj).arg(min);
  for (const QString& candidate : {base + QStringLiteral("removable"), base + QStringLiteral("../removable")}) {
    QFile file(candidate);
    if (file.open(QIODevice::ReadOnly)) return file.read(2).startsWith('1');
  }
  return false;
}

// True when name names the file whose status is st (not another file put in
// its place, nor nothing).
bool NamesFile(const QByteArray& name, const struct stat& st) {
  struct stat now {};
  return ::lstat(name.constData(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino;
}

class LinuxFileSystem final : public FileSystem {
  static constexpr int kCreateAttempts = 8;

 public:
  LinuxFileSystem(ViewMapping mapping, uint64_t releaseAfterBytes)
      : mapping_(mapping), releaseAfterBytes_(releaseAfterBytes) {}

  size_t AllocationGranularity() const override { return static_cast<size_t>(::sysconf(_SC_PAGESIZE)); }

  ScratchCreateResult CreateScratchFile(const QString& path, std::unique_ptr<MappedFile>& file) override {
    const QByteArray name = Native(path);
    // The lock counts only on the file the name still names: one whose name
    // was removed (by its holder as it ended, or as stale by another start)
    // while it was opened here is let go, and the name is tried again.
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
      const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd < 0) {
        struct stat st {};
        return ::lstat(name.constData(), &st) == 0 ? ScratchCreateResult::Taken : ScratchCreateResult::Failed;
      }
      struct stat st {};
      if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return ScratchCreateResult::Taken;
      }
      if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? ScratchCreateResult::Held : ScratchCreateResult::Taken;
      }
      if (!NamesFile(name, st)) {
        ::close(fd);
        continue;
      }
      // A stale file of a process that ended: take it over, empty and private.
      if (::ftruncate(fd, 0) != 0 || ::fchmod(fd, 0600) != 0) {
        ::close(fd);
        return ScratchCreateResult::Taken;
      }
      file = std::make_unique<LinuxMappedFile>(fd, mapping_, releaseAfterBytes_);
      return ScratchCreateResult::Created;
    }
    return ScratchCreateResult::Taken;
  }

  bool RemoveStaleScratchFile(const QString& path) override {
    const QByteArray name = Native(path);
    // Read-only and without waiting: only the lock is wanted, and a FIFO of
    // that name must not block the start.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    // While this lock is held no other process can take the file, so the
    // name, checked to still name it, is removed with nobody's data in it.
    const bool stale = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                       ::flock(fd, LOCK_EX | LOCK_NB) == 0 && NamesFile(name, st);
    const bool removed = stale && ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed;
  }

  bool Exists(const QString& path) const override {
    struct stat st {};
    return ::lstat(Native(path).constData(), &st) == 0;
  }

  bool Remove(const QString& path) override { return ::unlink(Native(path).constData()) == 0; }

  std::optional<uint64_t> FreeSpace(const QString& path) const override {
    struct statvfs vfs {};
    if (::statvfs(Native(path).constData(), &vfs) != 0) return std::nullopt;
    return static_cast<uint64_t>(vfs.f_bavail) * static_cast<uint64_t>(vfs.f_frsize);
  }

  std::optional<uint64_t> DeviceOf(const QString& path) const override {
    struct stat st {};
    if (::stat(Native(path).constData(), &st) != 0) return std::nullopt;
    return (static_cast<uint64_t>(major(st.st_dev)) << 32) | minor(st.st_dev);
  }

  bool IsDirectory(const QString& path) const override {
    struct stat st {};
    return ::stat(Native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
  }

  bool IsWritableDirectory(const QString& path) const override {
    return IsDirectory(path) && ::access(Native(path).constData(), W_OK | X_OK) == 0;
  }

  bool MakeDirectory(const QString& path) override {
    if (IsDirectory(path)) return true;
    const QString clean = QDir::cleanPath(path);
    const int slash = clean.lastIndexOf(QLatin1Char('/'));
    if (slash > 0 && !MakeDirectory(clean.left(slash))) return false;
    return ::mkdir(Native(clean).constData(), 0700) == 0 || (errno == EEXIST && IsDirectory(clean));
  }

  std::vector<MountPoint> Mounts() const override {
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    std::vector<MountPoint> mounts = ParseMountInfo(file.readAll());
    for (MountPoint& mount : mounts) mount.removable = ReadRemovable(mount.device);
    return mounts;
  }

 private:
  ViewMapping mapping_;
  uint64_t releaseAfterBytes_;
};

}  // namespace

std::vector<MountPoint> ParseMountInfo(const QByteArray& text) {
  std::vector<MountPoint> mounts;
  for (const QByteArray& line : text.split('\n')) {
    const QList<QByteArray> fields = line.split(' ');
    // id parent major:minor root mount-point options [optional...] - type source super-options
    const qsizetype dash = fields.indexOf(QByteArray("-"));
    if (fields.size() < 6 || dash < 6 || dash + 1 >= fields.size()) continue;
    const QList<QByteArray> numbers = fields[2].split(':');
    if (numbers.size() != 2) continue;
    bool okMajor = false;
    bool okMinor = false;
    const uint64_t maj = numbers[0].toULongLong(&okMajor);
    const uint64_t min = numbers[1].toULongLong(&okMinor);
    if (!okMajor || !okMinor) continue;
    MountPoint mount;
    mount.device = (maj << 32) | (min & 0xffffffffu);
    mount.path = Unescape(fields[4]);
    mount.type = QString::fromUtf8(fields[dash + 1]);
    const QList<QByteArray> options = fields[5].split(',');
    mount.readOnly = options.contains(QByteArray("ro"));
    mounts.push_back(mount);
  }
  return mounts;
}

bool IsLocalFixedMount(const MountPoint& mount) {
  static const QStringList kLocalTypes = {
      QStringLiteral("ext2"),  QStringLiteral("ext3"),    QStringLiteral("ext4"),     QStringLiteral("xfs"),
      QStringLiteral("btrfs"), QStringLiteral("f2fs"),    QStringLiteral("jfs"),      QStringLiteral("reiserfs"),
      QStringLiteral("zfs"),   QStringLiteral("bcachefs"), QStringLiteral("nilfs2"),  QStringLiteral("overlay"),
      QStringLiteral("vfat"),  QStringLiteral("exfat"),   QStringLiteral("ntfs"),     QStringLiteral("ntfs3"),
      QStringLiteral("fuseblk")};
  return !mount.readOnly && !mount.removable && kLocalTypes.contains(mount.type) &&
         mount.path.startsWith(QLatin1Char('/'));
}

FileSystem& SystemFileSystem() {
  static LinuxFileSystem fileSystem(ViewMapping::Persistent, kDefaultReleaseAfterBytes);
  return fileSystem;
}

std::unique_ptr<FileSystem> MakeLinuxFileSystem(ViewMapping mapping, uint64_t releaseAfterBytes) {
  return std::make_unique<LinuxFileSystem>(mapping, releaseAfterBytes);
}

}  // namespace lumaro
