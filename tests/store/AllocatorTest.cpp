// The allocator's bookkeeping: best fit, growth at the tail, coalescing,
// compaction and clearing.
#include <algorithm>
#include <map>
#include <string>

#include "StoreFixture.h"
#include "store/StoreView.h"

namespace lumaro::testing {
namespace {

using namespace store_layout;

// Runs a store through short scripts of allocations, frees and compactions and compares the
// resulting layout with one worked out by hand. A script names its blocks by label; the
// parameterised test keeps the map from label to block id, then holds the used blocks, the free
// list, the header and the file length against the case. Offsets in the table count from D, the
// file length of a store without blocks. The single tests after it cover zero sizes, resets,
// refused frees, views, fills and zeroed blocks.
struct Step {
  char op;            // 'A' allocate, 'F' free, 'C' compact
  std::string label;  // block label
  uint64_t size = 0;  // bytes asked for
};

// An extent is the size asked for, rounded up to a multiple of 4, plus 16: 1 byte takes 20, while
// 99 and 100 both take 116. The used map may leave blocks out, because the test compares the
// number of live blocks separately.
struct AllocatorCase {
  const char* name;
  std::vector<Step> steps;
  std::map<std::string, std::pair<uint32_t, uint32_t>> used;  // label -> (start - D, extent)
  std::vector<std::pair<uint32_t, uint32_t>> freeList;        // (start - D, extent), smallest first
  uint32_t fileSize;                                          // - D
};

class AllocatorCases : public StoreFixture, public ::testing::WithParamInterface<AllocatorCase> {};

TEST_P(AllocatorCases, ListsAndFileMatch) {
  const AllocatorCase& c = GetParam();
  std::map<std::string, BlockId> ids;
  for (const Step& step : c.steps) {
    if (step.op == 'A') {
      ids[step.label] = store.AllocBlock(step.size);
      ASSERT_NE(ids[step.label], 0u) << step.label;
    } else if (step.op == 'F') {
      ASSERT_EQ(store.FreeBlock(ids[step.label]), 1) << step.label;
      // Dropping the label keeps ids equal to the set of live blocks, whose number is compared
      // with the used count below.
      ids.erase(step.label);
    } else if (step.op == 'C') {
      store.Compact();
    }
  }
  for (const auto& [label, extent] : c.used) {
    const StoreNode node = store.ReadNode(ids.at(label));
    EXPECT_EQ(node.start - D, extent.first) << label;
    EXPECT_EQ(node.size, extent.second) << label;
    // The payload lies 8 bytes inside the extent at both ends, so an extent of 116 holds 100 bytes
    // from start + 8.
    EXPECT_EQ(store.GetBlockRange(ids.at(label)).offset, node.start + 8);
    EXPECT_EQ(store.GetBlockRange(ids.at(label)).size, node.size - 16);
  }
  std::vector<std::pair<uint32_t, uint32_t>> freeList;
  for (auto [start, size] : Extents(store.FreeList())) freeList.push_back({start - D, size});
  EXPECT_EQ(freeList, c.freeList);
  EXPECT_EQ(store.GetUsedCount(), ids.size());
  EXPECT_EQ(FileSize() - D, c.fileSize);
  // The list runs from smallest to largest, so the header field must equal the size of the last
  // extent, or 0 when nothing is free.
  EXPECT_EQ(store.HeaderField(kLargestFree), c.freeList.empty() ? 0u : c.freeList.back().second);
  EXPECT_EQ(store.CheckFile(), 1);
  EXPECT_TRUE(prompt.texts.isEmpty()) << prompt.texts.join(QLatin1Char('|')).toStdString();
}

// In the best-fit case a, x, b and y take 100, 20, 60 and 20 bytes, so b starts at 120. With a and
// b freed, a request for 44 needs 60 and takes b's extent exactly, leaving {0, 100}. Freeing the
// block at the tail does not shorten the file: FreeExtentsStaySortedBySize keeps its 252 bytes,
// and it takes the compaction in the last case to cut 348 down to 232.
const AllocatorCase kCases[] = {
    {"OneByteBlockHasFourBytePayload", {{'A', "a", 1}, {'A', "b", 1}}, {{"a", {0, 20}}, {"b", {20, 20}}}, {}, 40},
    {"AdjacentFreedFirstThenSecond",
     {{'A', "a", 100}, {'A', "b", 100}, {'A', "c", 100}, {'F', "a"}, {'F', "b"}},
     {{"c", {232, 116}}}, {{0, 232}}, 348},
    {"AdjacentFreedSecondThenFirst",
     {{'A', "a", 100}, {'A', "b", 100}, {'A', "c", 100}, {'F', "b"}, {'F', "a"}},
     {{"c", {232, 116}}}, {{0, 232}}, 348},
    {"MiddleThenNeighboursMakeOneExtent",
     {{'A', "a", 100}, {'A', "b", 100}, {'A', "c", 100}, {'A', "d", 100}, {'F', "b"}, {'F', "a"}, {'F', "c"}},
     {{"d", {348, 116}}}, {{0, 348}}, 464},
    {"ExactFitLeavesNoRemainder",
     {{'A', "a", 100}, {'A', "b", 100}, {'F', "a"}, {'A', "c", 100}},
     {{"c", {0, 116}}, {"b", {116, 116}}}, {}, 232},
    {"SmallerRequestLeavesRemainderAfterBlock",
     {{'A', "a", 200}, {'A', "b", 100}, {'F', "a"}, {'A', "c", 99}},
     {{"c", {0, 116}}}, {{116, 100}}, 332},
    {"BestFitTakesSmallestExtentNotFirstFreed",
     {{'A', "a", 84}, {'A', "x", 4}, {'A', "b", 44}, {'A', "y", 4}, {'F', "a"}, {'F', "b"}, {'A', "c", 44}},
     {{"c", {120, 60}}}, {{0, 100}}, 200},
    {"EqualSizesNewestFirst",
     {{'A', "a", 100}, {'A', "x", 4}, {'A', "b", 100}, {'A', "y", 4}, {'F', "a"}, {'F', "b"}},
     {{"x", {116, 20}}}, {{136, 116}, {0, 116}}, 272},
    {"NothingFitsGrowsAtTail",
     {{'A', "a", 100}, {'A', "b", 4}, {'F', "a"}, {'A', "c", 200}},
     {{"c", {136, 216}}}, {{0, 116}}, 352},
    {"FreeExtentsStaySortedBySize",
     {{'A', "a", 100}, {'A', "b", 100}, {'A', "c", 4}, {'F', "a"}, {'F', "c"}},
     {{"b", {116, 116}}}, {{232, 20}, {0, 116}}, 252},
    {"CompactShrinksToHighestUsedBlock",
     {{'A', "a", 100}, {'A', "b", 100}, {'A', "c", 100}, {'F', "a"}, {'F', "c"}, {'C', ""}},
     {{"b", {116, 116}}}, {{0, 116}}, 232},
};

INSTANTIATE_TEST_SUITE_P(Store, AllocatorCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreFixture, ZeroSizeAllocatesNothing) {
  EXPECT_EQ(store.AllocBlock(0), 0u);
  EXPECT_EQ(FileSize(), D);
  EXPECT_EQ(store.HeaderField(kNextNode), kFirstNode);
  EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(StoreFixture, CompactOfEmptyStoreResetsTable) {
  const BlockId a = store.AllocBlock(1000);
  store.AllocBlock(10);
  // The back of the used list has to be the second block; if it were a, the next line would free a
  // twice and a block would remain.
  store.FreeBlock(store.UsedList().back());
  store.FreeBlock(a);
  store.Compact();
  EXPECT_EQ(FileSize(), D);
  EXPECT_EQ(store.HeaderField(kNextNode), kFirstNode);
  EXPECT_EQ(store.GetFreeCount(), 0u);
  EXPECT_EQ(store.CheckFile(), 1);
}

TEST_F(StoreFixture, ClearForgetsEveryBlock) {
  const BlockId a = store.AllocBlock(5000);
  store.AllocBlock(7000);
  store.Clear();
  EXPECT_EQ(FileSize(), D);
  EXPECT_EQ(store.GetUsedCount(), 0u);
  // The old id has to be tried before anything new is allocated. The allocation at the end gets
  // kFirstNode, the slot a had, and from then on a would name a live block.
  EXPECT_EQ(store.GetBlockRange(a).size, 0u);
  EXPECT_FALSE(StoreView::WholeBlock(store, a));
  EXPECT_EQ(store.FreeBlock(a), 0);
  EXPECT_TRUE(prompt.Saw(QStringLiteral("Delete Node False!")));
  // The first block after a reset gets the first node slot again.
  EXPECT_EQ(store.AllocBlock(8), kFirstNode);
  EXPECT_EQ(store.CheckFile(), 1);
}

TEST_F(StoreFixture, FreeingTwiceOrAFreeNodeIsRefused) {
  const BlockId a = store.AllocBlock(100);
  const BlockId b = store.AllocBlock(100);
  ASSERT_EQ(store.FreeBlock(a), 1);
  // The free list hands out ids too, and FreeBlock must refuse one just as it refuses a stale or
  // made-up id, with one message per call.
  const BlockId freeNode = store.FreeList().front();
  EXPECT_EQ(store.FreeBlock(a), 0);
  EXPECT_EQ(store.FreeBlock(freeNode), 0);
  EXPECT_EQ(store.FreeBlock(12345), 0);
  EXPECT_EQ(prompt.texts.count(QStringLiteral("Delete Node False!")), 3);
  EXPECT_EQ(store.FreeBlock(b), 1);
  EXPECT_EQ(store.CheckFile(), 1);
}

TEST_F(StoreFixture, ViewsReachPayloadAndStopAtItsEnd) {
  const BlockId a = store.AllocBlock(10);  // 12-byte payload
  const BlockId b = store.AllocBlock(10);
  {
    // The inner scope ends the view before the guards are checked. Writing up to the last payload
    // byte must leave the guards of a and of its neighbour b intact.
    StoreView view = StoreView::WholeBlock(store, a);
    ASSERT_TRUE(view);
    ASSERT_EQ(view.size(), 12u);
    std::memset(view.data(), 0xAB, view.size());
  }
  EXPECT_EQ(store.CheckBlock(a), 1);
  EXPECT_EQ(store.CheckBlock(b), 1);
  // 8 + 5 runs one byte past the payload, so the view is empty; 8 + 4 below just fits, and its
  // last byte is payload byte 11.
  EXPECT_FALSE(StoreView::OfBlock(store, a, 8, 5));
  EXPECT_FALSE(StoreView(store, FileSize() - 4, 8));
  StoreView tail = StoreView::OfBlock(store, a, 8, 4);
  ASSERT_TRUE(tail);
  EXPECT_EQ(tail.data()[3], 0xAB);
}

TEST_F(StoreFixture, FillRangeCrossesChunksAndWindowsAlign) {
  fs.granularity = 65536;
  const BlockId big = store.AllocBlock(5 * kFillChunk + 123);
  ASSERT_EQ(store.FillBlock(big, 0x5A, true), 1);
  const BlockRange range = store.GetBlockRange(big);
  // The window must start at a multiple of the granularity, so it begins delta bytes early and
  // grows by as much. For offset 65546 and length 10, viewOffset 65536 goes with delta 10 and
  // viewLength 20.
  const ViewWindow window = store.GetViewWindow(range.offset + 3, 10);
  EXPECT_EQ(window.viewOffset % 65536, 0u);
  EXPECT_EQ(window.viewOffset + window.delta, range.offset + 3u);
  EXPECT_EQ(window.viewLength, 10 + window.delta);
  StoreView view = StoreView::WholeBlock(store, big);
  ASSERT_TRUE(view);
  EXPECT_EQ(view.size(), 5 * kFillChunk + 124);
  EXPECT_EQ(std::count(view.data(), view.data() + view.size(), 0x5A), static_cast<long>(view.size()));
  // Intact guards show that the last, partial chunk stopped at the end of the payload.
  EXPECT_EQ(store.CheckBlock(big), 1);
}

TEST_F(StoreFixture, ZeroedBlocksReadAsZeroWhetherAppendedOrReused) {
  const auto allZero = [&](BlockId id) {
    // A view that could not be made counts as a failure, not as zeros.
    StoreView view = StoreView::WholeBlock(store, id);
    return view && std::all_of(view.data(), view.data() + view.size(), [](uint8_t b) { return b == 0; });
  };
  // Appended at the end of the file: the space the file grew by.
  const BlockId fresh = store.AllocZeroedBlock(70000);
  ASSERT_NE(fresh, 0u);
  EXPECT_TRUE(allZero(fresh));
  // A reused extent had bytes in it, which go.
  const BlockId keep = store.AllocBlock(100);
  ASSERT_NE(keep, 0u);
  // Filling with 0xAB first means that zeros found later were written on reuse and are not left
  // over from the first allocation.
  ASSERT_EQ(store.FillBlock(fresh, 0xAB, false), 1);
  ASSERT_EQ(store.FreeBlock(fresh), 1);
  const BlockId reused = store.AllocZeroedBlock(50000);
  ASSERT_NE(reused, 0u);
  // The freed extent has 70016 bytes and the new block needs 50016, so it must land at the old
  // start; elsewhere it would only repeat the appended case.
  EXPECT_EQ(store.ReadNode(reused).start, D);
  EXPECT_TRUE(allZero(reused));
  EXPECT_EQ(store.CheckFile(), 1);
  EXPECT_TRUE(prompt.texts.isEmpty());
}

}  // namespace
}  // namespace lumaro::testing
