// Brush strokes on a 20,000,000-pixel document (5000 x 4000): a straight
// 2,000-pixel stroke of a soft brush of diameter 10, 100 and 500 (dabs of 15,
// 150 and 750 pixels), painted into the StrokeLayer (the time per dab is the
// counter "per_dab"; the blur's and the sharpening's on a picture of varied
// pixels too), and applied to the layer in place (the patch; only
// diameters 10 and 100 stay within its limits) and as a new layer (the edit),
// each beside a memcpy of the bytes of the pixels the stroke covers. The
// healing of a disc-shaped stroke of 300 and 1,000 pixels across, healed from
// a place 1,200 pixels to its left, beside a memcpy of the disc's pixels.
// Single dabs of each tool (diameter 100 and 500, soft: 150 and 750 pixels
// square) on a picture of varied pixels, each on pixels no dab has painted
// (the most a dab costs), beside a memcpy of the bytes of the pixels a dab
// covers. Large dabs are painted by two threads: the strokes and the dabs
// are timed by the clock, and per_dab counts that time.
#include <benchmark/benchmark.h>

#include "BenchPicture.h"
#include "MemcpyBaseline.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "document/ImageDocument.h"
#include "tools/brush/ApplyStroke.h"
#include "tools/brush/BrushTool.h"
#include "tools/brush/HealingSolver.h"
#include "tools/brush/StrokeRasterizer.h"
#include "tools/brush/ToneCurveTable.h"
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

// The StrokeLayer's bytes of a rectangle back to zero.
void ClearStroke(const StrokeRows& rows, const CanvasRect& area) {
  for (int y = area.top; y < area.bottom; ++y)
    std::memset(rows.Stroke(y) + int64_t(area.left) * kStrokeBytesPerPixel, 0,
                size_t(area.Width()) * kStrokeBytesPerPixel);
}

