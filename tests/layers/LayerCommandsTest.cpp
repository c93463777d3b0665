// The layer menu's commands: where the current layer goes after a delete or
// a move, the layer limit, merges (visible, all, linked, empties, hidden
// members, the clip of huge unions), trimming, rasterizing, aligning and
// distributing, with their messages and history steps.
#include <limits>

#include "LayersFixture.h"
#include "pixel/CoordinateLimit.h"

namespace lumaro::testing {
namespace {

class LayerCommandsTest : public LayersFixture {
 protected:
  // count 2 x 2 red layers; the given position current.
  void Stack(int count, int current) {
    for (int i = 0; i < count; ++i) AddFilled(0, 0, 2, 2, 0x0000FF, 100);
    MakeCurrent(manager.GetLayerAt(current));
  }
  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (const LayerPtr& layer : manager.Layers()) ids.push_back(layer->id);
    return ids;
  }
  int CurrentId() { return manager.GetCurrentLayer()->id; }
  const HistoryStep& LastStep() const { return *history.steps.back(); }
};

TEST_F(LayerCommandsTest, DeleteSelectsTheLayerAboveOrTheNewTop) {
  struct Case {
    int count;
    int current;        // position deleted
    int expectedIndex;  // index of the new current layer among the ids before
  };
  for (const Case c : {Case{1, 1, -1}, Case{3, 1, 1}, Case{3, 2, 2}, Case{3, 3, 1}}) {
    manager.ClearAllLayers();
    history.steps.clear();
    Stack(c.count, c.current);
    const std::vector<int> before = Ids();
    const bool deleted = manager.DeleteCurrentLayer();
    EXPECT_EQ(deleted, c.count > 1);
    if (!deleted) {
      EXPECT_TRUE(history.steps.empty());
      continue;
    }
    EXPECT_EQ(CurrentId(), before[c.expectedIndex]) << c.count << " " << c.current;
    EXPECT_EQ(LastStep().Name(), QStringLiteral("删除图层"));
    EXPECT_EQ(LastStep().Index(), c.current - 1);
  }
}

TEST_F(LayerCommandsTest, MovesStopAtTheEndsAndNewLayersStopAtTheLimit) {
  Stack(3, 3);
  EXPECT_FALSE(manager.MoveCurrentLayer(true, 1));
  EXPECT_TRUE(history.steps.empty());
  const int moved = CurrentId();
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(manager.MoveCurrentLayer(false, 1));
  EXPECT_FALSE(manager.MoveCurrentLayer(false, 1));
  EXPECT_EQ(Ids().front(), moved);
  EXPECT_EQ(CurrentId(), moved);
  EXPECT_EQ(LastStep().Name(), QStringLiteral("下移图层"));
  EXPECT_EQ(LastStep().Index(), 0);

  // New and duplicate go directly above the current layer and select the new one.
  MakeCurrent(manager.GetLayerAt(1));
  ASSERT_TRUE(manager.NewLayer());
  EXPECT_EQ(manager.GetCurrentPosition(), 2);
  EXPECT_EQ(manager.GetCurrentLayer()->type, LayerType::Empty);
  EXPECT_EQ(LastStep().Name(), QStringLiteral("新建图层"));
  EXPECT_EQ(LastStep().Index(), 0);
  MakeCurrent(manager.GetLayerAt(3));
  ASSERT_TRUE(manager.DuplicateCurrentLayer());
  EXPECT_EQ(manager.GetCurrentPosition(), 4);
  EXPECT_EQ(PixelAt(*manager.GetCurrentLayer(), 1, 1), (std::array<uint8_t, 4>{0, 0, 255, 100}));

  while (manager.GetLayerCount() < LayerManager::kMaxLayers) manager.NewLayer();
  history.steps.clear();
  EXPECT_FALSE(manager.NewLayer());
  EXPECT_FALSE(manager.DuplicateCurrentLayer());
  EXPECT_EQ(prompt.texts, QStringList(2, QStringLiteral("超过100个图层，不能创建新的图层!")));
  EXPECT_TRUE(history.steps.empty());
}

// A full scratch disk refuses the copy: the store's message is the only one
// (no internal error after it) and nothing changes.
TEST_F(LayerCommandsTest, DuplicateOnAFullDiskSaysOnlyThatTheDiskIsFull) {
  MakeCurrent(AddFilled(0, 0, 8, 6, 0x0000FF, 100));
  fs.quota = store.ViewableSize();
  EXPECT_FALSE(manager.DuplicateCurrentLayer());
  EXPECT_EQ(prompt.texts, QStringList{QStringLiteral("暂存盘 /scratch/ 盘空间不够! 程序将出错! 请重关闭后新启动Lumaro!\n"
                                                     "需要清理磁盘空间。\n也可使用菜单栏　“编辑->设置->设置暂存盘”选择一个磁盘分区做为暂存盘。")});
  EXPECT_EQ(manager.GetLayerCount(), 1);
  EXPECT_TRUE(history.steps.empty());
}

TEST_F(LayerCommandsTest, MergesTakeTheirSetAndComposeOnlyVisibleMembers) {
  // Bottom red 2 x 2 at 0, 0; hidden blue at 1, 1; green at 3, 2.
  const LayerPtr red = AddFilled(0, 0, 2, 2, 0x0000FF, 100);
  const LayerPtr blue = AddFilled(1, 1, 2, 2, 0xFF0000, 100);
  const LayerPtr green = AddFilled(3, 2, 1, 1, 0x00FF00, 100);
  blue->SetVisible(0);
  green->SetVisible(0);
  MakeCurrent(red);
  // Only one visible layer: nothing.
  EXPECT_FALSE(manager.MergeLayers(LayerManager::MergeMode::Visible));
  EXPECT_TRUE(history.steps.empty());
  green->SetVisible(1);

  ASSERT_TRUE(manager.MergeLayers(LayerManager::MergeMode::All));
  ASSERT_EQ(manager.GetLayerCount(), 1);
  const LayerPtr merged = manager.GetCurrentLayer();
  EXPECT_EQ(merged->GetBounds(), (CanvasRect{0, 0, 4, 3}));
  EXPECT_EQ(PixelAt(*merged, 1, 1), (std::array<uint8_t, 4>{0, 0, 255, 100}));  // the hidden blue is gone
  EXPECT_EQ(PixelAt(*merged, 2, 2)[3], 0);
  EXPECT_EQ(PixelAt(*merged, 3, 2), (std::array<uint8_t, 4>{0, 255, 0, 100}));
  EXPECT_EQ(LastStep().Name(), QStringLiteral("合并图层"));
  EXPECT_EQ(history.HeldByNewest(), 3);

  // Empty members make an empty layer; a union above 20,000,000 pixels is
  // clipped to the canvas (8 x 6).
  manager.ClearAllLayers();
  manager.AppendLayer(0, 0, LayerType::Empty);
  manager.AppendLayer(0, 0, LayerType::Empty);
  MakeCurrent(manager.GetLayerAt(2));
  ASSERT_TRUE(manager.MergeLayers(LayerManager::MergeMode::All));
  EXPECT_EQ(manager.GetCurrentLayer()->type, LayerType::Empty);
  manager.ClearAllLayers();
  AddFilled(-2, -1, 1, 1, 0x0000FF, 100);
  AddFilled(5000, 4000, 1, 1, 0x0000FF, 100);
  MakeCurrent(manager.GetLayerAt(1));
  ASSERT_TRUE(manager.MergeLayers(LayerManager::MergeMode::Visible));
  EXPECT_EQ(manager.GetCurrentLayer()->GetBounds(), (CanvasRect{0, 0, 8, 6}));
}

TEST_F(LayerCommandsTest, MergeLinkedGoesWhereTheCurrentLayerWas) {
  // a (linked), b, c (linked, current), d: the result lands above b.
  Stack(4, 3);
  const int b = manager.GetLayerAt(2)->id;
  const int d = manager.GetLayerAt(4)->id;
  manager.ToggleLink(1);
  ASSERT_TRUE(manager.MergeLayers(LayerManager::MergeMode::Linked));
  ASSERT_EQ(manager.GetLayerCount(), 3);
  EXPECT_EQ(manager.GetLayerAt(1)->id, b);
  EXPECT_EQ(manager.GetCurrentPosition(), 2);
  EXPECT_EQ(manager.GetLayerAt(3)->id, d);
  EXPECT_EQ(LastStep().Index(), 1);
}

TEST_F(LayerCommandsTest, TrimKeepsTheCoveredBoxOrEmptiesTheLayer) {
  const LayerPtr layer = AddFilled(1, 1, 5, 4, 0, 0);
  SetPixel(*layer, 2, 3, {1, 2, 3, 50});
  SetPixel(*layer, 4, 2, {4, 5, 6, 100});
  ASSERT_TRUE(manager.TrimTransparentEdges());
  const LayerPtr trimmed = manager.GetCurrentLayer();
  EXPECT_EQ(trimmed->GetBounds(), (CanvasRect{2, 2, 5, 4}));
  EXPECT_EQ(PixelAt(*trimmed, 2, 3), (std::array<uint8_t, 4>{1, 2, 3, 50}));
  EXPECT_EQ(PixelAt(*trimmed, 4, 2), (std::array<uint8_t, 4>{4, 5, 6, 100}));
  EXPECT_EQ(LastStep().Name(), QStringLiteral("清除透明边界"));
  // Nothing left to trim.
  EXPECT_FALSE(manager.TrimTransparentEdges());
  EXPECT_EQ(prompt.texts.back(), QStringLiteral("该功能可清除图层四周透明的边界。\n当前图层没有透明边界，不需要清理！"));
  // A fully transparent layer becomes empty.
  AddFilled(0, 0, 3, 3, 0, 0);
  MakeCurrent(manager.GetLayerAt(2));
  ASSERT_TRUE(manager.TrimTransparentEdges());
  EXPECT_EQ(manager.GetCurrentLayer()->type, LayerType::Empty);
}

TEST_F(LayerCommandsTest, RasterizingATextLayerKeepsItsOpacityAndColour) {
  const LayerPtr text = AddMask(LayerType::Text, 0x00102030, {{3, 2}, {4, 2}}, 40);
  MakeCurrent(text);
  ASSERT_TRUE(manager.RasterizeLayer());
  const LayerPtr pixels = manager.GetCurrentLayer();
  EXPECT_EQ(pixels->type, LayerType::Pixel);
  EXPECT_EQ(pixels->GetOpacity(), 40);
  EXPECT_EQ(pixels->GetBounds(), (CanvasRect{2, 1, 6, 4}));  // grown by one pixel
  EXPECT_EQ(PixelAt(*pixels, 3, 2), (std::array<uint8_t, 4>{0x10, 0x20, 0x30, 100}));
  EXPECT_EQ(PixelAt(*pixels, 2, 2), (std::array<uint8_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(text->GetOpacity(), 40);
  EXPECT_EQ(LastStep().Name(), QStringLiteral("栅格化图层"));
  EXPECT_FALSE(manager.RasterizeLayer());  // pixel layers are left alone
}

TEST_F(LayerCommandsTest, AlignAndDistributeLinkedPixelLayers) {
  // Distributing three layers with tops 0, 10, 25 gives 0, 12, 24.
  const LayerPtr a = AddFilled(0, 0, 2, 2, 0, 100);
  const LayerPtr b = AddFilled(0, 25, 2, 2, 0, 100);
  const LayerPtr c = AddFilled(0, 10, 2, 2, 0, 100);
  MakeCurrent(a);
  manager.ToggleLink(2);
  manager.ToggleLink(3);
  ASSERT_TRUE(manager.DistributeLinked(LayerManager::kDistributeTop));
  EXPECT_EQ(a->y, 0);
  EXPECT_EQ(c->y, 12);
  EXPECT_EQ(b->y, 24);
  EXPECT_EQ(LastStep().Name(), QStringLiteral("分布图层"));
  history.UndoNewest(manager);  // the positions before
  EXPECT_EQ(std::vector<int>({a->y, c->y, b->y}), std::vector<int>({0, 10, 25}));
  history.RedoNewest(manager);

  // Centring on a current layer from 10 to 21: the reference is 10 + 11 / 2 = 15.
  a->SetBounds(10, 0, 21, 2);
  b->SetPosition(0, 0);  // 2 wide: its centre moves to 15, left 14
  ASSERT_TRUE(manager.AlignLinked(LayerManager::kAlignHorizontalCentre));
  EXPECT_EQ(b->x, 14);
  EXPECT_EQ(a->x, 10);

  // A text member stays where it is and the message tells so afterwards.
  const LayerPtr text = AddMask(LayerType::Text, 0, {});
  manager.ToggleLink(4);
  ASSERT_TRUE(manager.AlignLinked(LayerManager::kAlignTop));
  EXPECT_EQ(prompt.texts.back(), QStringLiteral("当前版本只能对齐像素图层!"));

  // Refusals.
  struct Refusal {
    bool distribute;
    const LayerPtr* current;
    const char* message;
  };
  manager.ToggleLink(2);  // b leaves: a, c and the text remain linked
  for (const Refusal r : {Refusal{true, &a, "不能完成请求! 链接的像素图层少于3个。"},
                          Refusal{true, &text, "不能完成请求! 请选择像素图层做分布操作。"},
                          Refusal{false, &text, "不能完成请求! 请选择像素图层做对齐的目标图层。"}}) {
    MakeCurrent(*r.current);
    const bool done = r.distribute ? manager.DistributeLinked(LayerManager::kDistributeLeft)
                                   : manager.AlignLinked(LayerManager::kAlignLeft);
    EXPECT_FALSE(done);
    EXPECT_EQ(prompt.texts.back(), QString::fromUtf8(r.message));
  }
}

TEST_F(LayerCommandsTest, NudgesStopAtTheCoordinateLimit) {
  // The largest offsets, twice: the layer stops where its whole rectangle is
  // still within the limit; each nudge is a move step of its own place.
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  const LayerPtr layer = AddFilled(3, 4, 5, 2, 0, 100);
  MakeCurrent(layer);
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(manager.NudgeCurrentLayer(kMax, kMin));
  EXPECT_EQ(layer->GetBounds(), (CanvasRect{kCoordinateLimit - 5, -kCoordinateLimit, kCoordinateLimit,
                                            -kCoordinateLimit + 2}));
  EXPECT_EQ(LastStep().Name(), QStringLiteral("移动图层"));
  history.UndoNewest(manager);
  EXPECT_EQ(layer->x, kCoordinateLimit - 5);
  history.RedoNewest(manager);
  ASSERT_TRUE(manager.NudgeCurrentLayer(kMin, 0));
  EXPECT_EQ(layer->x, -kCoordinateLimit);

  // A text layer's origin alike.
  const LayerPtr text = AddMask(LayerType::Text, 0, {});
  MakeCurrent(text);
  text->textX = 10;
  ASSERT_TRUE(manager.NudgeCurrentLayer(kMax, kMin));
  EXPECT_EQ(text->textX, kCoordinateLimit);
  EXPECT_EQ(text->textY, -kCoordinateLimit);
}

}  // namespace
}  // namespace lumaro::testing
