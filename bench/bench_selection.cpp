// The selection on a 20,000,000-pixel document (5000 x 4000, a real photo when
// LUMARO_BENCH_PHOTO names a JPEG of that size, else a made-up picture):
// select all, invert, feather with radius 2 and 100 (the same cost whatever
// the radius), expand by 50, a global magic wand click, and the outline of
// the wand's result for a 1920 x 1080 view; each beside a memcpy of the
// mask bytes (one mask, or two: one read and one written).
#include <benchmark/benchmark.h>

#include "BenchPicture.h"
#include "MemcpyBaseline.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "document/ImageDocument.h"
#include "layers/LayerRowSource.h"
#include "selection/CombineSelection.h"
#include "selection/SelectionCommands.h"
#include "selection/SelectionMask.h"
#include "selection/SetSelection.h"
#include "selection/WandCoverage.h"
#include "view/OutlineMap.h"
#include "workspace/Workspace.h"

namespace {

using namespace lumaro;

constexpr int kWidth = lumaro::bench::kPictureWidth;
constexpr int kHeight = lumaro::bench::kPictureHeight;
// One byte for each pixel, 20,000,000 in all; the benchmarks below count their bytes in multiples
// of this.
constexpr int64_t kMaskBytes = int64_t(kWidth) * kHeight;

struct Document {
  Document() {
    // The store has to be open before the document is made in its workspace.
    if (!dir.isValid() || workspace.Store().Open(dir.path()) != 1) std::abort();
    document = std::make_unique<ImageDocument>(workspace);
    lumaro::bench::MakeBenchPicture(workspace, *document);
  }
  // An ellipse over most of the picture as a new selection.
  void Ellipse() {
    const CanvasRect box{200, 150, kWidth - 300, kHeight - 250};
    CombineSelection(*document, box,
                     [box](const CanvasRect& clip, const SpanSink& span) { ForEachEllipseSpan(box, clip, span); },
                     CombineMode::New, QStringLiteral("椭圆形选区"));
  }
  void Wand() {
    // The click falls on the middle of the picture. The lambda below holds the wand by reference,
    // so it may be called only while this function runs.
    const WandCoverage wand(*document->Layers().GetCurrentLayer(), kWidth / 2, kHeight / 2, 32, false);
    CombineSelection(*document, wand.Bounds(),
                     [&wand](const CanvasRect& clip, const SpanSink& span) { wand.Spans(clip, span); },
                     CombineMode::New, QStringLiteral("魔棒选区"), true);
  }
  // Members go in reverse order: the document first, then the workspace with its store, and the
  // directory under them last.
  QTemporaryDir dir;
  Workspace workspace;
  std::unique_ptr<ImageDocument> document;
};

Document& Shared() {
  // Made on first use, after main has its QCoreApplication. The selection one benchmark leaves is
  // still there for the next, so those that need a certain one set it themselves.
  static Document document;
  return document;
}

void BM_SelectAll(benchmark::State& state) {
  Document& d = Shared();
  for (auto _ : state) SelectAll(*d.document);
  state.SetBytesProcessed(state.iterations() * kMaskBytes);
}
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond);

void BM_Invert(benchmark::State& state) {
  Document& d = Shared();
  // Once is enough: each inversion undoes the one before, so the passes alternate between the
  // ellipse and its complement.
  d.Ellipse();
  for (auto _ : state) InvertSelection(*d.document);
  state.SetBytesProcessed(state.iterations() * kMaskBytes * 2);
}
BENCHMARK(BM_Invert)->Unit(benchmark::kMillisecond);

void BM_Feather(benchmark::State& state) {
  Document& d = Shared();
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh ellipse each time, with the clock stopped; otherwise each pass would feather the
    // already feathered result of the last.
    d.Ellipse();
    state.ResumeTiming();
    FeatherSelection(*d.document, int(state.range(0)));
  }
  state.SetBytesProcessed(state.iterations() * kMaskBytes * 2);
}
BENCHMARK(BM_Feather)->Arg(2)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_Expand50(benchmark::State& state) {
  Document& d = Shared();
  for (auto _ : state) {
    state.PauseTiming();
    // Without a new ellipse the selection would keep growing by 50 from pass to pass, and the work
    // would change with it.
    d.Ellipse();
    state.ResumeTiming();
    ExpandSelection(*d.document, 50);
  }
  state.SetBytesProcessed(state.iterations() * kMaskBytes * 2);
}
BENCHMARK(BM_Expand50)->Unit(benchmark::kMillisecond);

void BM_WandGlobal(benchmark::State& state) {
  Document& d = Shared();
  for (auto _ : state) d.Wand();
  // Four bytes of layer and one of mask for each pixel, 100,000,000 bytes a pass.
  state.SetBytesProcessed(state.iterations() * kMaskBytes * 5);  // the layer read, the mask written
}
BENCHMARK(BM_WandGlobal)->Unit(benchmark::kMillisecond);

void BM_OutlineOfTheWandView(benchmark::State& state) {
  Document& d = Shared();
  // Run once, untimed, to leave the mask whose outline is measured.
  d.Wand();
  const LayerPtr mask = CurrentSelection(*d.document);
  const std::optional<LayerRowSource> rows = LayerRowSource::Of(d.workspace.Store(), *mask);
  if (!rows) std::abort();
  // Rounded up, so that a tile only partly in view counts: with tiles of 256, 1920 would need 8
  // columns and 1080 would need 5 rows.
  const int tilesX = (1920 + kTileSize - 1) / kTileSize, tilesY = (1080 + kTileSize - 1) / kTileSize;
  size_t marks = 0;
  // Each pass marks a view's worth of tiles, starting at column 8 and row 10 and not at the
  // picture's corner. The sizes are summed so that the results are used.
  for (auto _ : state)
    for (int ty = 0; ty < tilesY; ++ty)
      for (int tx = 0; tx < tilesX; ++tx)
        marks += MarkOutlineTile(d.workspace.Store(), *rows, kWidth, kHeight, tx + 8, ty + 10, 1.0f).size();
  benchmark::DoNotOptimize(marks);
  // Counts one byte for each pixel of the view, 2,073,600 a pass, though whole tiles are marked.
  state.SetBytesProcessed(state.iterations() * 1920 * 1080);
}
BENCHMARK(BM_OutlineOfTheWandView)->Unit(benchmark::kMillisecond);

void BM_Memcpy(benchmark::State& state) { lumaro::bench::MemcpyBaseline(state); }
// One function registered under three names, with the byte counts the benchmarks above are set
// against: 20,000,000, 40,000,000 and 2,073,600.
BENCHMARK(BM_Memcpy)->Name("BM_MemcpyMask")->Arg(kMaskBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Name("BM_MemcpyTwoMasks")->Arg(2 * kMaskBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Name("BM_MemcpyView")->Arg(1920 * 1080)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Written out in place of BENCHMARK_MAIN, so that the application object exists before a
  // benchmark runs and outlives them all.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
