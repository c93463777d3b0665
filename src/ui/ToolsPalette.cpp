/*
 * Lays out the tool buttons, the colour swatches and the web links at fixed positions in a dock
 * window, and paints the buttons by hand. Clicks are handed to the ToolHost or to the openAddress
 * callback; a click on a tool does not mark its button by itself. The host's state comes back
 * through ShowTool, ShowColours and UpdateButtons, which the constructor calls once all widgets
 * exist. Nothing here listens to the host for changes of tool or colour, so the owner has to call
 * ShowTool and ShowColours after each.
 */
#include "ui/ToolsPalette.h"

#include <QApplication>
#include <QFrame>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "tools/ToolDescriptors.h"
#include "tools/ToolHost.h"
#include "ui/ColourSwatch.h"
#include "workspace/WebAddresses.h"

namespace lumaro {
namespace {

// Positions in pixels within the body. The first column ends at 12 + 30 = 42 and the second starts
// at 46, leaving 4 between them; a pitch of 32 leaves 2 between rows.
constexpr int kButtonSize = 30;
constexpr int kColumns[2] = {12, 46};
constexpr int kFirstRow = 6;
constexpr int kRowPitch = 32;
// The home-page button changes its picture once a minute.
constexpr int kHomePictureMs = 60000;

const QColor kInk(40, 40, 40);
const QColor kPressedInk(Qt::white);
const QColor kPressedFill(62, 86, 120);
const QColor kDisabledInk(165, 165, 165);

}  // namespace

// ---- PaletteButton ------------------------------------------------------------------

PaletteButton::PaletteButton(int toolId, QWidget* parent) : QAbstractButton(parent), toolId_(toolId) {
  // Taking no focus keeps the keyboard with the canvas when a tool is clicked.
  setFocusPolicy(Qt::NoFocus);
  setProperty("controlId", toolId);
  setToolTip(QString::fromUtf8(DescribeTool(toolId).tooltip));
}

void PaletteButton::SetCurrent(bool current) {
  // ShowTool calls this on every button, so the early return limits repainting to the buttons
  // whose mark changes.
  if (current_ == current) return;
  current_ = current;
  update();
}

// The flag is kept here because the button paints itself; update is needed to make the highlight
// appear, and again in leaveEvent to remove it.
void PaletteButton::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void PaletteButton::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void PaletteButton::paintEvent(QPaintEvent* event) {
  (void)event;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Half a pixel inwards puts the one-pixel outline on pixel centres, so it stays sharp under
  // antialiasing: a width of 30 gives edges at 0.5 and 29.5.
  const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  // The current tool looks the same as a button held down.
  const bool pressed = current_ || isDown();
  if (pressed) {
    painter.setPen(QColor(30, 45, 70));
    painter.setBrush(kPressedFill);
    painter.drawRoundedRect(frame, 3, 3);
  } else if (hovered_ && isEnabled()) {
    painter.setPen(QColor(150, 165, 190));
    painter.setBrush(QColor(225, 232, 243));
    painter.drawRoundedRect(frame, 3, 3);
  }
  // Centres the picture on whole pixels: (30 - 22) / 2 = 4 on each side.
  painter.translate((width() - kIconUnits) / 2, (height() - kIconUnits) / 2);
  // Ink asks about disabled first, paper about pressed first, so a current tool that is disabled
  // shows grey ink on the pressed fill.
  const QColor ink = !isEnabled() ? kDisabledInk : pressed ? kPressedInk : kInk;
  const QColor paper = pressed ? kPressedFill : isEnabled() ? QColor(Qt::white) : QColor(240, 240, 240);
  PaintToolPicture(painter, toolId_, ink, paper);
}

// ---- PictureButton ------------------------------------------------------------------

PictureButton::PictureButton(Picture picture, QWidget* parent) : QAbstractButton(parent), picture_(picture) {
  setFocusPolicy(Qt::NoFocus);
}

void PictureButton::SetPicture(Picture picture) {
  picture_ = picture;
  update();
}

void PictureButton::paintEvent(QPaintEvent* event) {
  (void)event;
  QPainter painter(this);
  // The picture is scaled to the shorter side and centred along the longer one. A button of 60 by
  // 30 gives a side of 30, an offset of 15 across and a scale of 30 / 22, about 1.36.
  const qreal side = std::min(width(), height());
  painter.translate((width() - side) / 2, (height() - side) / 2);
  painter.scale(side / kIconUnits, side / kIconUnits);
  PaintPicture(painter, picture_, isDown() ? QColor(90, 90, 90) : kInk, Qt::white);
}

// ---- ToolsPalette -------------------------------------------------------------------

ToolsPalette::ToolsPalette(ToolHost& host, std::function<void(const QString&)> openAddress, QWidget* parent)
    : QDockWidget(QStringLiteral("工具  F4"), parent), host_(host), openAddress_(std::move(openAddress)) {
  // QMainWindow's saveState and restoreState identify a dock by its object name, so changing this
  // loses a saved position.
  setObjectName(QStringLiteral("toolsPalette"));
  setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  auto* body = new QWidget(this);
  body->setFixedSize(kWidth, kHeight);

  // The tools in the table's order, two columns row by row.
  int i = 0;
  for (const ToolDescriptor& tool : ToolDescriptors()) {
    // Such entries get no button and do not advance i, so they leave no hole in the grid.
    if (tool.Has(kModeRule)) continue;
    const int id = tool.id;
    auto* button = new PaletteButton(id, body);
    // An even i goes left and an odd one right, with i / 2 as the row: i = 5 lands at x = 46, y =
    // 6 + 2 * 32 = 70.
    button->setGeometry(kColumns[i % 2], kFirstRow + (i / 2) * kRowPitch, kButtonSize, kButtonSize);
    connect(button, &QAbstractButton::clicked, this, [this, id] { host_.SelectTool(id); });
    buttons_.insert(id, button);
    ++i;
  }

  // The background swatch lies under the foreground one, lower right of it.
  const int swatchTop = kFirstRow + 12 * kRowPitch + 12;
  // Made before the foreground swatch because later siblings are stacked on top; the two squares
  // share a corner of 12 by 12 pixels. swatchTop is 6 + 12 * 32 + 12 = 402, which leaves room for
  // twelve rows, or 24 tools; a thirteenth row would run into the swatches.
  background_ = new ColourSwatch(body);
  background_->setObjectName(QStringLiteral("backgroundSwatch"));
  background_->setProperty("controlId", 1054);
  background_->setGeometry(36, swatchTop + 16, 28, 28);
  foreground_ = new ColourSwatch(body);
  foreground_->setObjectName(QStringLiteral("foregroundSwatch"));
  foreground_->setProperty("controlId", 1053);
  foreground_->setGeometry(20, swatchTop, 28, 28);
  // The swatches are not recoloured here; the new colours show when ShowColours is called.
  connect(foreground_, &QAbstractButton::clicked, this, [this] { host_.ChooseForeground(); });
  connect(background_, &QAbstractButton::clicked, this, [this] { host_.ChooseBackground(); });

  swap_ = new PictureButton(Picture::SwapColours, body);
  swap_->setProperty("controlId", 1142);
  swap_->setToolTip(QStringLiteral("交换前景色和背景色 (X)"));
  // The two small buttons fill the free corners of the swatch pair: this one the upper right, the
  // default colours the lower left.
  swap_->setGeometry(52, swatchTop - 2, 14, 14);
  connect(swap_, &QAbstractButton::clicked, this, [this] { host_.SwapColors(); });
  default_ = new PictureButton(Picture::DefaultColours, body);
  default_->setProperty("controlId", 1143);
  default_->setToolTip(QStringLiteral("设置默认前景色和背景色 (D)"));
  default_->setGeometry(18, swatchTop + 32, 14, 14);
  connect(default_, &QAbstractButton::clicked, this, [this] { host_.ResetColors(); });

  auto* separator = new QFrame(body);
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);
  // Two pixels high and starting one above kSeparatorY, so the line is centred on it. AddLinks
  // measures its rows from the same constant.
  separator->setGeometry(6, kSeparatorY - 1, kWidth - 12, 2);

