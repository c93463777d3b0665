/*
 * Gives tests a canvas view and a main window that need no screen. Requests from the tools are
 * noted in public fields as short texts, counters or last values, while questions are answered
 * from fields that the test sets beforehand. The texts pile up over a test, so a check on a single
 * step reads the last entry or clears the list first.
 */
#pragma once
// A canvas view and a main window for the tools, without windows: they write
// down what the tools ask of them.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/CanvasViewControl.h"
#include "tools/ToolFrame.h"
#include "tools/ToolDescriptors.h"

namespace lumaro::testing {

// The view as the host drives it: notes the cursors installed.
class FakeView : public CanvasViewControl {
 public:
  explicit FakeView(CanvasViewGeometry shown) : geometry(shown) {}
  // The separate zoom field replaces the one in the stored geometry, so a test changes the scale
  // by setting zoom alone, and the zoom passed to the constructor has no effect.
  CanvasViewGeometry Geometry() const override {
    CanvasViewGeometry view = geometry;
    view.zoom = zoom;
    return view;
  }
  void ZoomStepAt(PixelPoint at, bool in) override {
    calls.push_back(std::string(in ? "in " : "out ") + std::to_string(at.x) + "," + std::to_string(at.y));
  }
  // std::to_string writes six decimals for floating-point values: a zoom of 2 is noted as "zoom
  // 2.000000".
  void ZoomAt(float to, double x, double y, PixelPoint at) override {
    calls.push_back("zoom " + std::to_string(to) + " " + std::to_string(x) + "," + std::to_string(y) + " at " +
                    std::to_string(at.x) + "," + std::to_string(at.y));
  }
  void SetZoomMode(int mode) override { calls.push_back("mode " + std::to_string(mode)); }
  void ScrollTo(int x, int y) override { calls.push_back("scroll " + std::to_string(x) + "," + std::to_string(y)); }
  // Mixes place and sample size into the answer: 2,3 with size 1 gives 2031.
  uint32_t ScreenColour(PixelPoint at, int size) const override { return uint32_t(at.x * 1000 + at.y * 10 + size); }
  void InstallCursor(ToolCursorKind kind, const BrushCursorMask* brush) override {
    cursors.push_back(brush ? "brush " + std::to_string(brush->size) : "kind " + std::to_string(int(kind)));
  }
  void Redraw() override {}
  void TakeFocus() override { ++focused; }
  void Capture(bool on) override { captured = on; }
  CanvasViewGeometry geometry;
  float zoom = 4.0f;
  bool captured = false;
  std::vector<std::string> calls;
  std::vector<std::string> cursors;
  int focused = 0;
};

// The window side: notes the palette, panels, hints and colours.
class FakeFrame : public ToolFrame {
 public:
  void ShowPaletteTool(int id) override { palette = id; }
  void ShowToolPanels(int id) override { panels = DescribeTool(id).panels; }
  void RefreshToolOptions() override { ++refreshed; }
  void ShowToolHint(const QString& text) override { hint = text; }
  void ColoursChanged(uint32_t foreground, uint32_t background) override { colours = {foreground, background}; }
  void ShowMeasureReadouts(const QStringList& texts) override { measure = texts; }
  // An empty chosen plays the cancelled dialog.
  std::optional<uint32_t> ChooseColour(uint32_t initial) override {
    asked = initial;
    return chosen;
  }
  int palette = 0;
  unsigned panels = 0;
  int refreshed = 0;
  QString hint;
  QStringList measure;
  std::pair<uint32_t, uint32_t> colours{};
  uint32_t asked = 0;
  std::optional<uint32_t> chosen;
};

}  // namespace lumaro::testing
