#pragma once
// A document on the in-memory file system for the selection's tests, with
// helpers that install a mask of given values and read the installed one.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FakeFileSystem.h"
#include "LayerPixels.h"
#include "ScriptedPrompt.h"
#include "document/ImageDocument.h"
#include "selection/SelectionMask.h"
#include "selection/steps/ChangeSelectionStep.h"
#include "selection/steps/NewSelectionStep.h"
#include "selection/steps/RemoveSelectionStep.h"
#include "selection/SetSelection.h"
#include "workspace/Workspace.h"

namespace lumaro::testing {

class SelectionFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    fs.directories.insert(QStringLiteral("/scratch/"));
    ASSERT_EQ(workspace.Store().Open(QStringLiteral("/scratch/")), 1);
    Make(20, 16);
  }
  void Make(int width, int height) {
    document = std::make_unique<ImageDocument>(workspace);
    ASSERT_EQ(document->CreateImage(workspace.NextDocumentNumber(), {width, height, 2834}), 1);
  }
  ImageDocument& Doc() { return *document; }

  // Installs a mask over rect whose values are given row by row (a single
  // value fills it), as a new selection.
  void Install(const CanvasRect& rect, const std::vector<uint8_t>& values) {
    LayerPtr mask = NewMaskRecord(Doc().Layers(), rect);
    ASSERT_TRUE(mask);
    const MaskPixels pixels(*mask);
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.left; x < rect.right; ++x)
        pixels.Row(y)[x - rect.left] =
            values.size() == 1 ? values[0] : values[size_t((y - rect.top) * rect.Width() + (x - rect.left))];
    SetSelection(Doc(), mask, CurrentSelection(Doc()) ? kChangedSelection : kNewSelection);
  }
  // The selection values of the whole document, row by row (0 without a selection).
  std::vector<uint8_t> Values() {
    std::vector<uint8_t> out(size_t(Doc().Width()) * size_t(Doc().Height()), 0);
    const LayerPtr mask = CurrentSelection(Doc());
    if (!mask) return out;
    const MaskPixels pixels(*mask);
    for (int y = 0; y < Doc().Height(); ++y)
      for (int x = 0; x < Doc().Width(); ++x) out[size_t(y * Doc().Width() + x)] = pixels.At(x, y);
    return out;
  }
  uint8_t Value(int x, int y) {
    const LayerPtr mask = CurrentSelection(Doc());
    return mask ? MaskPixels(*mask).At(x, y) : 0;
  }
  CanvasRect Rect() {
    const LayerPtr mask = CurrentSelection(Doc());
    return mask ? MaskRect(*mask) : CanvasRect{};
  }
  QString LastRow() { return Doc().HistoryRows().back(); }
  // What the newest state did to the selection: kNewSelection,
  // kChangedSelection or kRemovedSelection; 0 for any other change.
  int LastCode() {
    const History& history = Doc().GetHistory();
    if (history.GetStateCount() == 0) return 0;
    const HistoryStep* step = history.StateAt(history.GetStateCount()).step.get();
    if (dynamic_cast<const NewSelectionStep*>(step)) return kNewSelection;
    if (dynamic_cast<const ChangeSelectionStep*>(step)) return kChangedSelection;
    if (dynamic_cast<const RemoveSelectionStep*>(step)) return kRemovedSelection;
    return 0;
  }
  void Undo() { Doc().GetHistory().JumpTo(Doc().GetHistory().GetCurrentStateIndex() - 1, 1); }
  void Redo() { Doc().GetHistory().JumpTo(Doc().GetHistory().GetCurrentStateIndex() + 1, 1); }

  FakeFileSystem fs;
  ScriptedPrompt prompt;
  Workspace workspace{fs};
  std::unique_ptr<ImageDocument> document;
};

}  // namespace lumaro::testing
