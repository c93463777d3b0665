#pragma once
// What the tool host asks of the main window: the tools palette, the tool
// options bar, the status bar's hint pane and the colour dialog. The window
// system provides the real one; the default does nothing, so the tools also
// run without windows (the command-line runner, tests).
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace lumaro {

class ToolFrame {
 public:
  virtual ~ToolFrame() = default;
  // The palette shows the tool's button pressed (a palette tool; the modes
  // are never shown there).
  virtual void ShowPaletteTool(int toolId) { (void)toolId; }
  // The options bar shows the panels of the tool (its row in ToolDescriptors.h).
  virtual void ShowToolPanels(int toolId) { (void)toolId; }
  // The options changed outside the bar (keys, the command line): the bar
  // rewrites its controls from the tool host's options.
  virtual void RefreshToolOptions() {}
  // The status bar's second pane.
  virtual void ShowToolHint(const QString& hint) { (void)hint; }
  // The foreground and background colours changed (swatches, colour palette).
  virtual void ColoursChanged(uint32_t foreground, uint32_t background) { (void)foreground, (void)background; }
  // The six readouts of the measure panel: X, Y, W, H, A, D.
  virtual void ShowMeasureReadouts(const QStringList& texts) { (void)texts; }
  // The standard colour dialog, opened with a colour; nothing when cancelled.
  virtual std::optional<uint32_t> ChooseColour(uint32_t initial) { (void)initial; return std::nullopt; }
  // Which command buttons of the tools are available may have changed (a
  // gesture ended, the active document changed): the bar asks again.
  virtual void ToolCommandsChanged() {}
  // The main window is redrawn (after the current tool changed).
  virtual void RedrawMainWindow() {}
};

}  // namespace lumaro
