// The layers palette's rules: where the rows lie for short and long stacks and
// how the list scrolls, which row and column a point hits, what a click does,
// what each row shows, and how the opacity box reads what is typed.
#include <optional>

#include "LayersFixture.h"
#include "layers/LayerPaletteRules.h"

namespace lumaro::testing {
namespace {

// One stack size with the offset asked for and the layout it must give. Positions count from 1 at
// the bottom, and row tops are measured from the top of the list.
struct GeometryCase {
  int layers;
  int offset;  // asked for
  int maxOffset;
  bool scrolls;
  int offsetInForce;
  int bottomTop;  // row top of position 1
  int topTop;     // row top of the top layer
};

class LayerListGeometryTest : public ::testing::TestWithParam<GeometryCase> {};

// Rows are 25 high and six fill the list's 150. Up to six layers, a row's top is 150 - 25 *
// position, so a short stack rests on the bottom edge. Beyond that it is 25 * (layers - position)
// - offset, and the largest offset M is 25 * layers - 150.
TEST_P(LayerListGeometryTest, RowsLieFromTheBottomUpOrScrollPastSix) {
  const GeometryCase& c = GetParam();
  const LayerListGeometry geometry(c.layers, c.offset);
  EXPECT_EQ(geometry.MaxOffset(), c.maxOffset);
  EXPECT_EQ(geometry.Scrolls(), c.scrolls);
  EXPECT_EQ(geometry.Offset(), c.offsetInForce);
  EXPECT_EQ(geometry.RowTop(1), c.bottomTop);
  EXPECT_EQ(geometry.RowTop(c.layers), c.topTop);
}

// With 40 layers M is 1000 - 150 = 850. The bottom row's top is 39 * 25 = 975 unscrolled and 975 -
// 850 = 125 at the end, the same place it has in a short stack.
INSTANTIATE_TEST_SUITE_P(Stacks, LayerListGeometryTest,
                         ::testing::Values(GeometryCase{1, 0, 0, false, 0, 125, 125},
                                           GeometryCase{1, 50, 0, false, 0, 125, 125},  // no scrolling: offset 0
                                           GeometryCase{6, 0, 0, false, 0, 125, 0},
                                           GeometryCase{7, 0, 25, true, 0, 150, 0},     // the bottom row below the list
                                           GeometryCase{7, 25, 25, true, 25, 125, -25},
                                           GeometryCase{7, 100, 25, true, 25, 125, -25},  // clamped to M
                                           GeometryCase{40, 0, 850, true, 0, 975, 0},
                                           GeometryCase{40, 850, 850, true, 850, 125, -850}));

// A line is one row, 25, and a page is two, 50. The thumb value is an absolute offset rather than
// a distance. Every result is kept between 0 and M.
TEST(LayerListScrollTest, LinesPagesAndThumbStayWithinTheStack) {
  struct Case {
    int layers;
    int offset;
    ListScroll action;
    // Counts for the Thumb action; the other cases pass 0.
    int thumb;
    int expected;
  };
  // Clamping at work: 840 + 50 = 890 is cut to 850, seven layers allow just 25 of a 50 page, and
  // six layers do not scroll at all.
  const Case cases[] = {
      {40, 0, ListScroll::LineDown, 0, 25},    {40, 0, ListScroll::PageDown, 0, 50},
      {40, 100, ListScroll::LineUp, 0, 75},    {40, 100, ListScroll::PageUp, 0, 50},
      {40, 0, ListScroll::LineUp, 0, 0},       {40, 840, ListScroll::PageDown, 0, 850},
      {40, 0, ListScroll::Thumb, 9999, 850},   {40, 300, ListScroll::Thumb, 130, 130},
      {7, 0, ListScroll::PageDown, 0, 25},     {6, 0, ListScroll::LineDown, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LayerListGeometry(c.layers, c.offset).Scrolled(c.action, c.thumb), c.expected)
        << c.layers << " layers from " << c.offset;
}

// Columns depend on x alone: below 40 is visibility, 40 to 59 the link box, from 60 on the name. A
// point that hits no row gives position 0 and column None, whatever its x.
TEST(LayerListHitTest, PointsMapToPositionsAndColumns) {
  struct Case {
    int layers;
    int offset;
    int x;
    int y;
    int position;
    LayerColumn column;
  };
  // Past six layers the position is layers - (y + offset) / 25 in whole numbers. With 40 layers at
  // offset 0, y 149 gives 40 - 5 = 35; at offset 850, y 0 gives 40 - 34 = 6. For three layers the
  // rows start at y 75, so 80 hits the top one and 10 hits nothing.
  const Case cases[] = {
      {1, 0, 10, 130, 1, LayerColumn::Visibility},
      {1, 0, 10, 125, 1, LayerColumn::Visibility},  // a row's top line is its own
      {1, 0, 10, 124, 0, LayerColumn::None},        // above the only row
      {1, 0, 10, 149, 1, LayerColumn::Visibility},
      {3, 0, 39, 80, 3, LayerColumn::Visibility},
      {3, 0, 40, 80, 3, LayerColumn::Link},
      {3, 0, 59, 100, 2, LayerColumn::Link},
      {3, 0, 60, 149, 1, LayerColumn::Name},
      {3, 0, 190, 149, 1, LayerColumn::Name},
      {3, 0, 100, 10, 0, LayerColumn::None},
      {6, 0, 70, 0, 6, LayerColumn::Name},
      {7, 0, 70, 0, 7, LayerColumn::Name},
      {7, 0, 70, 149, 2, LayerColumn::Name},
      {7, 25, 70, 149, 1, LayerColumn::Name},
      {40, 850, 10, 0, 6, LayerColumn::Visibility},
      {40, 0, 45, 149, 35, LayerColumn::Link},
  };
  for (const Case& c : cases) {
    const LayerHit hit = LayerListGeometry(c.layers, c.offset).HitTest(c.x, c.y);
    EXPECT_EQ(hit.position, c.position) << c.layers << " layers at " << c.x << "," << c.y;
    EXPECT_EQ(hit.column, c.column) << c.layers << " layers at " << c.x << "," << c.y;
  }
}

class LayerPaletteClickTest : public LayersFixture {
 protected:
  // The base SetUp comes first because the layers are added through what it prepares. The top
  // layer, position 3, starts as the current one.
  void SetUp() override {
    LayersFixture::SetUp();
    for (int i = 0; i < 3; ++i) layers[i] = AddFilled(0, 0, 4, 4, 0x000000FF, 100);
    MakeCurrent(layers[2]);
  }
  // Builds the rows anew from the manager, so a result taken before a click does not change with
  // it. Tests call this again after each click.
  std::vector<LayerRow> Rows() const { return LayerRows(manager, LayerListGeometry(manager.GetLayerCount(), 0)); }
  // Index i is the layer at position i + 1.
  LayerPtr layers[3];
};

// The returned rows run from the bottom layer up: rows[0] is position 1 at 125 and rows[2] the top
// layer at 75.
TEST_F(LayerPaletteClickTest, ThreeRowsFillTheLowerHalfTopLayerFirst) {
  const std::vector<LayerRow> rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].top, 125);
  EXPECT_EQ(rows[1].top, 100);
  EXPECT_EQ(rows[2].top, 75);
  EXPECT_TRUE(rows[2].current);
  EXPECT_FALSE(rows[0].current || rows[1].current);
  EXPECT_EQ(rows[0].type, LayerType::Pixel);
}

TEST_F(LayerPaletteClickTest, VisibilityTogglesWithoutAHistoryStep) {
  // Read after the set-up, so refreshes caused there do not count. Each of the two clicks must add
  // exactly one.
  const int refreshes = host.paletteRefreshes;
  EXPECT_TRUE(ClickLayerList(manager, {1, LayerColumn::Visibility}));
  EXPECT_FALSE(Rows()[0].visible);
  EXPECT_EQ(VisibilityText(Rows()[0].visible), QStringLiteral("隐藏"));
  EXPECT_TRUE(ClickLayerList(manager, {1, LayerColumn::Visibility}));
  EXPECT_TRUE(Rows()[0].visible);
  EXPECT_EQ(VisibilityText(true), QStringLiteral("显示"));
  EXPECT_TRUE(history.steps.empty());
  EXPECT_EQ(host.paletteRefreshes, refreshes + 2);
}

TEST_F(LayerPaletteClickTest, LinksJoinTheCurrentLayersGroupAndShowTheChain) {
  // The current layer's own link box does nothing.
  EXPECT_TRUE(ClickLayerList(manager, {3, LayerColumn::Link}));
  for (const LayerRow& row : Rows()) EXPECT_FALSE(row.linked);

  // The current layer and the clicked one form a group, so both rows show the chain and the middle
  // one does not.
  ClickLayerList(manager, {1, LayerColumn::Link});
  std::vector<LayerRow> rows = Rows();
  EXPECT_TRUE(rows[0].linked);
  EXPECT_FALSE(rows[1].linked);
  EXPECT_TRUE(rows[2].linked);

  // Seen from the unlinked middle layer, no row is in its group.
  ClickLayerList(manager, {2, LayerColumn::Name});
  // The link mark is relative to the current layer. Positions 1 and 3 are still linked here, but
  // no row shows it while the middle layer is current.
  EXPECT_EQ(manager.GetCurrentPosition(), 2);
  for (const LayerRow& row : Rows()) EXPECT_FALSE(row.linked);

  // Clicked again from the top layer, the bottom layer leaves: the group is gone.
  ClickLayerList(manager, {3, LayerColumn::Name});
  // Taking one of two members out would leave a group of one, so both links go.
  ClickLayerList(manager, {1, LayerColumn::Link});
  for (const LayerRow& row : Rows()) EXPECT_FALSE(row.linked);
  EXPECT_TRUE(history.steps.empty());
}

TEST_F(LayerPaletteClickTest, ClicksBesideTheRowsChangeNothing) {
  const int refreshes = host.paletteRefreshes;
  // Both misses are covered: a point above the short stack, which gives position 0, and a position
  // one past the top layer. Each returns false, without a refresh or a change of the current
  // layer.
  const LayerHit above = LayerListGeometry(3, 0).HitTest(100, 10);
  EXPECT_FALSE(ClickLayerList(manager, above));
  EXPECT_FALSE(ClickLayerList(manager, {4, LayerColumn::Name}));
  EXPECT_EQ(manager.GetCurrentPosition(), 3);
  EXPECT_EQ(host.paletteRefreshes, refreshes);
}

TEST(LayerPaletteOpacityTest, TypedTextsReadAsTheBoxReadsThem) {
  struct Case {
    const char* text;
    std::optional<int> value;
  };
  // Reading skips leading space, accepts a plus sign, takes the digits and ignores what follows
  // them, so "5x" gives 5. No value comes back for a text without digits, a minus sign even before
  // 0, or a number above 100, including one too large for an int.
  const Case cases[] = {
      {"5", 5},          {"50", 50},          {"100%", 100},         {"0", 0},    {"00", 0},
      {"05", 5},         {" 7", 7},           {"5x", 5},             {"+9", 9},   {"101", std::nullopt},
      {"", std::nullopt}, {"abc", std::nullopt}, {"-5", std::nullopt}, {"-0", std::nullopt},
      {"%", std::nullopt}, {"99999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseOpacityText(QString::fromUtf8(c.text)), c.value) << c.text;
  EXPECT_EQ(OpacityText(37), QStringLiteral("37%"));
  // Stepping changes the value by 1 and stops at both ends instead of wrapping.
  EXPECT_EQ(StepOpacity(100, true), 100);
  EXPECT_EQ(StepOpacity(0, false), 0);
  EXPECT_EQ(StepOpacity(50, true), 51);
}

TEST_F(LayerPaletteClickTest, FinishingRecordsOneStepOnlyAfterAChange) {
  // Focus passing through the box with the value unchanged records nothing.
  EXPECT_FALSE(FinishOpacity(manager, 100));
  EXPECT_TRUE(history.steps.empty());

  // Both calls pass false and leave no step, but the opacity from before the first of them, 100,
  // is remembered. That is why finishing at 50 counts as a change although the layer already shows
  // 50, and why the undo returns to 100 and not to 5.
  manager.SetLayerOpacity(5, false);
  manager.SetLayerOpacity(50, false);
  EXPECT_TRUE(FinishOpacity(manager, 50));
  ASSERT_EQ(history.steps.size(), 1u);
  EXPECT_EQ(history.steps[0]->Name(), QStringLiteral("设置图层不透明度"));
  EXPECT_EQ(layers[2]->GetOpacity(), 50);
  history.UndoNewest(manager);  // back to the opacity before the slider moved
  EXPECT_EQ(layers[2]->GetOpacity(), 100);
  // Puts the layer back at 50, the value the next step must record as its old one.
  history.RedoNewest(manager);

  // A value that differs counts without a preview.
  EXPECT_TRUE(FinishOpacity(manager, 20));
  EXPECT_EQ(history.steps.size(), 2u);
  history.UndoNewest(manager);
  EXPECT_EQ(layers[2]->GetOpacity(), 50);
}

}  // namespace
}  // namespace lumaro::testing
