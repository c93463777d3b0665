#pragma once
// A double-click on the empty MDI area: two left-button presses less than
// 400 ms apart. Times are milliseconds of a steady clock.
#include <cstdint>

namespace lumaro {

class MdiDoubleClick {
 public:
  static constexpr int64_t kIntervalMs = 400;

  // Records a press; true when it completes a double-click (which then starts afresh).
  bool Press(int64_t nowMs) {
    if (hasLast_ && nowMs >= lastMs_ && nowMs - lastMs_ < kIntervalMs) {
      hasLast_ = false;
      return true;
    }
    hasLast_ = true;
    lastMs_ = nowMs;
    return false;
  }

 private:
  bool hasLast_ = false;
  int64_t lastMs_ = 0;
};

}  // namespace lumaro
