// A stroke while the worker threads run as in the editor: the gesture thread
// paints the points, the renderer shows the stroke in the view's tiles before
// the release, and the outline thread keeps time. Run under ThreadSanitizer,
// this is the check that the painting, the live display and the application
// of the stroke share nothing unguarded.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "LayerPixels.h"
#include "ToolHostFixture.h"
#include "history/History.h"
#include "view/CanvasRenderer.h"
#include "workspace/OutlineAnimation.h"

using namespace lumaro;
using namespace lumaro::testing;

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 200;

// A view whose posted tasks wait for the test thread, as they wait for the
// user-interface thread's event loop in the editor.
class QueueView : public FakeView {
 public:
  using FakeView::FakeView;
  void PostToViewThread(std::function<void()> task) override { Post(std::move(task)); }
  void Post(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  void RunPosted() {
    std::deque<std::function<void()>> tasks;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      tasks.swap(tasks_);
    }
    for (auto& task : tasks) task();
  }

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
};

class LiveStrokeTest : public ToolHostFixture {
 protected:
  LiveStrokeTest() : ToolHostFixture(kWidth, kHeight, FullSizeView(kWidth, kHeight)), live(FullSizeView(kWidth, kHeight)) {
    live.geometry.document = &document;
    live.zoom = 1.0f;
    workspace.BuildTileCache(1024, 768);
    workspace.SetApplicationActive(true);
    workspace.activeDocument = &document;
    renderer = workspace.canvasRenderer.get();
    renderer->SetTarget(&document.display);
    document.PublishView(RenderView{1.0f, 0, 0, kWidth, kHeight, true});
    host.AttachDocument(nullptr);
    host.AttachDocument(&document, &live, false);
  }
  ~LiveStrokeTest() override {
    stop.store(true);
    for (std::thread& thread : threads) thread.join();
    renderer->SetTarget(nullptr);
  }
  // The three loops of the editor, each with a short period.
  void StartWorkers() {
    const auto loop = [this](std::function<void()> pass, int periodMs) {
      return std::thread([this, pass, periodMs] {
        while (!stop.load()) {
          pass();
          std::this_thread::sleep_for(std::chrono::milliseconds(periodMs));
        }
      });
    };
    threads.push_back(loop([this] { renderer->Pass(); }, 2));
    threads.push_back(loop([this] { host.RunGestureWork(workspace.RunningFlag()); }, 2));
    threads.push_back(loop([this] { live.Post([this] { AdvanceAnts(workspace); }); }, 5));
  }
  // The view's picture of a document pixel (blue, green, red).
  std::array<uint8_t, 3> OnScreen(int x, int y) {
    std::lock_guard<std::mutex> lock(renderer->Cache().PublishLock());
    const Tile& tile = renderer->Cache().At(x / kTileSize, y / kTileSize);
    const uint8_t* pixel = tile.bitmap.data() + 4 * ((y % kTileSize) * kTileSize + x % kTileSize);
    return {pixel[0], pixel[1], pixel[2]};
  }
  // Serves the posted tasks until the condition holds (at most 5 s).
  bool Await(const std::function<bool()>& condition) {
    for (int i = 0; i < 2500; ++i) {
      live.RunPosted();
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  ToolInput Point(int x, int y, bool held) const { return ToolInput{held ? kInputLeftButton : 0, {x, y}, live.Geometry()}; }

  // A brush stroke through the middle of the picture, with the loops running;
  // true when the view showed it before the release.
  bool PaintWhileTheLoopsRun() {
    host.Options().brushDiameter = 9;
    host.Options().brushHardness = 100;
    EXPECT_EQ(host.SelectTool(kBrushTool), 1);
    StartWorkers();
    EXPECT_TRUE(Await([&] { return OnScreen(250, 100)[0] == 255; }));  // the white picture is shown
    host.OnToolMouseDown(Point(20, 100, true));
    for (int x = 30; x <= 260; x += 10) {
      host.OnToolMouseMove(Point(x, 100, true));
      live.RunPosted();
    }
    const bool shown = Await([&] { return OnScreen(250, 100) == std::array<uint8_t, 3>{0, 0, 0}; });
    applied = document.GetHistory().GetStateCount();
    host.OnToolMouseUp(Point(260, 100, false));
    applied = document.GetHistory().GetStateCount() - applied;
    live.RunPosted();
    return shown;
  }

  QueueView live;
  CanvasRenderer* renderer = nullptr;
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  int applied = 0;  // history states the release recorded
};

TEST_F(LiveStrokeTest, TheStrokeShowsBeforeTheReleaseAndIsAppliedOnce) {
  // With a selection, so that its outline is kept up to date meanwhile.
  ASSERT_EQ(host.SelectTool(kRectangleMarqueeTool), 1);
  host.OnToolMouseDown(Point(0, 0, true));
  host.OnToolMouseMove(Point(kWidth, kHeight, true));
  host.OnToolMouseUp(Point(kWidth, kHeight, false));
  EXPECT_TRUE(PaintWhileTheLoopsRun());
  EXPECT_EQ(applied, 1);
  for (int x = 20; x < 260; x += 7) EXPECT_EQ(PixelAt(*document.Layers().GetCurrentLayer(), x, 100)[0], 0) << x;
}

TEST_F(LiveStrokeTest, AStrokeOnAnEmptyLayerShowsToo) {
  ASSERT_TRUE(document.ChangeLayers([](LayerManager& layers) { return layers.NewLayer(); }));
  EXPECT_TRUE(PaintWhileTheLoopsRun());
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(document.Layers().GetCurrentLayer()->type, LayerType::Pixel);
}

}  // namespace
