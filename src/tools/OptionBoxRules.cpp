/*
 * Holds the rules for parsing, showing and stepping the option boxes and for filling the font
 * lists. The functions keep no state between calls: the number boxes share one parser and one
 * range table, and both ways of stepping end in the same clamp.
 */
#include "tools/OptionBoxRules.h"

#include <algorithm>

namespace lumaro {
namespace {

bool IsPercentBox(OptionBox box) { return box == OptionBox::BrushOpacity || box == OptionBox::BrushHardness; }

// A whole number, optionally followed by "%" when allowed; surrounding spaces ignored.
std::optional<long long> ParseWhole(QString text, bool percent) {
  text = text.trimmed();
  if (percent && text.endsWith('%')) text.chop(1);
  // The length is checked after the percent sign is gone. Nine characters give at most 999999999,
  // so the later casts to int lose nothing.
  if (text.isEmpty() || text.size() > 9) return std::nullopt;
  bool ok = false;
  const long long value = text.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return value;
}

}  // namespace

OptionRange RangeOf(OptionBox box) {
  return box == OptionBox::BrushDiameter ? OptionRange{1, 500} : OptionRange{0, 100};
}

QString BoxText(OptionBox box, int value) {
  return IsPercentBox(box) ? QString::asprintf("%d%%", value) : QString::number(value);
}

std::optional<int> ParseBoxValue(OptionBox box, const QString& text) {
  const auto value = ParseWhole(text, IsPercentBox(box));
  const OptionRange range = RangeOf(box);
  if (!value || *value < range.minimum || *value > range.maximum) return std::nullopt;
  return static_cast<int>(*value);
}

int StepByKey(OptionBox box, int value, bool up) {
  const OptionRange range = RangeOf(box);
  // A value already outside the range is pulled back too: a diameter of 600 stepped up gives 500.
  return std::clamp(value + (up ? 1 : -1), range.minimum, range.maximum);
}

int StepByWheel(OptionBox box, int value, int delta, bool presetWindow) {
  // Only the sign of delta counts, so a turn of 240 moves the value by one, just as 120 does.
  const bool up = presetWindow ? delta >= 0 : delta < 0;
  return StepByKey(box, value, up);
}

ColourRangeCheck CheckColourRange(const QString& text) {
  const auto value = ParseWhole(text, false);
  // The parser returns nothing for both blank and unreadable text, so the text is looked at again:
  // blank gives 0 without the message, "abc" gives 0 with it.
  if (!value) return {0, !text.trimmed().isEmpty()};
  if (*value < 0 || *value > 255) return {0, true};
  return {static_cast<int>(*value), false};
}

QStringList OrderFontFamilies(const QStringList& enumerated) {
  static const QString kAgency = QStringLiteral("Agency FB");
  QStringList chinese;
  QStringList ascii;
  for (const QString& name : enumerated) {
    // Skipping empty names makes front() below valid, and skipping the system's own "Agency FB"
    // prevents a duplicate when it is inserted later.
    if (name.isEmpty() || name.startsWith('@') || name == kAgency) continue;
    (name.front().unicode() < 0x80 ? ascii : chinese) << name;
  }
  std::stable_sort(ascii.begin(), ascii.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  QStringList families = chinese + ascii;
  // Without an Arial entry, three families give index 2, so the new name stands before the third.
  // An empty list gives 0 and ends up holding that name alone.
  qsizetype at = families.size() > 0 ? families.size() - 1 : 0;
  for (qsizetype i = 0; i < families.size(); ++i)
    if (families[i].startsWith(QStringLiteral("Arial"))) {
      at = i;
      break;
    }
  families.insert(at, kAgency);
  return families;
}

QString InitialFontFamily(const QStringList& families) {
  for (const QString& wanted : {QStringLiteral("宋体"), QStringLiteral("Arial")})
    if (families.contains(wanted)) return wanted;
  return families.isEmpty() ? QString() : families.front();
}

std::vector<int> FontSizeChoices() {
  std::vector<int> sizes;
  // The two loops give 20 and 12 entries; the second starts at 225, so 200 is not repeated.
  for (int size = 10; size <= 200; size += 10) sizes.push_back(size);
  for (int size = 225; size <= 500; size += 25) sizes.push_back(size);
  return sizes;
}

}  // namespace lumaro
