/*
 * Reduces an image of three-byte pixels to an 8-bit one with at most 256 palette colours. A first
 * pass over the rows feeds every pixel to an octree, which merges leaves whenever there are too
 * many; the averages of the leaves that remain become the palette. MakePaletteImage then reads the
 * rows a second time and writes the index of the nearest entry for each pixel.
 */
#include "document/raster/OctreePalette.h"

#include <memory>
#include <new>
#include <vector>

namespace lumaro {
namespace {

constexpr int kDepth = 8;
constexpr int kMaxColours = 256;

struct Node {
  bool leaf = false;
  uint64_t pixelCount = 0;
  uint64_t sum[3] = {0, 0, 0};
  std::unique_ptr<Node> children[8];
  // Links the inner nodes of one level that are not merged yet; it owns nothing, since children
  // does.
  Node* nextReducible = nullptr;
};

class Octree {
 public:
  void Add(uint8_t c0, uint8_t c1, uint8_t c2) {
    std::unique_ptr<Node>* slot = &root_;
    for (int level = 0;; ++level) {
      if (!*slot) Create(*slot, level);
      Node* node = slot->get();
      if (node->leaf) {
        ++node->pixelCount;
        node->sum[0] += c0;
        node->sum[1] += c1;
        node->sum[2] += c2;
        break;
      }
      // Levels 0 to 7 each use one bit per channel, highest first: 0x80, 0, 0 gives index 4 at
      // level 0. A node at level 8 is a leaf, so the shift never goes negative.
      const int shift = 7 - level;
      const int index = (((c0 >> shift) & 1) << 2) | (((c1 >> shift) & 1) << 1) | ((c2 >> shift) & 1);
      slot = &node->children[index];
    }
    while (leafCount_ > kMaxColours) Reduce();
  }

  int Palette(uint8_t* palette) const {
    int count = 0;
    Collect(root_.get(), palette, count);
    return count;
  }

 private:
  void Create(std::unique_ptr<Node>& slot, int level) {
    slot = std::make_unique<Node>();
    if (level == kDepth) {
      slot->leaf = true;
      ++leafCount_;
    } else {
      // The most recently added node of a level is reduced first.
      slot->nextReducible = reducible_[level];
      reducible_[level] = slot.get();
    }
  }

  // Merges the children of the deepest reducible node into it.
  void Reduce() {
    int level = kDepth - 1;
    while (level > 0 && !reducible_[level]) --level;
    Node* node = reducible_[level];
    if (!node) return;
    reducible_[level] = node->nextReducible;
    int children = 0;
    // No deeper level has a reducible node, so these children are all leaves and freeing them
    // leaves no dangling link in reducible_.
    for (auto& child : node->children) {
      if (!child) continue;
      node->pixelCount += child->pixelCount;
      for (int c = 0; c < 3; ++c) node->sum[c] += child->sum[c];
      child.reset();
      ++children;
    }
    node->leaf = true;
    // The node itself becomes a leaf: five children lower the count by four, a single child by
    // none, which is why Add calls this in a loop.
    leafCount_ -= children - 1;
  }

  static void Collect(const Node* node, uint8_t* palette, int& count) {
    if (!node) return;
    if (node->leaf) {
      if (count < kMaxColours && node->pixelCount > 0) {
        for (int c = 0; c < 3; ++c) palette[4 * count + c] = static_cast<uint8_t>(node->sum[c] / node->pixelCount);
        palette[4 * count + 3] = 0;
        ++count;
      }
      return;
    }
    for (const auto& child : node->children) Collect(child.get(), palette, count);
  }

  std::unique_ptr<Node> root_;
  Node* reducible_[kDepth] = {};
  int leafCount_ = 0;
};

}  // namespace

OctreePaletteResult BuildOctreePalette(const ImageRows& rows) {
  OctreePaletteResult result;
  Octree tree;
  for (int y = 0; y < rows.height; ++y) {
    const uint8_t* p = rows.RowFromTop(y);
    for (int x = 0; x < rows.width; ++x, p += 3) tree.Add(p[0], p[1], p[2]);
  }
  result.colourCount = tree.Palette(result.palette.data());
  return result;
}

int NearestPaletteIndex(const uint8_t* palette, int colourCount, uint8_t c0, uint8_t c1, uint8_t c2) {
  int best = 0;
  // Above the largest possible distance, 3 * 255 * 255 = 195075, so the first entry replaces it;
  // on a tie the lower index stays.
  int bestDistance = 1 << 30;
  for (int i = 0; i < colourCount; ++i) {
    const int d0 = palette[4 * i] - c0, d1 = palette[4 * i + 1] - c1, d2 = palette[4 * i + 2] - c2;
    const int distance = d0 * d0 + d1 * d1 + d2 * d2;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
      if (distance == 0) break;
    }
  }
  return best;
}

bool MakePaletteImage(const ImageRows& rows, RasterImage& image) {
  const OctreePaletteResult built = BuildOctreePalette(rows);
  if (!image.Allocate(rows.width, rows.height, 8, INT64_MAX)) return false;
  image.palette = built.palette;
  image.colourCount = built.colourCount;
  // Colours met before keep their index: a small direct-mapped cache.
  constexpr uint32_t kCacheSize = 1u << 16;
  std::vector<uint32_t> cacheKey;
  std::vector<uint8_t> cacheIndex;
  try {
    // Keys take 24 bits, so UINT32_MAX marks a slot that no colour matches.
    cacheKey.assign(kCacheSize, UINT32_MAX);
    cacheIndex.assign(kCacheSize, 0);
  } catch (const std::bad_alloc&) {
    image.Clear();
    return false;
  }
  for (int y = 0; y < rows.height; ++y) {
    const uint8_t* p = rows.RowFromTop(y);
    uint8_t* out = image.Row(rows.height - 1 - y);
    for (int x = 0; x < rows.width; ++x, p += 3) {
      const uint32_t key = p[0] | (p[1] << 8) | (p[2] << 16);
      // The top 16 bits of the wrapped product give a slot from 0 to 65535. Colours that share a
      // slot replace each other, which costs another search but never a wrong index.
      const uint32_t slot = (key * 2654435761u) >> 16;
      if (cacheKey[slot] != key) {
        cacheKey[slot] = key;
        cacheIndex[slot] = static_cast<uint8_t>(NearestPaletteIndex(image.palette.data(), image.colourCount, p[0], p[1], p[2]));
      }
      out[x] = cacheIndex[slot];
    }
  }
  return true;
}

}  // namespace lumaro
