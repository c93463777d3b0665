// The adjustments on a 20,000,000-pixel layer (5000 x 4000, a real photo when
// LUMARO_BENCH_PHOTO names a JPEG of that size, else a made-up picture): the
// commit of Levels, Curves, brightness/contrast, saturation and invert,
// without and with a feathered ellipse selection, beside a memcpy of the
// layer (its bytes are read once and written once; with a selection the mask
// is read too), beside the same copy through the scratch store's views and
// beside the operations alone on rows in ordinary memory;
// and one preview of a 1920 x 1080 view after a slider move,
// beside a memcpy of the view's bytes.
#include <benchmark/benchmark.h>

#include "BenchPicture.h"
#include "MemcpyBaseline.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

#include "adjust/ChannelTableOperation.h"
#include "adjust/ColorAdjustments.h"
#include "adjust/ToneTables.h"
#include "document/ImageDocument.h"
#include "layers/LayerOperation.h"
#include "layers/OperationLayerSource.h"
#include "pixel/RowRanges.h"
#include "selection/CombineSelection.h"
#include "selection/SelectionCommands.h"
#include "selection/SelectionMask.h"
#include "selection/SetSelection.h"
#include "store/StoreView.h"
#include "workspace/Workspace.h"

namespace {

using namespace lumaro;

constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;

struct Document {
  Document() {
    if (!dir.isValid() || workspace.Store().Open(dir.path()) != 1) std::abort();
    document = std::make_unique<ImageDocument>(workspace);
    lumaro::bench::MakeBenchPicture(workspace, *document);
    source = document->Layers().GetCurrentLayer();
    target = document->Layers().MakeLayer(source->width, source->height, LayerType::Pixel, 32, false);
    if (!target) std::abort();
    const CanvasRect box{200, 150, document->Width() - 300, document->Height() - 250};
    CombineSelection(*document, box,
                     [box](const CanvasRect& clip, const SpanSink& span) { ForEachEllipseSpan(box, clip, span); },
                     CombineMode::New, QStringLiteral("椭圆形选区"));
    FeatherSelection(*document, 20);
    mask = CurrentSelection(*document);
    if (!mask) std::abort();
  }
  int64_t LayerBytes() const { return int64_t(source->width) * source->height * 4; }

