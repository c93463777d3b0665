// What the store refuses: a full disk, a file reaching 4 GiB, a full node
// table, and the start-up failures.
#include "StoreFixture.h"
#include "store/StoreView.h"

namespace lumaro::testing {
namespace {

using namespace store_layout;

// Drives the store into its limits on a fake file system whose free space, quota and held names
// the tests set, and compares the shown messages word for word. The first group works on a store
// that is already open and checks that a refused allocation returns 0 and leaves the file as it
// was. The OpenFixture tests build their own stores, because there the result of Open itself is
// under test.
const QString kCannotStart = QStringLiteral("暂存盘文件未能建立，程序不能启动。");
const QString kNearlyFull = QStringLiteral("暂存盘文件快要装满了，需要关闭一些图像以释放暂存空间！");

// The directory goes in with its trailing slash, just as the store reports it.
QString DiskFull(const QString& dir) {
  return QStringLiteral("暂存盘 %1 盘空间不够! 程序将出错! 请重关闭后新启动Lumaro!\n需要清理磁盘空间。\n"
                        "也可使用菜单栏　“编辑->设置->设置暂存盘”选择一个磁盘分区做为暂存盘。")
      .arg(dir);
}

QString LowSpace(const QString& dir) {
  return QStringLiteral("请保存图像!\n\n%1 盘的剩余空间较少!\n请 保存图像! 然后关闭图像文件并清理磁盘空间。\n"
                        "也可使用“编辑->设置->设置暂存盘”功能,\n另外选择一个分区做为暂存盘。")
      .arg(dir);
}

TEST_F(StoreFixture, DiskRefusingGrowthRefusesAllocation) {
  // The 500-byte block takes 516 bytes and fits. The next one needs 1016 more, which makes 1532
  // and passes the quota of 1000 beyond D, so the file must stay at D + 516.
  fs.quota = D + 1000;  // the disk fills up although free space was reported
  const BlockId a = store.AllocBlock(500);
  ASSERT_NE(a, 0u);
  EXPECT_EQ(store.AllocBlock(1000), 0u);
  EXPECT_EQ(prompt.texts, QStringList{DiskFull(QStringLiteral("/scratch/"))});
  EXPECT_EQ(FileSize(), D + 516);
  EXPECT_EQ(store.GetUsedCount(), 1u);
  EXPECT_EQ(store.CheckFile(), 1);
  // Space that is already in the file can still be used.
  ASSERT_EQ(store.FreeBlock(a), 1);
  // This block needs 416 bytes and fits in the freed extent of 516, so the file need not grow.
  EXPECT_NE(store.AllocBlock(400), 0u);
}

TEST_F(StoreFixture, TooLittleFreeSpaceRefusesGrowthWithDiskFullMessage) {
  fs.freeBytes = 200 * kMiB;
  // 250 MiB also draws the text about the request being too large, which comes before the
  // disk-full text. 200 MiB free is still enough to give no low-space warning.
  EXPECT_EQ(store.AllocBlock(250 * kMiB), 0u);
  ASSERT_EQ(prompt.texts.size(), 2);
  EXPECT_EQ(prompt.texts[0], QStringLiteral("申请的缓存太大了!"));
  EXPECT_EQ(prompt.texts[1], DiskFull(QStringLiteral("/scratch/")));
  EXPECT_EQ(FileSize(), D);
}

// A program without the settings dialog says it its own way.
TEST_F(StoreFixture, SpaceNoticesCanBeReplaced) {
  struct Notices : ScratchSpaceNotices {
    void LowSpace(const QString& directory) override { said << "low " + directory; }
    void DiskFull(const QString& directory) override { said << "full " + directory; }
    QStringList said;
  } notices;
  store.SetSpaceNotices(&notices);
  fs.freeBytes = 105 * kMiB;
  EXPECT_EQ(store.AllocBlock(150 * kMiB), 0u);
  fs.freeBytes = 500 * kMiB;
  fs.quota = D + 1000;
  EXPECT_EQ(store.AllocBlock(2000), 0u);
  // The first allocation gives two notices, since 105 MiB is low and also less than the 150 MiB
  // wanted. The second has plenty of reported space but needs 2016 bytes against a quota of 1000,
  // so it gives only the full notice.
  EXPECT_EQ(notices.said, (QStringList{"low /scratch/", "full /scratch/", "full /scratch/"}));
  EXPECT_TRUE(prompt.texts.isEmpty());
  // Null brings back the standard prompts. It also keeps the store from holding a pointer to the
  // local notices object after the test body ends.
  store.SetSpaceNotices(nullptr);
  EXPECT_EQ(store.AllocBlock(2000), 0u);
  EXPECT_EQ(prompt.texts, QStringList{DiskFull(QStringLiteral("/scratch/"))});
}

TEST_F(StoreFixture, LowSpaceWarnsOnEveryCheck) {
  fs.freeBytes = 105 * kMiB;
  EXPECT_EQ(store.CheckDiskSpace(10), 1);
  // Both calls warn, whether they succeed or not. The disk-full text is missing because it belongs
  // to a refused allocation and not to this check.
  EXPECT_EQ(store.CheckDiskSpace(200 * kMiB), 0);
  EXPECT_EQ(prompt.texts, (QStringList{LowSpace(QStringLiteral("/scratch/")), LowSpace(QStringLiteral("/scratch/"))}));
}

TEST_F(StoreFixture, FileNeverReachesFourGiB) {
  int handlerCalls = 0;
  store.SetNearlyFullHandler([&] { ++handlerCalls; });
  ASSERT_NE(store.AllocBlock(3000000000u), 0u);
  EXPECT_EQ(prompt.texts, QStringList{QStringLiteral("申请的缓存太大了!")});
  prompt.Reset();
  // The two blocks together pass 3.9 billion bytes, above 3686 MiB (3865051136) but below 4 GiB
  // (4294967296).
  ASSERT_NE(store.AllocBlock(900000000u), 0u);  // passes 3686 MiB: warned, still allocated
  EXPECT_EQ(prompt.texts, (QStringList{QStringLiteral("申请的缓存太大了!"), kNearlyFull}));
  EXPECT_EQ(handlerCalls, 1);
  const uint32_t before = FileSize();
  prompt.Reset();
  // Another billion would bring the file to about 4.9 billion bytes, more than a 32-bit offset can
  // hold. The nearly-full text is the same as for the allocation that was only warned about, so
  // the return value alone tells them apart.
  EXPECT_EQ(store.AllocBlock(1000000000u), 0u);  // would pass 4 GiB: refused
  EXPECT_EQ(prompt.texts, (QStringList{QStringLiteral("申请的缓存太大了!"), kNearlyFull}));
  EXPECT_EQ(FileSize(), before);
  EXPECT_EQ(store.AllocBlock(uint64_t{1} << 33), 0u);
  EXPECT_EQ(FileSize(), before);
  EXPECT_EQ(store.CheckFile(), 1);
}

TEST_F(StoreFixture, FullNodeTableRefusesAllocationButStillFrees) {
  std::vector<BlockId> blocks;
  // The loop ends at the first refusal, so the count is the number of node slots that blocks can
  // take.
  for (BlockId id; (id = store.AllocBlock(4)) != 0;) blocks.push_back(id);
  EXPECT_EQ(blocks.size(), 131071u);
  EXPECT_TRUE(prompt.Saw(QStringLiteral("程序使用了太长的时间!\n请关闭所有图像以清理暂存盘文件!")));
  {
    // The last node written must not have run into the guard behind the table. The scope ends the
    // view before the frees.
    StoreView guard(store, kNodeTableTailGuard, kGuardSize);
    ASSERT_TRUE(guard);
    EXPECT_EQ(std::memcmp(guard.data(), kTailGuard, kGuardSize), 0);
  }
  // Freeing still works: the freed block's slot holds the free extent.
  ASSERT_EQ(store.FreeBlock(blocks[1]), 1);
  ASSERT_EQ(store.FreeBlock(blocks[0]), 1);
  EXPECT_EQ(store.GetFreeCount(), 1u);
  // Two neighbouring extents of 20 bytes merge into one of 40, even though the table had no vacant
  // slot.
  EXPECT_EQ(store.ReadNode(store.FreeList().front()).size, 40u);
  EXPECT_EQ(store.CheckFile(), 1);
}

// Leaves the store to the tests, which set up the disk before they call Open.
class OpenFixture : public ::testing::Test {
 protected:
  void SetUp() override { fs.directories.insert(QStringLiteral("/scratch/")); }
  FakeFileSystem fs;
  ScriptedPrompt prompt;
};

TEST_F(OpenFixture, TooLittleSpaceShowsWarningThenFailure) {
  fs.freeBytes = 50 * kMiB;
  FileDynamicStore store(fs);
  // The path is given without its trailing slash and the messages show it with one, so Open adds
  // it.
  EXPECT_EQ(store.Open(QStringLiteral("/scratch")), 0);
  EXPECT_EQ(prompt.texts, (QStringList{LowSpace(QStringLiteral("/scratch/")),
                                       QStringLiteral("/scratch/盘空间小于100M，暂存盘文件未能建立，程序不能启动。")}));
  EXPECT_TRUE(fs.files.isEmpty());
  EXPECT_FALSE(store.IsOpen());
  EXPECT_EQ(store.AllocBlock(10), 0u);
  EXPECT_EQ(prompt.texts.back(), QStringLiteral("File not exist!"));
}

TEST_F(OpenFixture, NumbersTheFileAfterTakenNames) {
  fs.heldPaths.insert(QStringLiteral("/scratch/Lumaro Temp001.temp"));
  fs.heldPaths.insert(QStringLiteral("/scratch/Lumaro Temp002.temp"));
  FileDynamicStore store(fs);
  ASSERT_EQ(store.Open(QStringLiteral("/scratch/")), 1);
  EXPECT_EQ(store.FilePath(), QStringLiteral("/scratch/Lumaro Temp003.temp"));
  // A store that is already open refuses a second Open and keeps its file.
  EXPECT_EQ(store.Open(QStringLiteral("/scratch/")), 0);
  EXPECT_EQ(prompt.texts, QStringList{QStringLiteral("File  exist!")});
}

TEST_F(OpenFixture, NoFreeNameOrReadOnlyDirectoryFails) {
  for (int n = 1; n <= 9; ++n) fs.heldPaths.insert(QStringLiteral("/scratch/Lumaro Temp00%1.temp").arg(n));
  fs.readOnlyDirectories.insert(QStringLiteral("/readonly/"));
  const QString everyNameHeld =
      kCannotStart + QStringLiteral("\n暂存盘文件名 Lumaro Temp001.temp 至 Lumaro Temp009.temp 都被其他正在运行的Lumaro占用。");
  // Both failures begin with the same sentence; the line about held names is added only when
  // running copies hold the names, not when the directory cannot be written.
  for (const auto& [dir, text] : {std::pair{QStringLiteral("/scratch/"), everyNameHeld},
                                  std::pair{QStringLiteral("/readonly/"), kCannotStart}}) {
    prompt.Reset();
    FileDynamicStore store(fs);
    EXPECT_EQ(store.Open(dir), 0);
    EXPECT_EQ(prompt.texts, QStringList{text});
  }
  EXPECT_TRUE(fs.files.isEmpty());
}

TEST_F(OpenFixture, StaleFilesAreRemovedUnderEveryNameAndHeldOnesKept) {
  const auto name = [](int n) { return QStringLiteral("/scratch/Lumaro Temp00%1.temp").arg(n); };
  fs.heldPaths = {name(1), name(3)};
  fs.staleFiles = {name(2), name(5), name(9)};
  FileDynamicStore store(fs);
  ASSERT_EQ(store.Open(QStringLiteral("/scratch/")), 1);
  // Name 2 is the first that is not held, so the store takes it over. Names 5 and 9 are cleared as
  // well, although the search for a name could have stopped at 2.
  EXPECT_EQ(store.FilePath(), name(2));
  EXPECT_TRUE(fs.staleFiles.isEmpty());
  EXPECT_EQ(fs.heldPaths, (QSet<QString>{name(1), name(3)}));
  EXPECT_EQ(fs.files, QSet<QString>{name(2)});
  EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(OpenFixture, StoreRemovesItsFileWhenItGoes) {
  {
    FileDynamicStore store(fs);
    ASSERT_EQ(store.Open(QStringLiteral("/scratch/")), 1);
    EXPECT_TRUE(fs.files.contains(QStringLiteral("/scratch/Lumaro Temp001.temp")));
  }
  EXPECT_TRUE(fs.files.isEmpty());
}

}  // namespace
}  // namespace lumaro::testing
