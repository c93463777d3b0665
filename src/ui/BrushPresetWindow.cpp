/*
 * Builds rows of label, box and slider, each bound by an OptionSliderBox and tied to the options
 * bar's pair of the same kind. Values come in when ShowAt copies them from the bar and go out
 * through the connections made in the constructor. The constructor looks up the bar's pairs once
 * for the way out, so the bar has to exist with its pairs before this window is made.
 */
#include "ui/BrushPresetWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSlider>
#include <QToolButton>

#include "ui/KeyForwardEdit.h"
#include "ui/OptionSliderBox.h"
#include "ui/ToolOptionsBar.h"

namespace lumaro {

BrushPresetWindow::BrushPresetWindow(ToolOptionsBar& bar, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), bar_(bar) {
  setObjectName(QStringLiteral("brushPresetWindow"));
  setFixedSize(kWidth, kHeight);

  auto* close = new QToolButton(this);
  close->setObjectName(QStringLiteral("closeButton"));
  close->setText(QStringLiteral("×"));
  close->setAutoRaise(true);
  // Clicking the button leaves the keyboard focus where it is.
  close->setFocusPolicy(Qt::NoFocus);
  close->setGeometry(kWidth - 20, 3, 17, 17);
  connect(close, &QToolButton::clicked, this, &QWidget::hide);

  const struct {
    OptionBox kind;
    const char* label;
    int boxId;
    int sliderId;
    bool rightAligned;
  } rows[] = {{OptionBox::BrushDiameter, "画笔直径:", 1035, 1036, false},
              {OptionBox::BrushHardness, "硬度:", 1051, 1052, true},
              {OptionBox::BrushOpacity, "不透明度:", 1037, 1038, true}};
  // The rows start at 20, 72 and 124; the last slider ends at 124 + 25 + 20 = 169, inside the
  // height of 180.
  int top = 20;
  for (const auto& row : rows) {
    auto* label = new QLabel(QString::fromUtf8(row.label), this);
    label->setGeometry(10, top, 80, 22);
    auto* box = new KeyForwardEdit(row.boxId, this);
    box->setObjectName(QStringLiteral("control%1").arg(row.boxId));
    box->setGeometry(96, top, 62, 22);
    if (row.rightAligned) box->setAlignment(Qt::AlignRight);
    auto* slider = new QSlider(Qt::Horizontal, this);
    slider->setObjectName(QStringLiteral("control%1").arg(row.sliderId));
    slider->setGeometry(10, top + 25, 150, 20);
    auto* pair = new OptionSliderBox(row.kind, OptionSliderBox::Place::PresetWindow, box, slider, this);
    pairs_.insert(int(row.kind), pair);
    OptionSliderBox* mirrored = bar_.BrushPair(row.kind);
    // Each change goes to the bar's pair when it differs from the bar's slider.
    connect(pair, &OptionSliderBox::Changed, this, [pair, mirrored](int value) {
      // The comparison ends the round trip: a value the bar already has is not sent back to it.
      // The captured pointer must stay valid as long as this connection.
      if (mirrored && value != mirrored->Value()) mirrored->TakeMirrored(pair->Box()->text(), value);
    });
    top += 52;
  }
}

void BrushPresetWindow::ShowAt(const QPoint& globalPoint) {
  for (auto it = pairs_.cbegin(); it != pairs_.cend(); ++it)
    if (OptionSliderBox* mirrored = bar_.BrushPair(OptionBox(it.key()))) it.value()->Show(mirrored->Value());
  QPoint at = globalPoint;
  // A point that lies on no screen gives null, and the window then opens there unmoved.
  if (const QScreen* screen = QGuiApplication::screenAt(globalPoint)) {
    const QRect area = screen->availableGeometry();
    // On an area of 0..1919 the left edge goes no further than 1749. The inner maximum keeps the
    // upper limit from falling below the lower one, which std::clamp does not allow.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - kWidth)));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - kHeight)));
  }
  move(at);
  show();
  raise();
  // The window must become active first, or no deactivation would follow to hide it.
  activateWindow();
}

bool BrushPresetWindow::event(QEvent* event) {
  if (event->type() == QEvent::WindowDeactivate) hide();
  return QWidget::event(event);
}

void BrushPresetWindow::paintEvent(QPaintEvent* event) {
  (void)event;
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  painter.setPen(palette().color(QPalette::Dark));
  // A one-pixel pen draws the right and bottom edges one pixel outside the rectangle, hence the
  // reduction.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool ShowBrushPresetWindow(QWidget* from, const QPoint& globalPoint) {
  if (!from) return false;
  // Searches the whole object tree of the top-level window, so the preset window must be a
  // descendant of it.
  auto* window = from->window()->findChild<BrushPresetWindow*>();
  if (!window) return false;
  window->ShowAt(globalPoint);
  return true;
}

}  // namespace lumaro
