// The canvas renderer on a 20,000,000-pixel document (5000 x 4000) with three
// visible layers (an opaque photo-like base and two layers at 50% opacity):
// every tile of a 1920 x 1080 view at zoom 1, 0.25 and 4, first the output
// buffers alone (what the view waits for: the renderer's pass, and the tiles
// composed one by one on one thread), then a whole full pass (output
// plus the above and below buffers), then the output recomposed from the above
// and below buffers and the current layer (what a preview redraws), beside a
// memcpy of the view's bytes.
// The picture a paint assembles from the rendered tiles, at 100% and 161%.
// A last case scrolls by one tile and counts the tiles rendered again.
#include <benchmark/benchmark.h>

#include "FixtureCheck.h"
#include "MemcpyBaseline.h"

#include <QTemporaryDir>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "workspace/Workspace.h"
#include "document/ImageDocument.h"
#include "view/CanvasRenderer.h"
#include "view/TileComposer.h"
#include "view/ViewPicture.h"
#include "platform/FileSystem.h"

namespace {

using namespace lumaro;
using lumaro::bench::Require;

constexpr int kWidth = 5000;
constexpr int kHeight = 4000;
constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;

struct Scene {
  Scene() : fs(MakeLinuxFileSystem(ViewMapping::Persistent)), workspace(*fs) {
    Require(dir.isValid(), "a temporary folder");
    Require(workspace.Store().Open(dir.path()) == 1, "the scratch file");
    workspace.BuildTileCache(kViewWidth, kViewHeight);
    renderer = workspace.canvasRenderer.get();
    document = std::make_unique<ImageDocument>(workspace);
    Require(document->CreateImage(workspace.NextDocumentNumber(), {kWidth, kHeight, 2834}) == 1, "a 5000 x 4000 image");
    document->PauseRendering();
    LayerManager& layers = document->Layers();
    std::mt19937 random(1);
    LayerPtr base = layers.GetCurrentLayer();
    for (int y = 0; y < kHeight; ++y) {
      StoreView row = base->MapRow(y);
      for (int x = 0; x < kWidth; ++x) {
        uint8_t* p = row.data() + 4 * x;
        p[0] = uint8_t(x ^ y);
        p[1] = uint8_t(x + y);
        p[2] = uint8_t(random());
        p[3] = 100;
      }
    }
    for (int i = 0; i < 2; ++i) {
      LayerPtr layer = layers.AppendLayer(kWidth, kHeight, LayerType::Pixel);
      Require(layer != nullptr, "a 5000 x 4000 layer");
      layer->FillColor(0x00204060u * uint32_t(i + 1), 100, 50, false);
    }
    layers.SelectLayerAt(2);
    document->ResumeRendering();
    renderer->SetTarget(&document->display);
  }
  void Show(float zoom, int scrollX, int scrollY) {
    document->PublishView(RenderView{zoom, scrollX, scrollY, kViewWidth, kViewHeight, true});
  }

