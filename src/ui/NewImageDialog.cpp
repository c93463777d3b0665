/*
 * Ties the fields of the new-image dialog to rules_, which holds the values while the widgets only
 * show them. Typed text enters the rules when an edit loses the focus, and again before OK or the
 * add button uses it; a combo choice enters at once. After such a step ShowFields() writes the
 * rules' texts back, so the user sees the values as the rules took them. Changes to the user
 * presets stay in memory until the dialog closes through accept() or reject().
 */
#include "ui/NewImageDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "document/PresetFile.h"

namespace lumaro {
namespace {

QString Id(int id) { return QString::number(id); }

}  // namespace

// An empty path turns into a false flag and an empty preset list for the rules, and the file is
// not read.
NewImageDialog::NewImageDialog(const QString& presetPath, QWidget* parent)
    : QDialog(parent),
      presetPath_(presetPath),
      rules_(!presetPath.isEmpty(), presetPath.isEmpty() ? std::vector<PresetValues>{} : ReadPresetFile(presetPath)) {
  setObjectName(Id(NewImageRules::kDialogId));
  setWindowTitle(NewImageRules::Caption());

  user_ = new QComboBox(this);
  user_->setObjectName(Id(NewImageRules::kUserComboId));
  user_->setEditable(true);
  // Without this, Enter in the editable line would add the typed text as an item that rules_ does
  // not know, and combo indices would no longer match the preset list.
  user_->setInsertPolicy(QComboBox::NoInsert);
  builtIn_ = new QComboBox(this);
  builtIn_->setObjectName(Id(NewImageRules::kBuiltInComboId));
  for (const PresetItem& item : NewImageRules::BuiltInPresets()) builtIn_->addItem(item.label);
  width_ = new QLineEdit(this);
  width_->setObjectName(Id(NewImageRules::kWidthId));
  height_ = new QLineEdit(this);
  height_->setObjectName(Id(NewImageRules::kHeightId));
  sizeUnit_ = new QComboBox(this);
  sizeUnit_->setObjectName(Id(NewImageRules::kSizeUnitId));
  sizeUnit_->addItems(NewImageRules::SizeUnitTexts());
  resolution_ = new QLineEdit(this);
  resolution_->setObjectName(Id(NewImageRules::kResolutionId));
  resolutionUnit_ = new QComboBox(this);
  resolutionUnit_->setObjectName(Id(NewImageRules::kResolutionUnitId));
  resolutionUnit_->addItems(NewImageRules::ResolutionUnitTexts());
  // The dialog watches these three edits for the loss of focus; see eventFilter().
  for (QLineEdit* edit : {width_, height_, resolution_}) edit->installEventFilter(this);

  auto* add = new QPushButton(QStringLiteral("添加到预置"), this);
  add->setObjectName(Id(NewImageRules::kAddPresetId));
  // Buttons in a dialog are auto-default otherwise, and Enter would press this one while it has
  // the focus instead of OK.
  add->setAutoDefault(false);
  auto* remove = new QPushButton(QStringLiteral("从预置删除"), this);
  remove->setObjectName(Id(NewImageRules::kRemovePresetId));
  remove->setAutoDefault(false);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("好"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("ok"));
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("cancel"));

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("自定义:"), this), 0, 0);
  grid->addWidget(user_, 0, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("默认:"), this), 1, 0);
  grid->addWidget(builtIn_, 1, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("宽度:"), this), 2, 0);
  grid->addWidget(width_, 2, 1);
  // Spans the width and height rows, since one unit serves both.
  grid->addWidget(sizeUnit_, 2, 2, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("高度:"), this), 3, 0);
  grid->addWidget(height_, 3, 1);
  grid->addWidget(new QLabel(QStringLiteral("分辨率:"), this), 4, 0);
  grid->addWidget(resolution_, 4, 1);
  grid->addWidget(resolutionUnit_, 4, 2);
  auto* presetButtons = new QHBoxLayout;
  presetButtons->addWidget(add);
  presetButtons->addWidget(remove);
  presetButtons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(presetButtons);
  layout->addWidget(buttons);

  FillUserCombo(-1);
  // This only positions the combo; the fields shown next come from rules_ as it was constructed.
  builtIn_->setCurrentIndex(NewImageRules::kDefaultBuiltIn);
  ShowFields();

  // activated fires only for a choice by the user, also when the same entry is picked again.
  // Setting an index from code does not fire it, so ShowFields() cannot lead back into these
  // handlers.
  connect(builtIn_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    rules_.ChooseBuiltIn(index);
    ShowFields();
  });
  connect(user_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    rules_.ChooseUser(index);
    ShowFields();
  });
  connect(sizeUnit_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    rules_.ChooseSizeUnit(index);
    ShowFields();
  });
  connect(resolutionUnit_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    rules_.ChooseResolutionUnit(index);
    ShowFields();
  });
  connect(add, &QPushButton::clicked, this, &NewImageDialog::OnAdd);
  connect(remove, &QPushButton::clicked, this, &NewImageDialog::OnRemove);
  connect(buttons, &QDialogButtonBox::accepted, this, &NewImageDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &NewImageDialog::reject);
}

