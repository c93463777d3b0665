// Bands made one ahead on a helper thread: the consumer sees every band in
// order, the helper never writes into the slot the consumer holds, and runs
// can be stopped and started again at any point.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "document/BandPipeline.h"

namespace lumaro {
namespace {

constexpr uint64_t kSlotBytes = 256;

// Every byte of the slot says which band (of which run) it holds.
uint8_t Mark(int run, int band) { return uint8_t(run * 64 + band); }

bool SlotHolds(const uint8_t* slot, uint8_t mark) {
  for (uint64_t i = 0; i < kSlotBytes; ++i)
    if (slot[i] != mark) return false;
  return true;
}

TEST(BandPipeline, EveryBandArrivesInOrderAndTheHeldSlotStaysUntouched) {
  // Bands the consumer has handed back, counted before it hands them back:
  // the helper may fill only the two bands after them.
  std::atomic<int> handedBack{0};
  std::atomic<bool> aheadTooFar{false};
  BandPipeline bands(kSlotBytes, [&](int band, uint8_t* slot) {
    if (band >= handedBack.load() + 2) aheadTooFar = true;
    std::memset(slot, Mark(0, band), kSlotBytes);
  });
  ASSERT_TRUE(bands.Ready());
  constexpr int kBands = 300;
  bands.Start(kBands);
  for (int band = 0; band < kBands; ++band) {
    handedBack = band;
    const uint8_t* slot = bands.Take(band);
    ASSERT_NE(slot, nullptr) << band;
    ASSERT_TRUE(SlotHolds(slot, Mark(0, band))) << band;
    // Taking the held band again gives the same slot, still untouched.
    EXPECT_EQ(bands.Take(band), slot);
    ASSERT_TRUE(SlotHolds(slot, Mark(0, band))) << band;
    if (band % 3 == 0) {
      handedBack = band + 1;
      bands.Release(band);
    }
  }
  EXPECT_FALSE(aheadTooFar.load());
  EXPECT_EQ(bands.Take(kBands), nullptr);
}

TEST(BandPipeline, StopsAndStartsAgainAnywhere) {
  int run = 0;  // changed only while stopped
  BandPipeline bands(kSlotBytes, [&](int band, uint8_t* slot) { std::memset(slot, Mark(run, band), kSlotBytes); });
  ASSERT_TRUE(bands.Ready());
  EXPECT_EQ(bands.Take(0), nullptr);  // not started

  bands.Start(10);
  ASSERT_NE(bands.Take(2), nullptr);  // bands may be skipped
  EXPECT_TRUE(SlotHolds(bands.Take(4), Mark(0, 4)));
  EXPECT_EQ(bands.Take(3), nullptr);  // handed back
  bands.Release(4);
  EXPECT_EQ(bands.Take(4), nullptr);
  EXPECT_EQ(bands.Take(10), nullptr);
  EXPECT_TRUE(SlotHolds(bands.Take(9), Mark(0, 9)));

  // A new run while the helper waits for a slot starts from its band 0.
  bands.Stop();
  EXPECT_FALSE(bands.Running());
  run = 1;
  bands.Start(50);
  ASSERT_NE(bands.Take(0), nullptr);
  bands.Stop();
  run = 2;
  bands.Start(3);
  for (int band = 0; band < 3; ++band) EXPECT_TRUE(SlotHolds(bands.Take(band), Mark(2, band))) << band;

  // Destroyed in the middle of a run, while the helper waits for a slot.
  bands.Start(100);
  ASSERT_NE(bands.Take(0), nullptr);
}

TEST(BandPipeline, NothingRunsWithoutSlotMemory) {
  int filled = 0;
  BandPipeline bands(0, [&](int, uint8_t*) { ++filled; });
  EXPECT_FALSE(bands.Ready());
  bands.Start(4);
  EXPECT_FALSE(bands.Running());
  EXPECT_EQ(bands.Take(0), nullptr);
  EXPECT_EQ(filled, 0);
}

}  // namespace
}  // namespace lumaro
