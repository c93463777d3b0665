#pragma once
// The history palette "历史记录  F6": a floating window of 200 x 130 pixels
// with the rows of the active document's history (the start row, then the
// states oldest first; the row the document shows highlighted) and the
// button "删除" that deletes the current state. A click on a row jumps there;
// nothing happens while a tool gesture runs.
#include <QDockWidget>

#include "history/HistoryPaletteRules.h"
#include "ui/PaletteListView.h"

class QAbstractButton;

namespace lumaro {

class HistoryListView : public PaletteListView {
  Q_OBJECT

 public:
  HistoryListView(const PaletteBindings& bindings, QWidget* parent);
  // The list as the document's history and its offset make it now.
  HistoryListGeometry Geometry() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  PaletteListGeometry ListGeometry() const override { return Geometry(); }
  void KeepOffset(ImageDocument& document, int offset) override;
};

class HistoryPalette : public QDockWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 130;
  static constexpr int kDeleteCommand = 32773;

  HistoryPalette(PaletteBindings bindings, QWidget* parent);

  void Refresh();
  HistoryListView* List() const { return list_; }
  QAbstractButton* DeleteButton() const { return delete_; }

 private:
  PaletteBindings bindings_;
  HistoryListView* list_ = nullptr;
  QAbstractButton* delete_ = nullptr;
};

}  // namespace lumaro
