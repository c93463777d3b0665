#pragma once
// Which directory holds the scratch file. The "disks" are the system disk (the
// file system of the user's cache folder, whose scratch directory is the
// lumaro cache folder) and every other mounted local, fixed, writable file
// system (its mount point). storedisk.pinf remembers the user's choice.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/FileSystem.h"

namespace lumaro {

struct DriveRoot {
  QString root;  // ends with '/'
  bool systemDisk = false;
};

// Settings file of the choice: a 32-bit length N (with the terminating zero),
// then N bytes of path. New files are 264 bytes long.
inline constexpr int kStoreDiskFileLength = 264;
inline constexpr int kMaxStoredPath = 260;
inline constexpr uint64_t kChoiceNeedsFree = 209715200;  // 200 MiB for a remembered or final choice
inline constexpr uint64_t kSaveNeedsFree = 104857600;    // 100 MiB for the dialog to save a choice

// The disk roots in order: the system disk first, then the other mounts as the
// system lists them (one root per device).
std::vector<DriveRoot> ListDriveRoots(FileSystem& fileSystem = SystemFileSystem());
bool IsFixedDiskRoot(const QString& root, FileSystem& fileSystem = SystemFileSystem());

// The remembered root in storedisk.pinf, read as hostile data: head holds the
// first bytes of the file (at least 264 when the file has them), fileLength is
// the length of the whole file.
std::optional<QString> ParseScratchChoice(const QByteArray& head, qint64 fileLength);
// The bytes of storedisk.pinf for root, keeping the length of an existing file.
QByteArray ScratchChoiceBytes(const QString& root, const QByteArray& existing);

// The scratch directory at start-up; empty when no disk can take it.
QString ChooseScratchDirectory(FileSystem& fileSystem = SystemFileSystem());
// Writes storedisk.pinf (only when installed). 1 on success.
int SaveScratchChoice(const QString& root);

// "  可用空间%0.1f G" with the value truncated to tenths of a gibibyte.
QString FreeSpaceText(uint64_t freeBytes);
// A line of the scratch-disk dialog: root, "(系统盘)" for the system disk, free space.
QString DriveLabel(const DriveRoot& drive, uint64_t freeBytes);
// What OK of the scratch-disk dialog does with the chosen root.
void ApplyScratchDiskChoice(const QString& root, FileSystem& fileSystem = SystemFileSystem());

}  // namespace lumaro
