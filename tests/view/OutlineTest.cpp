// The selection outline of the active view: the renderer marks the display
// pixels on the edge of the visible selection at any zoom, the view draws
// them as ants whose pattern moves with the phase, and the animation ticks.
#include <gtest/gtest.h>

#include <QImage>
#include <atomic>
#include <cstring>
#include <thread>

#include "FakeFileSystem.h"
#include "ScriptedPrompt.h"
#include "document/ImageDocument.h"
#include "selection/SelectionMask.h"
#include "selection/SetSelection.h"
#include "view/CanvasRenderer.h"
#include "view/OutlineMap.h"
#include "workspace/OutlineAnimation.h"
#include "workspace/Workspace.h"

namespace lumaro::testing {
namespace {

class OutlineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs.directories.insert(QStringLiteral("/scratch/"));
    ASSERT_EQ(workspace.Store().Open(QStringLiteral("/scratch/")), 1);
    workspace.BuildTileCache(1024, 768);
    renderer = workspace.canvasRenderer.get();
    document = std::make_unique<ImageDocument>(workspace);
    ASSERT_EQ(document->CreateImage(workspace.NextDocumentNumber(), {300, 200, 2834}), 1);
    renderer->SetTarget(&document->display);
    workspace.activeDocument = document.get();
  }
  void Show(float zoom, int scrollX = 0, int scrollY = 0) {
    document->PublishView(RenderView{zoom, scrollX, scrollY, 700, 500, true});
    renderer->Pass();
    renderer->Pass();
  }
  void Select(const CanvasRect& rect, uint8_t value) {
    LayerPtr mask = NewMaskRecord(document->Layers(), rect);
    const MaskPixels pixels(*mask);
    for (int y = rect.top; y < rect.bottom; ++y) std::memset(pixels.Row(y), value, size_t(rect.Width()));
    SetSelection(*document, mask, CurrentSelection(*document) ? kChangedSelection : kNewSelection);
  }
  // The view's picture with only the outline drawn (grey elsewhere): '#' black, 'o' white.
  std::vector<std::string> Outline(int width, int height, int phase = 0) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(128, 128, 128));
    DrawOutline(renderer->Outline(), renderer->Cache(), document->display.view, document->Number(), 300, 200, phase,
                picture.bits(), size_t(picture.bytesPerLine()), width, height);
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
      std::string row;
      for (int x = 0; x < width; ++x) {
        const QRgb c = picture.pixel(x, y);
        row += c == qRgb(0, 0, 0) ? '#' : c == qRgb(255, 255, 255) ? 'o' : '.';
      }
      rows.push_back(row);
    }
    return rows;
  }
  static int Marked(const std::vector<std::string>& rows) {
    int count = 0;
    for (const std::string& row : rows)
      for (const char c : row) count += c != '.';
    return count;
  }

  FakeFileSystem fs;
  ScriptedPrompt prompt;
  Workspace workspace{fs};
  CanvasRenderer* renderer = nullptr;
  std::unique_ptr<ImageDocument> document;
};

TEST_F(OutlineTest, TheOutlineIsOneDisplayPixelWideAtEveryZoom) {
  Select({10, 10, 50, 40}, 100);
  struct Case {
    float zoom;
    CanvasRect shown;  // the selected rectangle in display pixels
  };
  for (const Case c : {Case{1.0f, {10, 10, 50, 40}}, Case{4.0f, {40, 40, 200, 160}}, Case{0.5f, {5, 5, 25, 20}}}) {
    Show(c.zoom);
    EXPECT_EQ(document->display.outlineCurrent.load(), 1);
    const std::vector<std::string> rows = Outline(260, 200);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 260; ++x) {
        const bool inside = c.shown.Contains(x, y);
        const bool edge = inside && (x == c.shown.left || x == c.shown.right - 1 || y == c.shown.top ||
                                     y == c.shown.bottom - 1);
        ASSERT_EQ(rows[size_t(y)][size_t(x)] != '.', edge) << c.zoom << " at " << x << "," << y;
      }
  }
}

