/*
 * Builds a small working document for history tests and makes changes to it the way the program
 * does, so undo and redo run against real layers and a real store. SetUp opens the store, creates
 * and fills the base layer, and then records the first state; tests build on that order. The
 * helpers change the manager's layers and record a matching step in the history, and steps that
 * must be undone by value take the old value before the change. One host object stands in for the
 * surrounding application and counts the calls it receives.
 */
#pragma once
// A document's layer stack and history on a store opened on the in-memory
// file system: one opaque base layer, the first state recorded as for an
// opened image, and helpers that make the changes the layer commands make.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "FakeFileSystem.h"
#include "LayerPixels.h"
#include "ScriptedPrompt.h"
#include "document/OpenStep.h"
#include "history/History.h"
#include "layers/steps/InsertLayerStep.h"
#include "layers/steps/MoveStep.h"
#include "layers/steps/OpacityStep.h"
#include "layers/steps/RestackStep.h"
#include "layers/LayerManager.h"
#include "store/FileDynamicStore.h"
#include "store/StoreView.h"

namespace lumaro::testing {

// Plays all four roles at once so that a test can read every effect from one place. The counters
// only grow, so tests compare them with an earlier reading.
class DocHost : public LayerHost, public HistoryHost, public RenderPause, public LayerRenderer {
 public:
  int CanvasWidth() const override { return width; }
  int CanvasHeight() const override { return height; }
  // The display size differs from the 8 x 6 canvas, so code that mixes the two up gives visibly
  // different results.
  int DisplayWidth() const override { return 16; }
  int DisplayHeight() const override { return 16; }
  void SetModified() override { modified = true; }
  void SetCanvasSize(int w, int h) override {
    width = w;
    height = h;
    ++sizeChanges;
  }
  void RefreshHistoryPalette() override { ++paletteRefreshes; }
  void RefreshViews() override { ++viewRefreshes; }
  void DropCurveHandles() override { ++handleDrops; }
  bool ToolBusy() const override { return busy; }
  // Returning itself makes the pauses and resumes of the display land in the counters below.
  RenderPause& DisplayPause() override { return *this; }
  void Pause() override { ++pauses; }
  void Resume() override { ++resumes; }
  void RenderText(Layer&) override { ++textRenders; }
  void RenderCurve(Layer&) override { ++curveRenders; }

  int width = 8;
  int height = 6;
  bool modified = false;
  bool busy = false;
  int sizeChanges = 0;
  int paletteRefreshes = 0;
  int viewRefreshes = 0;
  int handleDrops = 0;
  int pauses = 0;
  int resumes = 0;
  int textRenders = 0;
  int curveRenders = 0;
};

class HistoryFixture : public ::testing::Test {
 public:
  // The store has to be open before a layer can be created in it, and the base is filled before
  // RecordOpen so that the first state starts from the finished layer.
  void SetUp() override {
    fs.directories.insert(QStringLiteral("/scratch/"));
    ASSERT_EQ(store.Open(QStringLiteral("/scratch/")), 1);
    manager.SetHistory(&history);
    manager.SetRenderer(&host);
    ASSERT_EQ(manager.CreateBaseLayer(host.width, host.height), 1);
    base = manager.GetCurrentLayer();
    Fill(*base, 0x00102030, 100);
    RecordOpen();
  }

  void RecordOpen() {
    history.RecordStep(std::make_unique<OpenStep>(
        HistoryStart{manager.Layers(), manager.Selection(), host.width, host.height}, manager.GetCurrentIndex(),
        QString()));
  }

  static void Fill(Layer& layer, uint32_t colorRef, int alpha) { layer.FillColor(colorRef, alpha, layer.GetOpacity(), false); }

