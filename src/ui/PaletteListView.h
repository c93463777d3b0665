#pragma once
// The row list of the layers and history palettes: 200 pixels wide with a
// vertical scroll bar at its right edge; rows are framed boxes, the row that
// stands for what the document shows is filled dark blue with white text.
// Scroll bar actions reach the subclass as the palettes' own scroll steps.
#include <QWidget>
#include <functional>

#include "layers/PaletteList.h"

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

  PaletteListView(int height, QWidget* parent);

  QScrollBar* ScrollBar() const { return scrollBar_; }
  // The scroll bar: enabled or not, the range 0..maxOffset with the given
  // page (the thumb's size) and the offset.
  void ShowScroll(bool enabled, int maxOffset, int page, int offset);

 protected:
  // A scroll action on the bar (thumb: the position dragged to); returns
  // the offset now in force.
  virtual int Scroll(ListScroll action, int thumb) = 0;
  // A framed box (its frame on the box's edges, shared with the next box),
  // filled with the highlight when highlighted.
  static void PaintBox(QPainter& painter, const QRect& box, bool highlighted);
  // Text with its top-left corner at `at`, white when highlighted.
  static void PaintText(QPainter& painter, QPoint at, const QString& text, bool highlighted);

 private:
  void OnAction(int action);

  QScrollBar* scrollBar_;
};

}  // namespace lumaro
