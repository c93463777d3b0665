#pragma once
// An in-memory file system for tests. Scratch files live in a reserved,
// lazily backed address range (coherent like a shared mapping, cheap even at
// 4 GiB); a quota makes growth fail with ENOSPC the way a full disk does.
#include <QMap>
#include <QSet>
#include <cstdint>
#include <memory>

#include "platform/FileSystem.h"

namespace lumaro::testing {

class FakeFileSystem : public FileSystem {
 public:
  size_t AllocationGranularity() const override { return granularity; }
  ScratchCreateResult CreateScratchFile(const QString& path, std::unique_ptr<MappedFile>& file) override;
  bool RemoveStaleScratchFile(const QString& path) override { return staleFiles.remove(path); }
  bool Exists(const QString& path) const override {
    return files.contains(path) || heldPaths.contains(path) || staleFiles.contains(path);
  }
  bool Remove(const QString& path) override { return files.remove(path) > 0; }
  std::optional<uint64_t> FreeSpace(const QString& path) const override;
  std::optional<uint64_t> DeviceOf(const QString& path) const override;
  bool IsDirectory(const QString& path) const override;
  bool IsWritableDirectory(const QString& path) const override;
  bool MakeDirectory(const QString& path) override;
  std::vector<MountPoint> Mounts() const override { return mounts; }

  // Settings of the fake.
  size_t granularity = 4096;
  uint64_t freeBytes = uint64_t{50} << 30;     // reported for any path not in freeByPath
  QMap<QString, uint64_t> freeByPath;           // by directory prefix
  uint64_t quota = UINT64_MAX;                  // largest size a scratch file may grow to
  QSet<QString> heldPaths;                      // names another process holds
  QSet<QString> staleFiles;                     // scratch files of processes that ended without removing them
  QSet<QString> readOnlyDirectories;            // nothing can be created below them
  QSet<QString> directories;                    // directories that exist (with a trailing '/')
  QMap<QString, uint64_t> devices;              // device by directory prefix
  std::vector<MountPoint> mounts;
  QSet<QString> files;                          // scratch files created and not removed
};

}  // namespace lumaro::testing
