/*
 * Keeps one quality number and the combo item for its band; every later change goes through Set,
 * which clamps the number and derives the item from it.
 */
#include "document/raster/QualityControls.h"

#include <algorithm>

namespace lumaro {

QualityControls::QualityControls(int index) : index_(std::clamp(index, kMin, kMax)) {}

QStringList QualityControls::ComboTexts() {
  return {QStringLiteral("最佳"), QStringLiteral("高"), QStringLiteral("中"), QStringLiteral("低")};
}

int QualityControls::IndexOfItem(int item) {
  static constexpr int kIndex[4] = {10, 8, 5, 3};
  return item >= kBest && item <= kLow ? kIndex[item] : 0;
}

int QualityControls::ItemOfIndex(int index) {
  if (index >= 10) return kBest;
  if (index >= 8) return kHigh;
  if (index >= 5) return kMedium;
  return kLow;
}

void QualityControls::Set(int index) {
  index_ = std::clamp(index, kMin, kMax);
  item_ = ItemOfIndex(index_);
}

// Choosing a band moves the number to that band's own value: after 9 is typed, choosing kHigh sets
// 8. The range check keeps IndexOfItem's 0 from being clamped to 1.
void QualityControls::ChooseItem(int item) {
  if (item < kBest || item > kLow) return;
  Set(IndexOfItem(item));
}

bool QualityControls::EditText(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  if (!ok || value < kMin || value > kMax) return false;
  Set(value);
  return true;
}

void QualityControls::MoveSlider(int position) { Set(position); }

}  // namespace lumaro
