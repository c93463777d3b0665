/*
 * Reads the steady clock in whole milliseconds; its zero point is unspecified.
 */
#include "platform/MonotonicClock.h"

#include <chrono>

namespace lumaro {

int64_t MonotonicMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace lumaro