  QTemporaryDir dir;
  std::unique_ptr<FileSystem> fs;
  Workspace workspace;
  CanvasRenderer* renderer = nullptr;
  std::unique_ptr<ImageDocument> document;
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

// The output buffers of every visible tile from all layers, as the renderer's
// pass after a redraw request renders them (the split buffers are current).
void OutputPass(benchmark::State& state, float zoom) {
  Scene& scene = TheScene();
  scene.Show(zoom, 0, 0);
  scene.document->RequestRedraw();
  scene.renderer->Pass();
  TileCache& cache = scene.renderer->Cache();
  uint64_t tiles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    scene.document->RequestRedraw();
    const uint64_t before = cache.rendered;
    state.ResumeTiming();
    scene.renderer->Pass();
    tiles = cache.rendered - before;
  }
  state.counters["tiles"] = double(tiles);
  state.SetBytesProcessed(state.iterations() * int64_t(kViewWidth) * kViewHeight * 4);
}

// The same output buffers composed tile by tile on this thread alone.
void OutputTiles(benchmark::State& state, float zoom) {
  Scene& scene = TheScene();
  scene.Show(zoom, 0, 0);
  scene.document->PauseRendering();
  DisplayState& display = scene.document->display;
  const TileRange range = VisibleTiles(display.view, kWidth, kHeight);
  TileCache& cache = scene.renderer->Cache();
  int tiles = 0;
  for (auto _ : state) {
    tiles = 0;
    for (int ty = range.firstY; ty <= range.lastY; ++ty)
      for (int tx = range.firstX; tx <= range.lastX; ++tx) {
        Tile& tile = cache.At(tx, ty);
        ComposeTile(*display.snapshot, GeometryOf(tx, ty, zoom, cache), tile);
        cache.Publish(tile);
        ++tiles;
      }
    benchmark::ClobberMemory();
  }
  scene.document->EndRenderPause();
  state.counters["tiles"] = tiles;
  state.SetBytesProcessed(state.iterations() * int64_t(kViewWidth) * kViewHeight * 4);
}

// A full pass of the renderer (request code 2): output, above and below buffers.
void FullPass(benchmark::State& state, float zoom) {
  Scene& scene = TheScene();
  scene.Show(zoom, 0, 0);
  for (auto _ : state) {
    state.PauseTiming();
    scene.document->RequestRebuild();
    state.ResumeTiming();
    scene.renderer->Pass();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(kViewWidth) * kViewHeight * 4);
}

// The output buffers of every visible tile recomposed from the above and below
// buffers (built once) and the current layer.
void RecomposedTiles(benchmark::State& state, float zoom) {
  Scene& scene = TheScene();
  scene.Show(zoom, 0, 0);
  scene.document->PauseRendering();
  DisplayState& display = scene.document->display;
  const TileRange range = VisibleTiles(display.view, kWidth, kHeight);
  TileCache& cache = scene.renderer->Cache();
  for (int ty = range.firstY; ty <= range.lastY; ++ty)
    for (int tx = range.firstX; tx <= range.lastX; ++tx)
      BuildSplit(*display.snapshot, GeometryOf(tx, ty, zoom, cache), cache.At(tx, ty), false);
  for (auto _ : state) {
    for (int ty = range.firstY; ty <= range.lastY; ++ty)
      for (int tx = range.firstX; tx <= range.lastX; ++tx) {
        Tile& tile = cache.At(tx, ty);
        RecomposeTile(*display.snapshot, GeometryOf(tx, ty, zoom, cache), tile);
        cache.Publish(tile);
      }
    benchmark::ClobberMemory();
  }
  // The split buffers were built for this benchmark only.
  cache.InvalidateSplitKeys();
  scene.document->EndRenderPause();
  state.SetBytesProcessed(state.iterations() * int64_t(kViewWidth) * kViewHeight * 4);
}

// What each paint of the active view does: the picture of a 1920 x 1080 view
// assembled pixel by pixel from tiles that are all rendered.
void ViewPicture(benchmark::State& state, float zoom) {
  Scene& scene = TheScene();
  scene.Show(zoom, 0, 0);
  scene.document->RequestRedraw();
  scene.renderer->Pass();
  std::vector<uint8_t> picture(size_t(kViewWidth) * kViewHeight * 4);
  bool complete = false;
  for (auto _ : state) {
    complete = AssembleViewPicture(scene.renderer->Cache(), scene.document->display.view, scene.document->Number(),
                                   kViewWidth, kViewHeight, picture.data(), size_t(kViewWidth) * 4);
    benchmark::ClobberMemory();
  }
  state.counters["complete"] = complete ? 1 : 0;
  state.SetBytesProcessed(state.iterations() * int64_t(kViewWidth) * kViewHeight * 4);
}

void BM_OutputZoom1(benchmark::State& state) { OutputPass(state, 1.0f); }
void BM_OutputZoomQuarter(benchmark::State& state) { OutputPass(state, 0.25f); }
void BM_OutputZoom4(benchmark::State& state) { OutputPass(state, 4.0f); }
void BM_OutputOneByOneZoom1(benchmark::State& state) { OutputTiles(state, 1.0f); }
void BM_OutputOneByOneZoomQuarter(benchmark::State& state) { OutputTiles(state, 0.25f); }
void BM_FullPassZoom1(benchmark::State& state) { FullPass(state, 1.0f); }
void BM_FullPassZoomQuarter(benchmark::State& state) { FullPass(state, 0.25f); }
void BM_FullPassZoom4(benchmark::State& state) { FullPass(state, 4.0f); }
void BM_RecomposeZoom1(benchmark::State& state) { RecomposedTiles(state, 1.0f); }
void BM_RecomposeZoomQuarter(benchmark::State& state) { RecomposedTiles(state, 0.25f); }
void BM_ViewPictureZoom1(benchmark::State& state) { ViewPicture(state, 1.0f); }
void BM_ViewPictureZoom161(benchmark::State& state) { ViewPicture(state, 1.61051f); }


// Scrolling right (and back) by one tile: only the column that came into view is rendered.
void BM_ScrollOneTile(benchmark::State& state) {
  Scene& scene = TheScene();
  scene.Show(1.0f, 0, 0);
  scene.document->RequestRedraw();
  scene.renderer->Pass();
  TileCache& cache = scene.renderer->Cache();
  int step = 0;
  uint64_t rendered = 0;
  int64_t scrolls = 0;
  for (auto _ : state) {
    ++step;
    scene.Show(1.0f, step * kTileSize, 0);
    const uint64_t before = cache.rendered;
    scene.renderer->Pass();
    rendered += cache.rendered - before;
    ++scrolls;
  }
  state.counters["tiles_per_scroll"] = double(rendered) / double(scrolls);
  const TileRange range = VisibleTiles(scene.document->display.view, kWidth, kHeight);
  state.counters["tiles_in_view"] = double((range.lastX - range.firstX + 1) * (range.lastY - range.firstY + 1));
}

BENCHMARK(lumaro::bench::MemcpyBaseline)
    ->Name("BM_MemcpyViewBytes")
    ->Arg(int64_t(kViewWidth) * kViewHeight * 4)
    ->Unit(benchmark::kMillisecond);
// The bytes the zoom-1 render reads: three layers under the view.
BENCHMARK(lumaro::bench::MemcpyBaseline)
    ->Name("BM_MemcpyLayerBytes")
    ->Arg(int64_t(kViewWidth) * kViewHeight * 4 * 3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutputZoom1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutputZoomQuarter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutputZoom4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutputOneByOneZoom1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutputOneByOneZoomQuarter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullPassZoom1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullPassZoomQuarter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullPassZoom4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecomposeZoom1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecomposeZoomQuarter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewPictureZoom1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewPictureZoom161)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollOneTile)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
