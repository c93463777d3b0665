// Rows shared out among threads: every row exactly once, whatever the number
// of rows and workers, and a failure in a worker reaches the caller.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "pixel/RowRanges.h"

namespace lumaro {
namespace {

TEST(RowRangesTest, EveryRowOnce) {
  for (int rows : {0, 1, 2, 3, 7, 1000})
    for (int workers : {0, 1, 2, 3, 8}) {
      SCOPED_TRACE(testing::Message() << rows << " rows, " << workers << " workers");
      std::vector<std::atomic<int>> visits(static_cast<size_t>(rows));
      std::atomic<int> ranges{0};
      ForEachRowRange(rows, workers, [&](int first, int last) {
        ++ranges;
        EXPECT_LT(first, last);
        for (int r = first; r < last; ++r) ++visits[size_t(r)];
      });
      for (int r = 0; r < rows; ++r) ASSERT_EQ(visits[size_t(r)].load(), 1) << r;
      EXPECT_EQ(ranges.load(), rows == 0 ? 0 : std::min(std::max(workers, 1), rows));
    }
}

TEST(RowRangesTest, FailureInAWorkerReachesTheCaller) {
  std::atomic<int> finished{0};
  EXPECT_THROW(ForEachRowRange(10, 2,
                               [&](int first, int) {
                                 if (first > 0) throw std::runtime_error("row failed");
                                 ++finished;
                               }),
               std::runtime_error);
  EXPECT_EQ(finished.load(), 1);  // the other range still ran to its end
}

}  // namespace
}  // namespace lumaro
