/*
 * Shows the active document's layers in a clickable list, with an opacity box and slider above and
 * command buttons below. Refresh reads all of it from the document again. Typing, Up, Down and the
 * wheel over the box only preview an opacity; Enter, leaving the box, releasing the slider or
 * changing it without a drag finish it, and Finish is what may run the changed callback. The
 * slider's value is the one the box falls back on. Code that moves the slider does so with its
 * signals blocked, so that the move is not taken for input.
 */
#include "ui/LayersPalette.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>

#include "document/ImageDocument.h"
#include "ui/KeyForwardEdit.h"
#include "ui/LayerIcons.h"

namespace lumaro {
namespace {

constexpr int kListTop = 26;
const QColor kInk(40, 40, 40);
const QColor kHiddenInk(150, 150, 150);

}  // namespace

// ---- LayerListView ------------------------------------------------------------------

LayerListView::LayerListView(const PaletteBindings& bindings, QWidget* parent)
    : PaletteListView(bindings, LayerListGeometry::kHeight, LayerListGeometry::kScrollPage, parent) {
  setObjectName(QStringLiteral("layerList"));
}

LayerListGeometry LayerListView::Geometry() const {
  ImageDocument* document = bindings_.document();
  // Without a document the list is empty and unscrolled.
  if (!document) return LayerListGeometry(0, 0);
  return LayerListGeometry(document->Layers().GetLayerCount(), document->Layers().PaletteScroll());
}

void LayerListView::KeepOffset(ImageDocument& document, int offset) { document.Layers().SetPaletteScroll(offset); }

bool LayerListView::ScrollHeldBack() const { return bindings_.busy(); }

void LayerListView::paintEvent(QPaintEvent* event) {
  (void)event;
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Base));
  ImageDocument* document = bindings_.document();
  if (!document) return;
  const LayerListGeometry geometry = Geometry();
  const int height = kPaletteRowHeight;
  for (const LayerRow& row : LayerRows(document->Layers(), geometry)) {
    if (row.top >= LayerListGeometry::kHeight || row.top + height <= 0) continue;
    const int top = row.top;
    // Visibility: an eye and the word.
    PaintBox(painter, QRect(0, top, LayerListGeometry::kVisibilityRight, height), false);
    PaintEye(painter, QRectF(2, top + 6.5, 12, 12), row.visible, row.visible ? kInk : kHiddenInk);
    PaintText(painter, QPoint(15, top + 5), VisibilityText(row.visible), false);
    // Link: the chain of the current layer's group.
    PaintBox(painter, QRect(LayerListGeometry::kVisibilityRight, top, 20, height), false);
    if (row.linked) PaintChain(painter, QRectF(45, top + 2, 10, height - 4), kInk);
    // The type, highlighted for the current layer.
    const QRect name(LayerListGeometry::kLinkRight, top, LayerListGeometry::kNameRight - LayerListGeometry::kLinkRight,
                     height);
    PaintBox(painter, name, row.current);
    const QColor ink = row.current ? QColor(Qt::white) : kInk;
    // The paper follows the highlight, so that the filled parts of the picture blend into the row
    // behind it.
    const QColor paper = row.current ? kHighlight : palette().color(QPalette::Base);
    PaintLayerType(painter, QRectF(65, top + 4.5, 16, 16), row.type, ink, paper);
    PaintText(painter, QPoint(86, top + 5), LayerTypeName(row.type), row.current);
  }
}

void LayerListView::mousePressEvent(QMouseEvent* event) {
  ImageDocument* document = bindings_.document();
  if (!document || bindings_.busy()) return;
  const QPoint at = event->position().toPoint();
  const LayerHit hit = Geometry().HitTest(at.x(), at.y());
  // Position 0 means that no layer was hit; neither button does anything then.
  if (hit.position == 0) return;
  if (event->button() == Qt::LeftButton) {
    document->ChangeLayers([hit](LayerManager& layers) { return ClickLayerList(layers, hit); });
    emit Changed();
  } else if (event->button() == Qt::RightButton && bindings_.fillMenu) {
    // The menu is filled anew for each click and can live on the stack, because exec returns only
    // after it has closed.
    QMenu menu(this);
    bindings_.fillMenu(menu);
    menu.exec(event->globalPosition().toPoint() + QPoint(3, 3));
  }
}

