// The scratch store: allocation with coalescing, and reading and writing a
// 20,000,000-pixel 32-bit layer one row at a time through views, beside a
// plain memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "platform/FileSystem.h"
#include "store/FileDynamicStore.h"
#include "store/StoreView.h"

namespace {

using namespace lumaro;

constexpr int kWidth = 5000;
constexpr int kHeight = 4000;
constexpr uint64_t kStride = kWidth * 4;
constexpr uint64_t kLayerBytes = kStride * kHeight;

struct OpenStore {
  explicit OpenStore(ViewMapping mapping) : fs(MakeLinuxFileSystem(mapping)), store(*fs) {
    if (!dir.isValid() || store.Open(dir.path()) != 1) std::abort();
  }
  QTemporaryDir dir;
  std::unique_ptr<FileSystem> fs;
  FileDynamicStore store;
};

void BM_AllocFree10000Mixed(benchmark::State& state) {
  OpenStore s(ViewMapping::Persistent);
  std::mt19937 random(7);
  std::vector<uint64_t> sizes(10000);
  for (uint64_t& size : sizes) size = 16 + random() % 65536;
  std::vector<size_t> order(sizes.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), random);
  std::vector<BlockId> ids(sizes.size());
  for (auto _ : state) {
    // Allocate, free every other block (holes), allocate into the holes, free all.
    for (size_t i = 0; i < sizes.size(); ++i) ids[i] = s.store.AllocBlock(sizes[i]);
    for (size_t i = 0; i < order.size(); i += 2) s.store.FreeBlock(ids[order[i]]);
    for (size_t i = 0; i < order.size(); i += 2) ids[order[i]] = s.store.AllocBlock(sizes[order[i]] / 2 + 4);
    for (size_t i : order) s.store.FreeBlock(ids[i]);
    s.store.Compact();
  }
  state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_AllocFree10000Mixed)->Unit(benchmark::kMillisecond);

// Writes every row of the layer from a heap image, then reads every row back.
void LayerRows(benchmark::State& state, ViewMapping mapping) {
  OpenStore s(mapping);
  const BlockId layer = s.store.AllocBlock(kLayerBytes);
  if (layer == 0) std::abort();
  std::vector<uint8_t> image(kLayerBytes, 0x3C);
  std::vector<uint8_t> back(kLayerBytes);
  for (auto _ : state) {
    for (int row = 0; row < kHeight; ++row) {
      StoreView view = StoreView::OfBlock(s.store, layer, row * kStride, kStride);
      std::memcpy(view.data(), image.data() + row * kStride, kStride);
    }
    for (int row = 0; row < kHeight; ++row) {
      StoreView view = StoreView::OfBlock(s.store, layer, row * kStride, kStride);
      std::memcpy(back.data() + row * kStride, view.data(), kStride);
    }
    benchmark::DoNotOptimize(back.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 2 * kLayerBytes);
}

void BM_LayerRowsPersistentViews(benchmark::State& state) { LayerRows(state, ViewMapping::Persistent); }
void BM_LayerRowsPerRowMapping(benchmark::State& state) { LayerRows(state, ViewMapping::PerView); }
BENCHMARK(BM_LayerRowsPersistentViews)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerRowsPerRowMapping)->Unit(benchmark::kMillisecond);

// The same bytes copied heap to heap, there and back.
void BM_LayerMemcpy(benchmark::State& state) {
  std::vector<uint8_t> image(kLayerBytes, 0x3C);
  std::vector<uint8_t> middle(kLayerBytes, 1);
  std::vector<uint8_t> back(kLayerBytes);
  for (auto _ : state) {
    std::memcpy(middle.data(), image.data(), kLayerBytes);
    std::memcpy(back.data(), middle.data(), kLayerBytes);
    benchmark::DoNotOptimize(back.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 2 * kLayerBytes);
}
BENCHMARK(BM_LayerMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
