// The exchange of a patch's held pixels with the layer against the plain
// per-pixel rule, for row lengths around the vector widths and fourth bytes
// on both sides of the not-held mark.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "layers/PatchSwap.h"

namespace lumaro::testing {
namespace {

TEST(PatchSwapTest, HeldPixelsChangePlacesAndTheOthersStay) {
  std::mt19937 random(7);
  const uint8_t fourthBytes[] = {0, 100, kNotHeld, 102, 255};
  for (size_t count : {0, 1, 3, 4, 5, 7, 8, 9, 16, 17, 33, 500}) {
    SCOPED_TRACE(count);
    std::vector<uint8_t> patch(4 * count + 4);
    std::vector<uint8_t> layer(4 * count + 4);
    for (uint8_t& byte : patch) byte = uint8_t(random());
    for (uint8_t& byte : layer) byte = uint8_t(random());
    for (size_t i = 0; i < count; ++i) patch[4 * i + 3] = fourthBytes[random() % 5];
    // The plain rule, one pixel at a time.
    std::vector<uint8_t> wantPatch = patch;
    std::vector<uint8_t> wantLayer = layer;
    for (size_t i = 0; i < count; ++i)
      if (patch[4 * i + 3] != kNotHeld) {
        std::memcpy(&wantPatch[4 * i], &layer[4 * i], 4);
        std::memcpy(&wantLayer[4 * i], &patch[4 * i], 4);
      }
    // Start one byte in, so that no pixel is aligned; the pixel after the
    // last is never touched.
    std::vector<uint8_t> shiftedPatch(patch.size() + 1), shiftedLayer(layer.size() + 1);
    std::memcpy(shiftedPatch.data() + 1, patch.data(), patch.size());
    std::memcpy(shiftedLayer.data() + 1, layer.data(), layer.size());
    SwapHeldPixels(shiftedPatch.data() + 1, shiftedLayer.data() + 1, count);
    EXPECT_EQ(std::vector<uint8_t>(shiftedPatch.begin() + 1, shiftedPatch.end()), wantPatch);
    EXPECT_EQ(std::vector<uint8_t>(shiftedLayer.begin() + 1, shiftedLayer.end()), wantLayer);
  }
}

}  // namespace
}  // namespace lumaro::testing
