// The Select menu's commands: the masks they leave, their history states and
// their messages, the enable rules, and undo and redo of each.
#include "SelectionFixture.h"
#include "selection/SelectionCommands.h"

namespace lumaro::testing {
namespace {

using SelectionCommandsTest = SelectionFixture;

// Both calls leave the same mask. The recorded code depends on whether a selection existed before,
// not on whether any value changed.
TEST_F(SelectionCommandsTest, SelectAllOnOnePixelThenAgainRecordsNewThenChanged) {
  Make(1, 1);
  ASSERT_TRUE(SelectAll(Doc()));
  EXPECT_EQ(Value(0, 0), 100);
  EXPECT_EQ(LastCode(), kNewSelection);
  ASSERT_TRUE(SelectAll(Doc()));
  EXPECT_EQ(LastCode(), kChangedSelection);
  EXPECT_EQ(LastRow(), QStringLiteral("全选"));
}

TEST_F(SelectionCommandsTest, DeselectThenReselectRestoresTheMaskUntilTheSizeChanges) {
  std::vector<uint8_t> values(6 * 4);
  // The values run from 0 to 92 in steps of 4 with no repeats, so a mask restored at the wrong
  // place or in the wrong order would differ.
  for (size_t i = 0; i < values.size(); ++i) values[i] = uint8_t(i * 4);
  Install({3, 2, 9, 6}, values);
  const std::vector<uint8_t> before = Values();
  // A selection exists but none has been removed yet, so there is nothing saved to bring back.
  EXPECT_FALSE(CanReselect(Doc()));
  ASSERT_TRUE(Deselect(Doc()));
  EXPECT_EQ(LastRow(), QStringLiteral("取消选区"));
  EXPECT_FALSE(CurrentSelection(Doc()));
  ASSERT_TRUE(CanReselect(Doc()));
  ASSERT_TRUE(Reselect(Doc()));
  EXPECT_EQ(Rect(), (CanvasRect{3, 2, 9, 6}));
  EXPECT_EQ(Values(), before);
  EXPECT_EQ(LastRow(), QStringLiteral("重新选择"));
  EXPECT_FALSE(CanReselect(Doc()));  // the saved selection went with the change
  ASSERT_TRUE(Deselect(Doc()));
  // The second Deselect saved a mask for a canvas 20 pixels wide. Once the width is 30 that mask
  // no longer fits, so the command is disabled and a direct call returns false as well.
  Doc().SetCanvasSize(30, 16);
  EXPECT_FALSE(CanReselect(Doc()));
  EXPECT_FALSE(Reselect(Doc()));
}

TEST_F(SelectionCommandsTest, InvertTwiceGivesTheValuesBackAndInvertOfEverythingDeselects) {
  Install({2, 2, 6, 5}, {37});
  const std::vector<uint8_t> before = Values();
  ASSERT_TRUE(InvertSelection(Doc()));
  EXPECT_EQ(Rect(), (CanvasRect{0, 0, 20, 16}));  // pixels outside the mask count as 0
  EXPECT_EQ(Value(0, 0), 100);
  // Each value v becomes 100 - v, here 100 - 37 = 63, so partly selected pixels stay partly
  // selected.
  EXPECT_EQ(Value(3, 3), 63);
  EXPECT_EQ(LastRow(), QStringLiteral("选区反选"));
  ASSERT_TRUE(InvertSelection(Doc()));
  // The values are compared but not the rectangle, because the first inversion spread the mask
  // over the whole canvas.
  EXPECT_EQ(Values(), before);
  ASSERT_TRUE(SelectAll(Doc()));
  ASSERT_TRUE(InvertSelection(Doc()));
  // Inverting 100 everywhere gives 0 everywhere, and an all-zero result is dropped instead of
  // being kept as an empty mask.
  EXPECT_FALSE(CurrentSelection(Doc()));
  EXPECT_EQ(LastRow(), QStringLiteral("取消选区"));
}

TEST_F(SelectionCommandsTest, FeatherUsesTheTentLengthAndWarnsWhenNothingStaysVisible) {
  // Amounts outside the range are clamped: -3 gives the length for 1, and 500 gives the length for
  // 100.
  EXPECT_EQ(FeatherLength(-3), 3);
  EXPECT_EQ(FeatherLength(1), 3);
  EXPECT_EQ(FeatherLength(2), 5);
  EXPECT_EQ(FeatherLength(100), 237);
  EXPECT_EQ(FeatherLength(500), 237);
  Install({8, 8, 9, 9}, {100});
  ASSERT_TRUE(FeatherSelection(Doc(), 1));
  // Weights 1 2 3 2 1: 100 x 3 / 9 = 33 in the row, 33 x 3 / 9 = 11 in the column.
  EXPECT_EQ(Value(8, 8), 11);
  EXPECT_EQ(Value(7, 8), 7);  // 33 x 2 / 9
  // The rectangle grows by the full length of 3 on each side, while the tent's weights reach only
  // 2 pixels, so the outermost ring holds zeros.
  EXPECT_EQ(Rect(), (CanvasRect{5, 5, 12, 12}));
  EXPECT_EQ(LastRow(), QStringLiteral("羽化"));
  // The highest value left is 11, below the 50 that counts as visible. The message is a warning,
  // and the feathered selection stays in place.
  EXPECT_EQ(prompt.texts, QStringList{QStringLiteral("羽化后选区将不可见!")});
}

TEST_F(SelectionCommandsTest, FeatherOfAnEmptyMaskDeselectsWithAMessage) {
  Install({2, 2, 6, 6}, {0});
  ASSERT_TRUE(FeatherSelection(Doc(), 5));
  EXPECT_FALSE(CurrentSelection(Doc()));
  EXPECT_EQ(LastRow(), QStringLiteral("取消选区"));
  EXPECT_EQ(prompt.texts, QStringList{QStringLiteral("选区中没有选择任何像素!")});
}

TEST_F(SelectionCommandsTest, ExpandAndContractStampADiscOfAmountMinusOne) {
  struct Case {
    bool expand;
    int amount;
    CanvasRect rect;
    // The expected number of pixels at 50 or more. Growing by 3 uses a disc of radius 2: the 8 x 6
    // block becomes 12 x 10, and each corner loses the 3 pixels whose squared distance exceeds 4.
    // Growing by 1 uses radius 0 and adds nothing. Shrinking by 1 still removes the border pixels
    // themselves, which leaves 6 x 4 = 24, and shrinking by 2 leaves 4 x 2 = 8.
    int64_t visible;
  };
  // A 8 x 6 block at (6, 5) with a partial edge value 60 (counts as inside).
  // The rectangle grows or shrinks by the amount; the disc reaches one pixel less.
  for (const Case c : {Case{true, 1, {5, 4, 15, 12}, 48}, Case{true, 3, {3, 2, 17, 14}, 10 * 12 - 4 * 3},
                       Case{false, 1, {7, 6, 13, 10}, 24}, Case{false, 2, {8, 7, 12, 9}, 8}}) {
    Install({6, 5, 14, 11}, {60});
    ASSERT_TRUE(c.expand ? ExpandSelection(Doc(), c.amount) : ContractSelection(Doc(), c.amount));
    EXPECT_EQ(Rect(), c.rect) << c.expand << " " << c.amount;
    EXPECT_EQ(CountValuesAtLeast(*CurrentSelection(Doc()), 50), c.visible) << c.expand << " " << c.amount;
    // The same count at a threshold of 1 proves that no value from 1 to 49 remains.
    EXPECT_EQ(CountValuesAtLeast(*CurrentSelection(Doc()), 1), c.visible);  // binarised
    EXPECT_EQ(LastRow(), c.expand ? QStringLiteral("扩展选区") : QStringLiteral("收缩选区"));
  }
  EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(SelectionCommandsTest, ContractByTooMuchDeselectsAndInvisibleResultsWarnFirst) {
  Install({0, 0, 10, 10}, {100});
  // Taking 5 from each side of a 10 x 10 rectangle leaves no width or height, so the selection is
  // removed.
  ASSERT_TRUE(ContractSelection(Doc(), 5));
  EXPECT_FALSE(CurrentSelection(Doc()));
  Install({0, 0, 10, 10}, {40});  // nothing at 50 or more
  ASSERT_TRUE(ExpandSelection(Doc(), 2));
  EXPECT_EQ(prompt.texts, QStringList{QStringLiteral("扩展选区后，选区将不可见!")});
  // The result is installed all the same, after the message.
  EXPECT_EQ(LastRow(), QStringLiteral("扩展选区"));
  EXPECT_TRUE(CurrentSelection(Doc()));
}

TEST_F(SelectionCommandsTest, LayerToSelectionTakesAlphaAsTheValue) {
  LayerPtr base = Doc().Layers().GetCurrentLayer();
  SetPixel(*base, 3, 4, {0, 0, 255, 50});
  ASSERT_TRUE(LayerToSelection(Doc()));
  EXPECT_EQ(Rect(), (CanvasRect{0, 0, 20, 16}));
  // Coverage and selection values share the scale 0 to 100, so alpha 50 is taken over unchanged.
  EXPECT_EQ(Value(3, 4), 50);
  EXPECT_EQ(Value(0, 0), 100);
  EXPECT_EQ(LastCode(), kNewSelection);
  EXPECT_EQ(LastRow(), QStringLiteral("将图层转换为选区"));
}

TEST_F(SelectionCommandsTest, StrokeWithoutSelectionPaintsTheOuterRingOfTheLayer) {
  ASSERT_TRUE(StrokeOutline(Doc(), 0x000000FF, 1, 0));
  const LayerPtr layer = Doc().Layers().GetCurrentLayer();
  EXPECT_EQ(layer->GetBounds(), (CanvasRect{0, 0, 20, 16}));
  // The lowest byte of the colour is red, and pixels store blue first, so it ends up third. Alpha
  // 0 replaces the opaque white of the layer; blending it would have changed nothing.
  EXPECT_EQ(PixelAt(*layer, 0, 0), (std::array<uint8_t, 4>{0, 0, 255, 0}));  // colour at alpha 0
  EXPECT_EQ(PixelAt(*layer, 19, 7), (std::array<uint8_t, 4>{0, 0, 255, 0}));
  // With a width of 1 the ring stays on the edge pixels, so the next pixel inwards keeps its
  // white.
  EXPECT_EQ(PixelAt(*layer, 1, 1), (std::array<uint8_t, 4>{255, 255, 255, 100}));
  EXPECT_EQ(LastRow(), QStringLiteral("描边"));
}

TEST_F(SelectionCommandsTest, StrokeAlongTheSelectionGrowsAnEmptyLayer) {
  ASSERT_TRUE(Doc().ChangeLayers([](LayerManager& layers) { return layers.NewLayer(); }));
  EXPECT_FALSE(CanStrokeOutline(Doc()));  // an empty layer needs a selection
  Install({5, 5, 9, 8}, {100});
  ASSERT_TRUE(StrokeOutline(Doc(), 0x00FF0000, 3, 80));
  const LayerPtr layer = Doc().Layers().GetCurrentLayer();
  EXPECT_EQ(layer->type, LayerType::Pixel);
  // A width of 3 means a disc of radius 1 around each border pixel, which pushes the layer's
  // bounds out by 1. The pixel (4, 5) is 1 away from (5, 5) and is painted, while (4, 4) is at
  // squared distance 2 and is not.
  EXPECT_EQ(layer->GetBounds(), (CanvasRect{4, 4, 10, 9}));  // the mask grown by 1
  EXPECT_EQ(PixelAt(*layer, 4, 5), (std::array<uint8_t, 4>{255, 0, 0, 80}));
  EXPECT_EQ(PixelAt(*layer, 4, 4), (std::array<uint8_t, 4>{0, 0, 0, 0}));  // outside the 3-pixel disc
}

TEST_F(SelectionCommandsTest, UndoAndRedoOfEachCommandRestoreTheExactMask) {
  using Command = std::function<bool(ImageDocument&)>;
  const std::vector<std::pair<const char*, Command>> commands{
      {"select all", [](ImageDocument& d) { return SelectAll(d); }},
      {"invert", [](ImageDocument& d) { return InvertSelection(d); }},
      {"feather", [](ImageDocument& d) { return FeatherSelection(d, 2); }},
      {"expand", [](ImageDocument& d) { return ExpandSelection(d, 2); }},
      {"contract", [](ImageDocument& d) { return ContractSelection(d, 1); }},
      {"deselect", [](ImageDocument& d) { return Deselect(d); }},
      {"layer", [](ImageDocument& d) { return LayerToSelection(d); }}};
  std::vector<uint8_t> values(7 * 5);
  // Since 101 is prime, the 35 values are all different and lie within 0 to 100.
  for (size_t i = 0; i < values.size(); ++i) values[i] = uint8_t((i * 37) % 101);
  for (const auto& [name, command] : commands) {
    // Each command starts from the same mask, whatever the one before it left behind.
    Install({4, 3, 11, 8}, values);
    const std::vector<uint8_t> before = Values();
    const CanvasRect rectBefore = Rect();
    ASSERT_TRUE(command(Doc())) << name;
    const std::vector<uint8_t> after = Values();
    const CanvasRect rectAfter = Rect();
    // Feathering and contracting lose information, so undo cannot recompute the old mask and has
    // to bring back the stored one. The result was copied before this step so that redo can be
    // checked against it.
    Undo();
    EXPECT_EQ(Values(), before) << name;
    EXPECT_EQ(Rect(), rectBefore) << name;
    Redo();
    EXPECT_EQ(Values(), after) << name;
    EXPECT_EQ(Rect(), rectAfter) << name;
  }
}

}  // namespace
}  // namespace lumaro::testing
