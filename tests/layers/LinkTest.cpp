// Link groups: joining, leaving, the 128-id limit, repair and transfer.
#include "LayersFixture.h"

namespace lumaro::testing {
namespace {

// Four layers with position 1 current; a toggle works on the pair of the current layer and the
// layer at the given position.
class LinkTest : public LayersFixture {
 protected:
  void SetUp() override {
    LayersFixture::SetUp();
    for (int i = 0; i < 4; ++i) AddFilled(0, 0, 2, 2, 0, 100);
    MakeCurrent(manager.GetLayerAt(1));
  }
  // Copies just the first linkCount ids, since what lies behind them in the list has no meaning.
  // The count must be within the list's size, so this is not for layers with a broken count.
  std::vector<int> Group(int position) {
    const Layer& layer = *manager.GetLayerAt(position);
    return std::vector<int>(layer.links.begin(), layer.links.begin() + layer.linkCount);
  }
  // Looked up at each call, because a committed edit gives the layer at a position a new id.
  int Id(int position) { return manager.GetLayerAt(position)->id; }
};

// A layer cannot be linked to itself, so no group of one arises.
TEST_F(LinkTest, ToggleOnTheCurrentLayerDoesNothing) {
  manager.ToggleLink(1);
  EXPECT_EQ(manager.GetLayerAt(1)->linkCount, 0);
}

TEST_F(LinkTest, JoiningWritesTheListIntoEveryMember) {
  manager.ToggleLink(3);
  manager.ToggleLink(2);
  // The list keeps the order of joining, not the stack order, and must be the same in every
  // member.
  const std::vector<int> group = {Id(1), Id(3), Id(2)};
  for (int position : {1, 2, 3}) EXPECT_EQ(Group(position), group) << position;
  EXPECT_EQ(manager.GetLayerAt(4)->linkCount, 0);
  EXPECT_EQ(manager.ValidateLinks(), 1);

  // Leaving a 3-member group keeps the order of the rest.
  manager.ToggleLink(3);
  EXPECT_EQ(manager.GetLayerAt(3)->linkCount, 0);
  EXPECT_EQ(Group(1), (std::vector<int>{Id(1), Id(2)}));
  EXPECT_EQ(Group(2), (std::vector<int>{Id(1), Id(2)}));
}

// The second toggle would leave the current layer alone in its group, so its count is cleared as
// well.
TEST_F(LinkTest, LeavingATwoMemberGroupDissolvesIt) {
  manager.ToggleLink(2);
  manager.ToggleLink(2);
  EXPECT_EQ(manager.GetLayerAt(1)->linkCount, 0);
  EXPECT_EQ(manager.GetLayerAt(2)->linkCount, 0);
}

TEST_F(LinkTest, JoiningFromAnotherTwoMemberGroupDissolvesThatGroup) {
  MakeCurrent(manager.GetLayerAt(3));
  manager.ToggleLink(4);  // group {3, 4}
  MakeCurrent(manager.GetLayerAt(1));
  // Leaving comes before joining: layer 4 would be left alone, so its count drops to 0, and layer
  // 1 had no group yet, so a new one starts with it.
  manager.ToggleLink(3);  // 3 leaves its group and joins 1
  EXPECT_EQ(manager.GetLayerAt(4)->linkCount, 0);
  EXPECT_EQ(Group(1), (std::vector<int>{Id(1), Id(3)}));
  EXPECT_EQ(Group(3), (std::vector<int>{Id(1), Id(3)}));
  EXPECT_EQ(manager.ValidateLinks(), 1);
}

TEST_F(LinkTest, TheHundredTwentyEighthIdIsAcceptedTheNextRefused) {
  while (manager.GetLayerCount() < 130) AddFilled(0, 0, 1, 1, 0, 100);
  // 127 toggles plus the current layer make 128 ids, which exactly fills the list. The next toggle
  // must be refused before anything is written, so both counts stay as they were.
  for (int position = 2; position <= 128; ++position) manager.ToggleLink(position);
  EXPECT_EQ(manager.GetLayerAt(1)->linkCount, 128);
  EXPECT_EQ(manager.GetLayerAt(128)->linkCount, 128);
  EXPECT_TRUE(prompt.texts.isEmpty());
  manager.ToggleLink(129);
  EXPECT_EQ(prompt.texts, QStringList{QStringLiteral("最多只能链接127个图层!")});
  EXPECT_EQ(manager.GetLayerAt(129)->linkCount, 0);
  EXPECT_EQ(manager.GetLayerAt(1)->linkCount, 128);
  EXPECT_EQ(manager.ValidateLinks(), 1);
}

TEST_F(LinkTest, BrokenGroupsAreClearedBeforeAToggle) {
  manager.ToggleLink(2);
  manager.GetLayerAt(2)->links[0] = 9999;  // lists no longer agree
  EXPECT_EQ(manager.ValidateLinks(), 0);
  // The toggle first finds the lists in disagreement, clears the groups, tells the history once to
  // clear the links it holds, and then links 1 and 3 from scratch. Layer 2 is therefore out of the
  // group.
  manager.ToggleLink(3);
  EXPECT_EQ(history.clearHeldLinks, 1);
  EXPECT_EQ(manager.GetLayerAt(2)->linkCount, 0);
  EXPECT_EQ(Group(1), (std::vector<int>{Id(1), Id(3)}));

  manager.GetLayerAt(4)->linkCount = -1;
  EXPECT_EQ(manager.ValidateLinks(), 0);
  EXPECT_TRUE(prompt.Saw(QStringLiteral("程序内部出现错误! 1021")));
  // The count has to be checked before the ids are walked, or reading would run past the 128
  // entries.
  manager.GetLayerAt(4)->linkCount = 500;  // more than a list can hold
  EXPECT_EQ(manager.ValidateLinks(), 0);
}

TEST_F(LinkTest, ACommittedEditHandsTheMembershipToTheCopy) {
  manager.ToggleLink(2);
  manager.ToggleLink(3);
  // Saved before the edit, since the layer at position 1 is the copy from BeginEdit on.
  const int oldId = Id(1);
  LayerPtr copy = manager.BeginEdit();
  manager.EndEdit(1, QString());
  EXPECT_NE(copy->id, oldId);
  // The copy's id replaces the old one in the same slot of every member's list, so the order of
  // the group is kept.
  const std::vector<int> group = {copy->id, Id(2), Id(3)};
  for (int position : {1, 2, 3}) EXPECT_EQ(Group(position), group) << position;
  EXPECT_EQ(manager.ValidateLinks(), 1);
}

}  // namespace
}  // namespace lumaro::testing
