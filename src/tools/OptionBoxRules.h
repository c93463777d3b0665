#pragma once
// The rules of the options bar's number boxes and their sliders, and of the
// brush preset window that mirrors the brush boxes. Plain functions, so that
// the widgets only bind them.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace lumaro {

// A number box with a slider beside it.
enum class OptionBox {
  BrushOpacity,     // 0..100, shown "%d%%"
  BrushDiameter,    // 1..500, shown "%d"
  BrushHardness,    // 0..100, shown "%d%%"
  BucketOpacity,    // 0..100, shown "%d"
  GradientOpacity,  // 0..100, shown "%d"
};

struct OptionRange {
  int minimum;
  int maximum;
};
OptionRange RangeOf(OptionBox box);
// The text the box shows for a value.
QString BoxText(OptionBox box, int value);
// A value typed into the box: a whole number in range (a trailing "%" is
// allowed for the percent boxes); nothing otherwise.
std::optional<int> ParseBoxValue(OptionBox box, const QString& text);
// Up (+1) and Down (-1), clamped to the box's range.
int StepByKey(OptionBox box, int value, bool up);
// One wheel turn over a box of the options bar: +1 when turned towards the
// user (delta < 0), -1 otherwise; over a box of the brush preset window the
// other way round (+1 when delta >= 0). Clamped to the range.
int StepByWheel(OptionBox box, int value, int delta, bool presetWindow);

// The colour range box when it loses the focus: the value it keeps, and
// whether "颜色范围是0~255" is shown (a value outside 0..255 becomes 0).
struct ColourRangeCheck {
  int value;
  bool outOfRange;
};
ColourRangeCheck CheckColourRange(const QString& text);
inline constexpr const char* kColourRangeMessage = "颜色范围是0~255";

// The font list of the text panel, from the families in the order the system
// enumerates them: names beginning with "@" (vertical-writing variants) are
// left out; names beginning with a non-ASCII character (Chinese fonts) come
// first, in their enumeration order; the others follow sorted regardless of
// case; "Agency FB" stands at the place of the first name beginning with
// "Arial", or before the last entry when there is none.
QStringList OrderFontFamilies(const QStringList& enumerated);
// The family the text panel selects at first: "宋体", else "Arial", else the
// first entry (empty for an empty list).
QString InitialFontFamily(const QStringList& families);
// The entries of the font size drop-down: 10 to 200 in steps of 10, then 225
// to 500 in steps of 25.
std::vector<int> FontSizeChoices();

}  // namespace lumaro