// ---- LayersPalette -------------------------------------------------------------------

LayersPalette::LayersPalette(PaletteBindings bindings, QWidget* parent)
    : QDockWidget(QStringLiteral("图层  F5"), parent), bindings_(std::move(bindings)) {
  QWidget* body = SetUpPaletteWindow(*this, QStringLiteral("layersPalette"), kWidth, kHeight);

  auto* label = new QLabel(QStringLiteral("不透明度"), body);
  label->setGeometry(30, 5, 70, 15);
  box_ = new KeyForwardEdit(1027, body);
  box_->setObjectName(QStringLiteral("opacityBox"));
  box_->setGeometry(100, 3, 40, 20);
  box_->setTextMargins(0, 0, 0, 0);
  box_->setText(OpacityText(100));
  box_->setToolTip(QStringLiteral("设置图层的总体透明度"));
  slider_ = new QSlider(Qt::Horizontal, body);
  slider_->setObjectName(QStringLiteral("opacitySlider"));
  slider_->setProperty("controlId", 1028);
  slider_->setGeometry(140, 5, 58, 20);
  slider_->setRange(0, 100);
  slider_->setPageStep(10);
  // The start value is set before the signals are connected: SliderChanged may call Refresh, which
  // needs list_, and that is still null here.
  slider_->setValue(100);
  // textEdited comes from the user's typing only, not from setText, so the box can be rewritten
  // below without calling Typed again.
  connect(box_, &QLineEdit::textEdited, this, &LayersPalette::Typed);
  connect(box_, &KeyForwardEdit::KeyPassed, this, [this](int key, int) { KeyPassed(key); });
  connect(box_, &KeyForwardEdit::WheelPassed, this, [this](int delta, int) { Wheeled(delta); });
  connect(box_, &OptionEdit::FocusLost, this, &LayersPalette::BoxLeft);
  connect(slider_, &QSlider::valueChanged, this, &LayersPalette::SliderChanged);
  // Ends a drag, during which SliderChanged only previews. Dragging from 100 to 60 gives a preview
  // at each change and one Finish(60) here.
  connect(slider_, &QSlider::sliderReleased, this, [this] {
    if (Target()) Finish(slider_->value());
  });

  list_ = new LayerListView(bindings_, body);
  list_->move(0, kListTop);
  connect(list_, &LayerListView::Changed, this, [this] {
    // Refresh comes first, so the box and the slider already match the layers when the changed
    // callback runs.
    Refresh();
    if (bindings_.changed) bindings_.changed();
  });
  AddButtons(body);
  setWidget(body);
  Refresh();
}

void LayersPalette::AddButtons(QWidget* body) {
  // A button is found by its id but runs its command. The two are equal for "新建" and "删除" and
  // differ for the others: "上移" has id 1030 and runs 32895.
  struct Place {
    int id;
    int command;
    const char16_t* text;
    const char16_t* tip;
    QRect rect;
  };
  const Place places[] = {
      {kNewLayerCommand, kNewLayerCommand, u"新建", u"创建新的图层", QRect(21, 177, 39, 21)},
      {kDeleteLayerCommand, kDeleteLayerCommand, u"删除", u"删除图层", QRect(63, 177, 37, 21)},
      {kUpButton, kLayerUpCommand, u"上移", u"把图层向上移一层", QRect(103, 177, 37, 21)},
      {kDownButton, kLayerDownCommand, u"下移", u"把图层向下移一层", QRect(144, 177, 36, 21)},
  };
  for (const Place& place : places) {
    auto* button = new QPushButton(QString::fromUtf16(place.text), body);
    button->setProperty("controlId", place.id);
    button->setToolTip(QString::fromUtf16(place.tip));
    button->setGeometry(place.rect);
    button->setFocusPolicy(Qt::NoFocus);
    const int command = place.command;
    connect(button, &QAbstractButton::clicked, this, [this, command] {
      if (!Target()) return;
      if (bindings_.runCommand) bindings_.runCommand(command);
      if (bindings_.focusView) bindings_.focusView();
    });
    buttons_.insert(place.id, button);
  }
}

