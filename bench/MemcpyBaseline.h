#pragma once
// The baseline every benchmark is read against: a heap-to-heap memcpy of
// state.range(0) bytes. Register it with ->Arg(bytes) and a name.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace lumaro::bench {

inline void MemcpyBaseline(benchmark::State& state) {
  const size_t bytes = size_t(state.range(0));
  std::vector<uint8_t> from(bytes, 0x3C);
  std::vector<uint8_t> to(bytes, 1);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(bytes));
}

}  // namespace lumaro::bench