TEST_F(OutlineTest, EdgesOfTheCanvasAndValuesBelowTheThreshold) {
  Select({0, 0, 300, 200}, 50);  // 50 counts as inside: the canvas edge is the outline
  Show(1.0f);
  EXPECT_EQ(Marked(Outline(300, 200)), 2 * 300 + 2 * 198);
  Select({0, 0, 300, 200}, 49);
  Show(1.0f);
  EXPECT_EQ(Marked(Outline(300, 200)), 0);
  // Scrolled: the marks follow the view.
  Select({100, 100, 110, 110}, 100);
  Show(1.0f, 90, 95);
  const std::vector<std::string> rows = Outline(40, 40);
  EXPECT_NE(rows[5][10], '.');
  EXPECT_EQ(rows[4][10], '.');
}

TEST_F(OutlineTest, ThePhaseMovesTheBandsAndOnlyTheOutlineChanges) {
  Select({10, 10, 60, 60}, 100);
  Show(1.0f);
  const std::vector<std::string> a = Outline(80, 80, 100);
  const std::vector<std::string> b = Outline(80, 80, 98);
  EXPECT_NE(a, b);
  for (size_t y = 0; y < a.size(); ++y)
    for (size_t x = 0; x < a[y].size(); ++x) ASSERT_EQ(a[y][x] == '.', b[y][x] == '.');
  // Bands five pixels wide along the top edge.
  int changes = 0;
  for (int x = 11; x < 59; ++x) changes += a[10][size_t(x)] != a[10][size_t(x - 1)];
  EXPECT_GE(changes, 8);
}

TEST_F(OutlineTest, TheAntsMoveOnlyWhileEverythingAllowsAndWrapAfterFiftyOneTicks) {
  Select({10, 10, 60, 60}, 100);
  Show(1.0f);
  EXPECT_FALSE(AdvanceAnts(workspace));  // the editor is not the active application
  workspace.SetApplicationActive(true);
  workspace.toolHost.animatedOutline.store(0);
  EXPECT_FALSE(AdvanceAnts(workspace));  // a dialog froze it
  workspace.toolHost.animatedOutline.store(1);
  workspace.SetFrameDragging(true);
  EXPECT_FALSE(AdvanceAnts(workspace));  // a frame is dragged
  workspace.SetFrameDragging(false);
  EXPECT_EQ(workspace.AntsPhase(), 100);
  for (int tick = 1; tick <= 51; ++tick) {
    ASSERT_TRUE(AdvanceAnts(workspace));
    EXPECT_EQ(workspace.AntsPhase(), tick == 51 ? 100 : 100 - 2 * tick);
  }
  SetSelection(*document, nullptr, kRemovedSelection);
  EXPECT_FALSE(AdvanceAnts(workspace));
}

// The renderer computes outline tiles on its own thread while the view draws
// them and the selection changes; once it settles, the marks are those of the
// last selection.
TEST_F(OutlineTest, MarksComputedOnTheRendererThreadMatchTheLastSelection) {
  std::atomic<bool> stop{false};
  std::thread worker([&] {
    while (!stop.load()) renderer->Pass();
  });
  for (int round = 0; round < 30; ++round) {
    Select({round, round, 40 + 3 * round, 30 + 2 * round}, 100);
    document->PublishView(RenderView{round % 2 ? 2.0f : 1.0f, 0, 0, 700, 500, true});
    std::lock_guard<std::mutex> lock(renderer->Cache().PublishLock());
    Outline(100, 100);
  }
  stop.store(true);
  worker.join();
  Show(1.0f);
  const std::vector<std::string> rows = Outline(200, 200);
  EXPECT_EQ(Marked(rows), 2 * (127 - 29) + 2 * (88 - 29) - 4);  // the ring of {29, 29, 127, 88}
  EXPECT_NE(rows[29][29], '.');
}

}  // namespace
}  // namespace lumaro::testing
