#pragma once
// The quality edit, combo box and slider of the JPEG and TIFF option dialogs,
// kept in step: a combo choice sets 10, 8, 5 or 3; a typed number 1-12 or a
// slider position sets that number; the combo then names the band.
#include <QString>
#include <QStringList>

namespace lumaro {

class QualityControls {
 public:
  static constexpr int kMin = 1;
  static constexpr int kMax = 12;
  // Combo items.
  enum Item : int { kBest = 0, kHigh = 1, kMedium = 2, kLow = 3 };

  // Starts at index with the combo on "高", whatever the index.
  explicit QualityControls(int index);

  static QStringList ComboTexts();  // "最佳", "高", "中", "低"
  static int IndexOfItem(int item);  // 10, 8, 5, 3
  static int ItemOfIndex(int index);  // the band of an index

  // A combo choice; out-of-range items change nothing.
  void ChooseItem(int item);
  // Text typed into the edit: a whole number 1-12 sets it; anything else is
  // not taken and returns false.
  bool EditText(const QString& text);
  // A slider position, kept within 1-12.
  void MoveSlider(int position);

  int Index() const { return index_; }
  int SliderPosition() const { return index_; }
  QString EditValue() const { return QString::number(index_); }
  int ComboItem() const { return item_; }
  QString ComboText() const { return ComboTexts().at(item_); }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }

 private:
  void Set(int index);

  int index_;
  int item_ = kHigh;
  bool enabled_ = true;
};

}  // namespace lumaro
