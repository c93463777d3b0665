// The neighbourhood filters' pixel rules on a 20,000,000-pixel picture
// (5000 x 4000, photo-like values with some transparent pixels), beside a
// memcpy of the bytes they read and write (2 x 80 MB): the box blur at
// several radii (its cost should not depend on the radius), the quick
// sharpen, the speck filter, the light blur, mosaic at two cell sizes, the
// tent blur at two radii, sharpen at radius 1 and 100, and the two-blur noise
// reduction (medium and coarse; grey costs as medium).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "MemcpyBaseline.h"
#include "adjust/filters/BoxFilters.h"
#include "adjust/filters/GaussianBlur.h"
#include "adjust/filters/Mosaic.h"
#include "adjust/filters/SpeckFilter.h"
#include "adjust/filters/TentFilters.h"

namespace {

using namespace lumaro;

constexpr int kWidth = 5000;
constexpr int kHeight = 4000;
constexpr int64_t kBytes = int64_t(kWidth) * kHeight * 4;

struct Pictures {
  Pictures() : source(size_t(kBytes)), output(size_t(kBytes)) {
    std::mt19937 random(1);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        uint8_t* p = source.data() + 4 * (int64_t(y) * kWidth + x);
        p[0] = uint8_t(x / 7 + y / 5);
        p[1] = uint8_t((x ^ y) / 3);
        p[2] = uint8_t(random() % 32 + 100);
        p[3] = (x / 100 + y / 100) % 17 == 0 ? 0 : 100;
      }
  }
  FilterPlanes Planes() {
    return {{kWidth, kHeight}, {source.data(), 4 * int64_t(kWidth)}, {output.data(), 4 * int64_t(kWidth)}};
  }
  std::vector<uint8_t> source;
  std::vector<uint8_t> output;
};

Pictures& ThePictures() {
  static Pictures pictures;
  return pictures;
}

template <typename Filter>
void Measure(benchmark::State& state, Filter filter) {
  Pictures& pictures = ThePictures();
  const FilterPlanes planes = pictures.Planes();
  for (auto _ : state) {
    filter(planes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 2 * kBytes);
}

void BM_BoxBlur(benchmark::State& state) {
  Measure(state, [&](const FilterPlanes& p) { BoxBlurPixels(p, int(state.range(0))); });
}
void BM_QuickSharpen(benchmark::State& state) {
  Measure(state, [](const FilterPlanes& p) { SharpenPixels(p, 1, 10); });
}
void BM_SpeckFilter(benchmark::State& state) {
  Measure(state, [](const FilterPlanes& p) { SpeckFilterPixels(p); });
}
void BM_GaussianBlur(benchmark::State& state) {
  Measure(state, [](const FilterPlanes& p) { GaussianBlurPixels(p, 5); });
}
void BM_Mosaic(benchmark::State& state) {
  Measure(state, [&](const FilterPlanes& p) { MosaicPixels(p, int(state.range(0))); });
}
void BM_TentBlur(benchmark::State& state) {
  Measure(state, [&](const FilterPlanes& p) {
    benchmark::DoNotOptimize(TentBlurPixels(p.rect, p.source, int(state.range(0))));
  });
}
// Sharpen with its dialog at radius state.range(0): the tent blur of radius + 1
// and the colours moved away from it.
void BM_Sharpen(benchmark::State& state) {
  Measure(state, [&](const FilterPlanes& p) {
    const LargeBuffer blurred = TentBlurPixels(p.rect, p.source, int(state.range(0)) + 1);
    SharpenFromBlur(p, {}, blurred.data(), 50);
  });
}
// The two-blur noise reduction with radii state.range(0) and state.range(1).
void BM_TwoBlur(benchmark::State& state) {
  Measure(state, [&](const FilterPlanes& p) {
    const LargeBuffer small = TentBlurPixels(p.rect, p.source, int(state.range(0)));
    const LargeBuffer large = TentBlurPixels(p.rect, p.source, int(state.range(1)));
    TwoBlurPixels(p, small.data(), large.data(), 10, 3);
  });
}

BENCHMARK(lumaro::bench::MemcpyBaseline)->Name("BM_MemcpyReadAndWritten")->Arg(2 * kBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxBlur)->Arg(1)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickSharpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpeckFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GaussianBlur)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mosaic)->Arg(2)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TentBlur)->Arg(2)->Arg(101)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sharpen)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoBlur)->Args({3, 7})->Args({5, 11})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
