// Which disk takes the scratch file, and the settings file that remembers it.
#include <gtest/gtest.h>

#include <QFile>

#include "FakeFileSystem.h"
#include "ScriptedPrompt.h"
#include "TempDirectory.h"
#include "store/ScratchDisk.h"

namespace lumaro::testing {
namespace {

// Checks how the scratch directory is picked from the mounted disks, the free space and a small
// settings file. The fixture describes a machine with one system disk, one usable second disk and
// several mounts that must be passed over; settings files are real files in a temporary data
// directory, while mounts and free space are faked. Choice builds the bytes of a settings file,
// sound or malformed, which the table of cases feeds to ChooseScratchDirectory. Later tests go the
// other way and save a choice.
constexpr uint64_t MiB = 1048576;

// The layout is a 4-byte length, then the path, then zeros up to 264 bytes, which leaves 260 for
// the path. The length counts the terminating zero, so "/data/" has 7. The caller passes the
// length separately so that it can disagree with the path, and a file under 4 bytes gets no length
// at all.
QByteArray Choice(uint32_t length, const QByteArray& path, int fileLength = 264) {
  QByteArray bytes(fileLength, '\0');
  if (fileLength >= 4) std::memcpy(bytes.data(), &length, 4);
  bytes.replace(4, std::min<qsizetype>(path.size(), fileLength - 4), path.left(fileLength - 4));
  return bytes.left(fileLength);
}

class ScratchDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString cache = locations.Locations().cacheDirectory;
    fs.devices[cache] = 1;
    fs.devices[QStringLiteral("/")] = 1;
    fs.devices[QStringLiteral("/data/")] = 2;
    fs.devices[QStringLiteral("/media/usb/")] = 3;
    fs.devices[QStringLiteral("/srv/ro/")] = 5;
    fs.devices[QStringLiteral("/mnt/tmp/")] = 6;
    for (const char* dir : {"/", "/data/", "/media/usb/", "/proc/", "/net/", "/srv/ro/", "/mnt/tmp/", "/data-bind/"})
      fs.directories.insert(QString::fromUtf8(dir));
    // Shares device 2 with /data/, so the same disk is mounted twice and must be listed once.
    fs.devices[QStringLiteral("/data-bind/")] = 2;
    auto mount = [](const char* path, const char* type, uint64_t device, bool readOnly = false, bool removable = false) {
      return MountPoint{QString::fromUtf8(path), QString::fromUtf8(type), device, readOnly, removable};
    };
    // Only / and /data should count. The others are a kernel file system, a removable disk, a
    // network mount, a read-only disk, a memory disk, and two further mounts of devices 1 and 2.
    fs.mounts = {mount("/", "ext4", 1),           mount("/proc", "proc", 7),
                 mount("/data", "xfs", 2),        mount("/media/usb", "vfat", 3, false, true),
                 mount("/net", "nfs4", 4),        mount("/srv/ro", "ext4", 5, true),
                 mount("/mnt/tmp", "tmpfs", 6),   mount("/data-bind", "xfs", 2),
                 mount("/etc/hosts", "ext4", 1)};
    fs.freeByPath[cache] = 10000 * MiB;
    fs.freeByPath[QStringLiteral("/data/")] = 300 * MiB;
  }
  void WriteChoiceFile(const QByteArray& bytes) {
    QFile file(locations.Locations().dataDirectory + QStringLiteral("storedisk.pinf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QString System() const { return locations.Locations().cacheDirectory; }

  ScopedLocations locations{true};
  FakeFileSystem fs;
  ScriptedPrompt prompt;
};

TEST_F(ScratchDiskTest, DrivesAreSystemDiskThenLocalFixedWritableMounts) {
  const std::vector<DriveRoot> roots = ListDriveRoots(fs);
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0].root, System());
  EXPECT_TRUE(roots[0].systemDisk);
  EXPECT_EQ(roots[1].root, QStringLiteral("/data/"));
  EXPECT_FALSE(roots[1].systemDisk);
  // SetUp never enters the cache directory, so it is expected to exist only after the listing.
  EXPECT_TRUE(fs.IsDirectory(System()));
}

struct ChoiceCase {
  const char* name;
  bool writeFile;
  QByteArray bytes;
  uint64_t dataFree;
  uint64_t systemFree;
  bool expectData;  // else the system disk
};

class ChooseCases : public ScratchDiskTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChooseCases, PicksTheDisk) {
  const ChoiceCase& c = GetParam();
  if (c.writeFile) WriteChoiceFile(c.bytes);
  // Replaces the amounts from SetUp, so a row of the table states all the free space that matters
  // to it.
  fs.freeByPath[QStringLiteral("/data/")] = c.dataFree;
  fs.freeByPath[System()] = c.systemFree;
  EXPECT_EQ(ChooseScratchDirectory(fs), c.expectData ? QStringLiteral("/data/") : System());
  EXPECT_TRUE(prompt.texts.isEmpty());
}

