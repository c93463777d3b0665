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

// A fresh layer written once (as opening a picture or a new image does):
// through views, where every fresh page is zeroed before the copy lands on
// it, or written into the file a band at a time. The block goes again after
// each pass, so that every pass writes fresh pages.
void FreshLayer(benchmark::State& state, bool byWrites) {
  OpenStore s(ViewMapping::Persistent);
  constexpr int kBandRows = 13;  // about 256 KiB
  std::vector<uint8_t> band(kStride * kBandRows, 0x3C);
  for (auto _ : state) {
    const BlockId layer = s.store.AllocBlock(kLayerBytes);
    if (layer == 0) std::abort();
    for (int row = 0; row < kHeight; row += kBandRows) {
      const uint64_t bytes = kStride * uint64_t(std::min(kBandRows, kHeight - row));
      if (byWrites) {
        if (StoreView::WriteToBlock(s.store, layer, row * kStride, band.data(), bytes) != 1) std::abort();
      } else {
        StoreView view = StoreView::OfBlock(s.store, layer, row * kStride, bytes);
        std::memcpy(view.data(), band.data(), bytes);
      }
    }
    s.store.FreeBlock(layer);
    s.store.Compact();
  }
  state.SetBytesProcessed(state.iterations() * kLayerBytes);
}
void BM_FreshLayerThroughViews(benchmark::State& state) { FreshLayer(state, false); }
void BM_FreshLayerWritten(benchmark::State& state) { FreshLayer(state, true); }
BENCHMARK(BM_FreshLayerThroughViews)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshLayerWritten)->Unit(benchmark::kMillisecond);

// The 100,000,000-byte WorkBuffer of start-up, zero when made: filled with
// zeros through views, or taken from the space the file grows by.
void WorkBuffer(benchmark::State& state, bool zeroedBlock) {
  OpenStore s(ViewMapping::Persistent);
  constexpr uint64_t kWorkBytes = 100000000;
  for (auto _ : state) {
    BlockId block = 0;
    if (zeroedBlock) {
      block = s.store.AllocZeroedBlock(kWorkBytes);
    } else {
      block = s.store.AllocBlock(kWorkBytes);
      if (block != 0) s.store.FillBlock(block, 0, false);
    }
    if (block == 0) std::abort();
    s.store.FreeBlock(block);
    s.store.Compact();
  }
  state.SetBytesProcessed(state.iterations() * kWorkBytes);
}
void BM_WorkBufferFilledWithZeros(benchmark::State& state) { WorkBuffer(state, false); }
void BM_WorkBufferZeroedBlock(benchmark::State& state) { WorkBuffer(state, true); }
BENCHMARK(BM_WorkBufferFilledWithZeros)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkBufferZeroedBlock)->Unit(benchmark::kMillisecond);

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
