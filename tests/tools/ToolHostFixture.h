#pragma once
// A document on a scratch store in memory, shown by a fake view that the
// workspace's tool host is attached to, with helpers that send it pointer
// events.
#include <gtest/gtest.h>

#include "FakeFileSystem.h"
#include "ScriptedPrompt.h"
#include "ToolFakes.h"
#include "document/ImageDocument.h"
#include "tools/ToolHost.h"
#include "workspace/Workspace.h"

namespace lumaro::testing {

// A view of a width x height picture at 100 % from the client area's
// top-left pixel: client and document pixels coincide.
inline CanvasViewGeometry FullSizeView(int width, int height) {
  CanvasViewGeometry view;
  view.zoom = 1.0f;
  view.clientWidth = width;
  view.clientHeight = height;
  view.imageRect = {0, 0, width, height};
  view.visibleRect = {0, 0, width, height};
  return view;
}

class ToolHostFixture : public ::testing::Test {
 protected:
  // A white document of width x height shown as the geometry says, at 100 %.
  ToolHostFixture(int width, int height, CanvasViewGeometry shown) : view(shown) {
    fs.directories.insert(QStringLiteral("/scratch/"));
    EXPECT_EQ(workspace.Store().Open(QStringLiteral("/scratch/")), 1);
    EXPECT_EQ(document.CreateImage(1, {width, height, 2835}), 1);
    view.geometry.document = &document;
    view.zoom = 1.0f;
    host.SetFrame(&frame);
    host.AttachDocument(&document, &view, false);
  }
  // The host lets go of the document and the frame before they go.
  ~ToolHostFixture() override {
    host.AttachDocument(nullptr, nullptr, false);
    host.SetFrame(nullptr);
  }
  ToolInput At(int flags, int x, int y) const { return ToolInput{flags, {x, y}, view.Geometry()}; }
  // A press, one move and the release.
  void Drag(PixelPoint from, PixelPoint to, int flags = 0) {
    host.OnToolMouseDown(At(kInputLeftButton | flags, from.x, from.y));
    host.OnToolMouseMove(At(kInputLeftButton | flags, to.x, to.y));
    host.OnToolMouseUp(At(flags, to.x, to.y));
  }

  FakeFileSystem fs;
  ScriptedPrompt prompt;
  Workspace workspace{fs};
  ImageDocument document{workspace};
  FakeView view;
  FakeFrame frame;
  ToolHost& host = workspace.toolHost;
};

}  // namespace lumaro::testing