// Must stay above kChoices, whose rows copy it while they are being initialised; within one source
// file that happens from top to bottom.
const QByteArray kData("/data/");
// A remembered disk is taken with 300 MiB free and passed over with 150. Without a remembered disk
// the system disk wins even when it has only 150 MiB and the other has 300. NoTerminatorLongPath
// has a length of 300 that lies inside its 400-byte file, so a check against the file's size alone
// would let it through.
const ChoiceCase kChoices[] = {
    {"RememberedDiskWithRoom", true, Choice(7, kData), 300 * MiB, 10000 * MiB, true},
    {"RememberedWithoutTrailingSlash", true, Choice(6, QByteArray("/data")), 300 * MiB, 10000 * MiB, true},
    {"RememberedDiskWith150MiBIsIgnored", true, Choice(7, kData), 150 * MiB, 10000 * MiB, false},
    {"NoFile", false, {}, 300 * MiB, 10000 * MiB, false},
    {"NoChoiceYet", true, Choice(0, {}), 300 * MiB, 10000 * MiB, false},
    {"NotAFixedDisk", true, Choice(7, QByteArray("/proc/")), 300 * MiB, 10000 * MiB, false},
    {"RemovableDisk", true, Choice(12, QByteArray("/media/usb/")), 300 * MiB, 10000 * MiB, false},
    {"ShortFile", true, Choice(7, kData, 3), 300 * MiB, 10000 * MiB, false},
    {"LengthPastEndOfFile", true, Choice(1000, kData), 300 * MiB, 10000 * MiB, false},
    {"HugeLength", true, Choice(0xFFFFFFFFu, kData), 300 * MiB, 10000 * MiB, false},
    {"TooShortLength", true, Choice(2, kData), 300 * MiB, 10000 * MiB, false},
    {"RelativePath", true, Choice(5, QByteArray("data")), 300 * MiB, 10000 * MiB, false},
    {"NoTerminatorLongPath", true, Choice(300, QByteArray(300, 'a').prepend('/'), 400), 300 * MiB, 10000 * MiB, false},
    {"SystemDiskLowButStillFirst", false, {}, 300 * MiB, 150 * MiB, false},
};

INSTANTIATE_TEST_SUITE_P(Store, ChooseCases, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScratchDiskTest, ChoiceIsIgnoredWhenNotInstalled) {
  WriteChoiceFile(Choice(7, kData));
  // Takes over from the fixture's locations until the test ends, so the choice has to be written
  // before it.
  ScopedLocations notInstalled(false);
  fs.devices[notInstalled.Locations().cacheDirectory] = 1;
  EXPECT_EQ(ChooseScratchDirectory(fs), notInstalled.Locations().cacheDirectory);
}

TEST_F(ScratchDiskTest, NoUsableDiskGivesEmptyDirectory) {
  fs.readOnlyDirectories.insert(System());
  // The system disk is already ruled out as read-only; without mounts there is no second candidate
  // either.
  fs.mounts.clear();
  EXPECT_EQ(ChooseScratchDirectory(fs), QString());
}

TEST_F(ScratchDiskTest, SavedChoiceReadsBackAndKeepsFileLength) {
  ASSERT_EQ(SaveScratchChoice(QStringLiteral("/data")), 1);
  QFile file(locations.Locations().dataDirectory + QStringLiteral("storedisk.pinf"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_EQ(bytes.size(), 264);
  // The 11 bytes are the 4-byte length and the 7 bytes of "/data/" with its zero, so saving added
  // the missing slash.
  EXPECT_EQ(bytes.left(11), Choice(7, kData).left(11));
  EXPECT_EQ(ParseScratchChoice(bytes, bytes.size()), QStringLiteral("/data/"));
  EXPECT_EQ(ChooseScratchDirectory(fs), QStringLiteral("/data/"));
  // A path the file cannot hold is refused.
  EXPECT_EQ(SaveScratchChoice(QLatin1Char('/') + QString(300, QLatin1Char('x'))), 0);
}

TEST_F(ScratchDiskTest, DialogChoiceNeedsInstallationAndRoom) {
  fs.freeByPath[QStringLiteral("/data/")] = 90 * MiB;
  ApplyScratchDiskChoice(QStringLiteral("/data/"), fs);
  EXPECT_FALSE(QFile::exists(locations.Locations().dataDirectory + QStringLiteral("storedisk.pinf")));
  // 90 MiB was refused without a message and 101 is accepted. This limit is lower than the one for
  // using a remembered disk, which passes over 150 MiB.
  fs.freeByPath[QStringLiteral("/data/")] = 101 * MiB;
  ApplyScratchDiskChoice(QStringLiteral("/data/"), fs);
  EXPECT_TRUE(QFile::exists(locations.Locations().dataDirectory + QStringLiteral("storedisk.pinf")));
  EXPECT_TRUE(prompt.texts.isEmpty());

  ScopedLocations notInstalled(false);
  ApplyScratchDiskChoice(QStringLiteral("/data/"), fs);
  EXPECT_EQ(prompt.texts, QStringList{QStringLiteral("需要安装Lumaro后才能设置暂存盘!")});
  EXPECT_EQ(SaveScratchChoice(QStringLiteral("/data/")), 0);
}

TEST(ScratchDiskLabels, FreeSpaceIsTruncatedToTenths) {
  // 3435973836 bytes are just under 3.2 GiB; rounding would show 3.2 and promise more than there
  // is.
  EXPECT_EQ(FreeSpaceText(3435973836u), QStringLiteral("  可用空间3.1 G"));
  EXPECT_EQ(FreeSpaceText(0), QStringLiteral("  可用空间0.0 G"));
  EXPECT_EQ(FreeSpaceText(uint64_t{100} << 30), QStringLiteral("  可用空间100.0 G"));
  EXPECT_EQ(DriveLabel({QStringLiteral("/home/u/.cache/lumaro/"), true}, uint64_t{5} << 30),
            QStringLiteral("/home/u/.cache/lumaro/(系统盘)  可用空间5.0 G"));
}

}  // namespace
}  // namespace lumaro::testing
