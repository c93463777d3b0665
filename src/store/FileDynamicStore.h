#pragma once
// The scratch block store: every pixel buffer of the editor is a block of one
// growing temporary file. Blocks are named by BlockId and reached only through
// short-lived views (StoreView); the bookkeeping lives inside the file itself.
#include <QString>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/FileSystem.h"
#include "store/ScratchSpaceNotices.h"
#include "store/StoreLayout.h"

namespace lumaro {

struct BlockRange {
  uint32_t offset = 0;  // file offset of the payload
  uint32_t size = 0;    // payload bytes
};

struct ViewWindow {
  uint64_t viewOffset = 0;  // a multiple of the allocation granularity
  uint64_t viewLength = 0;
  uint64_t delta = 0;       // requested offset - viewOffset
};

struct StoreNode {
  uint32_t live = 0;
  uint32_t start = 0;
  uint32_t size = 0;
  uint32_t prev = 0;
  uint32_t next = 0;
  uint32_t mark = 0;
};

class FileDynamicStore {
 public:
  explicit FileDynamicStore(FileSystem& fileSystem = SystemFileSystem());
  ~FileDynamicStore();
  FileDynamicStore(const FileDynamicStore&) = delete;
  FileDynamicStore& operator=(const FileDynamicStore&) = delete;

  // Removes the scratch files in directory that no running process holds any
  // more (their owners ended without cleaning up), then creates the scratch
  // file under the first free name. 1 on success, 0 on failure.
  int Open(const QString& directory);
  bool IsOpen() const { return open_; }

  // A block whose payload holds at least size bytes (size rounded up to 4); 0 on
  // failure or for size 0. The payload keeps whatever bytes the file had.
  BlockId AllocBlock(uint64_t size);
  // AllocBlock with a payload of zero bytes. A block appended to the file
  // needs no filling (the space the file grows by reads as zero), so only a
  // reused extent is written.
  BlockId AllocZeroedBlock(uint64_t size);
  int FreeBlock(BlockId id);

  BlockRange GetBlockRange(BlockId id) const;
  ViewWindow GetViewWindow(uint64_t offset, uint64_t length) const;
  // The scratch file, for mapping views; nullptr ("File not exist!") when closed.
  MappedFile* GetFileHandle();

  int FillBlock(BlockId id, uint8_t value, bool flush);
  int FillRange(uint64_t offset, uint64_t length, uint8_t value, bool flush);
  int WriteGuards(uint64_t start, uint64_t size, bool flush);

  int CheckBlock(BlockId id);
  int CheckFile();
  void Compact();
  void ReduceFile(uint32_t newSize);
  void Clear();

  uint32_t GetUsedCount() const;
  uint32_t GetFreeCount() const;
  int CheckDiskSpace(uint64_t bytes);
  // Grows the file by bytes; the old size, which starts the new extent, or
  // nothing when the file cannot grow (refused at 4 GiB or by the disk).
  std::optional<uint32_t> GrowFile(uint64_t bytes);

  // Called when the file passes 3686 MiB (a batch open in progress ends).
  void SetNearlyFullHandler(std::function<void()> handler) { nearlyFullHandler_ = std::move(handler); }
  // Who tells the user that the disk is low or full (not owned); nullptr
  // gives the editor's messages back.
  void SetSpaceNotices(ScratchSpaceNotices* notices) { notices_ = notices ? notices : &editorNotices_; }

  // The file size as the last change left it, for views made on any thread
  // (the header itself is only touched by the user-interface thread).
  uint64_t ViewableSize() const { return viewableSize_.load(std::memory_order_acquire); }

  QString Directory() const { return directory_; }
  QString FilePath() const { return filePath_; }
  size_t Granularity() const { return granularity_; }

  // Read-outs of the bookkeeping, for checks and diagnostics.
  uint32_t HeaderField(uint32_t fieldOffset) const;
  StoreNode ReadNode(BlockId id) const;
  std::vector<BlockId> UsedList() const;
  std::vector<BlockId> FreeList() const;
  // True when id names a live node of the used list.
  bool IsLiveBlock(BlockId id) const;

 private:
  uint32_t Get(uint32_t offset) const {
    uint32_t value = 0;
    if (header_ && offset + 4 <= store_layout::kDataStart) std::memcpy(&value, header_ + offset, 4);
    return value;
  }
  void Set(uint32_t offset, uint32_t value) {
    if (header_ && offset + 4 <= store_layout::kDataStart) std::memcpy(header_ + offset, &value, 4);
  }
  uint32_t NodeField(BlockId id, uint32_t field) const { return Get(id + field); }
  void SetNodeField(BlockId id, uint32_t field, uint32_t value) { Set(id + field, value); }
  bool IsNodeSlot(BlockId id) const;

  void SetFileSize(uint32_t size);
  bool MapHeader();
  void UnmapHeader();
  // tableIsZero: the node table already reads as zero and is not filled.
  void InitialiseTable(bool tableIsZero);
  void Reset();

  // appended, when given, tells whether the block was added at the end of the file.
  BlockId AllocBlock(uint64_t size, bool* appended);
  bool HasNodeSlots(uint32_t count) const;
  BlockId TakeNodeSlot(uint32_t start, uint32_t size);
  BlockId AppendUsedNode(uint32_t start, uint32_t size);
  void InsertFreeNode(uint32_t start, uint32_t size, BlockId reuseSlot = 0);
  void UnlinkFree(BlockId id);
  void UnlinkUsed(BlockId id);
  void ClearNode(BlockId id);
  bool GuardMatches(uint64_t offset, const uint8_t* guard);
  // Maps the bytes [offset, offset + length) of the file, calls act(bytes)
  // on them, flushes them when asked and unmaps them; false when they cannot
  // be mapped.
  template <typename Act>
  bool InView(uint64_t offset, uint64_t length, bool flush, Act act);
  int CheckList(uint32_t head, uint32_t tail, uint32_t count, bool freeList, uint32_t* largest);

  FileSystem& fileSystem_;
  std::atomic<bool> open_{false};
  std::unique_ptr<MappedFile> file_;
  uint8_t* header_ = nullptr;  // the header and node table, mapped while open
  QString directory_;
  QString filePath_;
  size_t granularity_;
  std::function<void()> nearlyFullHandler_;
  ScratchSpaceNotices editorNotices_;
  ScratchSpaceNotices* notices_ = &editorNotices_;
  std::atomic<uint64_t> viewableSize_{0};
};

}  // namespace lumaro
