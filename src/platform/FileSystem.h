#pragma once
// The file-system services the editor needs: private scratch files, free
// space, the mounted local file systems and a few path checks.
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/MappedFile.h"

namespace lumaro {

struct MountPoint {
  QString path;      // mount point, without a trailing slash except for "/"
  QString type;      // file-system type as the kernel names it
  uint64_t device = 0;
  bool readOnly = false;
  bool removable = false;
};

enum class ScratchCreateResult {
  Created,  // the file is ours, empty, private and locked
  Held,     // a running process holds the file of that name (its lock)
  Taken,    // something else of that name exists and cannot be ours (a link, not a file, not ours)
  Failed,   // no file of that name exists and none could be created
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Views must start at a multiple of this.
  virtual size_t AllocationGranularity() const = 0;
  // Creates the scratch file at path (replacing a stale file of the same name
  // that no running process holds), mode 0600, without following links, and
  // holds an advisory lock on it for as long as the returned file lives.
  virtual ScratchCreateResult CreateScratchFile(const QString& path, std::unique_ptr<MappedFile>& file) = 0;
  // Removes the scratch file at path when it is a file of this user that no
  // running process holds (its owner ended without removing it). A file that
  // is held, a link or another user's file is left alone. True when removed.
  virtual bool RemoveStaleScratchFile(const QString& path) = 0;
  virtual bool Exists(const QString& path) const = 0;
  virtual bool Remove(const QString& path) = 0;
  // Bytes available to the caller on the file system of path.
  virtual std::optional<uint64_t> FreeSpace(const QString& path) const = 0;
  // Device of the file system that holds path.
  virtual std::optional<uint64_t> DeviceOf(const QString& path) const = 0;
  virtual bool IsDirectory(const QString& path) const = 0;
  virtual bool IsWritableDirectory(const QString& path) const = 0;
  // Creates the directory and its parents with mode 0700.
  virtual bool MakeDirectory(const QString& path) = 0;
  // Every mounted file system, in the order the system lists them.
  virtual std::vector<MountPoint> Mounts() const = 0;
};

// How the Linux scratch file maps its views.
enum class ViewMapping {
  Persistent,  // one mapping of the whole 4 GiB range made once; views are windows into it
  PerView,     // every view is its own mmap/munmap
};

// Pages of the persistent mapping stay mapped into the process once touched
// and count as its resident memory; after this many bytes of views have been
// let go, and when the process holds this many more file pages than after the
// last release, the mapping lets go of its pages. They stay in the page cache
// (and the file), so a later access only maps them again. Releases that
// follow each other within seconds double the amount (up to 2 GiB), so that
// pages worked on again and again stay mapped; a quiet while resets it.
inline constexpr uint64_t kDefaultReleaseAfterBytes = uint64_t{96} << 20;

// The real file system of this machine.
FileSystem& SystemFileSystem();
// A file system object whose scratch files map views as asked (for measurements).
std::unique_ptr<FileSystem> MakeLinuxFileSystem(ViewMapping mapping,
                                                uint64_t releaseAfterBytes = kDefaultReleaseAfterBytes);

// The file systems that can hold scratch data: local, writable and fixed
// (pseudo, network, read-only and removable ones are left out).
bool IsLocalFixedMount(const MountPoint& mount);

// Parses the text of /proc/self/mountinfo.
std::vector<MountPoint> ParseMountInfo(const QByteArray& text);

}  // namespace lumaro
