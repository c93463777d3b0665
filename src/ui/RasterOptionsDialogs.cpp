/*
 * Runs the modal JPEG and TIFF option dialogs and returns the confirmed choice, or nothing on
 * cancel. The widgets hold no rules of their own: a user action goes to the options object, and
 * the widgets are then redrawn from what that object reports. QualityRow does this for the three
 * views of the quality index, and the TIFF dialog adds radio buttons for the compression, which
 * also refresh the row. The options are accepted after the dialog has closed with OK.
 */
#include "ui/RasterOptionsDialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <functional>

#include "document/raster/CodecKit.h"
#include "document/raster/RasterOptions.h"

namespace lumaro {
namespace {

// The edit, combo and slider of a quality index, kept in step through QualityControls.
class QualityRow {
 public:
  // The connections below capture this row and the row keeps a reference to quality, so the row
  // must stay at one address and both must live as long as the dialog handles events. The callers
  // keep them as locals around exec().
  QualityRow(QWidget* parent, QualityControls& quality, int editId, int comboId, int sliderId, const QString& label)
      : quality_(quality) {
    edit_ = new QLineEdit(parent);
    edit_->setObjectName(QString::number(editId));
    edit_->setMaximumWidth(48);
    combo_ = new QComboBox(parent);
    combo_->setObjectName(QString::number(comboId));
    combo_->addItems(QualityControls::ComboTexts());
    slider_ = new QSlider(Qt::Horizontal, parent);
    slider_->setObjectName(QString::number(sliderId));
    slider_->setRange(QualityControls::kMin, QualityControls::kMax);
    slider_->setPageStep(1);
    // Created without a parent; the caller must add it to the dialog's layout, which then takes
    // ownership.
    layout = new QVBoxLayout;
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(label, parent));
    top->addWidget(edit_);
    top->addWidget(combo_);
    top->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("小文件"), parent));
    bottom->addWidget(slider_);
    bottom->addWidget(new QLabel(QStringLiteral("大文件"), parent));
    layout->addLayout(top);
    layout->addLayout(bottom);
    // activated fires for a choice by the user, not for setCurrentIndex, so a refresh does not
    // come back here.
    QObject::connect(combo_, qOverload<int>(&QComboBox::activated), parent, [this](int item) {
      quality_.ChooseItem(item);
      Show();
    });
    QObject::connect(edit_, &QLineEdit::textEdited, parent, [this](const QString& text) {
      // The text is left alone while the user types, since rewriting it would move the cursor.
      // When EditText returns false, the combo and slider stay as they are.
      if (quality_.EditText(text)) Show(false);
    });
    // Unlike the other two signals, valueChanged also fires when code sets the value; the blockers
    // in Show keep that from re-entering here.
    QObject::connect(slider_, &QSlider::valueChanged, parent, [this](int value) {
      quality_.MoveSlider(value);
      Show();
    });
    Show();
  }

  void Show(bool rewriteEdit = true) {
    // Blocks all three widgets until the end of the function, so setting one of them cannot report
    // a change back to quality_ halfway through the refresh.
    const QSignalBlocker a(combo_), b(slider_), c(edit_);
    if (rewriteEdit) edit_->setText(quality_.EditValue());
    combo_->setCurrentIndex(quality_.ComboItem());
    slider_->setValue(quality_.SliderPosition());
    for (QWidget* widget : {static_cast<QWidget*>(edit_), static_cast<QWidget*>(combo_), static_cast<QWidget*>(slider_)})
      widget->setEnabled(quality_.Enabled());
  }

  QVBoxLayout* layout = nullptr;

 private:
  QualityControls& quality_;
  QLineEdit* edit_ = nullptr;
  QComboBox* combo_ = nullptr;
  QSlider* slider_ = nullptr;
};

QDialogButtonBox* OkCancel(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(dialog);
  buttons->addButton(QStringLiteral("好"), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

}  // namespace

// rememberedIndex seeds the options and is handed to Accept after OK; the cancel path returns
// before that call.
std::optional<int> RunJpegOptionsDialog(int& rememberedIndex, QWidget* parent) {
  JpegOptions options(rememberedIndex);
  QDialog dialog(parent);
  dialog.setObjectName(QString::number(JpegOptions::kDialogId));
  dialog.setWindowTitle(JpegOptions::Caption());
  QualityRow row(&dialog, options.Quality(), JpegOptions::kEditId, JpegOptions::kComboId, JpegOptions::kSliderId,
                 QStringLiteral("品质:"));
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(row.layout);
  layout->addWidget(OkCancel(&dialog));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return options.Accept(rememberedIndex);
}

std::optional<TiffChoice> RunTiffOptionsDialog(QWidget* parent) {
  TiffOptions options;
  QDialog dialog(parent);
  dialog.setObjectName(QString::number(TiffOptions::kDialogId));
  dialog.setWindowTitle(TiffOptions::Caption());
  auto* group = new QGroupBox(QStringLiteral("图像压缩"), &dialog);
  auto* radios = new QButtonGroup(&dialog);
  // Ties a radio button's control id to the compression value it stands for. The click handler
  // searches this table, so a new compression needs a row here.
  const struct {
    int id;
    int compression;
    const char* text;
  } kButtons[] = {{TiffOptions::kNoneId, kTiffNone, "无压缩"},
                  {TiffOptions::kLzwId, kTiffLzw, "LZW"},
                  {TiffOptions::kZipId, kTiffZip, "ZIP"},
                  {TiffOptions::kJpegId, kTiffJpeg, "JPEG"}};
  auto* groupLayout = new QVBoxLayout(group);
  for (const auto& button : kButtons) {
    auto* radio = new QRadioButton(QString::fromUtf8(button.text), group);
    radio->setObjectName(QString::number(button.id));
    // The control id doubles as the group id, which lets button() and idClicked work with the same
    // numbers as the table.
    radios->addButton(radio, button.id);
    groupLayout->addWidget(radio);
  }
  QualityRow row(&dialog, options.Quality(), 1055, 1056, 1057, QStringLiteral("品质："));
  // Checks the radio button the options report, not the one clicked, then refreshes the quality
  // row, whose enabled state may depend on the compression. An id without a button leaves the
  // radios unchanged.
  auto showChecked = [&] {
    if (QAbstractButton* checked = radios->button(options.CheckedButton())) checked->setChecked(true);
    row.Show();
  };
  // idClicked comes from user clicks, so the setChecked call in showChecked does not trigger this
  // handler again.
  QObject::connect(radios, &QButtonGroup::idClicked, &dialog, [&](int id) {
    for (const auto& button : kButtons)
      if (button.id == id) options.ChooseCompression(button.compression);
    showChecked();
  });
  // Brings the radios and the quality row to the initial state of the options before the dialog
  // appears.
  showChecked();
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(group);
  layout->addLayout(row.layout);
  layout->addWidget(OkCancel(&dialog));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const TiffOptions::Choice choice = options.Accept();
  return TiffChoice{choice.compression, choice.qualityIndex};
}

}  // namespace lumaro
