#pragma once
// A benchmark's set-up step that fails ends the run with a line saying which
// step it was (the scratch store prints its own message above it), rather
// than with a bare abort that leaves the cause to be guessed.
#include <cstdio>
#include <cstdlib>

namespace lumaro::bench {

inline void Require(bool done, const char* step) {
  if (done) return;
  std::fprintf(stderr, "benchmark set-up failed: %s\n", step);
  std::fflush(stderr);
  std::abort();
}

}  // namespace lumaro::bench
