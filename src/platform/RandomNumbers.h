#pragma once
// The pseudo-random numbers of the noise filter: the C library's generator,
// seeded with the time when a filter dialog opens, or with a given seed (the
// command line, tests) so that the same noise comes again.
#include <cstdint>

namespace lumaro {

class RandomNumbers {
 public:
  virtual ~RandomNumbers() = default;
  virtual void Seed(uint32_t seed) = 0;
  // The next number, 0 .. 2^31 - 1.
  virtual int Next() = 0;
};

// The C library's srand/rand (one generator for the process; used on the
// user-interface thread only).
RandomNumbers& LibraryRandomNumbers();
// The current time in seconds, the usual seed.
uint32_t TimeSeed();

}  // namespace lumaro