  AddLinks(body);
  setWidget(body);
  // These need the swatches and tool buttons made above, so they have to stay behind the layout.
  ShowColours(host_.Foreground(), host_.Background());
  ShowTool(host_.PaletteTool());
  UpdateButtons();
}

// Creates all six link buttons, even those without an address, and the timer that alternates the
// home button's picture.
void ToolsPalette::AddLinks(QWidget* body) {
  WebLink home = HomePageLink();
  std::array<WebLink, 5> further = FurtherWebLinks();
  struct Place {
    int id;
    QRect rect;
    // Points at the local links above, which is fine only while this function runs; anything a
    // click needs later must be copied.
    const WebLink* link;
  };
  const Place places[] = {
      {1149, QRect(14, kSeparatorY + 8, 60, 30), &home},      {1150, QRect(14, kSeparatorY + 42, 28, 16), &further[0]},
      {1151, QRect(46, kSeparatorY + 42, 28, 16), &further[1]}, {1152, QRect(14, kSeparatorY + 62, 28, 16), &further[2]},
      {1153, QRect(46, kSeparatorY + 62, 28, 16), &further[3]}, {1154, QRect(30, kSeparatorY + 82, 28, 16), &further[4]},
  };
  for (const Place& place : places) {
    auto* button = new PictureButton(Picture::WebLink, body);
    button->setProperty("controlId", place.id);
    button->setGeometry(place.rect);
    button->setToolTip(place.id == 1149 ? QStringLiteral("访问Lumaro主页，网上帮助，功能说明，实例示范，软件下载。")
                                        : place.link->text);
    // A link without an address is hidden but still entered in links_, so the lookup of 1149 in
    // the timer succeeds in either case.
    button->setVisible(!place.link->address.isEmpty());
    // The handler captures this copy, since the link objects are gone once the function returns.
    const QString address = place.link->address;
    connect(button, &QAbstractButton::clicked, this, [this, address] {
      // Calling an empty std::function would throw, so the palette also works without a callback.
      if (openAddress_) openAddress_(address);
    });
    links_.insert(place.id, button);
  }
  homePicture_ = new QTimer(this);
  homePicture_->setInterval(kHomePictureMs);
  connect(homePicture_, &QTimer::timeout, this, [this] {
    auto* home = static_cast<PictureButton*>(links_.value(1149));
    home->SetPicture(home->Shown() == Picture::WebLink ? Picture::WebLinkAlternate : Picture::WebLink);
  });
  // With no home address the button is hidden, and the timer stays idle.
  if (!home.address.isEmpty()) homePicture_->start();
}

