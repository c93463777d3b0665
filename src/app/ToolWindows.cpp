/*
 * Creates the tool windows and passes the tool host's calls on to them. The constructor builds the
 * palette, the options bar and the preset window, installs itself in the host, and then pushes the
 * current tool and colours once so that the windows start in step with it. After that the host
 * drives them through the overridden methods until the destructor takes the frame out again.
 */
#include "app/ToolWindows.h"

#include <QColorDialog>
#include <QToolBar>

#include "app/CMainFrame.h"
#include "tools/ToolHost.h"
#include "ui/BrushPresetWindow.h"
#include "ui/ColourSwatch.h"
#include "ui/ToolOptionsBar.h"
#include "ui/ToolsPalette.h"

namespace lumaro {

ToolWindows::ToolWindows(CMainFrame& frame) : frame_(frame), host_(frame.GetWorkspace().toolHost) {
  palette_ = new ToolsPalette(host_, [&frame](const QString& address) { frame.OpenWebAddress(address); }, &frame);
  frame.addDockWidget(Qt::LeftDockWidgetArea, palette_);
  palette_->setFloating(true);
  frame.Palettes().Add(palette_, [](const QRect& screen) { return screen.topLeft() + ToolsPalette::kHome; });

  QToolBar* bar = frame.ToolOptionsBar();
  // The panels lie side by side: the bar docks above or below the documents.
  bar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
  optionsBar_ = std::make_unique<ToolOptionsBar>(*bar, host_);
  presetWindow_ = new BrushPresetWindow(*optionsBar_, &frame);

  host_.SetFrame(this);
  ShowPaletteTool(host_.PaletteTool());
  ShowToolPanels(host_.CurrentTool());
  ColoursChanged(host_.Foreground(), host_.Background());
}

ToolWindows::~ToolWindows() {
  // The host lets go of this object before the windows that its calls would reach are destroyed.
  host_.SetFrame(nullptr);
  // The preset window was built on *optionsBar_, so it goes before the bar.
  delete presetWindow_;
  optionsBar_.reset();
  delete palette_;
}

void ToolWindows::ShowPaletteTool(int toolId) {
  palette_->UpdateButtons();
  palette_->ShowTool(toolId);
}

void ToolWindows::ShowToolPanels(int toolId) { optionsBar_->ShowPanels(toolId); }

void ToolWindows::RefreshToolOptions() { optionsBar_->Refresh(); }

void ToolWindows::ShowToolHint(const QString& hint) { frame_.SetHintText(hint); }

void ToolWindows::ColoursChanged(uint32_t foreground, uint32_t background) {
  palette_->ShowColours(foreground, background);
}

void ToolWindows::ShowMeasureReadouts(const QStringList& texts) { optionsBar_->ShowMeasureReadouts(texts); }

std::optional<uint32_t> ToolWindows::ChooseColour(uint32_t initial) {
  if (chooser_) return chooser_(initial);
  const QColor chosen = QColorDialog::getColor(ColourOf(initial), &frame_, QStringLiteral("颜色"));
  // Cancelling the dialog gives an invalid colour, which is reported as no choice rather than as a
  // colour value.
  if (!chosen.isValid()) return std::nullopt;
  return BgrOf(chosen);
}

void ToolWindows::ToolCommandsChanged() { optionsBar_->UpdateCommands(); }

void ToolWindows::RedrawMainWindow() { frame_.update(); }

}  // namespace lumaro
