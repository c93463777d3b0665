/*
 * Splits rows into near-equal ranges, runs them on threads plus the caller, and holds back
 * exceptions until every thread is joined.
 */
#include "pixel/RowRanges.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace lumaro {

void ForEachRowRange(int rows, int workers, const std::function<void(int first, int last)>& body) {
  if (rows <= 0) return;
  workers = std::clamp(workers, 1, rows);
  if (workers == 1) {
    body(0, rows);
    return;
  }
  // 10 rows for 3 workers give bounds 0, 3, 6, 10; the 64-bit product cannot overflow.
  const auto bound = [&](int k) { return int(int64_t(rows) * k / workers); };
  std::vector<std::exception_ptr> failures(static_cast<size_t>(workers));
  std::vector<std::thread> threads;
  threads.reserve(size_t(workers - 1));
  const auto run = [&](int k) {
    // An exception leaving a thread's function would end the program, so each range stores its own
    // in its own slot.
    try {
      body(bound(k), bound(k + 1));
    } catch (...) {
      failures[size_t(k)] = std::current_exception();
    }
  };
  // A range whose thread cannot be started runs here, after the first.
  int started = 1;
  for (; started < workers; ++started) {
    try {
      threads.emplace_back(run, started);
    } catch (const std::system_error&) {
      break;
    }
  }
  run(0);
  for (int k = started; k < workers; ++k) run(k);
  for (std::thread& thread : threads) thread.join();
  // Of several failures, the one from the lowest range is rethrown.
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
}

}  // namespace lumaro