// Overwrites all three edits, so text not yet handed to the rules is lost; callers that may have
// such text pass it on first.
void NewImageDialog::ShowFields() {
  width_->setText(rules_.WidthText());
  height_->setText(rules_.HeightText());
  resolution_->setText(rules_.ResolutionText());
  const QSignalBlocker blockSize(sizeUnit_);
  const QSignalBlocker blockResolution(resolutionUnit_);
  sizeUnit_->setCurrentIndex(rules_.SizeUnit());
  resolutionUnit_->setCurrentIndex(rules_.ResolutionUnit());
}

// Rebuilds the list in the order of UserPresets(), because the combo index is what ChooseUser()
// and RemovePreset() receive. A select of -1 means no preset is chosen.
void NewImageDialog::FillUserCombo(int select) {
  const QSignalBlocker block(user_);
  user_->clear();
  for (const PresetItem& item : rules_.UserPresets()) user_->addItem(item.label);
  user_->setCurrentIndex(select);
  // Makes sure that no label of an earlier choice stays in the editable line.
  if (select < 0) user_->setEditText(QString());
}

bool NewImageDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    if (watched == width_) rules_.LeaveWidth(width_->text());
    else if (watched == height_) rules_.LeaveHeight(height_->text());
    else if (watched == resolution_) rules_.LeaveResolution(resolution_->text());
    if (watched == width_ || watched == height_ || watched == resolution_) ShowFields();
  }
  // The event goes on to the edit, which still has to do its own focus handling.
  return QDialog::eventFilter(watched, event);
}

void NewImageDialog::WritePresets() {
  if (!presetPath_.isEmpty()) WritePresetFile(presetPath_, rules_.PresetsToWrite());
}

void NewImageDialog::accept() {
  // The edit that still has the focus has not been left yet.
  rules_.LeaveWidth(width_->text());
  rules_.LeaveHeight(height_->text());
  rules_.LeaveResolution(resolution_->text());
  // Compute() needs all three texts taken over first. The fields are shown before the result is
  // tested, so they are up to date even when there is none; the dialog then stays open and writes
  // no presets.
  result_ = rules_.Compute();
  ShowFields();
  if (!result_) return;
  WritePresets();
  QDialog::accept();
}

// Cancelling drops the image size but keeps presets added or removed meanwhile. Esc and the
// window's close button come through here too.
void NewImageDialog::reject() {
  WritePresets();
  QDialog::reject();
}

void NewImageDialog::OnAdd() {
  rules_.LeaveWidth(width_->text());
  rules_.LeaveHeight(height_->text());
  rules_.LeaveResolution(resolution_->text());
  // The result is the new preset's index in the list, or negative when none was added; the combo
  // is then left as it is.
  const int added = rules_.AddPreset();
  if (added >= 0) FillUserCombo(added);
  ShowFields();
}

// Leaves the size fields alone and ends with no preset chosen.
void NewImageDialog::OnRemove() {
  rules_.RemovePreset(user_->currentIndex());
  FillUserCombo(-1);
}

}  // namespace lumaro
