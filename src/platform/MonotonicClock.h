#pragma once
// Milliseconds of a clock that never goes back (for intervals only).
#include <cstdint>

namespace lumaro {

int64_t MonotonicMilliseconds();

}  // namespace lumaro
