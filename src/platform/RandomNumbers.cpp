/*
 * Puts srand and rand behind the RandomNumbers interface; the library's generator state is shared,
 * so a rand call elsewhere in the process shifts the sequence.
 */
#include "platform/RandomNumbers.h"

#include <cstdlib>
#include <ctime>

namespace lumaro {
namespace {

class LibraryGenerator final : public RandomNumbers {
 public:
  void Seed(uint32_t seed) override { std::srand(seed); }
  int Next() override { return std::rand(); }
};

}  // namespace

RandomNumbers& LibraryRandomNumbers() {
  static LibraryGenerator generator;
  return generator;
}

uint32_t TimeSeed() { return uint32_t(std::time(nullptr)); }

}  // namespace lumaro