  QTemporaryDir dir;
  Workspace workspace;
  std::unique_ptr<ImageDocument> document;
  LayerPtr source;
  LayerPtr target;
  LayerPtr mask;
};

Document& Shared() {
  static Document document;
  return document;
}

ToneTable CurveTable() {
  ToneTable table{};
  for (int v = 0; v < 256; ++v) table[size_t(v)] = std::min(255, v * v / 200 + v / 3);
  return table;
}

using MakeOperation = std::function<std::shared_ptr<const RowOperation>()>;

const MakeOperation kOperations[] = {
    [] { return std::make_shared<ChannelTableOperation>(LevelsTable({10, 127, 240, 0, 255}), TableWeighting::SinglePercent); },
    [] { return std::make_shared<ChannelTableOperation>(CurveTable(), TableWeighting::SinglePercent); },
    [] { return std::make_shared<ChannelTableOperation>(BrightnessContrastTable(20, 30), TableWeighting::Integer); },
    [] { return std::make_shared<SaturationOperation>(40); },
    [] { return std::make_shared<ChannelTableOperation>(InvertTable(), TableWeighting::Integer, true); },
};

// The commit's work: the operation built, then every pixel of the layer
// through it into the edit copy (range(0): which operation; range(1): 1 with
// the feathered selection).
void BM_Commit(benchmark::State& state) {
  Document& d = Shared();
  const MakeOperation& make = kOperations[state.range(0)];
  const Layer* mask = state.range(1) ? d.mask.get() : nullptr;
  for (auto _ : state)
    if (ApplyToLayer(*make(), d.workspace.Store(), *d.source, *d.target, mask) != 1) std::abort();
  state.SetBytesProcessed(state.iterations() * d.LayerBytes());
}
BENCHMARK(BM_Commit)
    ->ArgNames({"op", "mask"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The operations alone, on rows in ordinary memory (the layer's pixels and
// the mask copied there once), both cores as in the commit.
void BM_RowsInMemory(benchmark::State& state) {
  Document& d = Shared();
  FileDynamicStore& store = d.workspace.Store();
  const std::optional<LayerRowSource> layer = LayerRowSource::Of(store, *d.source);
  const std::optional<LayerRowSource> selection = LayerRowSource::Of(store, *d.mask);
  const int width = layer->width, height = layer->height;
  static std::vector<uint8_t> pixels, values, output;
  if (pixels.empty()) {
    pixels.resize(size_t(d.LayerBytes()));
    output.resize(pixels.size());
    values.assign(size_t(width) * size_t(height), 0);
    for (int y = 0; y < height; ++y) {
      const StoreView row = layer->MapRow(store, y);
      std::memcpy(pixels.data() + size_t(y) * width * 4, row.data(), size_t(width) * 4);
      std::vector<int> columns(static_cast<size_t>(width));
      std::iota(columns.begin(), columns.end(), 0);
      const StoreView maskRow = selection->MapRow(store, y);
      selection->ReadValues(maskRow.data(), columns.data(), width, values.data() + size_t(y) * width);
    }
  }
  const MakeOperation& make = kOperations[state.range(0)];
  const RowPlane<const uint8_t> mask{state.range(1) ? values.data() : nullptr, width};
  for (auto _ : state) {
    RunRowOperation(*make(), {width, height}, {pixels.data(), int64_t(width) * 4}, mask,
                    {output.data(), int64_t(width) * 4}, kRowWorkers);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * d.LayerBytes());
}
BENCHMARK(BM_RowsInMemory)
    ->ArgNames({"op", "mask"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The same bytes copied from layer to layer through the scratch store's
// views: what the store itself costs a commit (mapping, page faults).
void BM_CopyLayerInStore(benchmark::State& state) {
  Document& d = Shared();
  FileDynamicStore& store = d.workspace.Store();
  const std::optional<LayerRowSource> from = LayerRowSource::Of(store, *d.source);
  const std::optional<LayerRowSource> to = LayerRowSource::Of(store, *d.target);
  const uint64_t bytes = from->stride * uint64_t(from->height);
  for (auto _ : state) {
    StoreView in(store, from->rowsOffset, bytes);
    StoreView out(store, to->rowsOffset, bytes);
    std::memcpy(out.data(), in.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * d.LayerBytes());
}
BENCHMARK(BM_CopyLayerInStore)->Unit(benchmark::kMillisecond);

// A slider move of Levels with the selection: the new operation and the
// current layer's pixels of a 1920 x 1080 view at zoom 1 through it.
void BM_PreviewView(benchmark::State& state) {
  Document& d = Shared();
  FileDynamicStore& store = d.workspace.Store();
  const std::optional<LayerRowSource> layer = LayerRowSource::Of(store, *d.source);
  const std::optional<LayerRowSource> mask = LayerRowSource::Of(store, *d.mask);
  std::vector<int> columns(kViewWidth);
  std::iota(columns.begin(), columns.end(), 1000);
  std::vector<uint8_t> out(size_t(kViewWidth) * 4);
  int black = 0;
  for (auto _ : state) {
    black = (black + 1) % 60;
    OperationLayerSource preview(
        store, *layer,
        std::make_shared<ChannelTableOperation>(LevelsTable({black, 127, 240, 0, 255}), TableWeighting::SinglePercent),
        mask);
    for (int y = 0; y < kViewHeight; ++y) {
      preview.ReadRow(1000 + y, columns.data(), kViewWidth, out.data());
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * int64_t(kViewWidth) * kViewHeight * 4);
}
BENCHMARK(BM_PreviewView)->Unit(benchmark::kMillisecond);

void BM_Memcpy(benchmark::State& state) { lumaro::bench::MemcpyBaseline(state); }
BENCHMARK(BM_Memcpy)->Name("BM_MemcpyLayer")->Arg(int64_t(lumaro::bench::kPictureWidth) * lumaro::bench::kPictureHeight * 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)
    ->Name("BM_MemcpyLayerAndMask")
    ->Arg(int64_t(lumaro::bench::kPictureWidth) * lumaro::bench::kPictureHeight * 5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Name("BM_MemcpyView")->Arg(int64_t(kViewWidth) * kViewHeight * 4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
