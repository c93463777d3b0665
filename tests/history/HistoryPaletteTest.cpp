// The history palette's rules against a real history: the rows and the one
// the document shows, the row a click hits and the jump it makes, the list
// that scrolls to the newest row, and deleting the current state.
#include "HistoryFixture.h"
#include "history/HistoryPaletteRules.h"

namespace lumaro::testing {
namespace {

class HistoryPaletteTest : public HistoryFixture {
 protected:
  std::vector<QString> Texts() const {
    std::vector<QString> texts;
    for (const HistoryRow& row : HistoryRows(history)) texts.push_back(row.text);
    return texts;
  }
  int Highlighted() const {
    int shown = -1;
    for (const HistoryRow& row : HistoryRows(history))
      if (row.shown) shown = row.row;
    return shown;
  }
};

TEST(HistoryListGeometryTest, ClicksMapToRows) {
  struct Case {
    int states;
    int offset;
    int y;
    int row;
  };
  const Case cases[] = {
      {2, 0, 0, -1},   // the line above the start row
      {2, 0, 1, 0},    {2, 0, 25, 0},  // on the line between two rows: the upper one
      {2, 0, 26, 1},   {2, 0, 75, 2},  {2, 0, 76, -1},  // below the last row
      {5, 25, 0, 0},   {5, 25, 1, 1},  {5, 50, 99, 5},
      {3, 40, 30, 1},  // four rows do not scroll: the offset is 0
  };
  for (const Case& c : cases)
    EXPECT_EQ(HistoryListGeometry(c.states, c.offset).RowAt(c.y), c.row)
        << c.states << " states, offset " << c.offset << ", y " << c.y;
}

TEST(HistoryListGeometryTest, ScrollsFromFiveRows) {
  EXPECT_FALSE(HistoryListGeometry(3, 0).Scrolls());
  EXPECT_EQ(HistoryListGeometry(3, 0).MaxOffset(), 0);
  EXPECT_TRUE(HistoryListGeometry(4, 0).Scrolls());
  EXPECT_EQ(HistoryListGeometry(4, 0).MaxOffset(), 25);
  EXPECT_EQ(HistoryListGeometry(20, 999).Offset(), 425);
  const HistoryListGeometry twenty(20, 100);
  EXPECT_EQ(twenty.Scrolled(ListScroll::LineDown, 0), 125);
  EXPECT_EQ(twenty.Scrolled(ListScroll::PageUp, 0), 50);
  EXPECT_EQ(twenty.Scrolled(ListScroll::Thumb, 600), 425);
  EXPECT_EQ(HistoryListGeometry(20, 25).Scrolled(ListScroll::PageUp, 0), 0);
}

TEST_F(HistoryPaletteTest, RowsNameTheStatesAndHighlightTheShownOne) {
  Edit(0x0000FF, QStringLiteral("填充"));
  NewLayer(0x00FF00);
  const std::vector<QString> expected = {QStringLiteral("●开始:  打开新图像"), QStringLiteral("打开图像文件"),
                                         QStringLiteral("填充"), QStringLiteral("新建图层")};
  EXPECT_EQ(Texts(), expected);
  EXPECT_EQ(Highlighted(), 3);
  EXPECT_EQ(HistoryRows(history)[2].top, 50);

  EXPECT_TRUE(ClickHistoryList(history, 30, false));  // row 1
  EXPECT_EQ(Highlighted(), 1);
  EXPECT_EQ(manager.GetLayerCount(), 1);
  EXPECT_TRUE(ClickHistoryList(history, 10, false));  // the start row
  EXPECT_TRUE(history.InStartView());
  EXPECT_EQ(Highlighted(), 0);
  // The shown row again only refreshes.
  const int refreshes = host.paletteRefreshes;
  EXPECT_TRUE(ClickHistoryList(history, 10, false));
  EXPECT_EQ(Highlighted(), 0);
  EXPECT_GT(host.paletteRefreshes, refreshes);

  // Nothing while a gesture runs.
  EXPECT_FALSE(ClickHistoryList(history, 80, true));
  EXPECT_EQ(Highlighted(), 0);
  EXPECT_TRUE(ClickHistoryList(history, 80, false));
  EXPECT_EQ(Highlighted(), 3);
  EXPECT_EQ(manager.GetLayerCount(), 2);
}

TEST_F(HistoryPaletteTest, RecordingRefreshesAndScrollsTheNewestRowIntoView) {
  int refreshes = host.paletteRefreshes;
  for (int i = 0; i < 25; ++i) {
    Edit(0x000010 + uint32_t(i), QStringLiteral("填充"));
    EXPECT_GT(host.paletteRefreshes, refreshes);
    refreshes = host.paletteRefreshes;
  }
  const std::vector<HistoryRow> rows = HistoryRows(history);
  ASSERT_EQ(rows.size(), 21u);
  EXPECT_EQ(history.scrollOffset, 425);
  EXPECT_EQ(rows.back().top + kPaletteRowHeight, HistoryListGeometry::kHeight);
  EXPECT_TRUE(rows.back().shown);

  EXPECT_EQ(HistoryListGeometry(20, history.scrollOffset).Scrolled(ListScroll::PageUp, 0), 375);
  // Scrolled to the top, a click at y 30 is row 1.
  history.scrollOffset = 0;
  EXPECT_TRUE(ClickHistoryList(history, 30, false));
  EXPECT_EQ(Highlighted(), 1);
}

TEST_F(HistoryPaletteTest, DeleteAsksAndTrimsFromTheCurrentState) {
  Edit(0x0000FF, QStringLiteral("填充"));
  Edit(0x00FF00, QStringLiteral("描边"));
  Edit(0xFF0000, QStringLiteral("渐变"));
  // Five rows: the list is scrolled by 25 to show the newest, so y 35 is row 2, "填充".
  EXPECT_EQ(history.scrollOffset, 25);
  ClickHistoryList(history, 35, false);
  EXPECT_EQ(Highlighted(), 2);

  // Not while a gesture runs: no question either.
  EXPECT_FALSE(DeleteHistoryState(history, true));
  EXPECT_TRUE(prompt.texts.isEmpty());

  prompt.Plan(kAnswerNo);
  EXPECT_FALSE(DeleteHistoryState(history, false));
  EXPECT_EQ(prompt.texts, QStringList{QStringLiteral("是否删除历史记录?")});
  EXPECT_EQ(prompt.requests[0].buttons, PromptButtons::YesNo);
  EXPECT_EQ(history.GetStateCount(), 4);

  // Yes: the current state and every later one go; the one before shows.
  EXPECT_TRUE(DeleteHistoryState(history, false));
  const std::vector<QString> expected = {QStringLiteral("●开始:  打开新图像"), QStringLiteral("打开图像文件")};
  EXPECT_EQ(Texts(), expected);
  EXPECT_EQ(Highlighted(), 1);

  // On the first state only the start row remains.
  EXPECT_TRUE(DeleteHistoryState(history, false));
  EXPECT_EQ(Texts(), std::vector<QString>{QStringLiteral("●开始:  打开新图像")});
  EXPECT_FALSE(ClickHistoryList(history, 30, false));
}

}  // namespace
}  // namespace lumaro::testing
