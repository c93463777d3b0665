// The renderer pass on a real document: tiles keyed by position, zoom and
// document, the keys the requests make stale, scrolling by whole tiles, and
// the pause handshake with a renderer running on its own thread.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

#include "FakeFileSystem.h"
#include "ScriptedPrompt.h"
#include "workspace/Workspace.h"
#include "document/ImageDocument.h"
#include "layers/CurrentLayerSource.h"
#include "view/CanvasRenderer.h"
#include "view/TileComposer.h"

namespace lumaro::testing {
namespace {

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs.directories.insert(QStringLiteral("/scratch/"));
    ASSERT_EQ(workspace.Store().Open(QStringLiteral("/scratch/")), 1);
    workspace.BuildTileCache(1024, 768);
    renderer = workspace.canvasRenderer.get();
    document = std::make_unique<ImageDocument>(workspace);
    ASSERT_EQ(document->CreateImage(workspace.NextDocumentNumber(), {2000, 1500, 2834}), 1);
    renderer->SetTarget(&document->display);
    Show(1.0f, 0, 0);
  }
  void Show(float zoom, int scrollX, int scrollY) {
    RenderView view{zoom, scrollX, scrollY, 600, 400, true};
    document->PublishView(view);
  }
  uint64_t RenderAll() {
    const uint64_t before = renderer->Cache().rendered;
    renderer->Pass();
    return renderer->Cache().rendered - before;
  }

  FakeFileSystem fs;
  ScriptedPrompt prompt;
  Workspace workspace{fs};
  CanvasRenderer* renderer = nullptr;
  std::unique_ptr<ImageDocument> document;
};

TEST_F(RendererTest, TilesAreRenderedOnceAndScrollingRendersOnlyTheNewColumn) {
  // 600 x 400 at zoom 1: 5 x 4 tiles (the last ones partly shown).
  EXPECT_EQ(RenderAll(), 20u);
  EXPECT_EQ(RenderAll(), 0u);
  Show(1.0f, 128, 0);
  EXPECT_EQ(RenderAll(), 4u);  // one new column of four tiles
  Show(1.0f, 128, 128);
  EXPECT_EQ(RenderAll(), 5u);  // one new row of five tiles
  Show(1.0f, 0, 0);
  EXPECT_EQ(RenderAll(), 0u);  // scrolling back costs nothing
  Show(0.5f, 0, 0);
  EXPECT_GT(RenderAll(), 0u);  // a new zoom renders again
}

TEST_F(RendererTest, RequestsMakeTheirKeysStale) {
  RenderAll();
  document->RequestRedraw(CanvasRect{10, 10, 20, 20});
  const uint64_t some = RenderAll();
  EXPECT_GE(some, 1u);
  EXPECT_LE(some, 4u);
  document->RequestRedraw();
  EXPECT_EQ(RenderAll(), 20u);
  document->RequestRebuild();
  EXPECT_EQ(document->display.request.load(), kRenderFull);
  EXPECT_EQ(RenderAll(), 20u);
  EXPECT_EQ(document->display.request.load(), kRenderIncremental);
  document->RequestSplit(kRenderSplit);
  EXPECT_EQ(RenderAll(), 0u);  // only the split buffers are built
  EXPECT_EQ(document->display.request.load(), kRenderIncremental);
  document->RequestPreviewAll();
  EXPECT_EQ(RenderAll(), 20u);  // every tile recomposed from the split buffers
}

TEST_F(RendererTest, TheRendererOnlyServesItsTarget) {
  RenderAll();
  renderer->SetTarget(nullptr);
  document->RequestRedraw();
  EXPECT_EQ(RenderAll(), 0u);
  renderer->SetTarget(&document->display);
  EXPECT_EQ(RenderAll(), 20u);
}

TEST_F(RendererTest, TheHistoryPauseRedrawsEverythingAfterwards) {
  RenderAll();
  RenderPause& pause = document->DisplayPause();
  pause.Pause();
  EXPECT_EQ(RenderAll(), 0u);  // paused: no pass runs
  document->Layers().GetCurrentLayer()->FillColor(0x000000, 100, 100, false);
  pause.Resume();
  EXPECT_EQ(RenderAll(), 20u);
}

// Shows pure red, fully covering, wherever the current layer is.
class RedSource : public CurrentLayerSource {
 public:
  void ReadRow(int, const int*, int count, uint8_t* out) override {
    for (int i = 0; i < count; ++i) {
      out[4 * i] = 0;
      out[4 * i + 1] = 0;
      out[4 * i + 2] = 255;
      out[4 * i + 3] = 100;
    }
  }
};

