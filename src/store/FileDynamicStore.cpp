/*
 * Runs one temporary file as a heap of blocks, with its bookkeeping in a header and node table
 * that stay mapped while the store is open. An allocation takes the smallest free extent that fits
 * or grows the file; a free merges the block with the free extents around it and files the result
 * by size. Used and free nodes form two doubly linked lists whose links are file offsets, with 0
 * as the end. Open must succeed first: without a mapped header, reads give 0 and writes are
 * dropped. GrowFile and ReduceFile also update the recorded size, against which fills and guards
 * are checked.
 */
#include "store/FileDynamicStore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/MessagePrompt.h"

namespace lumaro {

using namespace store_layout;

namespace {

void ShowStoreMessage(const QString& text) { ShowMessage(text, PromptIcon::Warning); }

void ShowNotOpen() { ShowStoreMessage(QStringLiteral("File not exist!")); }

// Adding 3 passes the next multiple unless size is one already, and the mask clears the two low
// bits: 5 gives 8, and 8 stays 8.
uint64_t RoundUpTo4(uint64_t size) { return (size + 3) & ~uint64_t{3}; }

}  // namespace

FileDynamicStore::FileDynamicStore(FileSystem& fileSystem)
    : fileSystem_(fileSystem), granularity_(fileSystem.AllocationGranularity()) {}

FileDynamicStore::~FileDynamicStore() { Reset(); }

// Open's failure paths also end here, so each step copes with a file or mapping that never came
// about. filePath_ is set only once this store has created the file, so a name held by another
// process is not removed.
void FileDynamicStore::Reset() {
  UnmapHeader();
  // The file goes with everything in it: cut first, so that the system drops
  // its pages instead of writing them to disk. The name is removed while the
  // file is still held: once it is let go, the name may be another process's.
  if (file_ && !filePath_.isEmpty()) {
    file_->Truncate(0);
    fileSystem_.Remove(filePath_);
  }
  file_.reset();
  open_ = false;
  viewableSize_.store(0, std::memory_order_release);
  filePath_.clear();
}

// ---- raw access to the header and the node table -------------------------

uint32_t FileDynamicStore::HeaderField(uint32_t fieldOffset) const { return fieldOffset < kHeaderSize ? Get(fieldOffset) : 0; }

// An id is the slot's offset in the file: it must lie a whole number of slots after kFirstNode,
// and the slot must end no later than the table's tail guard.
bool FileDynamicStore::IsNodeSlot(BlockId id) const {
  return id >= kFirstNode && id + kNodeSize <= kNodeTableTailGuard && (id - kFirstNode) % kNodeSize == 0;
}

// A closed store or an id that names no slot yields a node of zeros, which callers recognise by
// live being 0.
StoreNode FileDynamicStore::ReadNode(BlockId id) const {
  StoreNode node;
  if (!open_ || !IsNodeSlot(id)) return node;
  node.live = NodeField(id, kNodeLive);
  node.start = NodeField(id, kNodeStart);
  node.size = NodeField(id, kNodeExtent);
  node.prev = NodeField(id, kNodePrev);
  node.next = NodeField(id, kNodeNext);
  node.mark = NodeField(id, kNodeMark);
  return node;
}

bool FileDynamicStore::MapHeader() {
  if (!file_) return false;
  header_ = file_->Map(0, kDataStart);
  return header_ != nullptr;
}

void FileDynamicStore::SetFileSize(uint32_t size) {
  Set(kFileSize, size);
  // GrowFile extends the file before it comes here, so a thread that reads the larger size through
  // ViewableSize finds the new bytes already there.
  viewableSize_.store(size, std::memory_order_release);
}

void FileDynamicStore::UnmapHeader() {
  if (file_ && header_) file_->Unmap(header_, kDataStart);
  // A null header_ makes a second call do nothing and turns Get and Set into no-ops.
  header_ = nullptr;
}

// ---- opening ---------------------------------------------------------------

int FileDynamicStore::Open(const QString& directory) {
  if (open_) {
    ShowStoreMessage(QStringLiteral("File  exist!"));
    return 0;
  }
  directory_ = directory;
  if (!directory_.endsWith(QLatin1Char('/'))) directory_ += QLatin1Char('/');

  if (!CheckDiskSpace(kOpenNeedsFree)) {
    const QString where = directory_;
    Reset();
    ShowStoreMessage(QStringLiteral("%1盘空间小于100M，暂存盘文件未能建立，程序不能启动。").arg(where));
    return 0;
  }

  const auto scratchName = [this](int number) {
    return directory_ + QStringLiteral("Lumaro Temp00%1.temp").arg(number);
  };
  // Files of runs that ended without removing theirs (killed ones) are taken
  // back under every name, not only under the name this run gets.
  for (int number = 1; number <= kScratchNames; ++number) fileSystem_.RemoveStaleScratchFile(scratchName(number));
  // The names count as all taken only if every attempt returned Held; a Failed result ends the
  // search early and leaves held below kScratchNames.
  int held = 0;
  for (int number = 1; number <= kScratchNames && !file_; ++number) {
    const QString path = scratchName(number);
    const ScratchCreateResult result = fileSystem_.CreateScratchFile(path, file_);
    if (result == ScratchCreateResult::Created) filePath_ = path;
    if (result == ScratchCreateResult::Held) ++held;
    if (result == ScratchCreateResult::Failed) break;
  }
  // The order matters: the file is created, grown to hold the header and table, and only then
  // mapped. A failure at any stage goes through Reset, which also removes a file that was already
  // created.
  if (!file_ || file_->Extend(kDataStart) != 0 || !MapHeader()) {
    Reset();
    QString text = QStringLiteral("暂存盘文件未能建立，程序不能启动。");
    if (held == kScratchNames)
      text += QStringLiteral("\n暂存盘文件名 Lumaro Temp001.temp 至 Lumaro Temp009.temp 都被其他正在运行的Lumaro占用。");
    ShowStoreMessage(text);
    return 0;
  }
  // This must precede InitialiseTable, because WriteGuards does nothing while the store is closed.
  open_ = true;
  // The file was just created empty and grown: its table reads as zero.
  InitialiseTable(/*tableIsZero=*/true);
  return 1;
}

void FileDynamicStore::InitialiseTable(bool tableIsZero) {
  // The recorded size comes first, since FillRange and WriteGuards refuse ranges that end beyond
  // it.
  SetFileSize(kDataStart);
  Set(kLargestFree, 0);
  Set(kNextNode, kFirstNode);
  Set(kTableSize, kNodeTableSize);
  for (uint32_t field : {kUsedHead, kUsedTail, kUsedCount, kFreeHead, kFreeTail, kFreeCount}) Set(field, 0);
  if (!tableIsZero) FillRange(kNodeTableStart, kNodeTableSize, 0, false);
  // The guards lie inside the range filled above, so they can only be written after the fill.
  WriteGuards(kNodeTableStart, kNodeTableSize, true);
}

MappedFile* FileDynamicStore::GetFileHandle() {
  if (!open_) {
    ShowNotOpen();
    return nullptr;
  }
  return file_.get();
}

// ---- views -------------------------------------------------------------------

BlockRange FileDynamicStore::GetBlockRange(BlockId id) const {
  // Called for every view: a constant-time check of the node only.
  if (!open_ || !IsNodeSlot(id) || NodeField(id, kNodeLive) != 1) return {};
  const uint32_t start = NodeField(id, kNodeStart);
  const uint32_t size = NodeField(id, kNodeExtent);
  // The node's extent includes both guards. One too small to hold them gives an empty range, as
  // the subtraction below would wrap around.
  if (size < 2 * kGuardSize) return {};
  return {start + kGuardSize, size - 2 * kGuardSize};
}

// Moves the start back to a multiple of the granularity and lengthens the view by the same amount.
// With a granularity of 65536, offset 70000 and length 100 give viewOffset 65536, delta 4464 and
// viewLength 4564.
ViewWindow FileDynamicStore::GetViewWindow(uint64_t offset, uint64_t length) const {
  ViewWindow window;
  window.viewOffset = offset - offset % granularity_;
  window.delta = offset - window.viewOffset;
  window.viewLength = length + window.delta;
  return window;
}

template <typename Act>
bool FileDynamicStore::InView(uint64_t offset, uint64_t length, bool flush, Act act) {
  const ViewWindow window = GetViewWindow(offset, length);
  uint8_t* view = file_->Map(window.viewOffset, window.viewLength);
  if (!view) return false;
  // The pointer is good only during the call, because the view is unmapped right after it; act
  // must not keep it.
  act(view + window.delta);
  if (flush) file_->Flush(view, window.viewLength);
  file_->Unmap(view, window.viewLength);
  return true;
}

int FileDynamicStore::FillRange(uint64_t offset, uint64_t length, uint8_t value, bool flush) {
  if (!open_) {
    ShowNotOpen();
    return 0;
  }
  if (offset + length > Get(kFileSize)) return 0;
  // Mapping one chunk at a time keeps each view small. If a later chunk cannot be mapped the
  // result is 0, but the earlier chunks are already filled.
  while (length > 0) {
    const uint64_t chunk = std::min(length, kFillChunk);
    if (!InView(offset, chunk, flush, [&](uint8_t* bytes) { std::memset(bytes, value, chunk); })) return 0;
    offset += chunk;
    length -= chunk;
  }
  return 1;
}

// Only the payload is filled, so the guards survive. An invalid id and a block without payload
// both return 0.
int FileDynamicStore::FillBlock(BlockId id, uint8_t value, bool flush) {
  const BlockRange range = GetBlockRange(id);
  if (range.size == 0) return 0;
  return FillRange(range.offset, range.size, value, flush);
}

// size is the whole extent, guards included: for start 1000 and size 40 the head guard begins at
// 1000 and the tail guard ends at 1040.
int FileDynamicStore::WriteGuards(uint64_t start, uint64_t size, bool flush) {
  if (!open_ || size < 2 * kGuardSize || start + size > Get(kFileSize)) return 0;
  for (const auto& place : {std::pair{start, kHeadGuard}, std::pair{start + size - kGuardSize, kTailGuard}}) {
    const auto* guard = place.second;
    if (!InView(place.first, kGuardSize, flush, [&](uint8_t* bytes) { std::memcpy(bytes, guard, kGuardSize); }))
      return 0;
  }
  return 1;
}

// A range past the recorded size or a view that cannot be mapped counts as a mismatch.
bool FileDynamicStore::GuardMatches(uint64_t offset, const uint8_t* guard) {
  if (offset + kGuardSize > Get(kFileSize)) return false;
  bool same = false;
  return InView(offset, kGuardSize, false,
                [&](uint8_t* bytes) { same = std::memcmp(bytes, guard, kGuardSize) == 0; }) &&
         same;
}

// ---- lists -------------------------------------------------------------------

bool FileDynamicStore::IsLiveBlock(BlockId id) const {
  // The live field is 1 in free nodes too, so it cannot tell a used block from a free one; only
  // the end of the list can.
  if (!open_ || !IsNodeSlot(id) || NodeField(id, kNodeLive) != 1) return false;
  // A live node belongs to one of the two lists: walk towards both ends at once
  // and see whose end is reached first.
  BlockId back = id;
  BlockId ahead = id;
  // Neither list can be longer than both counts together, so a chain damaged into a loop ends in
  // false.
  const uint32_t limit = Get(kUsedCount) + Get(kFreeCount);
  for (uint32_t steps = 0; steps <= limit; ++steps) {
    const BlockId prev = NodeField(back, kNodePrev);
    // The nearer end settles the answer: for the third of 100 used blocks, two moves back reach
    // the head.
    if (prev == 0) return back == Get(kUsedHead);
    const BlockId next = NodeField(ahead, kNodeNext);
    if (next == 0) return ahead == Get(kUsedTail);
    if (!IsNodeSlot(prev) || !IsNodeSlot(next)) return false;
    back = prev;
    ahead = next;
  }
  return false;
}

// The count caps the walk, so a circular chain cannot run on; a link that is no slot ends the list
// early.
std::vector<BlockId> FileDynamicStore::UsedList() const {
  std::vector<BlockId> ids;
  for (BlockId id = Get(kUsedHead); id && IsNodeSlot(id) && ids.size() < Get(kUsedCount); id = NodeField(id, kNodeNext))
    ids.push_back(id);
  return ids;
}

// The ids come in ascending order of size, as InsertFreeNode links them.
std::vector<BlockId> FileDynamicStore::FreeList() const {
  std::vector<BlockId> ids;
  for (BlockId id = Get(kFreeHead); id && IsNodeSlot(id) && ids.size() < Get(kFreeCount); id = NodeField(id, kNodeNext))
    ids.push_back(id);
  return ids;
}

bool FileDynamicStore::HasNodeSlots(uint32_t count) const {
  return uint64_t{Get(kNextNode)} + uint64_t{count} * kNodeSize <= kNodeTableTailGuard;
}

// The caller must have asked HasNodeSlots, as nothing is checked here. Slots are handed out in
// table order and cleared ones are not searched for; kNextNode moves back only when
// InitialiseTable runs.
BlockId FileDynamicStore::TakeNodeSlot(uint32_t start, uint32_t size) {
  const BlockId id = Get(kNextNode);
  SetNodeField(id, kNodeLive, 1);
  SetNodeField(id, kNodeStart, start);
  SetNodeField(id, kNodeExtent, size);
  SetNodeField(id, kNodePrev, 0);
  SetNodeField(id, kNodeNext, 0);
  SetNodeField(id, kNodeMark, 0);
  Set(kNextNode, id + kNodeSize);
  return id;
}

// New blocks join at the tail wherever they lie in the file, so this list follows the order of
// allocation and not of offsets.
BlockId FileDynamicStore::AppendUsedNode(uint32_t start, uint32_t size) {
  const BlockId id = TakeNodeSlot(start, size);
  const BlockId tail = Get(kUsedTail);
  if (tail == 0) {
    Set(kUsedHead, id);
  } else {
    SetNodeField(tail, kNodeNext, id);
    SetNodeField(id, kNodePrev, tail);
  }
  Set(kUsedTail, id);
  Set(kUsedCount, Get(kUsedCount) + 1);
  return id;
}

// Keeps the free list in ascending order of size, on which the best-fit search and kLargestFree,
// the size of the tail, both rely. With free sizes 40, 80 and 120, a 100 goes before the 120,
// while a 200 becomes the tail and raises kLargestFree. A reuseSlot must already be out of its
// list, since its links are overwritten.
void FileDynamicStore::InsertFreeNode(uint32_t start, uint32_t size, BlockId reuseSlot) {
  BlockId id = reuseSlot;
  if (id == 0) {
    id = TakeNodeSlot(start, size);
  } else {
    SetNodeField(id, kNodeLive, 1);
    SetNodeField(id, kNodeStart, start);
    SetNodeField(id, kNodeExtent, size);
    SetNodeField(id, kNodePrev, 0);
    SetNodeField(id, kNodeNext, 0);
    SetNodeField(id, kNodeMark, 0);
  }
  const BlockId head = Get(kFreeHead);
  if (head == 0) {
    Set(kFreeHead, id);
    Set(kFreeTail, id);
    Set(kLargestFree, size);
  } else if (size > Get(kLargestFree)) {
    const BlockId tail = Get(kFreeTail);
    SetNodeField(tail, kNodeNext, id);
    SetNodeField(id, kNodePrev, tail);
    Set(kFreeTail, id);
    Set(kLargestFree, size);
  } else {
    BlockId before = head;
    while (before && NodeField(before, kNodeExtent) < size) before = NodeField(before, kNodeNext);
    if (before == 0) {  // cannot happen while largest free is the tail's size; keep the list sound anyway
      const BlockId tail = Get(kFreeTail);
      SetNodeField(tail, kNodeNext, id);
      SetNodeField(id, kNodePrev, tail);
      Set(kFreeTail, id);
      Set(kLargestFree, size);
    } else {
      const BlockId prev = NodeField(before, kNodePrev);
      SetNodeField(id, kNodePrev, prev);
      SetNodeField(id, kNodeNext, before);
      SetNodeField(before, kNodePrev, id);
      if (prev == 0) Set(kFreeHead, id); else SetNodeField(prev, kNodeNext, id);
    }
  }
  Set(kFreeCount, Get(kFreeCount) + 1);
}

void FileDynamicStore::UnlinkFree(BlockId id) {
  const BlockId prev = NodeField(id, kNodePrev);
  const BlockId next = NodeField(id, kNodeNext);
  if (prev) SetNodeField(prev, kNodeNext, next); else Set(kFreeHead, next);
  if (next) {
    SetNodeField(next, kNodePrev, prev);
  } else {
    Set(kFreeTail, prev);
    // The tail was the largest, so its predecessor's size takes over. An emptied list gives 0,
    // which sends the next allocation to the end of the file.
    Set(kLargestFree, prev ? NodeField(prev, kNodeExtent) : 0);
  }
  Set(kFreeCount, Get(kFreeCount) - 1);
  ClearNode(id);
}

void FileDynamicStore::UnlinkUsed(BlockId id) {
  const BlockId prev = NodeField(id, kNodePrev);
  const BlockId next = NodeField(id, kNodeNext);
  if (prev) SetNodeField(prev, kNodeNext, next); else Set(kUsedHead, next);
  if (next) SetNodeField(next, kNodePrev, prev); else Set(kUsedTail, prev);
  Set(kUsedCount, Get(kUsedCount) - 1);
  ClearNode(id);
}

// Zeroing the live field makes GetBlockRange and IsLiveBlock reject the old id.
void FileDynamicStore::ClearNode(BlockId id) {
  if (IsNodeSlot(id)) std::memset(header_ + id, 0, kNodeSize);
}

// ---- allocation ----------------------------------------------------------------

BlockId FileDynamicStore::AllocBlock(uint64_t size) { return AllocBlock(size, nullptr); }

BlockId FileDynamicStore::AllocZeroedBlock(uint64_t size) {
  // AllocBlock sets this only when it appends, so it has to start as false.
  bool appended = false;
  const BlockId id = AllocBlock(size, &appended);
  // A block at the end of the file lies in space the file just grew by,
  // which reads as zero; a reused extent keeps old bytes.
  if (id != 0 && !appended && !FillBlock(id, 0, false)) {
    // The block goes back to the free list, so the caller never receives one with old bytes in it.
    FreeBlock(id);
    return 0;
  }
  return id;
}

BlockId FileDynamicStore::AllocBlock(uint64_t size, bool* appended) {
  if (!open_) {
    ShowNotOpen();
    return 0;
  }
  if (size == 0) return 0;
  // Capping comes before rounding so that a huge size cannot wrap around to a small extent;
  // GrowFile refuses to let the file reach kFileLimit. A size of 10 becomes 12 plus the two
  // guards.
  const uint64_t extent = size >= kFileLimit ? kFileLimit : RoundUpTo4(size) + 2 * kGuardSize;
  // This message and the next only warn; the allocation carries on.
  if (extent > kLargeRequest) ShowStoreMessage(QStringLiteral("申请的缓存太大了!"));
  if (Get(kNextNode) > Get(kTableSize) - kTableNearlyFullMargin)
    ShowStoreMessage(QStringLiteral("程序使用了太长的时间!\n请关闭所有图像以清理暂存盘文件!"));

  BlockId id = 0;
  if (extent > Get(kLargestFree)) {
    // Nothing fits: append at the end of the file.
    if (!HasNodeSlots(1)) return 0;
    // The node is added only after the file has grown and the guards are written, so a failure on
    // the way leaves both lists as they were.
    if (!CheckDiskSpace(extent)) {
      notices_->DiskFull(directory_);
      return 0;
    }
    const std::optional<uint32_t> start = GrowFile(extent);
    if (!start) return 0;
    if (!WriteGuards(*start, extent, false)) {
      // The new extent cannot be reached: give it back rather than hand it out.
      ReduceFile(*start);
      return 0;
    }
    id = AppendUsedNode(*start, static_cast<uint32_t>(extent));
    if (appended) *appended = true;
  } else {
    // Best fit: the smallest free extent that holds the block.
    BlockId fit = Get(kFreeHead);
    while (fit && NodeField(fit, kNodeExtent) < extent) fit = NodeField(fit, kNodeNext);
    if (fit == 0) return 0;
    // Start and rest are read now because UnlinkFree zeroes the node.
    const uint32_t start = NodeField(fit, kNodeStart);
    const uint32_t rest = NodeField(fit, kNodeExtent) - static_cast<uint32_t>(extent);
    // A split needs one slot for the block and one for the remainder: an extent of 40 out of a
    // free 100 leaves 60. Both are checked before the first is taken, so the remainder cannot be
    // lost for want of a slot.
    if (!HasNodeSlots(rest > 0 ? 2 : 1)) return 0;
    id = AppendUsedNode(start, static_cast<uint32_t>(extent));
    UnlinkFree(fit);
    if (rest > 0) InsertFreeNode(start + static_cast<uint32_t>(extent), rest);
    WriteGuards(start, extent, false);
  }
  return id;
}

std::optional<uint32_t> FileDynamicStore::GrowFile(uint64_t bytes) {
  const uint64_t oldSize = file_->Size();
  const uint64_t newSize = oldSize + bytes;
  if (newSize >= kFileLimit) {
    // Every offset is 32-bit: the file must stay below 4 GiB.
    ShowStoreMessage(QStringLiteral("暂存盘文件快要装满了，需要关闭一些图像以释放暂存空间！"));
    if (nearlyFullHandler_) nearlyFullHandler_();
    return std::nullopt;
  }
  // The file grows before its size is recorded, so a failed extension leaves the header and the
  // viewable size unchanged.
  if (const int error = file_->Extend(newSize); error != 0) {
    // The disk filled up after its free space was read: that is a full disk.
    if (error == ENOSPC || error == EDQUOT)
      notices_->DiskFull(directory_);
    else
      ShowStoreMessage(QStringLiteral("扩展缓存文件失败,错误代码=%1").arg(error));
    return std::nullopt;
  }
  SetFileSize(static_cast<uint32_t>(newSize));
  // Growth has succeeded here and the offset is still returned; the message and the handler come
  // again with each further growth above the threshold.
  if (newSize > kNearlyFullFile) {
    ShowStoreMessage(QStringLiteral("暂存盘文件快要装满了，需要关闭一些图像以释放暂存空间！"));
    if (nearlyFullHandler_) nearlyFullHandler_();
  }
  return static_cast<uint32_t>(oldSize);
}

int FileDynamicStore::FreeBlock(BlockId id) {
  if (!open_) {
    ShowNotOpen();
    return 0;
  }
  // A second free of the same id normally stops here, as its node was cleared or now belongs to
  // the free list.
  if (Get(kUsedCount) == 0 || !IsLiveBlock(id)) {
    ShowStoreMessage(QStringLiteral("Delete Node False!"));
    return 0;
  }
  // Coalesce with every free extent that overlaps or touches the block: passes
  // over the free list until one changes nothing (the first pass also clears
  // the marks left by the previous free).
  uint64_t start = NodeField(id, kNodeStart);
  uint64_t end = start + NodeField(id, kNodeExtent);
  const uint32_t freeCount = Get(kFreeCount);
  bool merged = false;
  for (bool firstPass = true, changed = true; changed; firstPass = false) {
    changed = false;
    uint32_t visited = 0;
    for (BlockId node = Get(kFreeHead); node && IsNodeSlot(node) && visited++ < freeCount;
         node = NodeField(node, kNodeNext)) {
      if (firstPass) SetNodeField(node, kNodeMark, 0);
      // An extent already absorbed is skipped, so every pass that changes something marks at least
      // one more node and the loop must end.
      if (NodeField(node, kNodeMark)) continue;
      const uint64_t nodeStart = NodeField(node, kNodeStart);
      const uint64_t nodeEnd = nodeStart + NodeField(node, kNodeExtent);
      // Touching counts as overlap. The list is ordered by size, so one pass may miss a neighbour:
      // for a block at 100 to 140 with free extents 180 to 200 and 140 to 180, the first pass
      // takes only the second, and the next pass then reaches the first.
      if (nodeStart <= end && nodeEnd >= start) {
        start = std::min(start, nodeStart);
        end = std::max(end, nodeEnd);
        SetNodeField(node, kNodeMark, 1);
        changed = merged = true;
      }
    }
  }
  if (merged) {
    for (BlockId node = Get(kFreeHead); node && IsNodeSlot(node);) {
      // The link is read before UnlinkFree zeroes the node.
      const BlockId next = NodeField(node, kNodeNext);
      if (NodeField(node, kNodeMark)) UnlinkFree(node);
      node = next;
    }
  }

  if (HasNodeSlots(1)) {
    InsertFreeNode(static_cast<uint32_t>(start), static_cast<uint32_t>(end - start));
    UnlinkUsed(id);
  } else {
    // The table is full: the freed block's own slot takes the free extent.
    UnlinkUsed(id);
    // Here the used node is unlinked first, because InsertFreeNode overwrites the links that
    // UnlinkUsed needs.
    InsertFreeNode(static_cast<uint32_t>(start), static_cast<uint32_t>(end - start), id);
  }
  return 1;
}

// ---- shrinking -------------------------------------------------------------------

void FileDynamicStore::Compact() {
  if (!open_) {
    ShowNotOpen();
    return;
  }
  // Finds where the last used block ends. Every used node is looked at, since the list is not in
  // file order.
  uint64_t end = 0;
  for (BlockId id : UsedList()) end = std::max<uint64_t>(end, uint64_t{NodeField(id, kNodeStart)} + NodeField(id, kNodeExtent));
  bool removed = false;
  // FreeList returns a copy, so nodes can be unlinked during the loop. With the last block ending
  // at 1200, a free extent from 1200 to 1500 is dropped and the file is cut to 1200; gaps between
  // used blocks stay free.
  for (BlockId id : FreeList()) {
    if (NodeField(id, kNodeStart) >= end) {
      UnlinkFree(id);
      removed = true;
    }
  }
  // No block is in use, so the whole table starts afresh, which also makes every node slot
  // available again.
  if (end == 0) {
    ReduceFile(kDataStart);
    InitialiseTable(false);
  } else if (removed) {
    ReduceFile(static_cast<uint32_t>(end));
  }
}

void FileDynamicStore::Clear() {
  if (!open_) {
    ShowNotOpen();
    return;
  }
  // The lists are not walked: cutting the data and zeroing the table drops every block at once,
  // and ids handed out earlier no longer name live nodes.
  ReduceFile(kDataStart);
  InitialiseTable(false);
}

// Cuts the file and records the size but leaves the nodes alone; the caller must deal with those
// that point past newSize, as Compact and Clear do.
void FileDynamicStore::ReduceFile(uint32_t newSize) {
  if (!open_) {
    ShowNotOpen();
    return;
  }
  // The header is mapped anew after the cut, so a pointer into it must not be kept across this
  // call.
  UnmapHeader();
  if (const int error = file_->Truncate(newSize); error != 0)
    ShowStoreMessage(QStringLiteral("GetLastError()=%1").arg(error));
  if (!MapHeader()) {
    // Without its header the store cannot go on; later calls report it closed.
    open_ = false;
    ShowStoreMessage(QStringLiteral("ReduceFile Error!"));
    return;
  }
  // This has to wait for the new mapping, because Set drops writes while header_ is null.
  SetFileSize(newSize);
  if (file_->Size() != newSize) ShowStoreMessage(QStringLiteral("ReduceFile Error!"));
}

// ---- checks ------------------------------------------------------------------------

uint32_t FileDynamicStore::GetUsedCount() const { return open_ ? Get(kUsedCount) : 0; }
uint32_t FileDynamicStore::GetFreeCount() const { return open_ ? Get(kFreeCount) : 0; }

// Unknown free space counts as too little, and exactly bytes free is not enough either. The
// low-space notice depends only on what is free now, whatever the request.
int FileDynamicStore::CheckDiskSpace(uint64_t bytes) {
  const std::optional<uint64_t> available = fileSystem_.FreeSpace(directory_);
  if (!available) return 0;
  if (*available < kLowSpaceWarning) notices_->LowSpace(directory_);
  return *available > bytes ? 1 : 0;
}

int FileDynamicStore::CheckBlock(BlockId id) {
  if (!open_) {
    ShowNotOpen();
    return 0;
  }
  const StoreNode node = ReadNode(id);
  // The live and size tests come first, so the guard offsets are worked out only for an extent
  // that can hold both guards.
  const bool intact = node.live == 1 && node.size >= 2 * kGuardSize && GuardMatches(node.start, kHeadGuard) &&
                      GuardMatches(uint64_t{node.start} + node.size - kGuardSize, kTailGuard);
  if (!intact) {
    ShowStoreMessage(QStringLiteral("FileDynamicStore::CheckBlock error: start=%1,size=%2").arg(node.start).arg(node.size));
    return 0;
  }
  return 1;
}

int FileDynamicStore::CheckList(uint32_t head, uint32_t tail, uint32_t count, bool freeList, uint32_t* largest) {
  // An empty list must agree with itself: no tail and a count of 0.
  if (head == 0) return count == 0 && tail == 0;
  const uint64_t fileSize = Get(kFileSize);
  uint32_t walked = 0;
  BlockId last = 0;
  bool ok = true;
  for (BlockId id = head; id; id = NodeField(id, kNodeNext)) {
    // A broken link or too many nodes ends the check at once, while a bad guard only clears ok and
    // the walk goes on.
    if (!IsNodeSlot(id) || NodeField(id, kNodeLive) != 1 || walked > count) return 0;
    ++walked;
    last = id;
    const uint64_t start = NodeField(id, kNodeStart);
    const uint64_t size = NodeField(id, kNodeExtent);
    if (freeList) {
      *largest = std::max<uint32_t>(*largest, static_cast<uint32_t>(size));
      // A free extent is judged by its neighbours: a tail guard must end just before it and,
      // unless the file ends there, a head guard must begin just after it. This holds because
      // FreeBlock merges free extents that touch.
      if (start < kGuardSize || !GuardMatches(start - kGuardSize, kTailGuard)) ok = false;
      if (start + size + kGuardSize <= fileSize && !GuardMatches(start + size, kHeadGuard)) ok = false;
    } else if (!CheckBlock(id)) {
      ok = false;
    }
  }
  if (walked != count || last != tail) return 0;
  uint32_t back = 0;
  BlockId first = 0;
  // The walk back tests the prev links, which the forward walk does not read; it must visit as
  // many nodes and arrive at head.
  for (BlockId id = tail; id; id = NodeField(id, kNodePrev)) {
    if (!IsNodeSlot(id) || ++back > count) return 0;
    first = id;
  }
  return ok && back == count && first == head;
}

int FileDynamicStore::CheckFile() {
  if (!open_) {
    ShowNotOpen();
    return 0;
  }
  // Later tests overwrite the code, so the message gives the last one that failed.
  int code = 0;
  uint32_t largest = 0;
  if (!CheckList(Get(kUsedHead), Get(kUsedTail), Get(kUsedCount), false, nullptr)) code = 1;
  if (!CheckList(Get(kFreeHead), Get(kFreeTail), Get(kFreeCount), true, &largest)) code = 2;
  if (largest != Get(kLargestFree)) code = 3;
  if (file_->Size() != Get(kFileSize)) code = 4;
  if (Get(kTableSize) != kNodeTableSize) code = 5;
  bool failed = code != 0;
  const uint32_t next = Get(kNextNode);
  // The slot that TakeNodeSlot would hand out next must still be all zeros; when the table has no
  // room for another slot there is nothing to test.
  if (next + kNodeSize <= kNodeTableTailGuard) {
    for (uint32_t i = 0; i < kNodeSize; ++i)
      if (header_[next + i] != 0) failed = true;
  }
  if (failed) {
    ShowStoreMessage(QStringLiteral("check error! =%1").arg(code));
    return 0;
  }
  return 1;
}

}  // namespace lumaro
