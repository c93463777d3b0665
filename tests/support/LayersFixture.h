#pragma once
// A layer stack on a store opened on the in-memory file system, with a host
// whose canvas and view the test sets and a history that records every step.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "FakeFileSystem.h"
#include "LayerPixels.h"
#include "ScriptedPrompt.h"
#include "layers/HistoryRecorder.h"
#include "layers/LayerManager.h"
#include "store/FileDynamicStore.h"
#include "store/StoreView.h"

namespace lumaro::testing {

class TestHost : public LayerHost {
 public:
  int CanvasWidth() const override { return width; }
  int CanvasHeight() const override { return height; }
  ViewGeometry View() const override { return view; }
  int DisplayWidth() const override { return displayWidth; }
  int DisplayHeight() const override { return displayHeight; }
  void SetDisplayRequest(int tag) override { displayRequest = tag; }
  void RefreshLayersPalette() override { ++paletteRefreshes; }
  void RefreshView() override { ++viewRefreshes; }
  void RefreshThumbnail() override { ++thumbnailRefreshes; }

  int width = 8;
  int height = 6;
  ViewGeometry view;
  int displayWidth = 64;
  int displayHeight = 48;
  int displayRequest = -1;
  int paletteRefreshes = 0;
  int viewRefreshes = 0;
  int thumbnailRefreshes = 0;
};

class RecordingHistory : public HistoryRecorder, public StepContext {
 public:
  void RecordStep(HistoryStepPtr step) override { steps.push_back(std::move(step)); }
  void ClearHeldLinks() override { ++clearHeldLinks; }
  // Undoes the newest recorded step on layers (the canvas keeps its size).
  void UndoNewest(LayerManager& layers) {
    manager_ = &layers;
    steps.back()->Undo(*this);
  }
  void RedoNewest(LayerManager& layers) {
    manager_ = &layers;
    steps.back()->Redo(*this);
  }
  // How many layers the newest step holds besides its own.
  int HeldByNewest() const {
    int count = 0;
    steps.back()->ForEachHeldLayer([&](const LayerPtr&) { ++count; });
    return count;
  }
  LayerManager& Layers() override { return *manager_; }
  void SetCanvas(int, int) override {}
  std::vector<HistoryStepPtr> steps;
  int clearHeldLinks = 0;

 private:
  LayerManager* manager_ = nullptr;
};

class LayersFixture : public ::testing::Test {
 public:
  void SetUp() override {
    fs.directories.insert(QStringLiteral("/scratch/"));
    ASSERT_EQ(store.Open(QStringLiteral("/scratch/")), 1);
  }

  // A 32-bit layer on top of the stack at (x, y), every pixel B, G, R, A.
  LayerPtr AddFilled(int x, int y, int w, int h, uint32_t colorRef, int alpha, int opacity = 100) {
    LayerPtr layer = manager.AppendLayer(w, h, LayerType::Pixel);
    EXPECT_TRUE(layer);
    layer->FillColor(colorRef, alpha, opacity, false);
    layer->SetPosition(x, y);
    return layer;
  }
  // A 1-bit layer of the canvas size with the given colour and mask bits set
  // at the listed canvas points.
  LayerPtr AddMask(LayerType type, uint32_t colorRef, const std::vector<std::pair<int, int>>& points,
                   int opacity = 100) {
    LayerPtr layer = manager.AppendLayer(host.width, host.height, type);
    EXPECT_TRUE(layer);
    layer->color = colorRef;
    layer->SetOpacity(opacity);
    for (auto [px, py] : points) SetBit(*layer, px, py);
    return layer;
  }
  // Selects exactly the layer given.
  void MakeCurrent(const LayerPtr& layer) { manager.SelectLayer(*layer, 0, 0); }

  FakeFileSystem fs;
  ScriptedPrompt prompt;
  FileDynamicStore store{fs};
  TestHost host;
  RecordingHistory history;
  LayerManager manager{store, host, &history};
};

}  // namespace lumaro::testing
