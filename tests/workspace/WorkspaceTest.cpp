// The shared WorkBuffer and the cleaning of the store after the last document.
#include <gtest/gtest.h>

#include <algorithm>

#include "FakeFileSystem.h"
#include "ScriptedPrompt.h"
#include "pixel/LookupTables.h"
#include "workspace/Workspace.h"
#include "workspace/ScratchCleaning.h"
#include "store/StoreView.h"

namespace lumaro::testing {
namespace {

using namespace store_layout;
constexpr uint32_t D = kDataStart;

class RecordingFrame : public FrameServices {
 public:
  void SetHintText(const QString& text) override { hints << text; }
  void BeginWaitCursor() override { ++waitDepth, ++waitCount; }
  void EndWaitCursor() override { --waitDepth; }
  QStringList hints;
  int waitDepth = 0;
  int waitCount = 0;
};

class WorkspaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs.directories.insert(QStringLiteral("/scratch/"));
    workspace.SetFrame(&frame);
    ASSERT_EQ(workspace.Store().Open(QStringLiteral("/scratch/")), 1);
  }
  bool AllZero(BlockId id) {
    StoreView view = StoreView::WholeBlock(workspace.Store(), id);
    return view && std::all_of(view.data(), view.data() + view.size(), [](uint8_t b) { return b == 0; });
  }
  uint64_t PayloadOf(BlockId id) { return workspace.Store().GetBlockRange(id).size; }

  FakeFileSystem fs;
  ScriptedPrompt prompt;
  RecordingFrame frame;
  Workspace workspace{fs};
};

TEST_F(WorkspaceTest, EnsureWorkBufferGrowsOnlyAndZeroFills) {
  FileDynamicStore& store = workspace.Store();
  // Leave dirty bytes where the WorkBuffer will be placed.
  const BlockId dirty = store.AllocBlock(100 * 50 * 5);
  store.FillBlock(dirty, 0xEE, false);
  store.FreeBlock(dirty);

  const BlockId first = workspace.EnsureWorkBuffer(100, 50);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(PayloadOf(first), 25000u);
  EXPECT_TRUE(AllZero(first));
  EXPECT_EQ(workspace.FirstWorkBuffer(), first);
  EXPECT_EQ(workspace.EnsureWorkBuffer(50, 100), first);
  EXPECT_EQ(workspace.EnsureWorkBuffer(10, 10), first);

  const BlockId larger = workspace.EnsureWorkBuffer(200, 100);
  EXPECT_NE(larger, first);
  EXPECT_EQ(workspace.WorkBufferCapacity(), 20000u);
  EXPECT_EQ(workspace.FirstWorkBuffer(), first);
  EXPECT_EQ(store.GetUsedCount(), 1u);
}

