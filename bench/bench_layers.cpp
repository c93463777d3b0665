// The stack composite on a 20,000,000-pixel canvas (5000 x 4000): flattening
// one opaque layer, three and ten layers at 50% opacity, and composing a
// 1920 x 1080 display rectangle at zoom 1 and 0.25 from three layers, each
// beside a memcpy of the bytes the case reads (and of the bytes it reads and
// writes).
#include <benchmark/benchmark.h>

#include "MemcpyBaseline.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstring>
#include <memory>
#include <vector>

#include "layers/LayerManager.h"
#include "platform/FileSystem.h"
#include "store/FileDynamicStore.h"

namespace {

using namespace lumaro;

constexpr int kWidth = 5000;
constexpr int kHeight = 4000;
constexpr uint64_t kPixels = uint64_t(kWidth) * kHeight;
constexpr int kDisplayWidth = 1920;
constexpr int kDisplayHeight = 1080;

class BenchHost : public LayerHost {
 public:
  int CanvasWidth() const override { return kWidth; }
  int CanvasHeight() const override { return kHeight; }
  int DisplayWidth() const override { return kDisplayWidth; }
  int DisplayHeight() const override { return kDisplayHeight; }
};

// One store with an opaque layer and ten 50% layers; each case shows the ones it needs.
struct Stack {
  Stack() : fs(MakeLinuxFileSystem(ViewMapping::Persistent)), store(*fs), manager(store, host) {
    if (!dir.isValid() || store.Open(dir.path()) != 1) std::abort();
    opaque = manager.AppendLayer(kWidth, kHeight, LayerType::Pixel);
    if (!opaque) std::abort();
    opaque->FillColor(0x00406080, 100, 100, false);
    for (int i = 0; i < 10; ++i) {
      LayerPtr layer = manager.AppendLayer(kWidth, kHeight, LayerType::Pixel);
      if (!layer) std::abort();
      layer->FillColor(0x00102030u * uint32_t(i + 1), 100, 50, false);
      half.push_back(layer);
    }
    if (manager.CreateDisplayLayer() != 1) std::abort();
  }
  void Show(bool showOpaque, int halfLayers) {
    opaque->visible = showOpaque ? 1 : 0;
    for (int i = 0; i < 10; ++i) half[i]->visible = i < halfLayers ? 1 : 0;
  }
  QTemporaryDir dir;
  std::unique_ptr<FileSystem> fs;
  FileDynamicStore store;
  BenchHost host;
  LayerManager manager;
  LayerPtr opaque;
  std::vector<LayerPtr> half;
};

Stack& TheStack() {
  static Stack stack;
  return stack;
}

void Flatten(benchmark::State& state, bool opaque, int halfLayers) {
  Stack& stack = TheStack();
  stack.Show(opaque, halfLayers);
  std::vector<uint8_t> out(kPixels * 3, 1);
  for (auto _ : state) {
    if (stack.manager.FlattenToBuffer(out.data(), out.size(), 24, 1) != 1) std::abort();
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(kPixels) * 4 * (opaque ? 1 : halfLayers));
}

void BM_FlattenOneOpaque(benchmark::State& state) { Flatten(state, true, 0); }
void BM_FlattenThreeHalf(benchmark::State& state) { Flatten(state, false, 3); }
void BM_FlattenTenHalf(benchmark::State& state) { Flatten(state, false, 10); }
BENCHMARK(BM_FlattenOneOpaque)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlattenThreeHalf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlattenTenHalf)->Unit(benchmark::kMillisecond);

void Display(benchmark::State& state, double zoom) {
  Stack& stack = TheStack();
  stack.Show(false, 3);
  const CanvasRect display{0, 0, kDisplayWidth, kDisplayHeight};
  const CanvasRect source{0, 0, kWidth, kHeight};
  for (auto _ : state) {
    if (stack.manager.ComposeDisplay(display, source, zoom) != 1) std::abort();
    benchmark::ClobberMemory();
  }
}

void BM_DisplayZoom1(benchmark::State& state) { Display(state, 1.0); }
void BM_DisplayZoomQuarter(benchmark::State& state) { Display(state, 0.25); }
BENCHMARK(BM_DisplayZoom1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayZoomQuarter)->Unit(benchmark::kMillisecond);

void BM_Memcpy(benchmark::State& state) { lumaro::bench::MemcpyBaseline(state); }
constexpr int64_t kLayerBytes = int64_t(kPixels) * 4;
constexpr int64_t kFlatBytes = int64_t(kPixels) * 3;
// Reads of the flattening cases: 1, 3 and 10 layers; then reads plus the written 24-bit canvas.
BENCHMARK(BM_Memcpy)->Name("BM_MemcpyRead/one_layer")->Arg(kLayerBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Name("BM_MemcpyRead/three_layers")->Arg(3 * kLayerBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Name("BM_MemcpyRead/ten_layers")->Arg(10 * kLayerBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)
    ->Name("BM_MemcpyReadWrite/one_layer")
    ->Arg(kLayerBytes + kFlatBytes)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)
    ->Name("BM_MemcpyReadWrite/three_layers")
    ->Arg(3 * kLayerBytes + kFlatBytes)
    ->Unit(benchmark::kMillisecond);
// Display: zoom 1 reads 1920 x 1080 pixels of three layers; zoom 0.25 reads
// 1250 x 1000 sampled pixels of three layers (the rest of the rectangle lies
// beyond the canvas).
BENCHMARK(BM_Memcpy)
    ->Name("BM_MemcpyRead/display_zoom1")
    ->Arg(int64_t(3) * kDisplayWidth * kDisplayHeight * 4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)
    ->Name("BM_MemcpyRead/display_zoom_quarter")
    ->Arg(int64_t(3) * 1250 * 1000 * 4)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
