// Sequences of records, undos, redos, jumps, deletions and releases, with the
// rows, the current row and the scratch blocks in use checked after each step.
#include "HistoryFixture.h"

namespace lumaro::testing {
namespace {

enum class Act { Edit, Drag, Toggle, Jump, Delete, Release };

struct Row {
  Act act;
  int arg;  // Jump: the row; others: how many times
  int rows;
  int current;
  int blocks;  // blocks in use beyond those after opening
  int startView;
};

struct Scenario {
  const char* name;
  std::vector<Row> rows;
};

class ScenarioTest : public HistoryFixture, public ::testing::WithParamInterface<Scenario> {};

TEST_P(ScenarioTest, RowsAndBlocksAfterEachStep) {
  const int opened = Used();
  base.reset();  // the list and the history are the only holders
  int step = 0;
  for (const Row& row : GetParam().rows) {
    ++step;
    const int times = row.act == Act::Jump ? 1 : row.arg;
    for (int i = 0; i < times; ++i) {
      switch (row.act) {
        case Act::Edit:
          Edit(0x000000FF + uint32_t(i));
          break;
        case Act::Drag:
          Drag(manager.GetCurrentLayer(), 1, 2);
          break;
        case Act::Toggle:
          history.ToggleUndo();
          break;
        case Act::Jump:
          history.JumpTo(row.arg, 1);
          break;
        case Act::Delete:
          history.DeleteCurrentState();
          break;
        case Act::Release:
          history.ReleaseAll();
          break;
      }
    }
    SCOPED_TRACE(::testing::Message() << GetParam().name << " step " << step);
    EXPECT_EQ(history.GetStateCount(), row.rows);
    EXPECT_EQ(history.GetCurrentStateIndex(), row.current);
    EXPECT_EQ(Used() - opened, row.blocks);
    EXPECT_EQ(history.startView, row.startView);
  }
  EXPECT_TRUE(prompt.texts.isEmpty()) << prompt.texts.join(QStringLiteral(" | ")).toStdString();
}

// Blocks after opening: the base layer and the display layer. Every edit
// keeps the replaced layer in its state, so it adds one block until a state
// that is the last holder of a layer is dropped.
INSTANTIATE_TEST_SUITE_P(
    History, ScenarioTest,
    ::testing::Values(
        // 25 edits: the start row and the 20 latest; the base layer stays for the start row.
        Scenario{"overflow",
                 {{Act::Edit, 19, 20, 20, 19, 0},
                  {Act::Edit, 1, 20, 20, 20, 0},
                  {Act::Edit, 1, 20, 20, 21, 0},
                  {Act::Edit, 4, 20, 20, 21, 0},
                  {Act::Jump, 0, 20, 20, 21, 1},
                  {Act::Jump, 20, 20, 20, 21, 0},
                  {Act::Jump, 1, 20, 1, 21, 0}}},
        Scenario{"toggle",
                 {{Act::Edit, 2, 3, 3, 2, 0},
                  {Act::Toggle, 1, 3, 2, 2, 0},
                  {Act::Toggle, 1, 3, 3, 2, 0},
                  {Act::Jump, 2, 3, 2, 2, 0},
                  {Act::Toggle, 1, 3, 3, 2, 0}}},
        // Recording after two undos frees the two layers only they held.
        Scenario{"redo branch",
                 {{Act::Edit, 3, 4, 4, 3, 0},
                  {Act::Toggle, 1, 4, 3, 3, 0},
                  {Act::Jump, 2, 4, 2, 3, 0},
                  {Act::Edit, 1, 3, 3, 2, 0}}},
        Scenario{"coalescing",
                 {{Act::Drag, 3, 2, 2, 0, 0},
                  {Act::Edit, 1, 3, 3, 1, 0},
                  {Act::Drag, 2, 4, 4, 1, 0},
                  {Act::Toggle, 1, 4, 3, 1, 0},
                  {Act::Drag, 1, 4, 4, 1, 0}}},
        // Recording in the start view drops every state and the layers only they held.
        Scenario{"start view record",
                 {{Act::Edit, 2, 3, 3, 2, 0},
                  {Act::Jump, 0, 3, 3, 2, 1},
                  {Act::Edit, 1, 1, 1, 1, 0},
                  {Act::Toggle, 1, 1, 1, 1, 0}}},
        Scenario{"delete first state",
                 {{Act::Edit, 1, 2, 2, 1, 0},
                  {Act::Jump, 1, 2, 1, 1, 0},
                  {Act::Delete, 1, 0, -1, 0, 1},
                  {Act::Jump, 1, 0, -1, 0, 1},
                  {Act::Edit, 1, 1, 1, 1, 0}}},
        Scenario{"delete newest",
                 {{Act::Edit, 3, 4, 4, 3, 0},
                  {Act::Delete, 1, 3, 3, 2, 0},
                  {Act::Delete, 1, 2, 2, 1, 0},
                  {Act::Jump, 0, 2, 2, 1, 1},
                  {Act::Delete, 1, 1, 1, 0, 0}}},
        // Releasing in the start view restores the shown layers, then drops the rest.
        Scenario{"release",
                 {{Act::Edit, 3, 4, 4, 3, 0},
                  {Act::Jump, 0, 4, 4, 3, 1},
                  {Act::Release, 1, 0, -1, 0, 0},
                  {Act::Edit, 1, 1, 1, 1, 0},
                  {Act::Release, 1, 0, -1, 0, 0}}}),
    [](const ::testing::TestParamInfo<Scenario>& info) {
      std::string name = info.param.name;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

TEST_F(HistoryFixture, TwentyFiveStepsKeepTheStartRowAsOpened) {
  for (int i = 0; i < 25; ++i) Edit(0x000000FF);
  EXPECT_EQ(history.RowName(1), QStringLiteral("填充"));
  history.JumpTo(0, 1);
  ASSERT_EQ(manager.GetLayerCount(), 1);
  EXPECT_EQ(manager.GetLayerAt(1), base);
  EXPECT_EQ(PixelAt(*base, 0, 5), (std::array<uint8_t, 4>{0x10, 0x20, 0x30, 100}));
  history.JumpTo(20, 1);
  EXPECT_EQ(PixelAt(*manager.GetLayerAt(1), 0, 5), (std::array<uint8_t, 4>{0, 0, 0xFF, 100}));
}

TEST_F(HistoryFixture, ThreeDragsMakeOneMoveUndoneToTheFirstPosition) {
  base->SetPosition(3, 4);
  for (int i = 0; i < 3; ++i) Drag(base, 1, -1);
  ASSERT_EQ(history.GetStateCount(), 2);
  EXPECT_EQ(history.RowName(2), QStringLiteral("移动图层"));
  history.ToggleUndo();
  EXPECT_EQ(base->GetBounds(), (CanvasRect{3, 4, 11, 10}));
  history.ToggleUndo();
  EXPECT_EQ(base->GetBounds(), (CanvasRect{6, 1, 14, 7}));
}

TEST_F(HistoryFixture, MovesUpJoinOneStateAndWalkBack) {
  NewLayer(0x1);
  NewLayer(0x2);
  NewLayer(0x3);
  manager.SelectLayerAt(1);
  const std::vector<int> before = Ids();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(MoveCurrent(true));
  ASSERT_EQ(history.GetStateCount(), 5);
  EXPECT_EQ(history.StateAt(5).step->Index(), 3);
  EXPECT_EQ(history.RowName(5), QStringLiteral("上移图层"));
  const std::vector<int> after = Ids();
  history.JumpTo(4, 1);
  EXPECT_EQ(Ids(), before);
  EXPECT_EQ(manager.GetCurrentIndex(), 0);
  history.JumpTo(5, 1);
  EXPECT_EQ(Ids(), after);
  EXPECT_EQ(manager.GetCurrentIndex(), 3);
  EXPECT_TRUE(prompt.texts.isEmpty());
}

}  // namespace
}  // namespace lumaro::testing
