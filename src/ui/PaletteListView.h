#pragma once
// The row list of the layers and history palettes: 200 pixels wide with a
// vertical scroll bar at its right edge; rows are framed boxes, the row that
// stands for what the document shows is filled dark blue with white text.
// The scroll bar moves by the palettes' own steps and the offset is kept in
// the document shown.
#include <QWidget>
#include <functional>

#include "layers/PaletteList.h"

class QDockWidget;
class QMenu;
class QPainter;
class QScrollBar;

namespace lumaro {

class ImageDocument;

// What the layers and history palettes ask of the main window.
struct PaletteBindings {
  // The document the palettes show (the active one with an image), or null.
  std::function<ImageDocument*()> document;
  // A tool gesture runs: the palettes ignore their input.
  std::function<bool()> busy;
  // Carries out a command of the main window by its id.
  std::function<void(int id)> runCommand;
  // Fills the context menu of the layer list.
  std::function<void(QMenu& menu)> fillMenu;
  // The keyboard focus goes back to the canvas view.
  std::function<void()> focusView;
  // The palette changed the document: the commands of the main window are
  // brought up to date (enable rules, texts).
  std::function<void()> changed;
};

class PaletteListView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 200;
  // The highlight of the current row, RGB(10, 36, 106).
  static const QColor kHighlight;

  // scrollPage: the scroll bar's page (the size of its thumb).
  PaletteListView(const PaletteBindings& bindings, int height, int scrollPage, QWidget* parent);

  QScrollBar* ScrollBar() const { return scrollBar_; }
  // Reads the document again: the scroll bar follows and the rows repaint.
  void Refresh();

 protected:
  // The list as the document shown makes it now (without one: no rows).
  virtual PaletteListGeometry ListGeometry() const = 0;
  // Keeps the offset in the document (each document remembers its own).
  virtual void KeepOffset(ImageDocument& document, int offset) = 0;
  // Scrolling is held back (while a tool gesture runs, for instance).
  virtual bool ScrollHeldBack() const { return false; }
  // A framed box (its frame on the box's edges, shared with the next box),
  // filled with the highlight when highlighted.
  static void PaintBox(QPainter& painter, const QRect& box, bool highlighted);
  // Text with its top-left corner at `at`, white when highlighted.
  static void PaintText(QPainter& painter, QPoint at, const QString& text, bool highlighted);

  const PaletteBindings& bindings_;

 private:
  void OnAction(int action);

  QScrollBar* scrollBar_;
  int scrollPage_;
};

// Makes palette a floating-capable palette window with a body of the given
// size in the palettes' font, and hands back the body.
QWidget* SetUpPaletteWindow(QDockWidget& palette, const QString& objectName, int width, int height);

}  // namespace lumaro
