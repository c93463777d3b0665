/*
 * Builds the option panels inside a toolbar and ties their controls to the host's ToolOptions in
 * both directions. A maker for a setting creates the control, records it by id, connects the
 * user's signal to a store followed by Apply, and adds a closure to refreshers_ that shows the
 * stored value again. Apply tells the host first and then asks anew which commands can run.
 * ShowPanels keeps the current tool's panel mask in shown_, which UpdateCommands reads for the
 * crop frame panel. All builders must have run before Refresh and ShowPanels, as these work on
 * what the builders registered.
 */
#include "ui/ToolOptionsBar.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QToolBar>

#include "platform/MessagePrompt.h"
#include "tools/CanvasViewControl.h"
#include "tools/ToolDescriptors.h"
#include "tools/ToolFrame.h"
#include "tools/ToolHost.h"
#include "ui/ColourSwatch.h"
#include "ui/KeyForwardEdit.h"
#include "ui/OptionSliderBox.h"

namespace lumaro {
namespace {

// These repeat the ids of the two buttons made in BuildCropFramePanel; UpdateCommands uses them to
// tell whether a crop frame is open.
constexpr int kCropCancelId = 1068;
constexpr int kCropCommitId = 1069;

}  // namespace

// AddPanel appends to the toolbar, so the order of these calls is the order of the panels from
// left to right. ShowPanels ends in UpdateCommands, which uses the crop frame panel without a null
// check and so relies on its builder having run.
ToolOptionsBar::ToolOptionsBar(QToolBar& bar, ToolHost& host) : bar_(bar), host_(host) {
  BuildBrushPanel();
  BuildSelectionModePanel();
  BuildColourRangePanel();
  BuildBucketOpacityPanel();
  BuildGradientPanel();
  BuildClonePanel();
  BuildPatchPanel();
  BuildToneRangePanel();
  BuildSpongePanel();
  BuildEyedropperPanel();
  BuildMeasurePanel();
  BuildZoomPanel();
  BuildMovePanel();
  BuildCropPanel();
  BuildCropFramePanel();
  BuildFreeTransformPanel();
  BuildTextPanel();
  BuildPenPanel();
  Refresh();
  ShowPanels(host_.CurrentTool());
}

ToolOptionsBar::~ToolOptionsBar() {
  // The panels go with the bindings that drive them.
  for (QWidget* panel : std::as_const(panelWidgets_)) delete panel;
}

// ---- panels -------------------------------------------------------------------------

QHBoxLayout* ToolOptionsBar::AddPanel(ToolPanel panel) {
  auto* widget = new QWidget(&bar_);
  widget->setObjectName(QStringLiteral("panel%1").arg(unsigned(panel)));
  // A panel keeps its own width; the bar's room to spare stays empty.
  widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(widget);
  row->setContentsMargins(6, 0, 6, 0);
  row->setSpacing(4);
  // QToolBar shows and hides an added widget through the action returned here, not through the
  // widget's own setVisible, so the action is kept for visibility and the widget for deletion.
  panels_.insert(panel, bar_.addWidget(widget));
  panelWidgets_.insert(panel, widget);
  return row;
}

// A tool names its panels as a mask with one bit for each panel. The crop frame panel is left out
// of the loop because the mask alone does not decide about it; UpdateCommands settles it right
// after.
void ToolOptionsBar::ShowPanels(int toolId) {
  shown_ = DescribeTool(toolId).panels;
  for (auto it = panels_.cbegin(); it != panels_.cend(); ++it)
    if (it.key() != kCropFramePanel) it.value()->setVisible((shown_ & it.key()) != 0);
  UpdateCommands();
}

bool ToolOptionsBar::PanelShown(ToolPanel panel) const {
  const QAction* action = panels_.value(panel, nullptr);
  // The action's own flag is asked, so the answer does not depend on whether the toolbar itself is
  // on screen.
  return action && action->isVisible();
}

void ToolOptionsBar::UpdateCommands() {
  for (auto it = commandButtons_.cbegin(); it != commandButtons_.cend(); ++it)
    it.value()->setEnabled(host_.ToolCommandAvailable(it.key()));
  // A frame counts as open while it can be either cancelled or committed. The mask is tested
  // first, so the panel stays hidden for a tool without the crop panel whatever the host answers.
  const bool frameOpen =
      (shown_ & kCropPanel) && (host_.ToolCommandAvailable(kCropCancelId) || host_.ToolCommandAvailable(kCropCommitId));
  panels_.value(kCropFramePanel)->setVisible(frameOpen);
}

// The radio, check box, drop-down and text box makers listen to signals that only user input sends
// (idClicked, clicked, activated, textEdited), so rewriting these controls does not come back as
// an edit.
void ToolOptionsBar::Refresh() {
  for (const auto& refresh : refreshers_) refresh();
}

void ToolOptionsBar::ShowMeasureReadouts(const QStringList& texts) {
  // Stops at the shorter of the two lists: with four texts the last two readouts keep what they
  // showed.
  for (size_t i = 0; i < readouts_.size() && i < size_t(texts.size()); ++i) readouts_[i]->setText(texts[qsizetype(i)]);
}

OptionSliderBox* ToolOptionsBar::BrushPair(OptionBox box) const { return brushPairs_.value(int(box), nullptr); }

void ToolOptionsBar::Apply() {
  // The host comes first, so that the availability of commands is asked with the new options in
  // force.
  host_.OptionsEdited();
  UpdateCommands();
}

void ToolOptionsBar::ReturnFocus() {
  if (CanvasViewControl* view = host_.ActiveView()) view->TakeFocus();
}

// The filter sees the release before the slider does, so the change of focus is queued with a zero
// timer until the slider has dealt with it. The event itself is passed on, not swallowed.
bool ToolOptionsBar::eventFilter(QObject* watched, QEvent* event) {
  // A slider let go of (after a drag or a click beside the handle).
  if (event->type() == QEvent::MouseButtonRelease && qobject_cast<QSlider*>(watched))
    QTimer::singleShot(0, this, [this] { ReturnFocus(); });
  return QObject::eventFilter(watched, event);
}

// ---- control makers -----------------------------------------------------------------

void ToolOptionsBar::Record(int id, QWidget* control) {
  control->setProperty("controlId", id);
  control->setObjectName(QStringLiteral("control%1").arg(id));
  // Ids have to be unique: a second control with the same id would replace the first in the map,
  // and Control would no longer find it.
  controls_.insert(id, control);
}

QLabel* ToolOptionsBar::Label(QHBoxLayout* row, const QString& text) {
  auto* label = new QLabel(text);
  row->addWidget(label);
  return label;
}

std::vector<QRadioButton*> ToolOptionsBar::Radios(QHBoxLayout* row,
                                                  std::initializer_list<std::pair<int, const char*>> buttons,
                                                  IntField field, const QString& tooltip) {
  // The group makes the buttons exclusive among themselves, even beside another set in the same
  // panel, as in the gradient panel. Its parent is this object, which frees it.
  auto* group = new QButtonGroup(this);
  std::vector<QRadioButton*> made;
  for (const auto& [id, text] : buttons) {
    auto* radio = new QRadioButton(QString::fromUtf8(text));
    radio->setToolTip(tooltip);
    radio->setFocusPolicy(Qt::NoFocus);
    // The count before the push is the button's index in the group, so the first gets 0. That
    // index is what idClicked reports and what the option stores.
    group->addButton(radio, int(made.size()));
    row->addWidget(radio);
    Record(id, radio);
    made.push_back(radio);
  }
  connect(group, &QButtonGroup::idClicked, this, [this, field](int index) {
    field.set(host_.Options(), index);
    Apply();
    ReturnFocus();
  });
  refreshers_.push_back([this, group, field] {
    // A stored value that matches no button gives null and leaves the buttons as they are.
    if (QAbstractButton* button = group->button(field.get(host_.Options()))) button->setChecked(true);
  });
  return made;
}

QAbstractButton* ToolOptionsBar::Check(QHBoxLayout* row, int id, const QString& text, bool ToolOptions::*member) {
  auto* check = new QCheckBox(text);
  check->setFocusPolicy(Qt::NoFocus);
  row->addWidget(check);
  Record(id, check);
  // clicked is used and not toggled, because setChecked in the refresher sends toggled as well.
  connect(check, &QCheckBox::clicked, this, [this, member](bool on) {
    host_.Options().*member = on;
    Apply();
    ReturnFocus();
  });
  refreshers_.push_back([this, check, member] { check->setChecked(host_.Options().*member); });
  return check;
}

QComboBox* ToolOptionsBar::Combo(QHBoxLayout* row, int id, const QStringList& entries, IntField field, int width) {
  auto* combo = new QComboBox;
  combo->addItems(entries);
  combo->setFocusPolicy(Qt::NoFocus);
  if (width > 0) combo->setMinimumWidth(width);
  row->addWidget(combo);
  Record(id, combo);
  // activated also comes when the current entry is picked again; the options are then applied once
  // more with the same value.
  connect(combo, &QComboBox::activated, this, [this, field](int index) {
    field.set(host_.Options(), index);
    Apply();
    ReturnFocus();
  });
  refreshers_.push_back([this, combo, field] { combo->setCurrentIndex(field.get(host_.Options())); });
  return combo;
}

QAbstractButton* ToolOptionsBar::CommandButton(QHBoxLayout* row, int id, const QString& text, const QString& tooltip) {
  auto* button = new QPushButton(text);
  button->setToolTip(tooltip);
  return AddCommand(row, id, button);
}

QAbstractButton* ToolOptionsBar::AddCommand(QHBoxLayout* row, int id, QAbstractButton* button) {
  button->setFocusPolicy(Qt::NoFocus);
  // Off until the host has been asked. For the buttons made by the builders that happens at the
  // end of the constructor, through ShowPanels.
  button->setEnabled(false);
  row->addWidget(button);
  Record(id, button);
  commandButtons_.insert(id, button);
  connect(button, &QAbstractButton::clicked, this, [this, id] {
    host_.RunToolCommand(id);
    // Running a command can change which commands are possible, for instance when it ends a crop,
    // so the buttons are brought up to date straight away.
    UpdateCommands();
    ReturnFocus();
  });
  return button;
}

QLineEdit* ToolOptionsBar::TextBox(QHBoxLayout* row, int id, QString ToolOptions::*member, int width) {
  auto* box = new OptionEdit;
  box->setFixedWidth(width);
  row->addWidget(box);
  Record(id, box);
  connect(box, &QLineEdit::textEdited, this, [this, member](const QString& text) {
    host_.Options().*member = text;
    Apply();
  });
  refreshers_.push_back([this, box, member] {
    // Setting the text moves the cursor to the end, so equal text is not written again; otherwise
    // a refresh would disturb someone typing in the middle.
    if (box->text() != host_.Options().*member) box->setText(host_.Options().*member);
  });
  return box;
}

ColourSwatch* ToolOptionsBar::Swatch(QHBoxLayout* row, int id, uint32_t ToolOptions::*member) {
  auto* swatch = new ColourSwatch;
  swatch->setFixedSize(22, 18);
  row->addWidget(swatch);
  Record(id, swatch);
  connect(swatch, &QAbstractButton::clicked, this, [this, member] {
    // An empty result leaves the option untouched, and the focus still goes back to the canvas.
    // With a colour, Refresh is what repaints the swatch, since the click only changes the option.
    if (const auto colour = host_.Frame().ChooseColour(host_.Options().*member)) {
      host_.Options().*member = *colour;
      Refresh();
      Apply();
    }
    ReturnFocus();
  });
  refreshers_.push_back([this, swatch, member] { swatch->SetColour(host_.Options().*member); });
  return swatch;
}

OptionSliderBox* ToolOptionsBar::Pair(QHBoxLayout* row, OptionBox kind, int boxId, int sliderId,
                                      int ToolOptions::*member, bool readOnly) {
  // Only an editable box gets the key-forwarding class, which is given the box id; a read-only one
  // is a plain line edit.
  QLineEdit* box = readOnly ? new QLineEdit : new KeyForwardEdit(boxId);
  box->setReadOnly(readOnly);
  box->setFixedWidth(44);
  if (readOnly) box->setFocusPolicy(Qt::NoFocus);
  auto* slider = new QSlider(Qt::Horizontal);
  slider->setFixedWidth(100);
  slider->setFocusPolicy(Qt::NoFocus);
  // Lets eventFilter notice when the slider is released and return the focus.
  slider->installEventFilter(this);
  row->addWidget(box);
  row->addWidget(slider);
  if (boxId > 0) Record(boxId, box);
  Record(sliderId, slider);
  auto* pair = new OptionSliderBox(kind, OptionSliderBox::Place::OptionsBar, box, slider, this);
  connect(pair, &OptionSliderBox::Changed, this, [this, member](int value) {
    host_.Options().*member = value;
    Apply();
  });
  refreshers_.push_back([this, pair, member] {
    // Show is skipped only if the value already agrees and the box has the focus. With 50 on both
    // sides the text being typed is left alone; if the option becomes 60 from elsewhere, the box
    // is rewritten in spite of the focus.
    if (pair->Value() != host_.Options().*member || !pair->Box()->hasFocus()) pair->Show(host_.Options().*member);
  });
  return pair;
}

// ---- the colour range box -----------------------------------------------------------

void ToolOptionsBar::CheckColourRangeBox() {
  // The cast relies on BuildColourRangePanel having recorded a line edit under 1071.
  auto* box = static_cast<QLineEdit*>(Control(1071));
  const ColourRangeCheck check = CheckColourRange(box->text());
  // setText does not send textEdited, so the corrected value has to be stored and applied by hand
  // below, and only if it differs from the option.
  box->setText(QString::number(check.value));
  if (host_.Options().colourRange != check.value) {
    host_.Options().colourRange = check.value;
    Apply();
  }
  // The message comes after the focus has moved on.
  if (check.outOfRange)
    QTimer::singleShot(0, this, [] { ShowMessage(QString::fromUtf8(kColourRangeMessage)); });
}

}  // namespace lumaro
