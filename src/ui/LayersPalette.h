#pragma once
// The layers palette "图层  F5": a floating window of 200 x 200 pixels with
// the opacity box and slider of the current layer at the top, the layer list
// (top layer first; visibility, link and type columns) and the buttons
// "新建", "删除", "上移" and "下移" below it. It shows the active document;
// its changes go through the document with the renderer paused, and it
// ignores every input while a tool gesture runs.
#include <QDockWidget>
#include <QMap>

#include "layers/LayerPaletteRules.h"
#include "ui/PaletteListView.h"

class QAbstractButton;
class QLineEdit;
class QSlider;

namespace lumaro {

class KeyForwardEdit;

class LayerListView : public PaletteListView {
  Q_OBJECT

 public:
  LayerListView(const PaletteBindings& bindings, QWidget* parent);
  // The list as the document's layers and stored offset make it now.
  LayerListGeometry Geometry() const;

 signals:
  // A click changed the layers.
  void Changed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  PaletteListGeometry ListGeometry() const override { return Geometry(); }
  void KeepOffset(ImageDocument& document, int offset) override;
  bool ScrollHeldBack() const override;
};

class LayersPalette : public QDockWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 200;
  // The commands of the buttons and of the context menu.
  static constexpr int kNewLayerCommand = 32771;
  static constexpr int kDeleteLayerCommand = 32772;
  static constexpr int kUpButton = 1030;
  static constexpr int kDownButton = 1029;
  static constexpr int kLayerUpCommand = 32895;
  static constexpr int kLayerDownCommand = 32896;

  LayersPalette(PaletteBindings bindings, QWidget* parent);

  // RefreshLayersPalette: the list repaints, and the slider and the box show
  // the current layer's opacity (100 without a document).
  void Refresh();

  LayerListView* List() const { return list_; }
  QLineEdit* OpacityBox() const;
  QSlider* OpacitySlider() const { return slider_; }
  // The button of a command: 32771 "新建", 32772 "删除", 1030 "上移", 1029 "下移".
  QAbstractButton* Button(int id) const { return buttons_.value(id, nullptr); }

 private:
  void AddButtons(QWidget* body);
  // The document to change, or null while the palette ignores input.
  ImageDocument* Target() const;
  void ShowSliderQuietly(int value);
  void Typed(const QString& text);
  void KeyPassed(int key);
  void Wheeled(int delta);
  void BoxLeft();
  void SliderChanged(int value);
  void Step(bool up);
  void Preview(int value);
  void Finish(int value);

  PaletteBindings bindings_;
  KeyForwardEdit* box_ = nullptr;
  QSlider* slider_ = nullptr;
  LayerListView* list_ = nullptr;
  QMap<int, QAbstractButton*> buttons_;
};

}  // namespace lumaro