struct Document {
  // held: the layer painted on is one the history keeps, so strokes take the
  // edit. picture: the benchmarks' picture of varied pixels, else white.
  explicit Document(bool held, bool picture = false) {
    if (!dir.isValid() || workspace.Store().Open(dir.path()) != 1) std::abort();
    document = std::make_unique<ImageDocument>(workspace);
    if (picture)
      lumaro::bench::MakeBenchPicture(workspace, *document);
    else if (document->CreateImage(workspace.NextDocumentNumber(), {kWidth, kHeight, 2834}) != 1)
      std::abort();
    if (document->Width() != kWidth || document->Height() != kHeight) std::abort();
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
  int64_t Paint(const StrokeCanvas& canvas, const DabMask& mask, int64_t& touched, const DabSettings& settings = {}) {
    rasterizer.Begin(canvas, settings, mask, document->Gate(), kFrom, true);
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

void RasterizeBenchmark(benchmark::State& state, Document& d, DabKind kind) {
  const DabMask mask = BuildDabMask(int(state.range(0)), 0, 100);
  const StrokeCanvas canvas = d.Canvas();
  DabSettings settings;
  settings.kind = kind;
  int64_t dabs = 0, touched = 0;
  for (auto _ : state) {
    dabs = d.Paint(canvas, mask, touched, settings);
    state.PauseTiming();
    // Gives the StrokeLayer back without touching the layer.
    ClearStroke(StrokeRows(canvas), StrokeArea(d.Finished(mask, touched), kWidth, kHeight));
    state.ResumeTiming();
  }
  state.counters["dabs"] = double(dabs);
  state.counters["per_dab"] =
      benchmark::Counter(double(dabs), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetBytesProcessed(state.iterations() * CoveredPixels(int(state.range(0))) * 4);
}

void BM_RasterizeStroke(benchmark::State& state) { RasterizeBenchmark(state, Patched(), DabKind::Brush); }
BENCHMARK(BM_RasterizeStroke)->Arg(10)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

Document& Pictured() {
  static Document document(false, true);
  return document;
}

// The same strokes of the blur and the sharpening on the picture of varied pixels.
void BM_RasterizeBlur(benchmark::State& state) { RasterizeBenchmark(state, Pictured(), DabKind::Blur); }
void BM_RasterizeSharpen(benchmark::State& state) { RasterizeBenchmark(state, Pictured(), DabKind::Sharpen); }
BENCHMARK(BM_RasterizeBlur)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RasterizeSharpen)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// The pixels of a disc of the given diameter, and its rectangle.
constexpr PixelPoint kDiscCentre{3000, 2000};
CanvasRect DiscRect(int diameter) {
  const int left = kDiscCentre.x - diameter / 2, top = kDiscCentre.y - diameter / 2;
  return CanvasRect{left, top, left + diameter, top + diameter};
}
bool InDisc(int diameter, int x, int y) {
  const CanvasRect rect = DiscRect(diameter);
  const double r = diameter * 0.5, dx = x - rect.left + 0.5 - r, dy = y - rect.top + 0.5 - r;
  return dx * dx + dy * dy <= r * r;
}
int64_t DiscPixels(int diameter) {
  const CanvasRect rect = DiscRect(diameter);
  int64_t pixels = 0;
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x) pixels += InDisc(diameter, x, y);
  return pixels;
}

void BM_HealStroke(benchmark::State& state) {
  Document& d = Patched();
  const int diameter = int(state.range(0));
  const CanvasRect area = DiscRect(diameter);
  const StrokeCanvas canvas = d.Canvas();
  const StrokeRows rows(canvas);
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      rows.Stroke(y)[int64_t(x) * kStrokeBytesPerPixel] = InDisc(diameter, x, y) ? 100 : 0;
  const HealingSource source{{-1200, 0}, {0, 0}};
  for (auto _ : state)
    if (!HealStroke(rows, area, source)) std::abort();
  for (int y = area.top; y < area.bottom; ++y)
    std::memset(rows.Stroke(y) + int64_t(area.left) * kStrokeBytesPerPixel, 0,
                size_t(area.Width()) * kStrokeBytesPerPixel);
  state.counters["pixels"] = double(DiscPixels(diameter));
  state.SetBytesProcessed(state.iterations() * DiscPixels(diameter) * 4);
}
BENCHMARK(BM_HealStroke)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

// One dab per iteration, each on pixels no dab has painted yet, so that
// every pixel it covers is computed and stored: the dabs lie side by side
// over the picture, and once it is full the StrokeLayer is cleared (outside
// the timing).
void DabBenchmark(benchmark::State& state, DabKind kind) {
  Document& d = Pictured();
  const DabMask mask = BuildDabMask(int(state.range(0)), 0, 100);
  const StrokeCanvas canvas = d.Canvas();
  DabSettings settings;
  settings.kind = kind;
  settings.colour = 0x3366CC;
  if (kind == DabKind::Dodge) settings.tone = ToneCurveTable(ToneRange::Midtones, false);
  if (kind == DabKind::Clone) {
    settings.source = std::make_shared<CloneSampler>(d.workspace.Store(), canvas.layer);
    settings.sourceOffset = {mask.size / 2, mask.size / 3};
  }
  DabPainter painter(settings, mask);
  const StrokeRows rows(canvas);
  const int across = kWidth / mask.size;
  const int places = across * (kHeight / mask.size);
  const int first = mask.size / 2;
  int place = 0;
  for (auto _ : state) {
    if (place == places) {
      state.PauseTiming();
      ClearStroke(rows, CanvasRect{0, 0, kWidth, kHeight});
      place = 0;
      state.ResumeTiming();
    }
    painter.Paint(rows, first + place % across * mask.size, first + place / across * mask.size);
    ++place;
  }
  ClearStroke(rows, CanvasRect{0, 0, kWidth, kHeight});
  state.SetBytesProcessed(state.iterations() * int64_t(mask.size) * mask.size * 4);
}

void BM_DabBrush(benchmark::State& state) { DabBenchmark(state, DabKind::Brush); }
void BM_DabEraser(benchmark::State& state) { DabBenchmark(state, DabKind::Eraser); }
void BM_DabDodge(benchmark::State& state) { DabBenchmark(state, DabKind::Dodge); }
void BM_DabSponge(benchmark::State& state) { DabBenchmark(state, DabKind::SpongeAdd); }
void BM_DabClone(benchmark::State& state) { DabBenchmark(state, DabKind::Clone); }
void BM_DabBlur(benchmark::State& state) { DabBenchmark(state, DabKind::Blur); }
void BM_DabSharpen(benchmark::State& state) { DabBenchmark(state, DabKind::Sharpen); }
BENCHMARK(BM_DabBrush)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DabEraser)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DabDodge)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DabSponge)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DabClone)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DabBlur)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_DabSharpen)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Memcpy(benchmark::State& state) { lumaro::bench::MemcpyBaseline(state); }
BENCHMARK(BM_Memcpy)->Name("BM_MemcpyCovered/10")->Arg(CoveredPixels(10) * 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Name("BM_MemcpyCovered/100")->Arg(CoveredPixels(100) * 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Name("BM_MemcpyCovered/500")->Arg(CoveredPixels(500) * 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Name("BM_MemcpyDisc/300")->Arg(DiscPixels(300) * 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Name("BM_MemcpyDisc/1000")->Arg(DiscPixels(1000) * 4)->Unit(benchmark::kMillisecond);
// The bytes of the pixels a dab covers.
int64_t DabBytes(int diameter) { return int64_t(DabSizeOf(diameter)) * DabSizeOf(diameter) * 4; }
BENCHMARK(BM_Memcpy)->Name("BM_MemcpyDab/100")->Arg(DabBytes(100))->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy)->Name("BM_MemcpyDab/500")->Arg(DabBytes(500))->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy)->Name("BM_MemcpyLayer")->Arg(int64_t(kWidth) * kHeight * 4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