QLineEdit* LayersPalette::OpacityBox() const { return box_; }

// The controls' handlers ask this before they act, so a null result covers both a running gesture
// and the lack of a document.
ImageDocument* LayersPalette::Target() const { return bindings_.busy() ? nullptr : bindings_.document(); }

void LayersPalette::Refresh() {
  list_->Refresh();
  ImageDocument* document = bindings_.document();
  LayerManager* layers = document ? &document->Layers() : nullptr;
  // An index below 0 reads layer 0, as -1 cast to size_t would lie far outside the list. Without
  // layers the controls show 100.
  const int opacity =
      layers && layers->GetLayerCount() > 0 ? layers->Layers()[size_t(std::max(layers->GetCurrentIndex(), 0))]->GetOpacity()
                                            : 100;
  ShowSliderQuietly(opacity);
  // A number being typed that already says the value stays as typed.
  if (ParseOpacityText(box_->text()) != opacity) box_->setText(OpacityText(opacity));
}

void LayersPalette::ShowSliderQuietly(int value) {
  // Without the blocker SliderChanged would run, rewrite the box under the user's cursor and
  // finish the value at once.
  const QSignalBlocker quiet(slider_);
  slider_->setValue(value);
}

void LayersPalette::Typed(const QString& text) {
  if (!Target()) return;
  const std::optional<int> value = ParseOpacityText(text);
  // Unreadable text leaves the last good value in force, and text that says the same number again
  // causes no second preview.
  if (!value || *value == slider_->value()) return;
  ShowSliderQuietly(*value);
  Preview(*value);
}

// Esc arrives here too and is left without effect.
void LayersPalette::KeyPassed(int key) {
  if (!Target()) return;
  if (key == Qt::Key_Up || key == Qt::Key_Down) {
    Step(key == Qt::Key_Up);
  } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    box_->setText(OpacityText(slider_->value()));
    Finish(slider_->value());
    // If this takes the focus from the box, BoxLeft runs and calls Finish once more with the same
    // value.
    if (bindings_.focusView) bindings_.focusView();
  }
}

void LayersPalette::Wheeled(int delta) {
  // A turn away from the user raises the value.
  if (Target()) Step(delta > 0);
}

void LayersPalette::Step(bool up) {
  const int value = StepOpacity(slider_->value(), up);
  ShowSliderQuietly(value);
  box_->setText(OpacityText(value));
  Preview(value);
}

void LayersPalette::BoxLeft() {
  if (!Target()) return;
  // Replaces whatever was left in the box, even an empty text, by the slider's value.
  box_->setText(OpacityText(slider_->value()));
  Finish(slider_->value());
}

void LayersPalette::SliderChanged(int value) {
  if (!Target()) {
    // Ignored: the slider goes back to what the layer has.
    Refresh();
    return;
  }
  box_->setText(OpacityText(value));
  Preview(value);
  // A click on the groove, a key or the wheel ends at once; a drag when released.
  if (!slider_->isSliderDown()) Finish(value);
}

void LayersPalette::Preview(int value) {
  if (ImageDocument* document = Target())
    document->ChangeLayers([value](LayerManager& layers) {
      // SetLayerOpacity is reached only with at least one layer.
      if (layers.GetLayerCount() == 0) return false;
      layers.SetLayerOpacity(value, false);
      return true;
    });
}

void LayersPalette::Finish(int value) {
  ImageDocument* document = Target();
  // The changed callback runs only if ChangeLayers returns true.
  if (!document || !document->ChangeLayers([value](LayerManager& layers) { return FinishOpacity(layers, value); }))
    return;
  if (bindings_.changed) bindings_.changed();
}

}  // namespace lumaro
