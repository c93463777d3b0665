#pragma once
// The fixed layout of the scratch file: a header, a guarded table of node
// records, then the data area. Every integer is little-endian unsigned 32-bit.
#include <cstdint>

namespace lumaro {

// A block is named by the file offset of its node record; 0 names no block.
using BlockId = uint32_t;

namespace store_layout {

constexpr uint32_t kHeaderSize = 40;
constexpr uint32_t kGuardSize = 8;
constexpr uint32_t kNodeTableStart = 40;           // head guard of the node table
constexpr uint32_t kFirstNode = 48;                // first node record
constexpr uint32_t kNodeTableSize = 3145728;       // guarded node-table region from offset 40
constexpr uint32_t kNodeTableTailGuard = 3145760;  // tail guard of the node table
constexpr uint32_t kDataStart = 3145768;           // size of an empty scratch file
constexpr uint32_t kNodeSize = 24;

// Header fields.
constexpr uint32_t kFileSize = 0;
constexpr uint32_t kLargestFree = 4;
constexpr uint32_t kNextNode = 8;
constexpr uint32_t kTableSize = 12;
constexpr uint32_t kUsedHead = 16;
constexpr uint32_t kUsedTail = 20;
constexpr uint32_t kUsedCount = 24;
constexpr uint32_t kFreeHead = 28;
constexpr uint32_t kFreeTail = 32;
constexpr uint32_t kFreeCount = 36;

// Node fields.
constexpr uint32_t kNodeLive = 0;
constexpr uint32_t kNodeStart = 4;
constexpr uint32_t kNodeExtent = 8;
constexpr uint32_t kNodePrev = 12;
constexpr uint32_t kNodeNext = 16;
constexpr uint32_t kNodeMark = 20;

constexpr uint8_t kHeadGuard[kGuardSize] = {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00};
constexpr uint8_t kTailGuard[kGuardSize] = {0xFF, 0x01, 0xFF, 0x01, 0xFF, 0x01, 0xFF, 0x01};

constexpr uint64_t kMiB = 1048576;
constexpr uint64_t kLargeRequest = 209715200;        // 200 MiB: warn, but allocate
constexpr uint32_t kTableNearlyFullMargin = 10240;   // warn when fewer bytes of the table are left
constexpr uint64_t kOpenNeedsFree = 104857600;       // 100 MiB free to start
constexpr uint64_t kLowSpaceWarning = 115343360;     // 110 MiB
constexpr uint64_t kNearlyFullFile = 3865051136;     // 3686 MiB
constexpr uint64_t kFileLimit = uint64_t{1} << 32;   // never reached: offsets are 32-bit
constexpr uint64_t kFillChunk = 2097152;             // fills map 2 MiB at a time
constexpr int kScratchNames = 9;                     // "Lumaro Temp001.temp" to "Lumaro Temp009.temp"

}  // namespace store_layout
}  // namespace lumaro
