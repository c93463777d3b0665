// Undo and redo of each kind of step, recorded the way the commands record them.
#include "HistoryFixture.h"
#include "layers/steps/CurveEditStep.h"
#include "layers/steps/DeleteLayerStep.h"
#include "layers/steps/GeometryStep.h"
#include "layers/steps/MergeStep.h"
#include "layers/steps/MoveLinkedStep.h"
#include "selection/steps/ChangeSelectionStep.h"
#include "selection/steps/NewSelectionStep.h"
#include "selection/steps/RemoveSelectionStep.h"

namespace lumaro::testing {
namespace {

// Rows count from 1, the opening, and these helpers go to the neighbouring row through JumpTo.
// Undo on row 1 would therefore ask for row 0, which is the start view and not an ordinary undo.
class StepCodesTest : public HistoryFixture {
 protected:
  void Record(HistoryStepPtr step) { history.RecordStep(std::move(step)); }
  void Undo() { history.JumpTo(history.GetCurrentStateIndex() - 1, 1); }
  void Redo() { history.JumpTo(history.GetCurrentStateIndex() + 1, 1); }
  // Gives a 3 x 2 mask of 8 bits that is not in the layer list. Placed at (1, 1) its bounds are
  // {1, 1, 4, 3}, so right and bottom lie one past the last pixel.
  LayerPtr MaskAt(int x, int y) {
    LayerPtr mask = manager.MakeLayer(3, 2, LayerType::Pixel, 8, false);
    mask->SetPosition(x, y);
    return mask;
  }
};

TEST_F(StepCodesTest, NewLayerAndDeleteLayer) {
  LayerPtr a = NewLayer(0x1);
  // Linking is not recorded as a row, so the undo below takes back the new layer itself and has to
  // clear the group on both sides.
  manager.ToggleLink(1);  // base joins a's group
  ASSERT_EQ(a->linkCount, 2);
  Undo();
  EXPECT_EQ(Ids(), std::vector<int>{base->id});
  EXPECT_EQ(base->selected, 1);
  EXPECT_EQ(base->linkCount, 0);
  EXPECT_EQ(a->linkCount, 0);
  Redo();
  EXPECT_EQ(Ids(), (std::vector<int>{base->id, a->id}));
  EXPECT_EQ(a->selected, 1);

  // Deleting the bottom layer and the middle one, as the delete command does.
  LayerPtr b = NewLayer(0x2);
  // The stack is base, a, b. Index 1 removes a, and index 0 then removes base from what is left,
  // so the second pass runs on the result of the first.
  for (int index : {1, 0}) {
    SCOPED_TRACE(index);
    const std::vector<int> before = Ids();
    LayerPtr gone = manager.GetLayerAt(index + 1);
    manager.ClearLinks();
    manager.RemoveLayer(gone->id);
    // After the removal this position belongs to the layer that was above the deleted one: b in
    // both passes.
    manager.SelectLayerAt(index + 1);
    Record(std::make_unique<DeleteLayerStep>(gone, index));
    const std::vector<int> after = Ids();
    Undo();
    EXPECT_EQ(Ids(), before);
    EXPECT_EQ(gone->selected, 1);
    EXPECT_EQ(manager.GetCurrentIndex(), index);
    Redo();
    EXPECT_EQ(Ids(), after);
    // Redo selects the layer below the deleted one, unlike the command above. For index 1 the
    // command left b current at index 1, while redo makes base current at index 0; for index 0
    // there is nothing below, so it stays 0.
    EXPECT_EQ(manager.GetCurrentIndex(), index > 0 ? index - 1 : 0);
  }
  EXPECT_EQ(history.RowName(5), QStringLiteral("删除图层"));
}

TEST_F(StepCodesTest, MovesOfTextLayersAndTheSelectionAndOpacity) {
  LayerPtr text = NewLayer(0, LayerType::Text);
  text->textX = 5;
  text->textY = 6;
  // The position of a text layer is kept in textX and textY, so the drag takes (5, 6) to (7, 9).
  // Undo and redo must each render the text again, hence the counts 1 and 2.
  Drag(text, 2, 3);
  Undo();
  EXPECT_EQ(text->textX, 5);
  EXPECT_EQ(text->textY, 6);
  EXPECT_EQ(host.textRenders, 1);
  Redo();
  EXPECT_EQ(text->textX, 7);
  EXPECT_EQ(host.textRenders, 2);

  LayerPtr mask = MaskAt(1, 1);
  manager.InstallSelection(mask);
  // The dragged layer is the installed selection, which makes the same kind of move appear under
  // the selection's row name.
  Drag(mask, 1, 1);
  EXPECT_EQ(history.RowName(history.GetStateCount()), QStringLiteral("移动选区"));
  Undo();
  EXPECT_EQ(mask->GetBounds(), (CanvasRect{1, 1, 4, 3}));

  SetOpacity(base, 40);
  // Joins the change to 40 in one row. The step keeps the first earlier value, so a single undo
  // goes back to 100 and not to 40.
  SetOpacity(base, 20);
  const int rows = history.GetStateCount();
  EXPECT_EQ(history.RowName(rows), QStringLiteral("设置图层不透明度"));
  Undo();
  EXPECT_EQ(base->GetOpacity(), 100);
  Redo();
  EXPECT_EQ(base->GetOpacity(), 20);
}

TEST_F(StepCodesTest, MoveWalksThatRunOutOfLayersReportTheirCode) {
  LayerPtr top = NewLayer(0x1);
  struct Case {
    bool up;
    LayerPtr layer;
    int index;
    int undoError;
    int redoError;
  };
  // A walk of five places cannot fit in a stack of two layers. Undoing an upward move walks down
  // and the reverse for a downward one, which is why the two directions have different codes.
  for (const Case& c : {Case{true, top, 1, 1009, 1010}, Case{false, base, 0, 1007, 1008}}) {
    Record(std::make_unique<RestackStep>(c.layer, c.index, c.up, 5));
    const std::vector<int> ids = Ids();
    prompt.Reset();
    Undo();
    Redo();
    // Exactly two texts are expected: a walk that fails reports once, not once for each place it
    // lacks.
    EXPECT_EQ(prompt.texts, (QStringList{QStringLiteral("程序内部出现错误! %1").arg(c.undoError),
                                         QStringLiteral("程序内部出现错误! %1").arg(c.redoError)}));
    EXPECT_EQ(Ids(), ids);
  }
}

TEST_F(StepCodesTest, ReplaceSwapsTheLayerAndItsGroupMembership) {
  LayerPtr a = NewLayer(0x1);
  manager.ToggleLink(1);
  // Edit puts a copy in a's place in the list and in its link group, so base must now name the
  // copy's id instead of a's.
  LayerPtr copy = Edit(0x00FF00FF);
  EXPECT_TRUE(base->LinksContain(copy->id));
  Undo();
  EXPECT_EQ(manager.GetLayerAt(2), a);
  EXPECT_EQ(a->selected, 1);
  EXPECT_TRUE(base->LinksContain(a->id));
  EXPECT_FALSE(base->LinksContain(copy->id));
  // The step holds whichever of the two layers is not in the list. After the undo that is the
  // copy, and the redo swaps it in again.
  EXPECT_EQ(history.StateAt(3).step->Layer(), copy);
  Redo();
  EXPECT_EQ(manager.GetLayerAt(2), copy);
  EXPECT_TRUE(base->LinksContain(copy->id));
  EXPECT_EQ(history.RowName(3), QStringLiteral("填充"));
}

TEST_F(StepCodesTest, SelectionStepsPutBackTheHeldMasks) {
  LayerPtr first = MaskAt(0, 0);
  LayerPtr second = MaskAt(2, 2);
  manager.InstallSelection(first);
  Record(std::make_unique<NewSelectionStep>(first, QString()));
  manager.InstallSelection(second);
  // A change of selection is recorded with the mask that was replaced, whereas the new selection
  // above is recorded with the mask just installed.
  Record(std::make_unique<ChangeSelectionStep>(first, QString()));
  manager.KeepForReselect(second, host.width, host.height);
  manager.InstallSelection(nullptr);
  Record(std::make_unique<RemoveSelectionStep>(second, QString()));
  EXPECT_EQ(history.RowName(2), QStringLiteral("SelectSection"));
  EXPECT_EQ(history.RowName(4), QStringLiteral("CancelSelectSection"));

  // Entry row - 1 is the selection expected at that row: none at the opening, then first, then
  // second, then none after the deselect.
  const LayerPtr shown[] = {nullptr, first, second, nullptr};
  // Starting from row 4, this undoes the three steps in turn and then redoes them, so both
  // directions of each step are covered.
  for (int row : {3, 2, 1, 2, 3, 4}) {
    history.JumpTo(row, 1);
    EXPECT_EQ(manager.Selection(), shown[row - 1]) << row;
    EXPECT_EQ(manager.HasSelection(), shown[row - 1] != nullptr);
  }
  // Dropping the deselect state forgets the mask Deselect kept.
  Undo();
  Edit(0x1);
  EXPECT_FALSE(manager.ReselectMask(host.width, host.height));
}

TEST_F(StepCodesTest, GeometrySwapsTheListAndTheCanvasSize) {
  LayerPtr a = NewLayer(0x1);
  // A copy of the list that shares ownership, so base and a outlive their removal below and can be
  // compared by pointer after the undo.
  const std::vector<LayerPtr> before = manager.Layers();
  LayerPtr cropped = manager.MakeLayer(4, 3, LayerType::Pixel, 32, false);
  LayerPtr croppedTop = manager.MakeLayer(4, 3, LayerType::Pixel, 32, false);
  manager.RemoveLayer(base->id);
  manager.RemoveLayer(a->id);
  manager.InsertLayer(0, cropped);
  manager.InsertLayer(1, croppedTop);
  manager.SelectLayerAt(1);
  // Written straight to the fields, which leaves sizeChanges alone; the count of 2 further down
  // comes from one undo and one redo.
  host.width = 4;
  host.height = 3;
  Record(std::make_unique<GeometryStep>(before, 8, 6, 0, QStringLiteral("画布大小"), true));
  Undo();
  EXPECT_EQ(manager.Layers(), before);
  EXPECT_EQ(host.width, 8);
  EXPECT_EQ(host.height, 6);
  Redo();
  EXPECT_EQ(manager.Layers(), (std::vector<LayerPtr>{cropped, croppedTop}));
  EXPECT_EQ(host.width, 4);
  EXPECT_EQ(host.sizeChanges, 2);
  EXPECT_EQ(manager.GetCurrentIndex(), 0);  // position min(index + 1, count)
}

TEST_F(StepCodesTest, CurveEditRestoresTheStoredCurve) {
  LayerPtr curve = NewLayer(0, LayerType::Curve);
  curve->anchors = {CurveAnchor{1, 2, 3, 4, 5, 6, 1}, CurveAnchor{7, 8, 9, 10, 11, 12, 2}};
  // The curve as it was before the edit: closed 0, filled 1 and the old colour. It has to be
  // copied here because the lines below change the layer in place.
  CurveBefore before{curve->anchors, 0, 1, 0x00112233};
  curve->anchors.push_back(CurveAnchor{20, 21, 22, 23, 24, 25, 3});
  curve->anchors[0].anchorX = 99;
  curve->closed = 1;
  curve->filled = 0;
  curve->color = 0x00445566;
  const std::vector<CurveAnchor> after = curve->anchors;
  // Makes another layer current, so that the check on curve->selected shows the undo selecting the
  // curve.
  manager.SelectLayerAt(1);
  const int blocks = Used();
  const int drops = host.handleDrops;
  Record(std::make_unique<CurveEditStep>(store, curve, 1, before));
  // Recording the step takes one block in the store for the curve data.
  EXPECT_EQ(Used(), blocks + 1);
  EXPECT_EQ(host.handleDrops, drops);  // a curve edit keeps the handles shown

  Undo();
  EXPECT_EQ(curve->anchors, before.anchors);
  EXPECT_EQ(curve->closed, 0);
  EXPECT_EQ(curve->filled, 1);
  EXPECT_EQ(curve->color, 0x00112233u);
  EXPECT_EQ(curve->selected, 1);
  Redo();
  EXPECT_EQ(curve->anchors, after);
  EXPECT_EQ(curve->color, 0x00445566u);
  EXPECT_EQ(host.curveRenders, 2);
  Undo();
  Edit(0x1);  // drops the curve state and its block, adds one layer copy
  EXPECT_EQ(Used(), blocks + 1);
  EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(StepCodesTest, PatchSwapsOnlyTheHeldPixels) {
  // A 3 x 2 patch at (6, 4) reaching one column past the layer's right edge.
  LayerPtr patch = manager.BeginPatch(6, 4, 9, 6);
  ASSERT_TRUE(patch);
  patch->SetPosition(6, 4);
  const std::array<uint8_t, 4> old{0x10, 0x20, 0x30, 100};
  const std::array<uint8_t, 4> painted{1, 2, 3, 50};
  // A coverage of 101 marks a patch pixel as not held, and undo and redo must leave the layer's
  // pixel there alone.
  const std::array<uint8_t, 4> notHeld{0, 0, 0, 101};
  for (int y = 4; y < 6; ++y)
    for (int x = 6; x < 9; ++x) SetPixel(*patch, x, y, notHeld);
  // (6, 4) and (7, 5) lie in the 8 x 6 layer and are painted there. (8, 5) is held by the patch
  // but lies past the layer's last column, 7.
  for (auto [x, y] : {std::pair{6, 4}, std::pair{7, 5}, std::pair{8, 5}}) {
    SetPixel(*patch, x, y, old);
    if (x < 8) SetPixel(*base, x, y, painted);
  }
  manager.EndPatch(1, QStringLiteral("画笔工具"));
  EXPECT_EQ(history.RowName(2), QStringLiteral("画笔工具"));
  Undo();
  EXPECT_EQ(PixelAt(*base, 6, 4), old);
  EXPECT_EQ(PixelAt(*base, 7, 5), old);
  // Undo exchanges the pixels, so the patch now carries the painted ones that redo will need.
  EXPECT_EQ(PixelAt(*patch, 7, 5), painted);
  EXPECT_EQ(PixelAt(*patch, 8, 5), old);  // outside the layer: kept
  EXPECT_EQ(PixelAt(*patch, 7, 4), notHeld);
  Redo();
  EXPECT_EQ(PixelAt(*base, 6, 4), painted);
  EXPECT_EQ(PixelAt(*base, 7, 5), painted);
  EXPECT_EQ(PixelAt(*base, 7, 4), old);
  EXPECT_EQ(PixelAt(*patch, 6, 4), old);
}

TEST_F(StepCodesTest, LinkedMovesSwapPositionsAndOffsetCurves) {
  LayerPtr text = NewLayer(0, LayerType::Text);
  LayerPtr curve = NewLayer(0, LayerType::Curve);
  curve->anchors = {CurveAnchor{1, 1, 2, 2, 3, 3, 1}};
  text->textX = 4;
  text->textY = 5;
  base->SetPosition(1, 1);
  // The command has moved every member by (2, 1) and recorded where they were.
  auto step = std::make_unique<MoveLinkedStep>(
      nullptr, 0, QString(),
      std::vector<MoveEntry>{{base->id, 1, 1, base}, {text->id, 4, 5, text}, {curve->id, 2, 1, curve}});
  base->SetPosition(3, 2);
  text->textX = 6;
  text->textY = 6;
  // Every anchor pair has moved by (2, 1): (1, 1) to (3, 2), (2, 2) to (4, 3) and (3, 3) to (5,
  // 4). The entry of a curve holds this offset, while those of base and text hold their earlier
  // positions.
  for (CurveAnchor& a : curve->anchors) a = CurveAnchor{3, 2, 4, 3, 5, 4, 1};
  Record(std::move(step));
  Undo();
  EXPECT_EQ(base->GetBounds(), (CanvasRect{1, 1, 9, 7}));
  EXPECT_EQ(std::pair(text->textX, text->textY), std::pair(4, 5));
  EXPECT_EQ(curve->anchors[0], (CurveAnchor{1, 1, 2, 2, 3, 3, 1}));
  Redo();
  EXPECT_EQ(base->GetBounds(), (CanvasRect{3, 2, 11, 8}));
  EXPECT_EQ(std::pair(text->textX, text->textY), std::pair(6, 6));
  EXPECT_EQ(curve->anchors[0], (CurveAnchor{3, 2, 4, 3, 5, 4, 1}));
  EXPECT_EQ(history.RowName(4), QStringLiteral("移动链接图层"));
}

TEST_F(StepCodesTest, MergeTakesOutTheResultAndPutsBackTheSources) {
  LayerPtr a = NewLayer(0x1);
  LayerPtr b = NewLayer(0x2);
  LayerPtr c = NewLayer(0x3);
  const std::vector<int> before = Ids();
  // Merging a and c with c current: one non-member (b) and the base below.
  LayerPtr merged = manager.MakeLayer(8, 6, LayerType::Pixel, 32, true);
  manager.RemoveLayer(a->id);
  manager.RemoveLayer(c->id);
  manager.InsertLayer(2, merged);
  manager.SelectLayer(*merged, 0, 0);
  // The sources carry their indexes in the list before the merge. Undo takes merged out of base,
  // b, merged, then a goes in at 1 and c at 3; the lower index must come first, as index 3 does
  // not exist until a is back.
  Record(std::make_unique<MergeStep>(merged, 2, std::vector<MergeSource>{{a, 1}, {c, 3}}));
  EXPECT_EQ(a->mergeIndex, 1);
  const std::vector<int> after = Ids();
  Undo();
  EXPECT_EQ(Ids(), before);
  EXPECT_EQ(c->selected, 1);
  Redo();
  EXPECT_EQ(Ids(), after);
  EXPECT_EQ(merged->selected, 1);
  EXPECT_EQ(history.RowName(5), QStringLiteral("合并图层"));
}

TEST_F(StepCodesTest, StartViewParksTheShownDocument) {
  LayerPtr a = NewLayer(0x1);
  manager.ToggleLink(1);
  SetOpacity(base, 30);
  LayerPtr mask = MaskAt(1, 1);
  manager.InstallSelection(mask);
  Record(std::make_unique<NewSelectionStep>(mask, QString()));
  // The width differs from the opened 8, so entering and leaving the start view must each change
  // the canvas size.
  host.width = 10;  // as after a size change
  const int pauses = host.pauses;

  history.JumpTo(0, 1);
  EXPECT_EQ(Ids(), std::vector<int>{base->id});
  EXPECT_EQ(base->GetOpacity(), 100);
  EXPECT_EQ(base->selected, 1);
  EXPECT_FALSE(manager.Selection());
  EXPECT_EQ(host.width, 8);
  EXPECT_EQ(base->linkCount, 0);  // entering the start row dissolves every group
  EXPECT_EQ(a->linkCount, 0);
  EXPECT_GT(host.pauses, pauses);
  // Each pause must be matched by a resume, or the host would stay paused after the jump.
  EXPECT_EQ(host.pauses, host.resumes);
  // The start view leaves the recorded rows in place, so row 4 can still be shown afterwards.
  EXPECT_EQ(history.GetStateCount(), 4);

  history.JumpTo(4, 1);
  EXPECT_EQ(Ids(), (std::vector<int>{base->id, a->id}));
  EXPECT_EQ(base->GetOpacity(), 30);
  EXPECT_EQ(a->selected, 1);
  EXPECT_EQ(base->selected, 0);
  EXPECT_EQ(manager.Selection(), mask);
  EXPECT_EQ(host.width, 10);
  EXPECT_EQ(host.sizeChanges, 2);
  EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(StepCodesTest, CommandsAndTheDirtyFlag) {
  EXPECT_FALSE(host.modified);
  EXPECT_FALSE(history.CanToggleUndo());
  Edit(0x1);
  EXPECT_TRUE(host.modified);
  Edit(0x2);
  EXPECT_TRUE(history.CanToggleUndo());
  EXPECT_TRUE(history.NewestIsCurrent());
  EXPECT_TRUE(history.CanStepBack());
  EXPECT_FALSE(history.CanStepForward());
  history.StepBack();
  EXPECT_EQ(history.GetCurrentStateIndex(), 2);
  EXPECT_FALSE(history.NewestIsCurrent());
  history.StepBack();
  EXPECT_FALSE(history.CanStepBack());  // the commands never reach the start row
  history.StepBack();
  EXPECT_EQ(history.GetCurrentStateIndex(), 1);
  host.busy = true;
  // While the host is busy both commands must do nothing, although a row to go forward to exists.
  history.StepForward();
  history.ToggleUndo();
  EXPECT_EQ(history.GetCurrentStateIndex(), 1);
  host.busy = false;
  history.StepForward();
  EXPECT_EQ(history.GetCurrentStateIndex(), 2);
}

TEST_F(StepCodesTest, DroppingAStateWithANegativeLayerIdIsReported) {
  LayerPtr odd = manager.MakeLayer(2, 2, LayerType::Pixel, 32, false);
  odd->id = -5;
  Record(std::make_unique<OpacityStep>(odd, 0, 100));
  // Leaves the state in the redo branch, so the next record drops it. The single expected text
  // shows that undoing it reports nothing more.
  Undo();
  Edit(0x1);
  EXPECT_EQ(prompt.texts, QStringList{QStringLiteral("程序内部出现错误! 1011")});
}

}  // namespace
}  // namespace lumaro::testing
