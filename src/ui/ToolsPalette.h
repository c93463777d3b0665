#pragma once
// The tools palette "工具  F4": a floating bar of 88 x 580 pixels with one
// button per tool in two columns, the foreground and background swatches
// with the swap and default icons, a separator line and the link buttons
// (shown only for links that have an address). A button of a tool that no
// registered tool serves stays disabled. Clicks go to the tool host.
#include <QAbstractButton>
#include <QDockWidget>
#include <QMap>
#include <cstdint>
#include <functional>

#include "ui/ToolIcons.h"

class QTimer;

namespace lumaro {

class ColourSwatch;
class ToolHost;

// A palette button: a tool's picture, drawn pressed while it is current.
class PaletteButton : public QAbstractButton {
  Q_OBJECT

 public:
  PaletteButton(int toolId, QWidget* parent);
  int ToolId() const { return toolId_; }
  void SetCurrent(bool current);
  bool IsCurrent() const { return current_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  int toolId_;
  bool current_ = false;
  bool hovered_ = false;
};

// A small button that shows one of the palette's other pictures.
class PictureButton : public QAbstractButton {
  Q_OBJECT

 public:
  PictureButton(Picture picture, QWidget* parent);
  void SetPicture(Picture picture);
  Picture Shown() const { return picture_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Picture picture_;
};

class ToolsPalette : public QDockWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 88;
  static constexpr int kHeight = 580;
  static constexpr int kSeparatorY = 480;
  // The palette's place on the main window's screen after start-up and "复位调板位置".
  static constexpr QPoint kHome{5, 75};
  // Links open through openAddress (the address of the clicked button).
  ToolsPalette(ToolHost& host, std::function<void(const QString&)> openAddress, QWidget* parent);

  // The tool's button pressed, every other one normal.
  void ShowTool(int toolId);
  void ShowColours(uint32_t foreground, uint32_t background);
  // Enables the buttons of the tools that a registered tool serves.
  void UpdateButtons();
  // Floats the palette at its home place on the screen of its parent window.
  void ResetPosition();

  PaletteButton* Button(int toolId) const { return buttons_.value(toolId, nullptr); }
  ColourSwatch* Foreground() const { return foreground_; }
  ColourSwatch* Background() const { return background_; }
  QAbstractButton* SwapButton() const { return swap_; }
  QAbstractButton* DefaultButton() const { return default_; }
  // The link buttons 1149-1154.
  QAbstractButton* LinkButton(int id) const { return links_.value(id, nullptr); }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void AddLinks(QWidget* body);

  ToolHost& host_;
  std::function<void(const QString&)> openAddress_;
  QMap<int, PaletteButton*> buttons_;
  ColourSwatch* foreground_ = nullptr;
  ColourSwatch* background_ = nullptr;
  QAbstractButton* swap_ = nullptr;
  QAbstractButton* default_ = nullptr;
  QMap<int, QAbstractButton*> links_;
  QTimer* homePicture_ = nullptr;
};

}  // namespace lumaro