void ToolsPalette::ShowTool(int toolId) {
  // A tool id that has no button here, such as one skipped for kModeRule, clears the mark from all
  // buttons.
  for (PaletteButton* button : std::as_const(buttons_)) button->SetCurrent(button->ToolId() == toolId);
}

void ToolsPalette::ShowColours(uint32_t foreground, uint32_t background) {
  foreground_->SetColour(foreground);
  background_->SetColour(background);
}

void ToolsPalette::UpdateButtons() {
  // A tool is offered only if the host has an object for it; for a null one the button is greyed
  // and ignores clicks.
  for (PaletteButton* button : std::as_const(buttons_)) button->setEnabled(host_.Tools().ToolFor(button->ToolId()) != nullptr);
}

void ToolsPalette::ResetPosition() {
  // Uses the screen of the parent, or of the palette itself when it has none, then the primary
  // screen, and as a last resort the origin, with kHome as the offset.
  const QWidget* owner = parentWidget() ? parentWidget() : this;
  const QScreen* screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
  // Floating comes before the move, because a docked window is placed by the main window's layout.
  setFloating(true);
  adjustSize();
  move((screen ? screen->geometry().topLeft() : QPoint()) + kHome);
}

void ToolsPalette::showEvent(QShowEvent* event) {
  // Asks again each time the palette appears, since the set of available tools may have changed
  // while it was hidden.
  UpdateButtons();
  QDockWidget::showEvent(event);
}

}  // namespace lumaro