TEST_F(WorkspaceTest, OnDemandWorkBufferIsMadeByTheFirstStepThatAsks) {
  // The editor: a document's reservation makes the WorkBuffer at once.
  EXPECT_NE(workspace.ReserveWorkBuffer(100, 50), 0u);
  EXPECT_EQ(workspace.WorkBufferCapacity(), 5000u);

  // lumaro-cli: reservations only remember the largest size ...
  Workspace cli{fs};
  cli.MakeWorkBufferOnDemand();
  ASSERT_EQ(cli.Store().Open(QStringLiteral("/scratch/")), 1);
  EXPECT_EQ(cli.ReserveWorkBuffer(300, 200), 0u);
  EXPECT_EQ(cli.ReserveWorkBuffer(10, 10), 0u);
  EXPECT_EQ(cli.Store().GetUsedCount(), 0u);
  // ... and the first step that needs it gets at least that much, zero-filled.
  const BlockId work = cli.EnsureWorkBuffer(20, 20);
  ASSERT_NE(work, 0u);
  EXPECT_EQ(cli.WorkBufferCapacity(), 60000u);
  StoreView view = StoreView::WholeBlock(cli.Store(), work);
  ASSERT_TRUE(view);
  EXPECT_TRUE(std::all_of(view.data(), view.data() + view.size(), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(cli.EnsureWorkBuffer(20, 20), work);
}

TEST_F(WorkspaceTest, CleaningDropsEveryBlockButAFreshWorkBuffer) {
  FileDynamicStore& store = workspace.Store();
  workspace.EnsureWorkBuffer(100, 100);
  for (int i = 0; i < 5; ++i) store.AllocBlock(1000 + i);
  int gestureEnded = 0;
  workspace.endToolGesture = [&] { ++gestureEnded; };

  CleanScratchStore(workspace);
  EXPECT_EQ(gestureEnded, 1);
  EXPECT_EQ(store.GetUsedCount(), 1u);
  EXPECT_EQ(store.HeaderField(kFileSize), D + 50016);
  EXPECT_EQ(workspace.WorkBuffer(), workspace.FirstWorkBuffer());
  EXPECT_EQ(workspace.WorkBufferCapacity(), 10000u);
  EXPECT_EQ(frame.hints, QStringList{QStringLiteral("清理暂存盘")});
  EXPECT_EQ(frame.waitCount, 1);
  EXPECT_EQ(frame.waitDepth, 0);
  EXPECT_EQ(store.CheckFile(), 1);

  // Nothing to clean: nothing happens.
  CleanScratchStore(workspace);
  EXPECT_EQ(frame.waitCount, 1);
}

TEST_F(WorkspaceTest, CleaningSkipsTheStoreWhileADocumentIsActive) {
  workspace.EnsureWorkBuffer(100, 100);
  const BlockId layer = workspace.Store().AllocBlock(4000);
  workspace.activeDocument = reinterpret_cast<ImageDocument*>(&frame);
  CleanScratchStore(workspace);
  EXPECT_EQ(workspace.Store().GetUsedCount(), 2u);
  EXPECT_NE(workspace.Store().GetBlockRange(layer).size, 0u);
  EXPECT_TRUE(frame.hints.isEmpty());
}

TEST_F(WorkspaceTest, CleaningReturnsEnlargedWorkBufferToStartSize) {
  workspace.EnsureWorkBuffer(5000, 4000);
  workspace.EnsureWorkBuffer(6000, 4000);
  ASSERT_EQ(workspace.WorkBufferCapacity(), 24000000u);
  CleanScratchStore(workspace);
  EXPECT_EQ(workspace.WorkBufferCapacity(), 20000000u);
  EXPECT_EQ(PayloadOf(workspace.WorkBuffer()), 100000000u);
  EXPECT_EQ(workspace.WorkBuffer(), workspace.FirstWorkBuffer());
  EXPECT_EQ(workspace.Store().GetUsedCount(), 1u);
  EXPECT_EQ(workspace.Store().HeaderField(kFileSize), D + 100000016u);
  EXPECT_EQ(frame.hints, QStringList{QStringLiteral("清理暂存盘")});
}

TEST_F(WorkspaceTest, NearlyFullScratchFileEndsBatchOpen) {
  workspace.fileQueue.Enqueue({QStringLiteral("/a.jpg"), QStringLiteral("/b.jpg")});
  ASSERT_TRUE(workspace.fileQueue.Busy());
  ASSERT_NE(workspace.Store().AllocBlock(3900000000u), 0u);
  EXPECT_TRUE(prompt.Saw(QStringLiteral("暂存盘文件快要装满了，需要关闭一些图像以释放暂存空间！")));
  EXPECT_FALSE(workspace.fileQueue.Busy());
  EXPECT_FALSE(workspace.fileQueue.HasFiles());
}

TEST(LookupTables, MatchTheirDefinition) {
  const PercentTable& percent = GetPercentTable();
  const PerTenThousandTable& perTenThousand = GetPerTenThousandTable();
  for (int i : {0, 1, 99, 128, 255})
    for (int j : {0, 1, 50, 99, 100}) EXPECT_EQ(percent(i, j), i * j / 100) << i << "," << j;
  for (int i = 0; i < 256; ++i)
    for (int j = 0; j <= 10000; ++j) ASSERT_EQ(perTenThousand(i, j), i * j / 10000) << i << "," << j;
  EXPECT_EQ(percent.Row(255)[100], 255);
}

}  // namespace
}  // namespace lumaro::testing
