/*
 * Lays out the levels dialog and turns its thumb positions into settings. The two bars hold the
 * state: Settings() computes from their thumbs on each call, so no second copy of the values can
 * drift from them. A change signal from either bar runs one path: the changed flag is set, the
 * boxes are rewritten, then the preview callback gets fresh settings.
 */
#include "ui/LevelsDialog.h"

#include <QComboBox>
#include <QPainter>
#include <algorithm>

#include "ui/KeyForwardEdit.h"
#include "ui/LevelSlider.h"

namespace lumaro {
namespace {

// The histogram bars (x = 20 + level, from y = 147 upwards by at most 80
// pixels, 40 pixels for the mean count) and the grey ramp below them (y 200
// to 211), drawn in dialog coordinates.
class HistogramView : public QWidget {
 public:
  HistogramView(const Histogram& histSum, int mean, QWidget* parent)
      : QWidget(parent), histSum_(histSum), mean_(mean) {
    // Placed at the dialog's origin so that widget and dialog coordinates agree; 300 by 215 covers
    // the last column (20 + 255 = 275) and the ramp's last line (211).
    setGeometry(0, 0, 300, 215);
    // This area also covers the combo box, the number boxes and the input bar, so the mouse must
    // reach them through it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(Qt::black);
    // A layer of fewer than 86 pixels has a mean of 0: no bars then.
    if (mean_ > 0) {
      for (int i = 0; i < 256; ++i) {
        // The product is 64-bit, so a large count cannot overflow. With a mean of 100, a count of
        // 100 gives 40, 250 gives 100 and is cut to 80, and 2 gives 0, which draws nothing.
        const int64_t height = std::min<int64_t>(80, int64_t{histSum_[i]} * 40 / mean_);
        // Both end points of a line are drawn, hence the + 1: a height of 40 runs from y 147 to
        // 108.
        if (height > 0) painter.drawLine(20 + i, 147, 20 + i, 147 - static_cast<int>(height) + 1);
      }
    }
    for (int i = 0; i < 256; ++i) {
      painter.setPen(QColor(i, i, i));
      painter.drawLine(20 + i, 200, 20 + i, 211);
    }
  }

 private:
  Histogram histSum_;
  int mean_;
};

}  // namespace

LevelsDialog::LevelsDialog(const Histogram& histSum, int mean, std::function<void(const LevelsSettings&)> preview,
                           DialogPositions& positions, QWidget* parent)
    : AdjustmentDialog(kDialogId, QStringLiteral("色阶"), QSize(380, 270), positions, parent),
      preview_(std::move(preview)) {
  // Created before its siblings, so it lies beneath them; the parent deletes it.
  new HistogramView(histSum, mean, this);
  AddLabel(QStringLiteral("通道:"), QRect(15, 12, 40, 20));
  auto* channel = new QComboBox(this);
  channel->addItems({QStringLiteral("RGB"), QStringLiteral("红"), QStringLiteral("绿"), QStringLiteral("蓝")});
  channel->setGeometry(60, 10, 80, 22);
  channel->setEnabled(false);
  AddLabel(QStringLiteral("输入色阶:"), QRect(15, 40, 70, 20));
  // The starting texts are literals because ShowValues() first runs when a thumb moves.
  boxes_[0] = AddReadOnlyBox(1008, QStringLiteral("0"), QRect(85, 40, 40, 20));
  boxes_[1] = AddReadOnlyBox(1009, QStringLiteral("1.00"), QRect(130, 40, 40, 20));
  boxes_[2] = AddReadOnlyBox(1010, QStringLiteral("255"), QRect(175, 40, 40, 20));
  input_ = new LevelSlider(true, this);
  input_->move(15, 150);
  input_->setObjectName(QStringLiteral("inputLevels"));
  AddLabel(QStringLiteral("输出色阶:"), QRect(15, 172, 70, 20));
  boxes_[3] = AddReadOnlyBox(1011, QStringLiteral("0"), QRect(85, 172, 40, 20));
  boxes_[4] = AddReadOnlyBox(1012, QStringLiteral("255"), QRect(130, 172, 40, 20));
  output_ = new LevelSlider(false, this);
  output_->move(15, 214);
  output_->setObjectName(QStringLiteral("outputLevels"));
  for (LevelSlider* bar : {input_, output_}) {
    connect(bar, &LevelSlider::Changed, this, [this] {
      changed_ = true;
      ShowValues();
      // Calling an empty std::function would throw, so a dialog without a preview skips it.
      if (preview_) preview_(Settings());
    });
  }
}

LevelsSettings LevelsDialog::Settings() const { return LevelsFromThumbs(input_->Thumbs(), output_->Thumbs()); }

void LevelsDialog::ShowValues() {
  const LevelsSettings s = Settings();
  boxes_[0]->setText(QString::number(s.inputBlack));
  // The gamma text comes from the thumbs themselves, not from the settings.
  boxes_[1]->setText(QString::asprintf("%0.2f", input_->Thumbs().DisplayedGamma()));
  boxes_[2]->setText(QString::number(s.inputWhite));
  boxes_[3]->setText(QString::number(s.outputBlack));
  boxes_[4]->setText(QString::number(s.outputWhite));
}

}  // namespace lumaro
