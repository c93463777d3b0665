/*
 * Picks the scratch directory at start-up and stores the user's own pick for later starts. Both
 * paths go through ListDriveRoots, so a root counts only while it is listed as a writable disk.
 * ApplyScratchDiskChoice checks a root and saves it through ScratchChoiceBytes;
 * ChooseScratchDirectory reads it back through ParseScratchChoice. Nothing is cached here: the
 * disks are listed again for each check.
 */
#include "store/ScratchDisk.h"

#include <QFile>
#include <QSet>
#include <cstring>
#include <utility>

#include "platform/AtomicFile.h"
#include "platform/FileAccess.h"
#include "platform/MessagePrompt.h"
#include "platform/SettingsLocations.h"

namespace lumaro {
namespace {

const QString kStoreDiskFile = QStringLiteral("storedisk.pinf");

QString WithSlash(QString path) {
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path;
}

// Unknown free space counts as 0, so such a disk fails each threshold test below.
uint64_t FreeBytes(FileSystem& fileSystem, const QString& root) { return fileSystem.FreeSpace(root).value_or(0); }

// The head of storedisk.pinf (the length field and the longest path it may
// name) and the file's full length.
bool ReadStoreDiskFile(QByteArray& head, qint64& length) {
  std::optional<QByteArray> start = ReadFileStart(SettingsFilePath(kStoreDiskFile), 4 + kMaxStoredPath, &length);
  if (!start) return false;
  head = std::move(*start);
  return true;
}

}  // namespace

std::vector<DriveRoot> ListDriveRoots(FileSystem& fileSystem) {
  std::vector<DriveRoot> roots;
  QSet<uint64_t> devices;
  const QString system = CurrentSettingsLocations().cacheDirectory;
  fileSystem.MakeDirectory(system);
  if (fileSystem.IsWritableDirectory(system)) {
    roots.push_back({system, true});
    if (auto device = fileSystem.DeviceOf(system)) devices.insert(*device);
  }
  for (const MountPoint& mount : fileSystem.Mounts()) {
    if (!IsLocalFixedMount(mount) || !fileSystem.IsWritableDirectory(mount.path)) continue;
    const std::optional<uint64_t> device = fileSystem.DeviceOf(mount.path);
    // A second mount of a listed device is dropped, and so is a mount whose device can't be read,
    // as it can't be told from a duplicate.
    if (!device || devices.contains(*device)) continue;
    devices.insert(*device);
    roots.push_back({WithSlash(mount.path), false});
  }
  return roots;
}

bool IsFixedDiskRoot(const QString& root, FileSystem& fileSystem) {
  const QString wanted = WithSlash(root);
  for (const DriveRoot& drive : ListDriveRoots(fileSystem))
    if (drive.root == wanted) return true;
  return false;
}

std::optional<QString> ParseScratchChoice(const QByteArray& head, qint64 fileLength) {
  if (fileLength <= 3 || head.size() < 4) return std::nullopt;
  uint32_t length = 0;
  std::memcpy(&length, head.constData(), 4);
  // N comes from the file, so it is widened to 64 bits before 4 is added; in 32 bits 0xFFFFFFFF +
  // 4 would wrap to 3 and pass the test.
  if (length <= 2 || fileLength < qint64{length} + 4) return std::nullopt;
  // A longer N is cut, not refused: N = 1000 in a 1004-byte file still reads 260 bytes, or fewer
  // if a zero comes earlier.
  const qsizetype take = std::min<qsizetype>(length, kMaxStoredPath);
  if (head.size() < 4 + take) return std::nullopt;
  QByteArray raw = head.mid(4, take);
  if (const qsizetype zero = raw.indexOf('\0'); zero >= 0) raw.truncate(zero);
  if (!raw.startsWith('/')) return std::nullopt;
  return QFile::decodeName(raw);
}

// "/mnt/d" is stored as "/mnt/d/", 7 bytes, so N is 8. A path with a zero byte inside, or with N
// over 260, gives empty bytes, which SaveScratchChoice reports as 0.
QByteArray ScratchChoiceBytes(const QString& root, const QByteArray& existing) {
  const QByteArray raw = QFile::encodeName(WithSlash(root));
  const uint32_t length = static_cast<uint32_t>(raw.size()) + 1;
  if (raw.contains('\0') || length > kMaxStoredPath) return {};
  QByteArray bytes = existing.size() >= kStoreDiskFileLength ? existing : QByteArray(kStoreDiskFileLength, '\0');
  if (existing.size() < kStoreDiskFileLength) bytes.replace(0, existing.size(), existing);
  std::memcpy(bytes.data(), &length, 4);
  std::memcpy(bytes.data() + 4, raw.constData(), raw.size());
  // Bytes of a longer old path stay behind the new one, so this zero is what ends the path.
  bytes[4 + raw.size()] = '\0';
  return bytes;
}

QString ChooseScratchDirectory(FileSystem& fileSystem) {
  const std::vector<DriveRoot> roots = ListDriveRoots(fileSystem);
  QByteArray head;
  qint64 length = 0;
  if (IsInstalled() && ReadStoreDiskFile(head, length)) {
    if (const std::optional<QString> remembered = ParseScratchChoice(head, length)) {
      // A remembered disk that is not listed or is short of space is passed over without changing
      // the file, so it counts again once it is back.
      const QString root = WithSlash(*remembered);
      for (const DriveRoot& drive : roots)
        if (drive.root == root && FreeBytes(fileSystem, root) > kChoiceNeedsFree) return root;
    }
  }
  for (const DriveRoot& drive : roots)
    if (drive.systemDisk && FreeBytes(fileSystem, drive.root) > kChoiceNeedsFree) return drive.root;
  // The first disk, whatever its free space (the store then checks for 100 MiB).
  return roots.empty() ? QString() : roots.front().root;
}

int SaveScratchChoice(const QString& root) {
  if (!IsInstalled()) return 0;
  const QString path = SettingsFilePath(kStoreDiskFile);
  const QByteArray existing = ReadFileToEnd(path, 65536).value_or(QByteArray());
  const QByteArray bytes = ScratchChoiceBytes(root, existing);
  if (bytes.isEmpty()) return 0;
  return WriteFileAtomically(path, bytes) ? 1 : 0;
}

QString FreeSpaceText(uint64_t freeBytes) {
  // Each step rounds down: 1610612736 bytes are 1536 MiB, and 15360 / 1024 gives 15 tenths, shown
  // as 1.5.
  const uint64_t tenths = (freeBytes / 1048576) * 10 / 1024;
  return QStringLiteral("  可用空间%1.%2 G").arg(tenths / 10).arg(tenths % 10);
}

QString DriveLabel(const DriveRoot& drive, uint64_t freeBytes) {
  return drive.root + (drive.systemDisk ? QStringLiteral("(系统盘)") : QString()) + FreeSpaceText(freeBytes);
}

void ApplyScratchDiskChoice(const QString& root, FileSystem& fileSystem) {
  if (!IsInstalled()) {
    ShowMessage(QStringLiteral("需要安装Lumaro后才能设置暂存盘!"));
    return;
  }
  if (root.isEmpty() || !IsFixedDiskRoot(root, fileSystem)) return;
  // A disk with 150 MiB free is saved here, but ChooseScratchDirectory takes it as the remembered
  // root only once more than 200 MiB are free.
  if (FreeBytes(fileSystem, WithSlash(root)) > kSaveNeedsFree) SaveScratchChoice(root);
}

}  // namespace lumaro
