#pragma once
// A request to give up long pixel work: made by the thread that waits for the
// work (Esc during a long filter), read by the work between rows. Work that
// gives up leaves its output unfinished, and its caller throws it away.
#include <atomic>

namespace lumaro {

class WorkStop {
 public:
  bool Wanted() const { return wanted_.load(std::memory_order_relaxed); }
  void Request() { wanted_.store(true, std::memory_order_relaxed); }

 private:
  std::atomic<bool> wanted_{false};
};

// False for no stop at all (null).
inline bool StopWanted(const WorkStop* stop) { return stop && stop->Wanted(); }

}  // namespace lumaro
