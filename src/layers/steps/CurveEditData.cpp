/*
 * Packs two states of a curve, the one before an edit and the one after it, into a single store
 * block and unpacks either of them again. Writer and reader rely on the same sizes and word order,
 * so a change to one needs the matching change in the other. A block that was written belongs to
 * the caller.
 */
#include "layers/steps/CurveEditData.h"

#include <cstring>

#include "layers/Layer.h"
#include "store/StoreView.h"

namespace lumaro {
namespace {

constexpr uint64_t kHeaderBytes = 40;
constexpr uint64_t kAnchorBytes = 32;

// Copied with memcpy because a byte pointer need not be aligned for an int32.
int32_t GetWord(const uint8_t* at) {
  int32_t value;
  std::memcpy(&value, at, 4);
  return value;
}

void PutAnchor(uint8_t* at, const CurveAnchor& a) {
  const int32_t words[8] = {0, a.inX, a.inY, a.anchorX, a.anchorY, a.outX, a.outY, a.kind};
  std::memcpy(at, words, sizeof words);
}

CurveAnchor GetAnchor(const uint8_t* at) {
  CurveAnchor a;
  a.inX = GetWord(at + 4);
  a.inY = GetWord(at + 8);
  a.anchorX = GetWord(at + 12);
  a.anchorY = GetWord(at + 16);
  a.outX = GetWord(at + 20);
  a.outY = GetWord(at + 24);
  a.kind = GetWord(at + 28);
  return a;
}

}  // namespace

BlockId WriteCurveEditData(FileDynamicStore& store, const CurveBefore& before, const Layer& layer) {
  const uint64_t m = before.anchors.size();
  const uint64_t n = layer.anchors.size();
  // The header keeps the counts as int32; this bound also keeps the size below from wrapping in 64
  // bits.
  if (m > INT32_MAX || n > INT32_MAX) return 0;
  // With 2 old and 3 new anchors: 40 + 32 * 5 = 200 bytes.
  const uint64_t bytes = kHeaderBytes + kAnchorBytes * (m + n);
  const BlockId block = store.AllocBlock(bytes);
  if (block == 0) return 0;
  StoreView view = StoreView::OfBlock(store, block, 0, bytes);
  if (!view) {
    // The caller never learns this id, so the block has to be released here.
    store.FreeBlock(block);
    return 0;
  }
  uint8_t* data = view.data();
  const int32_t header[10] = {before.closed, before.filled,      int32_t(before.color), int32_t(m),
                              layer.closed,  layer.filled,       int32_t(layer.color),  int32_t(n),
                              int32_t(m),    int32_t(n)};
  std::memcpy(data, header, sizeof header);
  uint8_t* at = data + kHeaderBytes;
  for (const CurveAnchor& a : before.anchors) {
    PutAnchor(at, a);
    at += kAnchorBytes;
  }
  for (const CurveAnchor& a : layer.anchors) {
    PutAnchor(at, a);
    at += kAnchorBytes;
  }
  return block;
}

bool ReadCurveEditData(FileDynamicStore& store, BlockId block, bool oldPart, CurveBefore& out) {
  if (block == 0) return false;
  StoreView view = StoreView::WholeBlock(store, block);
  if (!view || view.size() < kHeaderBytes) return false;
  const uint8_t* data = view.data();
  const int32_t m = GetWord(data + 32);
  const int32_t n = GetWord(data + 36);
  if (m < 0 || n < 0) return false;
  // The counts are widened before they are added, so two large ones cannot wrap and pass. Nothing
  // is written to out before this check, so a failed read leaves it unchanged.
  if (kHeaderBytes + kAnchorBytes * (uint64_t(m) + uint64_t(n)) > view.size()) return false;
  const uint8_t* part = data + (oldPart ? 0 : 16);
  out.closed = GetWord(part);
  out.filled = GetWord(part + 4);
  out.color = uint32_t(GetWord(part + 8));
  // New anchors follow the m old ones: with m = 2 the first new one starts at byte 40 + 32 * 2 =
  // 104.
  const uint64_t first = oldPart ? 0 : uint64_t(m);
  const int32_t count = oldPart ? m : n;
  out.anchors.clear();
  out.anchors.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) out.anchors.push_back(GetAnchor(data + kHeaderBytes + kAnchorBytes * (first + i)));
  return true;
}

}  // namespace lumaro
