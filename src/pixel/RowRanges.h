#pragma once
// Work over independent rows shared out among threads: the rows are cut into
// contiguous ranges, one per worker, the calling thread taking the first. As
// long as no row reads what another writes, the result is the same for any
// number of workers.
#include <functional>

namespace lumaro {

// The workers a row job uses by default: the two cores the editor counts on.
constexpr int kRowWorkers = 2;

// Calls body(first, last) for ranges that together cover rows [0, rows)
// exactly once, on min(workers, rows) threads, and returns when all are done.
// A range whose thread cannot be started runs on the calling thread. An
// exception thrown by a range is passed on after every thread has ended.
void ForEachRowRange(int rows, int workers, const std::function<void(int first, int last)>& body);

}  // namespace lumaro
