// The vector form of a recomposed row gives the bytes of the rule, pixel by
// pixel, on random split buffers of every opacity, with and without layers
// above, for row lengths that leave a tail; and the fourth bytes are kept.
#include "view/RecomposeRow.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace lumaro {
namespace {

TEST(RecomposeRowTest, VectorFormGivesTheRuleBytes) {
  std::mt19937 random(7);
  const auto byte = [&](int limit) { return uint8_t(random() % uint32_t(limit + 1)); };
  for (int count : {1, 3, 4, 7, 128}) {
    for (int opacity : {0, 1, 50, 99, 100}) {
      for (bool withAbove : {false, true}) {
        std::vector<uint8_t> current(4 * size_t(count)), below(4 * size_t(count)), above(4 * size_t(count));
        for (int i = 0; i < count; ++i) {
          for (int ch = 0; ch < 3; ++ch) current[4 * i + ch] = byte(255), below[4 * i + ch] = byte(255);
          current[4 * i + 3] = byte(i % 2 ? 255 : 100);  // coverage above 100 reads as 100
          below[4 * i + 3] = byte(255);
          // What lies above at coverage u leaves at most (100 - u)% of the colour range.
          const uint8_t u = byte(100);
          for (int ch = 0; ch < 3; ++ch) above[4 * i + ch] = uint8_t(byte(255) * (100 - u) / 100);
          above[4 * i + 3] = u;
        }
        const RecomposeRowInput input{current.data(), below.data(), withAbove ? above.data() : nullptr, opacity};
        std::vector<uint8_t> wide(4 * size_t(count)), plain(4 * size_t(count));
        for (int i = 0; i < 4 * count; ++i) wide[size_t(i)] = plain[size_t(i)] = uint8_t(i * 13);
        RecomposeRow(input, wide.data(), count);
        RecomposeRowScalar(input, plain.data(), 0, count);
        EXPECT_EQ(wide, plain) << count << " pixels, opacity " << opacity << (withAbove ? ", above" : "");
        for (int i = 0; i < count; ++i) EXPECT_EQ(wide[4 * size_t(i) + 3], uint8_t((4 * i + 3) * 13));
      }
    }
  }
}

}  // namespace
}  // namespace lumaro