// A preview source stands in the current layer's place for the previewed
// tiles, stays through the new snapshots that other requests take, and goes
// when it is cleared; the layer itself is never changed.
TEST_F(RendererTest, APreviewSourceShowsUntilItIsCleared) {
  const CanvasRect all{0, 0, 2000, 1500};
  auto firstPixel = [&] {
    const std::vector<uint8_t>& output = renderer->Cache().At(0, 0).output;
    return std::array<int, 3>{output[0], output[1], output[2]};
  };
  RenderAll();
  EXPECT_EQ(firstPixel(), (std::array<int, 3>{255, 255, 255}));
  document->SetPreviewSource(std::make_shared<RedSource>());
  document->RequestRedraw();  // a new snapshot keeps the source
  RenderAll();
  document->RequestAdjustPreview(all);
  EXPECT_EQ(RenderAll(), 20u);
  EXPECT_EQ(firstPixel(), (std::array<int, 3>{0, 0, 255}));
  document->SetPreviewSource(nullptr);
  document->RequestAdjustPreview(all);
  RenderAll();
  EXPECT_EQ(firstPixel(), (std::array<int, 3>{255, 255, 255}));
}

// The full pass shares the tiles out among the workers and fills the output,
// above and below buffers of each in one walk: every buffer of every visible
// tile is what the tile composed alone gets, at a unit and a sampled zoom.
TEST_F(RendererTest, FullPassBuffersEqualTheTilesComposedAlone) {
  document->PauseRendering();
  LayerManager& layers = document->Layers();
  LayerPtr middle = layers.AppendLayer(900, 700, LayerType::Pixel);
  ASSERT_TRUE(middle);
  middle->FillColor(0x00336699, 70, 60, false);
  middle->SetPosition(130, 90);
  LayerPtr top = layers.AppendLayer(2000, 1500, LayerType::Pixel);
  ASSERT_TRUE(top);
  top->FillColor(0x00C08020, 100, 40, false);
  layers.SelectLayerAt(2);  // the middle layer, with one above and one below
  document->ResumeRendering();
  for (const float zoom : {1.0f, 0.3f}) {
    SCOPED_TRACE(zoom);
    Show(zoom, 64, 0);
    document->RequestRebuild();
    EXPECT_GT(RenderAll(), 1u);
    document->PauseRendering();
    const RenderView& view = document->display.view;
    const TileRange range = VisibleTiles(view, document->Width(), document->Height());
    for (int ty = range.firstY; ty <= range.lastY; ++ty)
      for (int tx = range.firstX; tx <= range.lastX; ++tx) {
        const Tile& shown = renderer->Cache().At(tx, ty);
        Tile alone;
        alone.output = shown.output;  // the fourth bytes are not the composer's
        alone.above.assign(kTilePixels * 4, 0);
        alone.below.assign(kTilePixels * 4, 0);
        const TileGeometry geometry = GeometryOf(tx, ty, zoom, renderer->Cache());
        ComposeTile(*document->display.snapshot, geometry, alone);
        BuildSplit(*document->display.snapshot, geometry, alone, false);
        ASSERT_EQ(shown.output, alone.output) << "tile " << tx << ", " << ty;
        ASSERT_EQ(shown.above, alone.above) << "tile " << tx << ", " << ty;
        ASSERT_EQ(shown.below, alone.below) << "tile " << tx << ", " << ty;
        ASSERT_EQ(shown.bitmap, shown.output) << "tile " << tx << ", " << ty;
      }
    document->EndRenderPause();
  }
}

// The renderer runs on its own thread while this thread changes the layers
// through the pause protocol and publishes new views (run under the thread
// sanitizer to see that they never overlap). What the view is left with must
// be the stack as it stands at the end, tile for tile.
TEST_F(RendererTest, PausesHandOverCleanly) {
  std::atomic<bool> stop{false};
  std::thread worker([&] {
    while (!stop.load()) renderer->Pass();
  });
  for (int round = 0; round < 40; ++round) {
    document->PauseRendering();
    LayerPtr layer = document->Layers().AppendLayer(300, 300, LayerType::Pixel);
    ASSERT_TRUE(layer);
    layer->FillColor(0x0000FF, 50, 80, false);
    layer->SetPosition(round * 20, round * 10);
    document->ResumeRendering();
    Show(round % 3 == 0 ? 0.5f : 1.0f, (round % 4) * 64, (round % 5) * 32);
    if (round % 7 == 0) {
      renderer->SetTarget(nullptr);
      renderer->SetTarget(&document->display);
    }
    std::this_thread::yield();
  }
  stop.store(true);
  worker.join();
  // Once everything settled, the tiles show the current stack.
  while (RenderAll() != 0) {
  }
  document->PauseRendering();
  document->TakeSnapshot();
  const RenderView& view = document->display.view;
  const TileRange range = VisibleTiles(view, document->Width(), document->Height());
  ASSERT_FALSE(range.Empty());
  Tile fresh;
  for (int ty = range.firstY; ty <= range.lastY; ++ty)
    for (int tx = range.firstX; tx <= range.lastX; ++tx) {
      Tile& shown = renderer->Cache().At(tx, ty);
      fresh.output = shown.output;  // the fourth bytes are not the composer's
      ComposeTile(*document->display.snapshot, GeometryOf(tx, ty, view.zoom, renderer->Cache()), fresh);
      ASSERT_EQ(shown.output, fresh.output) << "tile " << tx << ", " << ty;
    }
  document->EndRenderPause();
}

}  // namespace
}  // namespace lumaro::testing
