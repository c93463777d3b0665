// Edit and patch transactions: commit, cancel, nesting and their errors.
#include "LayersFixture.h"

namespace lumaro::testing {
namespace {

// Three layers of 4 by 3, with the middle one current: position 2, index 1. Its offset, opacity of
// 70 and serial differ from its neighbours', so a test can see what a copy takes over.
class TransactionTest : public LayersFixture {
 protected:
  void SetUp() override {
    LayersFixture::SetUp();
    AddFilled(0, 0, 4, 3, 0x000000FF, 100);
    current = AddFilled(1, 2, 4, 3, 0x0000FF00, 100, 70);
    AddFilled(0, 0, 4, 3, 0x00FF0000, 100);
    current->serial = 42;
    MakeCurrent(current);
  }
  LayerPtr current;
};

// BeginEdit puts the copy into the list at the original's place and the manager holds the original
// until the end. The copy keeps the serial, position and opacity but has an id of its own.
TEST_F(TransactionTest, CommitPutsTheCopyInPlaceAndRecordsTheOldLayer) {
  LayerPtr copy = manager.BeginEdit();
  ASSERT_TRUE(copy);
  EXPECT_EQ(manager.IsEditing(), 1);
  EXPECT_EQ(manager.EditOriginal(), current);
  EXPECT_EQ(manager.GetLayerAt(2), copy);
  EXPECT_NE(copy->id, current->id);
  EXPECT_EQ(copy->serial, 42);
  EXPECT_EQ(copy->selected, 1);
  EXPECT_EQ(copy->GetOpacity(), 70);
  EXPECT_EQ(copy->GetBounds(), (CanvasRect{1, 2, 5, 5}));
  ASSERT_EQ(manager.CopyLayerContent(*copy, *current), 1);
  // The colour 0x0000FF00 has just its middle byte set, so the stored pixel is 0, 255, 0 with
  // coverage 100.
  EXPECT_EQ(PixelAt(*copy, 1, 2), (std::array<uint8_t, 4>{0, 255, 0, 100}));

  manager.EndEdit(1, QStringLiteral("色阶"));
  EXPECT_EQ(manager.IsEditing(), 0);
  EXPECT_FALSE(manager.EditOriginal());
  ASSERT_EQ(history.steps.size(), 1u);
  // The step keeps the original object itself, not a duplicate.
  EXPECT_EQ(history.steps[0]->Layer(), current);
  EXPECT_EQ(history.steps[0]->Index(), 1);
  EXPECT_EQ(history.steps[0]->Name(), QStringLiteral("色阶"));
  EXPECT_FALSE(history.steps[0]->PixelsBefore());  // the whole layer is kept
  EXPECT_EQ(host.thumbnailRefreshes, 1);

  manager.BeginEdit();
  // Ended without a name, the step gets the default one.
  manager.EndEdit(1);
  EXPECT_EQ(history.steps[1]->Name(), QStringLiteral("修改"));
}

TEST_F(TransactionTest, CancelPutsTheSameObjectBackAndFreesTheCopy) {
  const uint32_t blocksBefore = store.GetUsedCount();
  LayerPtr copy = manager.BeginEdit();
  ASSERT_TRUE(copy);
  EXPECT_EQ(store.GetUsedCount(), blocksBefore + 1);
  // The test's own pointer has to go first, or the copy's block would still be in use after the
  // cancel.
  copy.reset();
  manager.EndEdit(0);
  EXPECT_EQ(manager.GetLayerAt(2), current);
  EXPECT_EQ(store.GetUsedCount(), blocksBefore);
  EXPECT_TRUE(history.steps.empty());
  EXPECT_EQ(manager.IsEditing(), 0);
}

TEST_F(TransactionTest, EditRectMakesAPixelCopyOfTheRectangle) {
  // The arguments are left, top, right and bottom: 3 - (-2) = 5 wide and 4 - 1 = 3 high.
  LayerPtr copy = manager.BeginEditRect(-2, 1, 3, 4, LayerType::Pixel);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->type, LayerType::Pixel);
  EXPECT_EQ(copy->width, 5);
  EXPECT_EQ(copy->height, 3);
  EXPECT_EQ(copy->GetBounds(), (CanvasRect{-2, 1, 3, 4}));
  // Each transaction is ended before the next begins; otherwise the next call would count as
  // nested.
  manager.EndEdit(0);
  // An empty rectangle gives an Empty layer without a block, whatever type was asked for. It still
  // opens a transaction, unlike the inverted rectangle below, which returns null and leaves the
  // list alone.
  LayerPtr empty = manager.BeginEditRect(0, 0, 0, 0, LayerType::Text);
  EXPECT_EQ(empty->type, LayerType::Empty);
  EXPECT_EQ(empty->Block(), 0u);
  manager.EndEdit(0);
  EXPECT_FALSE(manager.BeginEditRect(3, 0, 1, 1, LayerType::Pixel));  // inverted rectangle
  EXPECT_EQ(manager.IsEditing(), 0);
  EXPECT_EQ(manager.GetLayerAt(2), current);
}

TEST_F(TransactionTest, NestedBeginForgetsTheFirstOriginal) {
  LayerPtr first = manager.BeginEdit();
  // By now the first copy is the current layer, so it becomes the original of the second edit. The
  // call shows a code but still goes ahead.
  LayerPtr second = manager.BeginEdit();
  EXPECT_EQ(prompt.texts, QStringList{QStringLiteral("程序内部出现错误! 1026")});
  EXPECT_EQ(manager.EditOriginal(), first);
  EXPECT_EQ(manager.GetLayerAt(2), second);
  manager.BeginEditRect(0, 0, 1, 1, LayerType::Pixel);
  EXPECT_TRUE(prompt.Saw(QStringLiteral("程序内部出现错误! 1025")));
}

// Each end call has its own code, and neither records a step nor touches the list.
TEST_F(TransactionTest, EndingWithoutATransactionShowsTheCode) {
  manager.EndEdit(1);
  manager.EndPatch(1);
  EXPECT_EQ(prompt.texts,
            (QStringList{QStringLiteral("程序内部出现错误! 1027"), QStringLiteral("程序内部出现错误! 1024")}));
  EXPECT_TRUE(history.steps.empty());
  EXPECT_EQ(manager.GetLayerAt(2), current);
}

TEST_F(TransactionTest, PatchCommitRecordsThePatchCancelFreesIt) {
  const uint32_t blocksBefore = store.GetUsedCount();
  // A patch is a separate layer of 4 - 1 = 3 by 3 - 1 = 2 pixels. It does not enter the list, so
  // the count stays 3, and it has no serial.
  LayerPtr patch = manager.BeginPatch(1, 1, 4, 3);
  ASSERT_TRUE(patch);
  EXPECT_EQ(patch->width, 3);
  EXPECT_EQ(patch->height, 2);
  EXPECT_EQ(patch->bitCount, 32);
  EXPECT_EQ(patch->serial, 0);
  EXPECT_EQ(manager.EditOriginal(), patch);
  EXPECT_EQ(manager.GetLayerCount(), 3);
  manager.EndPatch(1, QStringLiteral("画笔"));
  ASSERT_EQ(history.steps.size(), 1u);
  // The step refers to the patch as the pixels from before, with the index of the layer it belongs
  // to.
  EXPECT_EQ(history.steps[0]->PixelsBefore(), patch.get());
  EXPECT_EQ(history.steps[0]->Index(), 1);
  EXPECT_EQ(history.steps[0]->Name(), QStringLiteral("画笔"));
  // Step and test both hold the patch, so both must let go before the block count can fall back.
  history.steps.clear();
  patch.reset();
  EXPECT_EQ(store.GetUsedCount(), blocksBefore);  // freed with its last holder

  // The result is dropped on purpose: the manager is then the last holder, and the cancel alone
  // must free the block.
  manager.BeginPatch(0, 0, 2, 2);
  EXPECT_EQ(store.GetUsedCount(), blocksBefore + 1);
  manager.EndPatch(0);
  EXPECT_EQ(store.GetUsedCount(), blocksBefore);
  EXPECT_TRUE(history.steps.empty());
}

}  // namespace
}  // namespace lumaro::testing
