// Brush strokes on a 20,000,000-pixel document (5000 x 4000): a straight
// 2,000-pixel stroke of a soft brush of diameter 10, 100 and 500 (dabs of 15,
// 150 and 750 pixels), painted into the StrokeLayer (the time per dab is the
// counter "per_dab"), and applied to the layer in place (the patch; only
// diameters 10 and 100 stay within its limits) and as a new layer (the edit),
// each beside a memcpy of the bytes of the pixels the stroke covers.
#include <benchmark/benchmark.h>

#include "MemcpyBaseline.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "document/ImageDocument.h"
#include "tools/brush/ApplyStroke.h"
#include "tools/brush/BrushTool.h"
#include "tools/brush/StrokeRasterizer.h"
#include "workspace/Workspace.h"

namespace {

using namespace lumaro;

constexpr int kWidth = 5000;
constexpr int kHeight = 4000;
constexpr int kStrokeLength = 2000;
constexpr PixelPoint kFrom{1500, 2000};
constexpr PixelPoint kTo{kFrom.x + kStrokeLength, 2000};

int DabSizeOf(int diameter) { return BuildDabMask(diameter, 0, 100).size; }

// The pixels under the stroke: the dab swept along it.
int64_t CoveredPixels(int diameter) {
  const int64_t size = DabSizeOf(diameter);
  return (kStrokeLength + size) * size;
}

struct Document {
  // held: the layer painted on is one the history keeps, so strokes take the edit.
  explicit Document(bool held) {
    if (!dir.isValid() || workspace.Store().Open(dir.path()) != 1) std::abort();
    document = std::make_unique<ImageDocument>(workspace);
    if (document->CreateImage(++workspace.documentCounter, {kWidth, kHeight, 2834}) != 1) std::abort();
    if (held && !document->ChangeLayers([](LayerManager& layers) { return layers.DuplicateCurrentLayer(); }))
      std::abort();
  }
  StrokeCanvas Canvas() {
    StrokeCanvas canvas;
    canvas.store = &workspace.Store();
    canvas.width = kWidth;
    canvas.height = kHeight;
    canvas.workBuffer = workspace.EnsureWorkBuffer(kWidth, kHeight);
    canvas.layer = document->Layers().GetCurrentLayer();
    canvas.strokeLock = &lock;
    if (!canvas.Resolve()) std::abort();
    return canvas;
  }
  // Paints the stroke point by point as the pointer would give them; the dabs painted.
  int64_t Paint(const StrokeCanvas& canvas, const DabMask& mask, int64_t& touched) {
    rasterizer.Begin(canvas, DabSettings{}, mask, document->Gate(), kFrom, true);
    for (int x = kFrom.x + 4; x <= kTo.x; x += 4) rasterizer.Append({x, kFrom.y});
    touched = rasterizer.Finish();
    return rasterizer.Dabs();
  }
  FinishedStroke Finished(const DabMask& mask, int64_t touched) const {
    const CanvasRect first = DabRect(kFrom.x, kFrom.y, mask.size);
    const CanvasRect last = DabRect(kTo.x, kTo.y, mask.size);
    return {CanvasRect{first.left, first.top, last.right, last.bottom}, mask.size, touched, true,
            StrokeName(DabKind::Brush), {}};
  }
  void Undo() {
    lumaro::History& history = document->GetHistory();
    history.JumpTo(history.GetStateCount() - 1, 1);
  }

  QTemporaryDir dir;
  Workspace workspace;
  std::unique_ptr<ImageDocument> document;
  StrokeRasterizer rasterizer;
  std::mutex lock;
};

Document& Patched() {
  static Document document(false);
  return document;
}

Document& Edited() {
  static Document document(true);
  return document;
}

void BM_RasterizeStroke(benchmark::State& state) {
  Document& d = Patched();
  const DabMask mask = BuildDabMask(int(state.range(0)), 0, 100);
  const StrokeCanvas canvas = d.Canvas();
  int64_t dabs = 0, touched = 0;
  for (auto _ : state) {
    dabs = d.Paint(canvas, mask, touched);
    state.PauseTiming();
    // Gives the StrokeLayer back without touching the layer.
    const CanvasRect area = StrokeArea(d.Finished(mask, touched), kWidth, kHeight);
    const StrokeRows rows(canvas);
    for (int y = area.top; y < area.bottom; ++y)
      std::memset(rows.Stroke(y) + int64_t(area.left) * kStrokeBytesPerPixel, 0,
                  size_t(area.Width()) * kStrokeBytesPerPixel);
    state.ResumeTiming();
  }
  state.counters["dabs"] = double(dabs);
  state.counters["per_dab"] =
      benchmark::Counter(double(dabs), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetBytesProcessed(state.iterations() * CoveredPixels(int(state.range(0))) * 4);
}
BENCHMARK(BM_RasterizeStroke)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

void ApplyBenchmark(benchmark::State& state, Document& d, StrokePath expected) {
  const DabMask mask = BuildDabMask(int(state.range(0)), 0, 100);
  for (auto _ : state) {
    state.PauseTiming();
    const StrokeCanvas canvas = d.Canvas();
    int64_t touched = 0;
    d.Paint(canvas, mask, touched);
    const FinishedStroke stroke = d.Finished(mask, touched);
    if (ChooseStrokePath(*d.document, canvas, stroke) != expected) std::abort();
    state.ResumeTiming();
    ApplyStroke(*d.document, canvas, stroke);
    state.PauseTiming();
    d.Undo();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * CoveredPixels(int(state.range(0))) * 4);
}

void BM_ApplyPatch(benchmark::State& state) { ApplyBenchmark(state, Patched(), StrokePath::Patch); }
BENCHMARK(BM_ApplyPatch)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_ApplyEdit(benchmark::State& state) { ApplyBenchmark(state, Edited(), StrokePath::Edit); }
BENCHMARK(BM_ApplyEdit)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_Memcpy(benchmark::State& state) { lumaro::bench::MemcpyBaseline(state); }
BENCHMARK(BM_Memcpy)->Name("BM_MemcpyCovered/10")->Arg(CoveredPixels(10) * 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Name("BM_MemcpyCovered/100")->Arg(CoveredPixels(100) * 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Name("BM_MemcpyCovered/500")->Arg(CoveredPixels(500) * 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Name("BM_MemcpyLayer")->Arg(int64_t(kWidth) * kHeight * 4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
