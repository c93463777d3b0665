// The layer commands on a 20,000,000-pixel canvas (5000 x 4000): duplicating
// an opaque layer (a copy of its 80 MB) and merging two visible layers (two
// layers read, one written), each beside a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include "MemcpyBaseline.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>

#include "layers/LayerManager.h"
#include "platform/FileSystem.h"
#include "store/FileDynamicStore.h"

namespace {

using namespace lumaro;

constexpr int kWidth = 5000;
constexpr int kHeight = 4000;
constexpr int64_t kLayerBytes = int64_t(kWidth) * kHeight * 4;

class BenchHost : public LayerHost {
 public:
  int CanvasWidth() const override { return kWidth; }
  int CanvasHeight() const override { return kHeight; }
  int DisplayWidth() const override { return 1920; }
  int DisplayHeight() const override { return 1080; }
};

// A document-sized stack with one opaque layer; without a history, layers
// taken out of the list are freed at once.
struct Stack {
  Stack() : fs(MakeLinuxFileSystem(ViewMapping::Persistent)), store(*fs), manager(store, host) {
    if (!dir.isValid() || store.Open(dir.path()) != 1) std::abort();
    LayerPtr base = manager.AppendLayer(kWidth, kHeight, LayerType::Pixel);
    if (!base) std::abort();
    base->FillColor(0x00406080, 100, 100, false);
    base->selected = 1;
  }
  QTemporaryDir dir;
  std::unique_ptr<FileSystem> fs;
  FileDynamicStore store;
  BenchHost host;
  LayerManager manager;
};

void BM_DuplicateLayer(benchmark::State& state) {
  Stack stack;
  for (auto _ : state) {
    if (!stack.manager.DuplicateCurrentLayer()) std::abort();
    state.PauseTiming();
    stack.manager.DeleteCurrentLayer();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * kLayerBytes);
}
BENCHMARK(BM_DuplicateLayer)->Unit(benchmark::kMillisecond);

void BM_MergeVisible(benchmark::State& state) {
  Stack stack;
  for (auto _ : state) {
    state.PauseTiming();
    if (!stack.manager.DuplicateCurrentLayer()) std::abort();
    stack.manager.GetCurrentLayer()->SetOpacity(50);
    state.ResumeTiming();
    if (!stack.manager.MergeLayers(LayerManager::MergeMode::Visible)) std::abort();
  }
  state.SetBytesProcessed(state.iterations() * kLayerBytes * 2);
}
BENCHMARK(BM_MergeVisible)->Unit(benchmark::kMillisecond);

void BM_Memcpy(benchmark::State& state) { lumaro::bench::MemcpyBaseline(state); }
BENCHMARK(BM_Memcpy)->Name("BM_MemcpyLayer")->Arg(kLayerBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Name("BM_MemcpyTwoLayers")->Arg(2 * kLayerBytes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