  // An edit of the current layer through an edit transaction: the
  // copy gets the old pixels with the colour written into one row.
  LayerPtr Edit(uint32_t colorRef, const QString& name = QStringLiteral("填充")) {
    // Fetched before BeginEdit, because the old layer is the source the copy is filled from.
    LayerPtr old = manager.GetCurrentLayer();
    LayerPtr copy = manager.BeginEdit();
    EXPECT_TRUE(copy);
    manager.CopyLayerContent(*copy, *old);
    // Only pixel layers with at least one row have a row 0 to write. The mapped view ends with
    // this block, before EndEdit closes the transaction.
    if (copy->type == LayerType::Pixel && copy->height > 0) {
      StoreView row = copy->MapRow(0);
      for (int i = 0; i < copy->width; ++i) {
        // The low byte of colorRef is red and pixels are stored blue first: 0x0000FF becomes 0, 0,
        // 255, 100.
        const uint8_t px[4] = {uint8_t(colorRef >> 16), uint8_t(colorRef >> 8), uint8_t(colorRef), 100};
        std::memcpy(row.data() + 4 * i, px, 4);
      }
    }
    manager.EndEdit(1, name);
    return copy;
  }

  // A new layer above the current one.
  LayerPtr NewLayer(uint32_t colorRef, LayerType type = LayerType::Pixel) {
    // Read before the insertion, since the step needs the position of the layer below the new one.
    const int index = manager.GetCurrentIndex();
    LayerPtr layer = type == LayerType::Pixel ? manager.MakeLayer(host.width, host.height, type, 32, true)
                                              : manager.MakeLayer(host.width, host.height, type, 1, true);
    EXPECT_TRUE(layer);
    if (type == LayerType::Pixel) Fill(*layer, colorRef, 100);
    manager.InsertLayer(index + 1, layer);
    manager.SelectLayer(*layer, 0, 0);
    const InsertLayerStep::Kind kind = type == LayerType::Text    ? InsertLayerStep::Kind::NewText
                                       : type == LayerType::Curve ? InsertLayerStep::Kind::NewCurve
                                                                  : InsertLayerStep::Kind::NewLayer;
    history.RecordStep(std::make_unique<InsertLayerStep>(kind, layer, index));
    return layer;
  }

  // The move tool dragging the current layer by (dx, dy).
  void Drag(const LayerPtr& layer, int dx, int dy) {
    // The step is built first because it must hold the position from before the drag. Text layers
    // move by textX and textY, the others by x and y.
    auto step = std::make_unique<MoveStep>(layer, 0, layer->type == LayerType::Text ? layer->textX : layer->x,
                                           layer->type == LayerType::Text ? layer->textY : layer->y);
    if (layer->type == LayerType::Text) {
      layer->textX += dx;
      layer->textY += dy;
    } else {
      layer->SetPosition(layer->x + dx, layer->y + dy);
    }
    history.RecordStep(std::move(step));
  }

  // Moves the current layer one place up or down.
  bool MoveCurrent(bool up) {
    const int from = manager.GetCurrentIndex();
    const int to = up ? from + 1 : from - 1;
    // At either end of the stack nothing moves and no step is recorded: with two layers and index
    // 1 current, up gives 2 and is refused.
    if (to < 0 || to >= manager.GetLayerCount()) return false;
    // GetLayerAt is given from + 1 because it counts from one, unlike the index from
    // GetCurrentIndex.
    LayerPtr layer = manager.RemoveLayer(manager.GetLayerAt(from + 1)->id);
    manager.InsertLayer(to, layer);
    history.RecordStep(std::make_unique<RestackStep>(layer, to, up, 1));
    return true;
  }

  void SetOpacity(const LayerPtr& layer, int value) {
    // Captures the old opacity before it is overwritten; built afterwards, the step would restore
    // the new value.
    auto step = std::make_unique<OpacityStep>(layer, 0, layer->GetOpacity());
    layer->SetOpacity(value);
    history.RecordStep(std::move(step));
  }

  // The layer ids of the list, bottom first.
  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (const LayerPtr& layer : manager.Layers()) ids.push_back(layer->id);
    return ids;
  }
  // Lets a test compare the store's use before and after steps are dropped.
  int Used() const { return int(store.GetUsedCount()); }

  // The order of these members matters: each is built from those above it, and destruction runs in
  // reverse, so the history goes before the manager and the manager before the store.
  FakeFileSystem fs;
  ScriptedPrompt prompt;
  FileDynamicStore store{fs};
  DocHost host;
  LayerManager manager{store, host, nullptr};
  History history{manager, host};
  LayerPtr base;
};

}  // namespace lumaro::testing
