#pragma once
// The window side of the tools: the tools palette, the panels of the tool
// options bar, the brush preset window and the status bar's hint pane, as
// the tool host sees them (ToolFrame). Made with the main frame's bars and
// installed in its tool host for as long as it lives.
#include <functional>
#include <memory>
#include <optional>

#include "tools/ToolFrame.h"

namespace lumaro {

class BrushPresetWindow;
class CMainFrame;
class ToolHost;
class ToolOptionsBar;
class ToolsPalette;

class ToolWindows : public ToolFrame {
 public:
  explicit ToolWindows(CMainFrame& frame);
  ~ToolWindows() override;
  ToolWindows(const ToolWindows&) = delete;
  ToolWindows& operator=(const ToolWindows&) = delete;

  ToolsPalette& Palette() const { return *palette_; }
  ToolOptionsBar& OptionsBar() const { return *optionsBar_; }
  BrushPresetWindow& PresetWindow() const { return *presetWindow_; }

  // The colour dialog; tests put their own answer in its place.
  using ColourChooser = std::function<std::optional<uint32_t>(uint32_t initial)>;
  void SetColourChooser(ColourChooser chooser) { chooser_ = std::move(chooser); }

  // --- ToolFrame ---
  void ShowPaletteTool(int toolId) override;
  void ShowToolPanels(int toolId) override;
  void RefreshToolOptions() override;
  void ShowToolHint(const QString& hint) override;
  void ColoursChanged(uint32_t foreground, uint32_t background) override;
  void ShowMeasureReadouts(const QStringList& texts) override;
  std::optional<uint32_t> ChooseColour(uint32_t initial) override;
  void ToolCommandsChanged() override;
  void RedrawMainWindow() override;

 private:
  CMainFrame& frame_;
  ToolHost& host_;
  ToolsPalette* palette_ = nullptr;
  std::unique_ptr<ToolOptionsBar> optionsBar_;
  BrushPresetWindow* presetWindow_ = nullptr;
  ColourChooser chooser_;
};

}  // namespace lumaro
